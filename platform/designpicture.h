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

// A pen with round joins and round caps.
QPen RoundPen(const QColor &colour, double width);
