// The pictures of the print-preview window's tool bar, drawn by the program at the size of
// the image list in use.
#pragma once

#include <QPixmap>

enum PreviewImage {
    piPageSetup = 0,
    piPrinterSetup = 1,
    piPrint = 2,
    piPrevPage = 3,
    piNextPage = 4,
    piRefresh = 5,
    piExit = 6,
    PreviewImageCount = 7
};

// One picture, size x size pixels, transparent around the drawing.
QPixmap DrawPreviewImage(int index, int size);

// The image-list size for a screen scale: 32 up to 1.5, 48 up to 2, 64 up to 3; above 3 the
// 32-pixel list stays.
int PreviewImageSizeForScale(double scale);
