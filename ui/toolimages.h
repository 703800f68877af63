// The pictures of the main tool bar, drawn by the program at the size of each image list.
#pragma once

#include <QList>
#include <QPixmap>

// Image indexes of the tool-bar pictures.
enum ToolImage {
    tiNew = 0,
    tiOpen = 1,
    tiSave = 2,
    tiProjectInfo = 3,
    tiUTMSettings = 4,
    tiCompute = 5,
    tiComputationLog = 6,
    tiComputationResult = 7,
    tiTraversePlot = 8,
    tiSaveSpreadsheet = 9,
    ToolImageCount = 10
};

// A list of same-sized pictures, as a tool bar takes them.
struct TToolImageList {
    int Size = 0;
    QList<QPixmap> Images;
};

// One picture, size x size pixels, transparent around the drawing.
QPixmap DrawToolImage(int index, int size);
// The ten pictures at one size.
TToolImageList MakeToolImageList(int size);

// The image-list size for a screen scale: 32 up to 1.5, 49 up to 2, 65 above.
int ToolImageSizeForScale(double scale);
