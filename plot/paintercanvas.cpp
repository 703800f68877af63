#include "plot/paintercanvas.h"

#include "drawing/layers.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Fonts of this many different heights are kept before the store starts again.
constexpr std::size_t KeptFonts = 32;

QPolygon ToPolygon(std::span<const ScreenPoint> points)
{
    QPolygon polygon;
    polygon.reserve(static_cast<int>(points.size()));
    for (const ScreenPoint &p : points)
        polygon << QPoint(p.x, p.y);
    return polygon;
}

// Degrees, counter-clockwise as seen on the screen, of the ray from the box centre to p (all
// coordinates doubled, so the centre of a box of odd size stays whole).
double RayAngle(std::int64_t dx2, std::int64_t dy2)
{
    return std::atan2(static_cast<double>(-dy2), static_cast<double>(dx2)) * (180.0 / 3.14159265358979323846);
}

} // namespace

QColor QColorOf(Colour c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

DrawingPainterCanvas::DrawingPainterCanvas(QPainter &painter, const QString &fontFamily)
    : FPainter(painter), FFamily(fontFamily.isEmpty() ? painter.font().family() : fontFamily)
{
    FPainter.save();
    FPainter.setRenderHint(QPainter::Antialiasing, false);
    FPainter.setBrush(Qt::NoBrush);
    set_pen_colour(0);
}

DrawingPainterCanvas::~DrawingPainterCanvas() { FPainter.restore(); }

void DrawingPainterCanvas::set_pen_colour(Colour c)
{
    FPenColour = c;
    // A cosmetic one-pixel pen with flat ends: a line leaves out its end pixel.
    QPen pen(QColorOf(c), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setCosmetic(true);
    FPainter.setPen(pen);
}

void DrawingPainterCanvas::move_to(ScreenPoint p) { FPos = QPoint(p.x, p.y); }

void DrawingPainterCanvas::line_to(ScreenPoint p)
{
    const QPoint to(p.x, p.y);
    FPainter.drawLine(FPos, to);
    FPos = to;
}

void DrawingPainterCanvas::polyline(std::span<const ScreenPoint> points)
{
    if (!points.empty())
        FPainter.drawPolyline(ToPolygon(points));
}

void DrawingPainterCanvas::polygon(std::span<const ScreenPoint> points)
{
    if (!points.empty())
        FPainter.drawPolygon(ToPolygon(points));
}

void DrawingPainterCanvas::arc(ScreenPoint corner1, ScreenPoint corner2, ScreenPoint start, ScreenPoint end)
{
    const int left = std::min(corner1.x, corner2.x), right = std::max(corner1.x, corner2.x);
    const int top = std::min(corner1.y, corner2.y), bottom = std::max(corner1.y, corner2.y);
    if (right - left < 1 || bottom - top < 1)
        return;
    // The box leaves out its right and bottom edges.
    const QRect box(QPoint(left, top), QPoint(right - 1, bottom - 1));
    const std::int64_t sx = 2 * std::int64_t{start.x} - left - right, sy = 2 * std::int64_t{start.y} - top - bottom;
    const std::int64_t ex = 2 * std::int64_t{end.x} - left - right, ey = 2 * std::int64_t{end.y} - top - bottom;
    // Both rays the same (or no ray at all): the whole ellipse.
    if (sx * ey - sy * ex == 0 && sx * ex + sy * ey >= 0) {
        FPainter.drawEllipse(box);
        return;
    }
    const double a = RayAngle(sx, sy);
    double span = RayAngle(ex, ey) - a;
    if (span <= 0)
        span += 360;
    FPainter.drawArc(box, static_cast<int>(std::lround(a * 16)), static_cast<int>(std::lround(span * 16)));
}

void DrawingPainterCanvas::set_pixel(ScreenPoint p, Colour c)
{
    const QPen pen = FPainter.pen();
    FPainter.setPen(QColorOf(c));
    FPainter.drawPoint(p.x, p.y);
    FPainter.setPen(pen);
}

void DrawingPainterCanvas::set_font_height(int pixels) { FFontHeight = pixels; }

const DrawingPainterCanvas::SizedFont &DrawingPainterCanvas::current_font()
{
    const int h = std::max(1, FFontHeight);
    const auto found = FFonts.find(h);
    if (found != FFonts.end())
        return found->second;
    if (FFonts.size() >= KeptFonts)
        FFonts.clear();
    // The pixel size is the height of the letters; the cell height adds the leading above them.
    QFont font(FFamily);
    font.setPixelSize(h);
    int cell = QFontMetrics(font).height();
    if (cell > h) {
        int size = std::max(1, static_cast<int>(std::lround(static_cast<double>(h) * h / cell)));
        font.setPixelSize(size);
        // The estimate may round up by a pixel.
        for (cell = QFontMetrics(font).height(); cell > h && size > 1; cell = QFontMetrics(font).height())
            font.setPixelSize(--size);
    }
    const QFontMetrics metrics(font);
    SizedFont &sized = FFonts[h];
    sized.font = font;
    sized.ascent = metrics.ascent();
    sized.height = metrics.height();
    return sized;
}

ScreenSize DrawingPainterCanvas::text_extent(std::string_view text)
{
    const SizedFont &f = current_font();
    const QFontMetrics metrics(f.font);
    return {metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))), f.height};
}

void DrawingPainterCanvas::text_out(ScreenPoint p, std::string_view text)
{
    const SizedFont &f = current_font();
    FPainter.save();
    FPainter.setFont(f.font);
    FPainter.setPen(QColorOf(FFontColour));
    FPainter.translate(p.x, p.y);
    if (FOrientation % 3600 != 0)
        FPainter.rotate(-FOrientation / 10.0);
    FPainter.drawText(QPoint(0, f.ascent), QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    FPainter.restore();
}

void DrawDrawing(QPainter &painter, DXF_Object &drawing, const world_to_screen_func &map, const QString &fontFamily)
{
    DrawingPainterCanvas canvas(painter, fontFamily);
    for (const auto &layer : drawing.layers)
        for (const auto &list : layer->entity_lists)
            list->draw_all(canvas, map, nullptr);
}
