// The drawing model on a QPainter: what the canvas puts on an image, pixel by pixel.
#include "plot/paintercanvas.h"

#include "drawing/layers.h"
#include "drawing/shapes.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Red = 0xFFFF0000;
constexpr QRgb Blue = 0xFF0000FF;

// A white image of the size given, painted on by draw through a canvas.
QImage Painted(int w, int h, const std::function<void(DrawingPainterCanvas &)> &draw)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    {
        DrawingPainterCanvas canvas(painter);
        draw(canvas);
    }
    painter.end();
    return image;
}

int CountOf(const QImage &image, QRgb colour, QRect area = QRect())
{
    if (area.isNull())
        area = image.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

// Pixels of a blue shade (antialiased letters are blue blended with white).
int Bluish(const QImage &image, QRect area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            n += qBlue(p) > qRed(p) + 64 && qBlue(p) > qGreen(p) + 64;
        }
    return n;
}

int NonWhite(const QImage &image, QRect area = QRect())
{
    if (area.isNull())
        area = image.rect();
    return area.width() * area.height() - CountOf(image, White, area);
}

TEST(DrawingPainterCanvas, LinesLeaveOutTheirEndPixelInThePenColour)
{
    const QImage image = Painted(20, 20, [](DrawingPainterCanvas &c) {
        c.set_pen_colour(0x0000FF); // red, as the drawing writes colours
        c.move_to({2, 5});
        c.line_to({10, 5});
        c.line_to({10, 12}); // from the pen position the last line left
    });
    for (int x = 2; x < 10; ++x)
        EXPECT_EQ(image.pixel(x, 5), Red) << x;
    for (int y = 5; y < 12; ++y)
        EXPECT_EQ(image.pixel(10, y), Red) << y;
    EXPECT_EQ(image.pixel(10, 12), White);
    EXPECT_EQ(image.pixel(1, 5), White);
    EXPECT_EQ(CountOf(image, Red), 15);
}

TEST(DrawingPainterCanvas, PolygonIsAnOutlineAndPixelsKeepThePen)
{
    const ScreenPoint square[] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}};
    const QImage image = Painted(20, 20, [&](DrawingPainterCanvas &c) {
        c.set_pixel({15, 15}, 0xFF0000); // blue
        c.polygon(square);
        c.polyline(std::span<const ScreenPoint>());
    });
    EXPECT_EQ(image.pixel(15, 15), Blue);
    EXPECT_EQ(image.pixel(2, 2), 0xFF000000u) << "the pen stays black after a pixel";
    EXPECT_EQ(image.pixel(12, 7), 0xFF000000u);
    EXPECT_EQ(image.pixel(7, 7), White) << "the inside is not filled";
}

TEST(DrawingPainterCanvas, ArcRunsCounterClockwiseFromStartToEnd)
{
    // A circle of radius 20 about (30, 30); corners given as the drawing model gives them, the
    // bottom-left one first.
    const ScreenPoint c1{10, 50}, c2{50, 10};
    struct Case {
        const char *what;
        ScreenPoint start, end;
        bool upperRight, upperLeft, lowerLeft, lowerRight;
    };
    const Case cases[] = {
        {"east to north", {50, 30}, {30, 10}, true, false, false, false},
        {"north to east, the long way", {30, 10}, {50, 30}, false, true, true, true},
        {"west to east, through the south", {10, 30}, {50, 30}, false, false, true, true},
        {"the same ray: whole circle", {50, 30}, {60, 30}, true, true, true, true},
    };
    for (const Case &k : cases) {
        const QImage image = Painted(60, 60, [&](DrawingPainterCanvas &c) { c.arc(c1, c2, k.start, k.end); });
        // Quadrants, away from the axes where neighbouring arcs end.
        EXPECT_EQ(NonWhite(image, QRect(35, 5, 20, 20)) > 0, k.upperRight) << k.what;
        EXPECT_EQ(NonWhite(image, QRect(5, 5, 20, 20)) > 0, k.upperLeft) << k.what;
        EXPECT_EQ(NonWhite(image, QRect(5, 35, 20, 20)) > 0, k.lowerLeft) << k.what;
        EXPECT_EQ(NonWhite(image, QRect(35, 35, 20, 20)) > 0, k.lowerRight) << k.what;
    }
}

TEST(DrawingPainterCanvas, ArcKeepsInsideItsBox)
{
    const QImage image = Painted(60, 60, [](DrawingPainterCanvas &c) {
        c.arc({10, 10}, {50, 50}, {50, 30}, {50, 30});
    });
    EXPECT_GT(NonWhite(image), 100);
    EXPECT_EQ(NonWhite(image), NonWhite(image, QRect(QPoint(10, 10), QPoint(50, 50))));
    const QImage flat = Painted(60, 60, [](DrawingPainterCanvas &c) { c.arc({10, 10}, {50, 10}, {50, 10}, {50, 10}); });
    EXPECT_EQ(NonWhite(flat), 0) << "a box of no height draws nothing";
}

TEST(DrawingPainterCanvas, TextHasTheCellHeightAskedForAndTurnsWithTheOrientation)
{
    // Plain Latin text is put together from glyph pictures; Thai text, and text too tall for
    // pictures, is drawn by the platform. Either way it lies in the box its extent gives.
    const struct {
        const char *text;
        int height;
    } cases[] = {{"HHHH", 24}, {"BM 12-a", 11}, {"\u0E17\u0E14\u0E2A\u0E2D\u0E1A", 24}, {"HH", 300}};
    for (const auto &k : cases) {
        const int size = 4 * k.height + 200;
        ScreenSize extent;
        QImage image = Painted(size, size, [&](DrawingPainterCanvas &c) {
            c.set_font_height(k.height);
            c.set_font_colour(0xFF0000);
            extent = c.text_extent(k.text);
            c.text_out({20, 20}, k.text);
        });
        EXPECT_LE(extent.cy, k.height) << k.text;
        EXPECT_GE(extent.cy, k.height * 8 / 10) << k.text;
        EXPECT_GT(extent.cx, k.height / 2) << k.text;
        // A pixel of margin for the edges of the letters.
        const QRect box(19, 19, extent.cx + 2, extent.cy + 2);
        EXPECT_GT(Bluish(image, box), 10) << k.text << ": the text is in the font colour";
        EXPECT_EQ(NonWhite(image), NonWhite(image, box)) << k.text << ": below and right of its origin";

        // Turned by 90 degrees counter-clockwise: the text runs upwards from the origin.
        image = Painted(size, size, [&](DrawingPainterCanvas &c) {
            c.set_font_height(k.height);
            c.set_font_orientation(900);
            c.text_out({20, size - 20}, k.text);
        });
        const QRect turned(19, size - 21 - extent.cx, extent.cy + 2, extent.cx + 2);
        EXPECT_GT(NonWhite(image, turned), 10) << k.text;
        EXPECT_EQ(NonWhite(image), NonWhite(image, turned)) << k.text;
    }
}

TEST(DrawingPainterCanvas, TextOnAScaledDeviceKeepsItsPlace)
{
    // Two device pixels a unit: the text covers the same place, twice as many pixels each way.
    QImage image(400, 200, QImage::Format_ARGB32);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    ScreenSize extent;
    {
        QPainter painter(&image);
        DrawingPainterCanvas canvas(painter);
        canvas.set_font_height(24);
        canvas.set_font_colour(0xFF0000);
        extent = canvas.text_extent("HHHH");
        canvas.text_out({20, 20}, "HHHH");
    }
    const QRect box(38, 38, 2 * extent.cx + 4, 2 * extent.cy + 4);
    EXPECT_GT(Bluish(image, box), 400);
    EXPECT_EQ(NonWhite(image), NonWhite(image, box));
    EXPECT_GT(NonWhite(image, QRect(40, 40, 2 * extent.cx, 2 * extent.cy / 3)), 0) << "the letters' upper part";
}

TEST(DrawingPainterCanvas, FiguresAtTheEdgeOfTheScreenRangeDrawWhatShows)
{
    QElapsedTimer clock;
    clock.start();
    const QImage image = Painted(100, 100, [](DrawingPainterCanvas &c) {
        c.move_to({-ScreenLimit, 50});
        c.line_to({ScreenLimit, 50});
        c.arc({-ScreenLimit, ScreenLimit}, {ScreenLimit, -ScreenLimit}, {ScreenLimit, 0}, {ScreenLimit, 0});
        const ScreenPoint far[] = {
            {-ScreenLimit, -ScreenLimit}, {ScreenLimit, ScreenLimit}, {ScreenLimit, -ScreenLimit}};
        c.polygon(far);
        c.set_font_height(ScreenLimit);
        c.text_out({0, 0}, "A");
    });
    EXPECT_EQ(image.pixel(0, 50), 0xFF000000u);
    EXPECT_EQ(image.pixel(99, 50), 0xFF000000u);
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST(DrawingPainterCanvas, DrawsEveryListOfEveryLayer)
{
    DXF_Object drawing("T");
    drawing.create_layer("A", false).file_entity(std::make_unique<Line_>(Point3D{0, 0, 0}, Point3D{5, 0, 0}, 1));
    drawing.create_layer("B", false).file_entity(std::make_unique<Point_>(ZAxis3D, Point3D{5, 5, 0}, 5));
    // One pixel per unit, the world's origin at (10, 20).
    const world_to_screen_func map = [](const Point3D &p, const Matrix4 *, double &s) {
        s = 1;
        return ScreenPoint{10 + static_cast<int>(p.x), 20 - static_cast<int>(p.y)};
    };
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::green);
    DrawDrawing(painter, drawing, map, QString());
    EXPECT_EQ(painter.pen().color(), QColor(Qt::green)) << "the painter is left as it was";
    painter.end();
    EXPECT_EQ(CountOf(image, Red, QRect(10, 20, 5, 1)), 5);
    EXPECT_EQ(image.pixel(15, 15), Blue) << "the point's cross";
}

} // namespace
