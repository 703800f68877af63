// The pictures of the plot window's tool bar, drawn by the program at the size of the image list
// in use.
#pragma once

#include <QPixmap>

enum PlotImage { plSaveDXF = 0, plCopyToClipboard = 1, plExit = 2, PlotImageCount = 3 };

// One picture, size x size pixels, transparent around the drawing.
QPixmap DrawPlotImage(int index, int size);

// The image-list size for a screen scale: 32 up to 1.5, 48 up to 2, 64 up to 2.5; above 2.5
// the 32-pixel list stays.
int PlotImageSizeForScale(double scale);
