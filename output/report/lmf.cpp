/*
 * Records drawing calls on a TlmfImage through a TlmfCanvas and replays them, scaled, onto a
 * TReplayCanvas. Before each drawing object, the canvas appends snapshots of the font, pen and
 * brush that call needs, so replay meets the state objects in the same order as the drawing ones.
 * Draw derives an offset and scale from the target rectangle, maps every recorded coordinate
 * through ToCanvasX/ToCanvasY and visits the objects in order. Double-to-integer conversions go
 * through the saturating helpers, so scaled values never overflow 32 bits.
 */
#include "output/report/lmf.h"

#include "base/numtext.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace {

// Both limits are exact as doubles; values at or beyond them clamp, e.g. 3e9 gives INT32_MAX.
constexpr double Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr double Int32Max = std::numeric_limits<std::int32_t>::max();

// A double as a 32-bit integer, held within the range (NaN gives 0).
std::int32_t Saturate(double v)
{
    // NaN fails every comparison, so without this check it would reach the cast, which is
    // undefined for NaN.
    if (std::isnan(v))
        return 0;
    if (v <= Int32Min)
        return std::numeric_limits<std::int32_t>::min();
    if (v >= Int32Max)
        return std::numeric_limits<std::int32_t>::max();
    // Truncates toward zero: -2.7 gives -2.
    return static_cast<std::int32_t>(v);
}

// Rounded to the nearest, halves to even, held within the 32-bit range.
std::int32_t RoundSaturate(double v) { return Saturate(std::nearbyint(v)); }

// Merges the replay lambdas into one visitor for std::visit; the deduction guide lets the lambdas'
// types be inferred.
template <class... F> struct Overloaded : F... {
    using F::operator()...;
};
template <class... F> Overloaded(F...) -> Overloaded<F...>;

} // namespace

TColor16 ToColor16(TColor color)
{
    // Multiplying by 257 stretches 0..255 onto 0..65535 exactly: 255 gives 65535 and 128 gives
    // 32896.
    auto channel = [](std::uint8_t c) { return static_cast<std::uint16_t>(c * 257); };
    return {channel(RedOf(color)), channel(GreenOf(color)), channel(BlueOf(color)), 0xFFFF};
}

// Example: 10 pt at 96 dpi is about 13.3 pixels, recorded as -13; the negative sign marks a
// character height.
std::int32_t FontHeight(const TFontSpec &font, int pixelsPerInch) { return -MulDiv(font.Size, pixelsPerInch, 72); }

const char *lmfClassName(const TlmfObject &object)
{
    // Indexed by the variant's alternative index, so the order must match TlmfObject's; the
    // static_assert checks only the count.
    static constexpr const char *Names[] = {"TlmfMoveTo", "TlmfLineTo", "TlmfLine",     "TlmfText",     "TlmfColor",
                                            "TlmfClip",   "TlmfRect",   "TlmfFillRect", "TlmfEllipse",  "TlmfFont",
                                            "TlmfBrush",  "TlmfPen",    "TlmfGraph",    "TlmfPolyline", "TlmfPolygon"};
    static_assert(std::size(Names) == std::variant_size_v<TlmfObject>);
    return Names[object.index()];
}

// ---------------------------------------------------------------------------
// TlmfImage
// ---------------------------------------------------------------------------

TlmfImage::TlmfImage(TlmfImage &&other) noexcept
    : OffsetX(other.OffsetX), OffsetY(other.OffsetY), ScaleX(other.ScaleX), ScaleY(other.ScaleY),
      OnChange(std::move(other.OnChange)), FObjects(std::move(other.FObjects)), FListWidth(other.FListWidth),
      FListHeight(other.FListHeight), FWidth(other.FWidth), FHeight(other.FHeight)
{
}

// FLock is never taken from other, so each image keeps its own mutex, including the moved-from
// one.
TlmfImage &TlmfImage::operator=(TlmfImage &&other) noexcept
{
    if (this != &other) {
        OffsetX = other.OffsetX;
        OffsetY = other.OffsetY;
        ScaleX = other.ScaleX;
        ScaleY = other.ScaleY;
        OnChange = std::move(other.OnChange);
        FObjects = std::move(other.FObjects);
        FListWidth = other.FListWidth;
        FListHeight = other.FListHeight;
        FWidth = other.FWidth;
        FHeight = other.FHeight;
    }
    return *this;
}

// Stores the value both as the last set and as the page side. Example: SetWidth(500) twice fires
// OnChange only once.
void TlmfImage::SetSide(std::int32_t value, std::int32_t &copy, std::int32_t &listSide)
{
    if (value == copy)
        return;
    copy = listSide = value;
    if (OnChange)
        OnChange();
}

std::int32_t TlmfImage::ToCanvasX(std::int32_t x) const
{
    // Computed in double so the product cannot overflow, then truncated before the offset is
    // added. Example: offset 100, x 7, scale 1.5 gives 100 + trunc(10.5) = 110.
    return Saturate(static_cast<double>(OffsetX) + std::trunc(static_cast<double>(x) * ScaleX));
}

std::int32_t TlmfImage::ToCanvasY(std::int32_t y) const
{
    return Saturate(static_cast<double>(OffsetY) + std::trunc(static_cast<double>(y) * ScaleY));
}

void TlmfImage::Draw(TReplayCanvas &canvas, const TRect &r)
{
    // Recursive, so replaying the same page from inside a replay step does not deadlock.
    std::lock_guard<std::recursive_mutex> hold(*FLock);
    // A zero side would divide by zero below; returning here leaves the scales as they were.
    if (FListWidth == 0 || FListHeight == 0)
        return;
    // Puts both scales back to 1.0 on every exit, including exceptions thrown by canvas calls; the
    // offsets are left set.
    struct ResetScales {
        TlmfImage &image;
        ~ResetScales() { image.ScaleX = image.ScaleY = 1.0; }
    } reset{*this};

    OffsetX = r.Left;
    OffsetY = r.Top;
    // Example: a 1000-pixel-wide target for a 2000-unit page gives a scale of 0.5; the difference
    // is taken in double so it cannot overflow.
    ScaleX = (static_cast<double>(r.Right) - r.Left) / FListWidth;
    ScaleY = (static_cast<double>(r.Bottom) - r.Top) / FListHeight;
    canvas.MoveTo(ToCanvasX(r.Left), ToCanvasY(r.Top));

    auto X = [this](std::int32_t x) { return ToCanvasX(x); };
    auto Y = [this](std::int32_t y) { return ToCanvasY(y); };
    auto map = [&](const TRect &q) { return TRect{X(q.Left), Y(q.Top), X(q.Right), Y(q.Bottom)}; };
    auto mapPoints = [&](const std::vector<TPoint> &points) {
        std::vector<TPoint> out;
        out.reserve(points.size());
        for (const TPoint &p : points)
            out.push_back({X(p.X), Y(p.Y)});
        return out;
    };
    const Overloaded replay{
        [&](const TlmfMoveTo &o) { canvas.MoveTo(X(o.px), Y(o.py)); },
        [&](const TlmfLineTo &o) { canvas.LineTo(X(o.px), Y(o.py)); },
        [&](const TlmfLine &o) { canvas.Line(X(o.px), Y(o.py), X(o.px1), Y(o.py1)); },
        [&](const TlmfText &o) { canvas.TextOut(X(o.px), Y(o.py), o.Text); },
        [&](const TlmfColor &o) { canvas.SetPixel(X(o.px), Y(o.py), o.Color); },
        [&](const TlmfClip &o) {
            // A clip of {0, 0, Max, Max} stands for clipping off; any other rectangle narrows the
            // current clip, so clips accumulate.
            constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
            if (o.R == TRect{0, 0, Max, Max})
                canvas.ClipOff();
            else
                canvas.IntersectClip(map(o.R));
        },
        [&](const TlmfRect &o) { canvas.Rectangle(map(o.R)); },
        [&](const TlmfFillRect &o) { canvas.FillRect(map(o.R)); },
        [&](const TlmfEllipse &o) { canvas.Ellipse(map(o.R)); },
        [&](const TlmfFont &o) {
            // The recorded height is negative, so it is rounded and then made positive, with
            // INT32_MIN mapped to INT32_MAX because negating it overflows. Zero becomes 1 so text
            // never disappears. Example: -13 at scale 0.5 gives -6.5, which rounds to -6, so
            // SetFont receives -6.
            std::int32_t h = RoundSaturate(o.Height * ScaleY);
            h = h < 0 ? (h == std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::max() : -h)
                      : h;
            if (h == 0)
                h = 1;
            canvas.SetFont(o.Font, -h, o.Rotation, o.Height, ScaleY);
        },
        [&](const TlmfBrush &o) { canvas.SetBrush(o.Brush); },
        [&](const TlmfPen &o) {
            TPenSpec pen = o.Pen;
            // Only the width is scaled, and by the vertical scale: width 3 at scale 0.4 becomes 1,
            // and at 0.1 becomes 0.
            pen.Width = RoundSaturate(o.Pen.Width * ScaleY);
            canvas.SetPen(pen);
        },
        [&](const TlmfGraph &o) {
            // A missing or empty picture is skipped.
            if (o.Graph && !o.Graph->Empty())
                canvas.StretchDraw(map(o.R), *o.Graph);
        },
        [&](const TlmfPolyline &o) { canvas.Polyline(mapPoints(o.Points)); },
        [&](const TlmfPolygon &o) { canvas.Polygon(mapPoints(o.Points), o.Winding); },
    };
    for (const TlmfObject &object : FObjects)
        std::visit(replay, object);
}

// ---------------------------------------------------------------------------
// TlmfCanvas
// ---------------------------------------------------------------------------

TlmfCanvas::TlmfCanvas(TlmfImage &image, const TTextMeasurer &measurer, int pixelsPerInch)
    : FImage(&image), FMeasurer(&measurer), FPixelsPerInch(pixelsPerInch)
{
}

// NeedHandle only sets a flag and records nothing. Records are appended in the order font, pen,
// brush.
void TlmfCanvas::RequireState(unsigned needs)
{
    if ((needs & NeedHandle) != 0)
        FHandleValid = true;
    if ((needs & NeedFont) != 0)
        FImage->Add(TlmfFont{Font, FontHeight(Font, FPixelsPerInch), Font.Orientation});
    if ((needs & NeedPen) != 0) {
        FImage->Add(TlmfPen{Pen});
        // Dashed and dotted pens also record the brush, even when the caller did not ask for it.
        if (Pen.Style == TPenStyle::Dash || Pen.Style == TPenStyle::Dot || Pen.Style == TPenStyle::DashDot ||
            Pen.Style == TPenStyle::DashDotDot)
            needs |= NeedBrush;
    }
    if ((needs & NeedBrush) != 0)
        FImage->Add(TlmfBrush{Brush});
}

void TlmfCanvas::MoveTo(int x, int y)
{
    FImage->Add(TlmfMoveTo{x, y});
    // PenPos follows every move and line end; MoveTo records no state.
    PenPos = {x, y};
}

void TlmfCanvas::LineTo(int x, int y)
{
    RequireState(NeedPen);
    FImage->Add(TlmfLineTo{x, y});
    PenPos = {x, y};
}

void TlmfCanvas::Line(int x1, int y1, int x2, int y2)
{
    RequireState(NeedPen);
    FImage->Add(TlmfLine{x1, y1, x2, y2});
    PenPos = {x2, y2};
}

void TlmfCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    RequireState(NeedPen | NeedBrush);
    FImage->Add(TlmfRect{{x1, y1, x2, y2}});
}

void TlmfCanvas::FillRect(const TRect &r)
{
    RequireState(NeedPen | NeedBrush);
    FImage->Add(TlmfFillRect{r});
}

void TlmfCanvas::Ellipse(const TRect &r)
{
    RequireState(NeedPen | NeedBrush);
    FImage->Add(TlmfEllipse{r});
}

void TlmfCanvas::TextOut(int x, int y, std::string_view text)
{
    RequireState(NeedFont | NeedBrush);
    // Text needs the font and brush but not the pen.
    FImage->Add(TlmfText{x, y, std::string(text)});
}

// r is ignored; the text is recorded unclipped.
void TlmfCanvas::TextRect(const TRect &, int x, int y, std::string_view text) { TextOut(x, y, text); }

void TlmfCanvas::Polyline(const std::vector<TPoint> &points)
{
    // Only Polyline, Polygon (when it records) and CopyRect fire OnChanging before their record
    // and OnChange after it.
    if (OnChanging)
        OnChanging();
    RequireState(NeedHandle | NeedPen);
    // The stored clip rectangle is ignored on replay.
    FImage->Add(TlmfPolyline{FClipRect, points});
    if (OnChange)
        OnChange();
}

void TlmfCanvas::Polygon(const std::vector<TPoint> &points, bool winding)
{
    // An empty list returns before either hook fires.
    if (points.empty())
        return;
    if (OnChanging)
        OnChanging();
    RequireState(NeedHandle | NeedPen | NeedBrush);
    FImage->Add(TlmfPolygon{FClipRect, points, winding});
    if (OnChange)
        OnChange();
}

void TlmfCanvas::StretchDraw(const TRect &r, const TRasterImage &picture)
{
    // Takes a shared immutable copy of the picture and records no state; no hooks fire here.
    FImage->Add(TlmfGraph{r, std::make_shared<const TRasterImage>(picture)});
}

void TlmfCanvas::CopyRect(const TRect &dest, const TPixelSource &source, const TRect &sourceRect)
{
    // Taken in 64 bits so Right - Left of extreme coordinates cannot overflow.
    const std::int64_t width = static_cast<std::int64_t>(sourceRect.Right) - sourceRect.Left;
    const std::int64_t height = static_cast<std::int64_t>(sourceRect.Bottom) - sourceRect.Top;
    // Only a zero-width or zero-height dest is rejected; a reversed dest is still recorded.
    if (!source || width <= 0 || height <= 0 || dest.Right == dest.Left || dest.Bottom == dest.Top)
        return;
    if (OnChanging)
        OnChanging();
    RequireState(NeedHandle);
    TRasterImage bitmap;
    bitmap.Width = static_cast<std::int32_t>(width);
    bitmap.Height = static_cast<std::int32_t>(height);
    bitmap.Pixels.reserve(static_cast<std::size_t>(width * height));
    // Read row by row to match TRasterImage's layout: a 4x3 source calls source 12 times.
    for (std::int64_t y = 0; y < height; ++y)
        for (std::int64_t x = 0; x < width; ++x)
            bitmap.Pixels.push_back(
                source(static_cast<int>(sourceRect.Left + x), static_cast<int>(sourceRect.Top + y)));
    StretchDraw(dest, bitmap);
    if (OnChange)
        OnChange();
}

// Records only the pixel; no state snapshot is taken.
void TlmfCanvas::SetColors(int x, int y, TColor16 color) { FImage->Add(TlmfColor{x, y, color}); }

void TlmfCanvas::SetClipRect(const TRect &r)
{
    // Kept so later polylines and polygons carry it; replay applies the recorded TlmfClip instead.
    FClipRect = r;
    FImage->Add(TlmfClip{r});
}

TTextSize TlmfCanvas::TextExtent(std::string_view text)
{
    TTextSize size;
    // Returns before RequireState, so an empty text records nothing.
    if (text.empty())
        return size;
    // The font is recorded even when measuring then fails.
    RequireState(NeedHandle | NeedFont);
    bool measured = false;
    try {
        measured = FMeasurer->Measure(Font, FontHeight(Font, FPixelsPerInch), text, size);
    } catch (...) {
        measured = false;
    }
    if (!measured && OnMeasureError)
        OnMeasureError("wrong string:" + std::string(text));
    return size;
}
