#include "platform/designpicture.h"

#include <QPainter>

QPixmap DrawDesignPicture(int size, double designSide, const std::function<void(QPainter &)> &draw)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / designSide, size / designSide);
    draw(p);
    return pixmap;
}

QPen RoundPen(const QColor &colour, double width)
{
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}
