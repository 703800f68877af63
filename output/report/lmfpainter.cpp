/*
 * Replays a recorded page graphic onto a QPainter, measures text for layout with the same fonts,
 * and reads a paint device's page geometry. TPainterCanvas holds the current pen, brush, font,
 * text scale, text orientation and pen position. SetPen, SetBrush, SetFont and MoveTo set that
 * state; the drawing calls read it and reapply what they need to the painter. The painter's state
 * is saved when a canvas is made and restored when it is destroyed, so the replay's changes last
 * only as long as the canvas. TQtTextMeasurer caches one QFontMetrics per font and height, built
 * by the same ToQFont the canvas draws with.
 */
#include "output/report/lmfpainter.h"

#include "platform/qcolour.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygon>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

// clDefault takes the caller's fallback: black for pens and fonts, white for brushes. Any other
// value is converted by QColorOf.
QColor ToQColor(TColor c, QColor whenDefault) { return c == clDefault ? whenDefault : QColorOf(c); }

// The rectangle with exclusive right and bottom edges, as Qt's inclusive one.
QRect Exclusive(const TRect &r) { return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)); }

QPolygon ToPolygon(const std::vector<TPoint> &points)
{
    QPolygon polygon;
    polygon.reserve(static_cast<int>(points.size()));
    for (const TPoint &p : points)
        polygon << QPoint(p.X, p.Y);
    return polygon;
}

// The largest recorded font height drawn at its exact scaled size: a 72-point font on a
// 10000-dpi page.
constexpr std::int64_t MaxExactFontHeight = 10000;

} // namespace

QFont ToQFont(const TFontSpec &font, int height)
{
    // Where the named font is missing, a metric-compatible one keeps the proportions the
    // report was laid out for: Liberation Serif for the Times faces, Liberation Sans (Arial's
    // metrics, close to Tahoma's) for the others.
    const QString name = QString::fromStdString(font.Name);
    QFont f;
    f.setFamilies({name, name.contains(QLatin1String("times"), Qt::CaseInsensitive)
                             ? QStringLiteral("Liberation Serif")
                             : QStringLiteral("Liberation Sans")});
    // Heights may be negative, as with the constructor's -13, and only the magnitude is used.
    // INT_MIN is mapped to INT_MAX first because std::abs cannot represent its magnitude.
    const int h = height == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : std::abs(height);
    // A height of 0 becomes 1, since a pixel size must be positive.
    f.setPixelSize(std::max(1, h));
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    f.setUnderline(font.Underline);
    f.setStrikeOut(font.StrikeOut);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// ---------------------------------------------------------------------------
// TPainterCanvas
// ---------------------------------------------------------------------------

TPainterCanvas::TPainterCanvas(QPainter &painter) : FPainter(painter), FPen(Qt::black), FBrush(Qt::NoBrush)
{
    // Paired with the restore in the destructor, so the pens, brushes, fonts, transforms and
    // clipping the replay sets do not carry over to the painter's later users.
    FPainter.save();
    // Texts drawn before any SetFont use the default font spec at 13 pixels, in black, unscaled
    // and unrotated.
    FFont = ToQFont(TFontSpec{}, -13);
    FFontColor = Qt::black;
}

TPainterCanvas::~TPainterCanvas() { FPainter.restore(); }

// Only records where the next LineTo starts; nothing is drawn.
void TPainterCanvas::MoveTo(int x, int y) { FPos = QPoint(x, y); }

void TPainterCanvas::LineTo(int x, int y)
{
    // The pen is set on every call because TextOut and SetPixel leave other pens on the painter.
    FPainter.setPen(FPen);
    FPainter.drawLine(FPos, QPoint(x, y));
    // The end point becomes the start of the next LineTo, so consecutive LineTo calls draw a
    // connected path.
    FPos = QPoint(x, y);
}

void TPainterCanvas::Line(int x1, int y1, int x2, int y2)
{
    FPainter.setPen(FPen);
    FPainter.drawLine(QPoint(x1, y1), QPoint(x2, y2));
    FPos = QPoint(x2, y2);
}

void TPainterCanvas::TextOut(int x, int y, const std::string &text)
{
    const QString s = QString::fromStdString(text);
    FPainter.setFont(FFont);
    // Metrics for the painter's device, in the font's unscaled pixels; the scale applied below
    // enlarges the box and the glyphs alike.
    const QFontMetrics metrics(FFont, FPainter.device());
    FPainter.save();
    // (x, y) is the top-left of the text box. Translating first makes rotation and scale act about
    // that corner, and the save and restore keep the transform local to this text.
    FPainter.translate(x, y);
    if (FOrientation != 0)
        FPainter.rotate(-FOrientation / 10.0);
    if (FTextScale != 1.0)
        FPainter.scale(FTextScale, FTextScale);
    if (FBrush.style() != Qt::NoBrush)
        FPainter.fillRect(QRect(0, 0, metrics.horizontalAdvance(s), metrics.height()), FBrush);
    FPainter.setPen(FFontColor);
    // The baseline sits ascent pixels below the origin, which puts the top of the box at (x, y).
    FPainter.drawText(QPoint(0, metrics.ascent()), s);
    FPainter.restore();
}

void TPainterCanvas::SetPixel(int x, int y, TColor16 c)
{
    // TColor16 carries 16 bits per channel, which QColor's 64-bit constructor takes without losing
    // precision.
    FPainter.setPen(QColor::fromRgba64(c.r, c.g, c.b, c.a));
    FPainter.drawPoint(x, y);
}

// After this, hasClipping is false, so the next IntersectClip replaces the clip rather than
// narrowing it.
void TPainterCanvas::ClipOff() { FPainter.setClipping(false); }

void TPainterCanvas::IntersectClip(const TRect &r)
{
    // Without a current clip the rectangle replaces it; otherwise it narrows the clip. Right and
    // Bottom are passed as corner points here.
    FPainter.setClipRect(QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)),
                         FPainter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void TPainterCanvas::Rectangle(const TRect &r)
{
    FPainter.setPen(FPen);
    FPainter.setBrush(FBrush);
    // Exclusive keeps the outline within pixels Left to Right-1 and Top to Bottom-1, the same area
    // FillRect covers.
    FPainter.drawRect(Exclusive(r));
}

void TPainterCanvas::FillRect(const TRect &r)
{
    // A clear brush fills nothing, and no outline is drawn in either case. Width is Right - Left
    // and height is Bottom - Top, so {0,0,10,5} fills 10 by 5 pixels.
    if (FBrush.style() != Qt::NoBrush)
        FPainter.fillRect(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top), FBrush);
}

void TPainterCanvas::Ellipse(const TRect &r)
{
    FPainter.setPen(FPen);
    FPainter.setBrush(FBrush);
    FPainter.drawEllipse(Exclusive(r));
}

void TPainterCanvas::SetFont(const TFontSpec &font, int height, int orientation, int recordedHeight, double scale)
{
    // The texts were laid out with the widths the font has at its recorded height. Drawn at
    // that height and scaled with the page, they keep the widths they were given at every
    // size; at a height rounded to whole pixels (6.58 to 7) they would be wider or narrower in
    // proportion, and run over the rules beside them. A height too small to draw, or one
    // larger than any page has, takes the rounded height.
    const double exact = std::abs(static_cast<double>(recordedHeight)) * scale;
    // Example: recordedHeight -13 at scale 0.5 gives exact 6.5, so the font is made at 13 pixels
    // and drawn at half size. recordedHeight 1 at scale 0.5 gives 0.5, which is below 1, so height
    // is used unscaled. The 64-bit cast keeps abs from overflowing on INT_MIN.
    if (recordedHeight != 0 && std::abs(static_cast<std::int64_t>(recordedHeight)) <= MaxExactFontHeight &&
        std::isfinite(scale) && exact >= 1.0) {
        FFont = ToQFont(font, recordedHeight);
        FTextScale = scale;
    } else {
        FFont = ToQFont(font, height);
        FTextScale = 1.0;
    }
    FFontColor = ToQColor(font.Color, Qt::black);
    FOrientation = orientation;
}

void TPainterCanvas::SetBrush(const TBrushSpec &brush)
{
    // Every style but Clear paints a solid fill of the colour, white when the colour is clDefault.
    FBrush = brush.Style == TBrushStyle::Clear ? QBrush(Qt::NoBrush) : QBrush(ToQColor(brush.Color, Qt::white));
}

void TPainterCanvas::SetPen(const TPenSpec &pen)
{
    static constexpr Qt::PenStyle Styles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                              Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen};
    const auto style = static_cast<std::size_t>(pen.Style);
    FPen = QPen(ToQColor(pen.Color, Qt::black));
    // The style indexes the table. The stream reader accepts 0 to 5, the six entries here, and any
    // larger value falls back to a solid line.
    FPen.setStyle(style < std::size(Styles) ? Styles[style] : Qt::SolidLine);
    FPen.setWidth(std::max(0, pen.Width)); // 0: one device pixel
}

void TPainterCanvas::StretchDraw(const TRect &r, const TRasterImage &image)
{
    // Nothing is drawn for an empty image, or for one whose pixel count differs from Width times
    // Height, so the QImage below never reads past the vector's end.
    if (image.Empty() || image.Pixels.size() != static_cast<std::size_t>(image.Width) * image.Height)
        return;
    // The pixels are read as 32-bit ARGB rows of Width * 4 bytes, and picture is used only within
    // this call.
    const QImage picture(reinterpret_cast<const uchar *>(image.Pixels.data()), image.Width, image.Height,
                         image.Width * 4, QImage::Format_ARGB32);
    FPainter.drawImage(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top), picture);
}

void TPainterCanvas::Polyline(const std::vector<TPoint> &points)
{
    FPainter.setPen(FPen);
    FPainter.drawPolyline(ToPolygon(points));
}

void TPainterCanvas::Polygon(const std::vector<TPoint> &points, bool winding)
{
    FPainter.setPen(FPen);
    FPainter.setBrush(FBrush);
    // Winding fills every area the outline encircles. Odd-even leaves areas that are encircled
    // twice unfilled.
    FPainter.drawPolygon(ToPolygon(points), winding ? Qt::WindingFill : Qt::OddEvenFill);
}

void DrawPage(QPainter &painter, TlmfImage &page, const QRect &rect)
{
    // The canvas lives only for this Draw, so the painter's state is restored when Draw returns.
    TPainterCanvas canvas(painter);
    // The QRect becomes an exclusive TRect: a rect 100 wide at left 20 gives Left 20 and Right
    // 120.
    page.Draw(canvas, TRect{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()});
}

// ---------------------------------------------------------------------------
// TQtTextMeasurer
// ---------------------------------------------------------------------------

struct TQtTextMeasurer::Entry {
    TFontSpec Font;
    int Height;
    QFontMetrics Metrics;
};

TQtTextMeasurer::TQtTextMeasurer() = default;
TQtTextMeasurer::~TQtTextMeasurer() = default;

bool TQtTextMeasurer::Measure(const TFontSpec &font, int height, std::string_view text, TTextSize &size) const
{
    const Entry *entry = nullptr;
    // A linear search over (font, height) pairs. Each new pair appends an entry, and Measure never
    // removes one; the cache is mutable so Measure can stay const.
    for (const auto &e : FCache)
        if (e->Height == height && e->Font == font) {
            entry = e.get();
            break;
        }
    if (entry == nullptr) {
        FCache.push_back(std::make_unique<Entry>(Entry{font, height, QFontMetrics(ToQFont(font, height))}));
        entry = FCache.back().get();
    }
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    size.Width = entry->Metrics.horizontalAdvance(s);
    size.Height = entry->Metrics.height();
    // This measurer never reports failure.
    return true;
}

TPageGeometry PageGeometryOf(const QPaintDevice &device)
{
    // Only the horizontal logical resolution is taken, with the device's size in pixels.
    return UsableGeometry(TPageGeometry{device.logicalDpiX(), device.width(), device.height()});
}
