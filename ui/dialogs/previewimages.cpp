/*
 * Draws the print-preview tool bar's pictures as vector drawings on a 32 x 32 design grid.
 * DrawPreviewImage hands DrawDesignPicture the requested pixel size, the grid size and a callback.
 * The callback picks a drawing by the picture index. The small helpers for the sheet, printer and
 * arrow are shared, so several pictures have the same parts.
 */
#include "ui/dialogs/previewimages.h"

#include "platform/designpicture.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

// Every picture is drawn on a 32 x 32 design grid and scaled to the list's size.
constexpr double Design = 32.0;

// The outline colour shared by the sheet and the printer body.
const QColor Ink(60, 70, 90);

QPen Outline(const QColor &c, double w = 1.2) { return RoundPen(c, w); }

// A white rectangle outlined in Ink; the pictures that use it draw over it afterwards.
void Sheet(QPainter &p, const QRectF &r)
{
    p.setPen(Outline(Ink));
    p.setBrush(Qt::white);
    p.drawRect(r);
}

// A printer body with a sheet coming out at its top.
void Printer(QPainter &p)
{
    // The sheet is drawn first so the body drawn next covers its lower part, leaving only the part
    // above y = 12 showing.
    Sheet(p, QRectF(9, 3, 14, 11));
    p.setPen(Outline(Ink));
    p.setBrush(QColor(150, 160, 175));
    p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);
    // The dark tray comes before the white output sheet so the sheet lies on top of it.
    p.setBrush(QColor(110, 120, 135));
    p.drawRect(QRectF(8, 20, 16, 7));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 22, 14, 7));
    p.setPen(Outline(QColor(60, 190, 80), 2.0));
    p.drawPoint(QPointF(25, 15.5));
}

void DrawPageSetup(QPainter &p)
{
    Sheet(p, QRectF(6, 3, 20, 26));
    QPen dashed = Outline(QColor(40, 110, 210), 1.0);
    dashed.setStyle(Qt::DashLine);
    p.setPen(dashed);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(10, 7, 12, 18));
    p.setPen(Outline(QColor(120, 130, 145), 1.0));
    // y runs 10, 13, 16, 19, 22: five text lines inside the dashed margin.
    for (double y = 10; y <= 22; y += 3)
        p.drawLine(QPointF(12, y), QPointF(20, y));
}

void DrawPrinterSetup(QPainter &p)
{
    Printer(p);
    // A spanner over the printer's corner.
    p.setPen(Outline(QColor(90, 90, 90), 3.2));
    // The same line is drawn twice, wide and dark and then narrower and light, so the handle keeps
    // a dark edge on both sides.
    p.drawLine(QPointF(19, 29), QPointF(28, 20));
    p.setPen(Outline(QColor(200, 200, 205), 1.6));
    p.drawLine(QPointF(19, 29), QPointF(28, 20));
    p.setPen(Outline(QColor(90, 90, 90), 1.2));
    p.setBrush(QColor(200, 200, 205));
    p.drawEllipse(QPointF(28, 20), 3, 3);
}

void DrawPrint(QPainter &p)
{
    Printer(p);
    p.setPen(Outline(QColor(120, 130, 145), 1.0));
    p.drawLine(QPointF(11, 24.5), QPointF(21, 24.5));
    p.drawLine(QPointF(11, 27), QPointF(19, 27));
}

void Arrow(QPainter &p, bool left)
{
    QPolygonF a({QPointF(22, 6), QPointF(22, 26), QPointF(8, 16)});
    // Mirroring sets x to 32 - x, so the tip (8, 16) becomes (24, 16) and the arrow points right.
    if (!left)
        for (QPointF &pt : a)
            pt.setX(Design - pt.x());
    p.setPen(Outline(QColor(20, 80, 170)));
    p.setBrush(QColor(60, 130, 230));
    p.drawPolygon(a);
}

void DrawRefresh(QPainter &p)
{
    p.setPen(Outline(QColor(30, 140, 60), 3.0));
    p.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree: the arc starts at 100 degrees and runs 290
    // degrees counter-clockwise, leaving 70 degrees open.
    p.drawArc(QRectF(6, 6, 20, 20), 100 * 16, 290 * 16);
    p.setPen(Outline(QColor(30, 140, 60), 1.0));
    p.setBrush(QColor(30, 140, 60));
    p.drawPolygon(QPolygonF({QPointF(13, 1.5), QPointF(20, 6.5), QPointF(13, 11)}));
}

} // namespace

QPixmap DrawPreviewImage(int index, int size)
{
    return DrawDesignPicture(size, Design, [index](QPainter &p) {
        // An index outside the enum draws nothing in the callback.
        switch (index) {
        case piPageSetup: DrawPageSetup(p); break;
        case piPrinterSetup: DrawPrinterSetup(p); break;
        case piPrint: DrawPrint(p); break;
        case piPrevPage: Arrow(p, true); break;
        case piNextPage: Arrow(p, false); break;
        case piRefresh: DrawRefresh(p); break;
        case piExit: DrawExitDoor(p); break;
        default: break;
        }
    });
}

int PreviewImageSizeForScale(double scale) { return ImageListSizeForScale(scale, 3.0); }
