#include "plot/paintercanvas.h"

#include "drawing/layers.h"
#include "platform/qcolour.h"

#include <QFontMetrics>
#include <QLine>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QRect>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Fonts of this many different heights are kept before the store starts again.
constexpr std::size_t KeptFonts = 32;
// Glyph pictures are made for fonts up to this height; taller text is drawn by the platform.
constexpr int MaxPictureHeight = 256;
// Lines in a row are drawn in batches of at most this many.
constexpr std::size_t LineBatch = 4096;
// The end of the Latin letters (Basic Latin to Latin Extended-B), which need no shaping.
constexpr char16_t LastPlainLatin = 0x024F;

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

DrawingPainterCanvas::DrawingPainterCanvas(QPainter &painter, const QString &fontFamily)
    : FPainter(painter), FFamily(fontFamily.isEmpty() ? painter.font().family() : fontFamily)
{
    FPainter.save();
    FPainter.setRenderHint(QPainter::Antialiasing, false);
    // Turned glyph pictures are sampled smoothly.
    FPainter.setRenderHint(QPainter::SmoothPixmapTransform);
    FPainter.setBrush(Qt::NoBrush);
    set_pen_colour(0);
}

DrawingPainterCanvas::~DrawingPainterCanvas()
{
    draw_pending_lines();
    FPainter.restore();
}

void DrawingPainterCanvas::draw_pending_lines()
{
    if (FPendingLines.empty())
        return;
    FPainter.drawLines(FPendingLines.data(), static_cast<int>(FPendingLines.size()));
    FPendingLines.clear();
}

void DrawingPainterCanvas::set_pen_colour(TColor c)
{
    draw_pending_lines();
    FPenColour = c;
    // A cosmetic one-pixel pen with flat ends: a line leaves out its end pixel.
    QPen pen(QColorOf(c), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setCosmetic(true);
    FPainter.setPen(pen);
}

void DrawingPainterCanvas::move_to(ScreenPoint p) { FPos = QPoint(p.x, p.y); }

void DrawingPainterCanvas::line_to(ScreenPoint p)
{
    // Lines in a row are drawn together, before anything else is.
    const QPoint to(p.x, p.y);
    FPendingLines.emplace_back(FPos, to);
    FPos = to;
    if (FPendingLines.size() >= LineBatch)
        draw_pending_lines();
}

void DrawingPainterCanvas::polyline(std::span<const ScreenPoint> points)
{
    draw_pending_lines();
    if (!points.empty())
        FPainter.drawPolyline(ToPolygon(points));
}

void DrawingPainterCanvas::polygon(std::span<const ScreenPoint> points)
{
    draw_pending_lines();
    if (!points.empty())
        FPainter.drawPolygon(ToPolygon(points));
}

void DrawingPainterCanvas::arc(ScreenPoint corner1, ScreenPoint corner2, ScreenPoint start, ScreenPoint end)
{
    draw_pending_lines();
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

void DrawingPainterCanvas::set_pixel(ScreenPoint p, TColor c)
{
    draw_pending_lines();
    FPainter.fillRect(QRect(p.x, p.y, 1, 1), QColorOf(c));
}

void DrawingPainterCanvas::set_font_height(int pixels) { FFontHeight = pixels; }

DrawingPainterCanvas::SizedFont &DrawingPainterCanvas::current_font()
{
    const int h = std::max(1, FFontHeight);
    const auto found = FFonts.find(h);
    if (found != FFonts.end())
        return found->second;
    if (FFonts.size() >= KeptFonts)
        FFonts.clear();
    // The pixel size is the height of the letters; the cell height adds the leading above them.
    QFont font(FFamily);
    // Unhinted: labels come at every angle, and hinting each turned glyph afresh is slow.
    font.setHintingPreference(QFont::PreferNoHinting);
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
    if (h <= MaxPictureHeight) {
        sized.raw = QRawFont::fromFont(font);
        sized.ratio = FPainter.device() ? std::max<qreal>(1, FPainter.device()->devicePixelRatio()) : 1;
        sized.pictureFont = sized.raw;
        // At the screen's own resolution the font's engine, and the glyphs it has drawn
        // before, serve as they are.
        if (sized.ratio != 1)
            sized.pictureFont.setPixelSize(sized.raw.pixelSize() * sized.ratio);
    }
    return sized;
}

const DrawingPainterCanvas::LaidOutText &DrawingPainterCanvas::laid_out(const SizedFont &f, std::string_view text)
{
    LaidOutText &t = FLastText;
    if (t.fontHeight == FFontHeight && t.text == text)
        return t;
    t.text.assign(text);
    t.fontHeight = FFontHeight;
    t.string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    t.simple = false;
    t.glyphs.clear();
    t.advances.clear();
    if (!f.raw.isValid())
        return t;
    for (const QChar c : t.string)
        if (c.unicode() < 0x20 || c.unicode() > LastPlainLatin)
            return t;
    t.glyphs = f.raw.glyphIndexesForString(t.string);
    if (t.glyphs.size() != t.string.size() || std::find(t.glyphs.cbegin(), t.glyphs.cend(), 0u) != t.glyphs.cend())
        return t; // a letter the font lacks: the platform finds another font for it
    t.advances = f.raw.advancesForGlyphIndexes(t.glyphs);
    t.simple = t.advances.size() == t.glyphs.size();
    return t;
}

const DrawingPainterCanvas::GlyphPicture &DrawingPainterCanvas::glyph_picture(SizedFont &f, quint32 glyph)
{
    const std::uint64_t key = (std::uint64_t{FFontColour} << 32) | glyph;
    const auto found = f.glyphs.find(key);
    if (found != f.glyphs.end())
        return found->second;
    GlyphPicture &picture = f.glyphs[key];
    // Drawn at the device's resolution, so that text on a scaled screen stays sharp.
    const QImage coverage = f.pictureFont.alphaMapForGlyph(glyph, QRawFont::PixelAntialiasing);
    const QColor colour = QColorOf(FFontColour);
    picture.image = QImage(coverage.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < coverage.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.image.scanLine(y));
        for (int x = 0; x < coverage.width(); ++x) {
            const int alpha =
                coverage.format() == QImage::Format_Indexed8 ? coverage.pixelIndex(x, y) : qAlpha(coverage.pixel(x, y));
            line[x] = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), alpha));
        }
    }
    picture.image.setDevicePixelRatio(f.ratio);
    picture.offset = f.pictureFont.boundingRect(glyph).topLeft() / f.ratio;
    return picture;
}

ScreenSize DrawingPainterCanvas::text_extent(std::string_view text)
{
    const SizedFont &f = current_font();
    const LaidOutText &t = laid_out(f, text);
    if (t.simple) {
        double width = 0;
        for (const QPointF &a : t.advances)
            width += a.x();
        return {static_cast<int>(std::lround(width)), f.height};
    }
    return {QFontMetrics(f.font).horizontalAdvance(t.string), f.height};
}

void DrawingPainterCanvas::text_out(ScreenPoint p, std::string_view text)
{
    draw_pending_lines();
    SizedFont &f = current_font();
    const LaidOutText &t = laid_out(f, text);
    const QTransform before = FPainter.worldTransform();
    QTransform at = before;
    at.translate(p.x, p.y);
    if (FOrientation % 3600 != 0)
        at.rotate(-FOrientation / 10.0);
    FPainter.setWorldTransform(at);
    if (t.simple) {
        double x = 0;
        for (qsizetype i = 0; i < t.glyphs.size(); ++i) {
            const GlyphPicture &g = glyph_picture(f, t.glyphs[i]);
            if (!g.image.isNull())
                FPainter.drawImage(QPointF(x + g.offset.x(), f.ascent + g.offset.y()), g.image);
            x += t.advances[i].x();
        }
    } else {
        const QPen pen = FPainter.pen();
        FPainter.setFont(f.font);
        FPainter.setPen(QColorOf(FFontColour));
        FPainter.drawText(QPoint(0, f.ascent), t.string);
        FPainter.setPen(pen);
    }
    FPainter.setWorldTransform(before);
}

void DrawDrawing(QPainter &painter, DXF_Object &drawing, const world_to_screen_func &map, const QString &fontFamily)
{
    DrawingPainterCanvas canvas(painter, fontFamily);
    for (const auto &layer : drawing.layers)
        for (const auto &list : layer->entity_lists)
            list->draw_all(canvas, map, nullptr);
}
