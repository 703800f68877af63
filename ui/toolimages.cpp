/*
 * Draws the tool-bar pictures with a QPainter in 32 x 32 design units. DrawToolImage passes the
 * design size and a drawing lambda to DrawDesignPicture, and the lambda picks a drawing function
 * by image index. Page and Badge are shared by the New and Project Info pictures.
 * MakeToolImageList draws every index at one size, and ToolImageSizeForScale chooses that size.
 */
#include "ui/toolimages.h"

#include "platform/designpicture.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

// Every picture is drawn on a 32 x 32 design grid and scaled to the list's size.
constexpr double Design = 32.0;

// A pen of width 1.2 design units unless a width is given.
QPen Outline(const QColor &c, double w = 1.2) { return RoundPen(c, w); }

// A sheet with its top-right corner folded: the outline cuts from (20, 3) to (26, 9), and the fold
// triangle is drawn over that corner with the same pen.
void Page(QPainter &p, const QColor &fill)
{
    QPainterPath page;
    page.moveTo(6, 3);
    page.lineTo(20, 3);
    page.lineTo(26, 9);
    page.lineTo(26, 29);
    page.lineTo(6, 29);
    page.closeSubpath();
    p.setPen(Outline(QColor(70, 80, 100)));
    p.setBrush(fill);
    p.drawPath(page);
    p.setBrush(QColor(210, 215, 225));
    p.drawPolygon(QPolygonF({QPointF(20, 3), QPointF(20, 9), QPointF(26, 9)}));
}

// The white outline keeps the badge apart from the page under it. At centre (23, 23) and radius
// 6.5 it spans 16.5 to 29.5, past the page's right edge at 26.
void Badge(QPainter &p, const QPointF &centre, double r, const QColor &fill)
{
    p.setPen(Outline(Qt::white, 1.0));
    p.setBrush(fill);
    p.drawEllipse(centre, r, r);
}

// The plus reaches 3.5 units each side of the badge centre, from 19.5 to 26.5, which stays inside
// the 6.5 radius.
void DrawNew(QPainter &p)
{
    Page(p, Qt::white);
    Badge(p, QPointF(23, 23), 6.5, QColor(40, 160, 60));
    p.setPen(Outline(Qt::white, 2.0));
    p.drawLine(QPointF(23, 19.5), QPointF(23, 26.5));
    p.drawLine(QPointF(19.5, 23), QPointF(26.5, 23));
}

// The back of the folder with its tab comes first, then the front flap. The flap is wider at the
// top (6 to 31) than at the bottom (2 to 27), so it looks opened, and it covers the back.
void DrawOpen(QPainter &p)
{
    p.setPen(Outline(QColor(150, 100, 20)));
    p.setBrush(QColor(230, 180, 60));
    p.drawPolygon(
        QPolygonF({QPointF(2, 8), QPointF(11, 8), QPointF(14, 11), QPointF(28, 11), QPointF(28, 27), QPointF(2, 27)}));
    p.setBrush(QColor(250, 210, 100));
    p.drawPolygon(QPolygonF({QPointF(6, 15), QPointF(31, 15), QPointF(27, 27), QPointF(2, 27)}));
}

void DrawSave(QPainter &p)
{
    p.setPen(Outline(QColor(20, 50, 110)));
    p.setBrush(QColor(50, 100, 190));
    p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
    p.setBrush(QColor(235, 240, 250));
    p.drawRect(QRectF(8, 4, 16, 9));
    p.setBrush(QColor(30, 60, 120));
    p.drawRect(QRectF(18, 5.5, 3.5, 6));
    p.setBrush(QColor(220, 225, 235));
    p.drawRect(QRectF(9, 18, 14, 10));
}

// The "i" is a stem from 22 to 26.5 with a dot at 19.3 above it, both white on the blue badge.
void DrawProjectInfo(QPainter &p)
{
    Page(p, Qt::white);
    p.setPen(Outline(QColor(140, 150, 170), 1.4));
    for (double y : {12.0, 16.0, 20.0})
        p.drawLine(QPointF(10, y), QPointF(21, y));
    Badge(p, QPointF(23, 23), 6.5, QColor(30, 110, 200));
    p.setPen(Outline(Qt::white, 2.0));
    p.drawLine(QPointF(23, 22), QPointF(23, 26.5));
    p.drawPoint(QPointF(23, 19.3));
}

void DrawUTM(QPainter &p)
{
    const QRectF globe(3, 3, 26, 26);
    p.setPen(Outline(QColor(20, 80, 140)));
    p.setBrush(QColor(90, 170, 230));
    p.drawEllipse(globe);
    // Without clearing the brush, the meridian ellipse would fill over the globe.
    p.setBrush(Qt::NoBrush);
    p.setPen(Outline(QColor(235, 245, 255), 1.1));
    p.drawEllipse(QRectF(10, 3, 12, 26));
    p.drawLine(QPointF(16, 3), QPointF(16, 29));
    p.drawLine(QPointF(3, 16), QPointF(29, 16));
    p.drawLine(QPointF(5.5, 9.5), QPointF(26.5, 9.5));
    p.drawLine(QPointF(5.5, 22.5), QPointF(26.5, 22.5));
}

void DrawCompute(QPainter &p)
{
    p.setPen(Outline(QColor(50, 50, 60)));
    p.setBrush(QColor(90, 95, 110));
    p.drawRoundedRect(QRectF(6, 2, 20, 28), 2.5, 2.5);
    p.setBrush(QColor(190, 230, 190));
    p.drawRect(QRectF(9, 5, 14, 6));
    // Four rows of three keys, each 4 x 3, spaced 5 across and 4 down. The keys span x 9 to 23, as
    // wide as the display above. Only the last key (row 3, column 2) is orange.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col) {
            const bool equals = row == 3 && col == 2;
            p.setBrush(equals ? QColor(240, 140, 40) : QColor(235, 235, 240));
            p.setPen(Qt::NoPen);
            p.drawRect(QRectF(9 + col * 5, 14 + row * 4, 4, 3));
        }
}

void DrawLog(QPainter &p)
{
    p.setPen(Outline(QColor(90, 80, 50)));
    p.setBrush(QColor(255, 248, 200));
    p.drawRect(QRectF(6, 5, 20, 25));
    p.setPen(Outline(QColor(120, 120, 140), 1.2));
    for (double y : {11.0, 15.0, 19.0, 23.0})
        p.drawLine(QPointF(9, y), QPointF(23, y));
    // The binding marks run from 3 to 7, across the pad's top edge at 5.
    p.setPen(Outline(QColor(60, 60, 70), 1.6));
    for (double x : {10.0, 16.0, 22.0})
        p.drawLine(QPointF(x, 3), QPointF(x, 7));
}

void DrawResult(QPainter &p)
{
    p.setPen(Outline(QColor(60, 70, 90)));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4, 4, 24, 24));
    p.setPen(Outline(QColor(30, 150, 50), 3.0));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(9, 16), QPointF(14, 22), QPointF(24, 9)}));
}

// The traverse is a closed polygon. The station dots are drawn afterwards so they sit on its
// corners.
void DrawPlot(QPainter &p)
{
    const QPolygonF stations({QPointF(5, 25), QPointF(9, 8), QPointF(21, 5), QPointF(28, 17), QPointF(18, 27)});
    p.setPen(Outline(QColor(200, 40, 40), 1.6));
    p.setBrush(QColor(255, 228, 228));
    p.drawPolygon(stations);
    p.setPen(Outline(Qt::white, 1.0));
    p.setBrush(QColor(30, 90, 200));
    for (const QPointF &pt : stations)
        p.drawEllipse(pt, 2.3, 2.3);
}

void DrawSpreadsheet(QPainter &p)
{
    p.setPen(Outline(QColor(20, 100, 50)));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3, 5, 22, 22));
    p.setBrush(QColor(40, 140, 70));
    p.drawRect(QRectF(3, 5, 22, 5));
    p.setPen(Outline(QColor(40, 140, 70), 1.0));
    for (double y : {15.5, 21.0})
        p.drawLine(QPointF(3, y), QPointF(25, y));
    for (double x : {10.0, 17.5})
        p.drawLine(QPointF(x, 10), QPointF(x, 27));
    // Arrow out of the sheet.
    p.setPen(Outline(QColor(20, 90, 180), 2.4));
    p.drawLine(QPointF(17, 20), QPointF(29, 20));
    p.drawPolyline(QPolygonF({QPointF(25, 16), QPointF(29.5, 20), QPointF(25, 24)}));
}

} // namespace

// The index is captured by value. An index with no case draws nothing on the picture.
QPixmap DrawToolImage(int index, int size)
{
    return DrawDesignPicture(size, Design, [index](QPainter &p) {
        switch (index) {
        case tiNew: DrawNew(p); break;
        case tiOpen: DrawOpen(p); break;
        case tiSave: DrawSave(p); break;
        case tiProjectInfo: DrawProjectInfo(p); break;
        case tiUTMSettings: DrawUTM(p); break;
        case tiCompute: DrawCompute(p); break;
        case tiComputationLog: DrawLog(p); break;
        case tiComputationResult: DrawResult(p); break;
        case tiTraversePlot: DrawPlot(p); break;
        case tiSaveSpreadsheet: DrawSpreadsheet(p); break;
        default: break;
        }
    });
}

// The pictures are added in index order, so Images[i] is picture i.
TToolImageList MakeToolImageList(int size)
{
    TToolImageList list;
    list.Size = size;
    for (int i = 0; i < ToolImageCount; ++i)
        list.Images << DrawToolImage(i, size);
    return list;
}

// Each limit is inclusive. For example, 1.5 gives 32, 1.75 and 2.0 give 49, and 2.25 gives 65.
int ToolImageSizeForScale(double scale)
{
    if (scale <= 1.5)
        return 32;
    if (scale <= 2.0)
        return 49;
    return 65; // up to 3, and the 65-pixel list stays above that
}
