/*
 * Draws tool-bar pictures in a square design space scaled to the pixel size, picks the image-list
 * size for a screen scale, and draws the exit-door picture with round-jointed pens.
 */
#include "platform/designpicture.h"

#include <QPainter>
#include <QPolygonF>

QPixmap DrawDesignPicture(int size, double designSide, const std::function<void(QPainter &)> &draw)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling by size / designSide lets draw work in design units; with a 32-unit grid and size
    // 48, one unit is 1.5 pixels.
    p.scale(size / designSide, size / designSide);
    draw(p);
    return pixmap;
}

int ImageListSizeForScale(double scale, double largest)
{
    if (scale <= 1.5)
        return 32;
    if (scale <= 2.0)
        return 48;
    if (scale <= largest)
        return 64;
    // Scales above largest fall back to the 32-pixel list rather than the largest one.
    return 32;
}

QPen RoundPen(const QColor &colour, double width)
{
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

void DrawExitDoor(QPainter &p)
{
    p.setPen(RoundPen(QColor(60, 70, 90), 1.2));
    p.setBrush(QColor(170, 120, 70));
    p.drawRect(QRectF(5, 3, 14, 26));
    p.setBrush(QColor(120, 80, 40));
    p.drawPolygon(QPolygonF({QPointF(5, 3), QPointF(13, 6), QPointF(13, 30), QPointF(5, 29)}));
    p.setPen(RoundPen(QColor(200, 40, 40), 2.6));
    p.drawLine(QPointF(17, 16), QPointF(29, 16));
    p.drawLine(QPointF(29, 16), QPointF(25, 12));
    p.drawLine(QPointF(29, 16), QPointF(25, 20));
}
