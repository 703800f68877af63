#include "plot/plotimages.h"

#include "platform/designpicture.h"

#include <QPainter>
#include <QPolygonF>

namespace {

// Every picture is drawn on a 32 x 32 design grid and scaled to the list's size.
constexpr double Design = 32.0;

const QColor Ink(60, 70, 90);
const QColor LegRed(210, 40, 40);
const QColor LegBlue(40, 90, 210);

// A small traverse: three legs and their stations, inside the rectangle's top-left design units.
void Traverse(QPainter &p, const QPointF &offset)
{
    const QPointF stations[] = {QPointF(3, 13), QPointF(7, 4), QPointF(13, 9), QPointF(16, 2)};
    p.setPen(RoundPen(LegBlue, 1.6));
    for (int i = 0; i + 1 < 4; ++i)
        p.drawLine(stations[i] + offset, stations[i + 1] + offset);
    p.setPen(RoundPen(Ink, 0.8));
    p.setBrush(LegRed);
    for (const QPointF &s : stations)
        p.drawEllipse(s + offset, 1.5, 1.5);
}

// A floppy disk with a plot on its label.
void DrawSaveDXF(QPainter &p)
{
    p.setPen(RoundPen(Ink, 1.2));
    p.setBrush(QColor(50, 90, 160));
    p.drawPolygon(QPolygonF({QPointF(3, 3), QPointF(25, 3), QPointF(29, 7), QPointF(29, 29), QPointF(3, 29)}));
    // The shutter.
    p.setBrush(QColor(200, 205, 215));
    p.drawRect(QRectF(9, 3, 13, 8));
    p.setBrush(QColor(50, 90, 160));
    p.drawRect(QRectF(17, 4.5, 3, 5));
    // The label with the plot on it.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6, 14, 20, 14));
    Traverse(p, QPointF(6.5, 13.5));
}

// Two sheets, the front one with the plot on it.
void DrawCopyToClipboard(QPainter &p)
{
    p.setPen(RoundPen(Ink, 1.2));
    p.setBrush(QColor(225, 230, 238));
    p.drawRect(QRectF(3, 3, 18, 21));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(10, 9, 19, 21));
    Traverse(p, QPointF(10, 12.5));
}

} // namespace

QPixmap DrawPlotImage(int index, int size)
{
    return DrawDesignPicture(size, Design, [index](QPainter &p) {
        switch (index) {
        case plSaveDXF: DrawSaveDXF(p); break;
        case plCopyToClipboard: DrawCopyToClipboard(p); break;
        case plExit: DrawExitDoor(p); break;
        default: break;
        }
    });
}

int PlotImageSizeForScale(double scale) { return ImageListSizeForScale(scale, 2.5); }
