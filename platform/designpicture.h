// Pictures the program draws itself (tool-bar pictures): drawn on a square design grid and
// scaled to the size in use.
#pragma once

#include <QColor>
#include <QPen>
#include <QPixmap>

#include <functional>

class QPainter;

// A size x size picture, transparent where draw paints nothing; draw works in design units,
// designSide of them across, with anti-aliasing.
QPixmap DrawDesignPicture(int size, double designSide, const std::function<void(QPainter &)> &draw);

// The size of the image list of 32, 48 or 64 pixel pictures for a screen scale: 32 up to 1.5,
// 48 up to 2, 64 up to largest; above that the 32-pixel list stays.
int ImageListSizeForScale(double scale, double largest);

// A pen with round joins and round caps.
QPen RoundPen(const QColor &colour, double width);

// The picture of the commands that close a window: a door left open with an arrow going out,
// on a design grid 32 units across.
void DrawExitDoor(QPainter &p);
