// Page graphics drawn once and shown or printed at any size.
//
// TlmfImage is a vector page graphic: the drawing calls made on a TlmfCanvas bound to it,
// kept as recorded objects (with the font, pen and brush each call needed), and the page's
// size in recording units. Draw replays the objects in recording order onto any
// TReplayCanvas, scaled from the page size to a target rectangle. Recording measures text
// through an injected TTextMeasurer; replay never measures and never consults the canvas
// that recorded. Nothing here depends on a windowing library: the painter-side replay
// target and measurer live in lmfpainter.h.
#pragma once

#include "base/colour.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class TByteSink;
class TByteStream;

// Colours (TColor, 0x00BBGGRR) the page graphics name.
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
// "The default colour" of whatever carries it.
inline constexpr TColor clDefault = 0x20000000;

struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    bool operator==(const TPoint &) const = default;
};

struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    bool operator==(const TRect &) const = default;
};

// A colour with 16-bit channels.
struct TColor16 {
    std::uint16_t r = 0;
    std::uint16_t g = 0;
    std::uint16_t b = 0;
    std::uint16_t a = 0;
    bool operator==(const TColor16 &) const = default;
};
// A TColor as 16-bit channels, opaque (each 8-bit channel c becomes c * 257).
TColor16 ToColor16(TColor color);

// Character set that places a text a third of its height above its line instead of half.
inline constexpr std::uint8_t THAI_CHARSET = 222;

struct TFontSpec {
    std::string Name = "Sans";
    std::int32_t Size = 10; // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    TColor Color = clBlack;
    std::uint8_t CharSet = 1;
    std::int32_t Orientation = 0; // tenths of a degree, counter-clockwise
    bool operator==(const TFontSpec &) const = default;
};
// The font's height in pixels at the given resolution: negative, the character height
// without internal leading, as -MulDiv(Size, pixelsPerInch, 72).
std::int32_t FontHeight(const TFontSpec &font, int pixelsPerInch);

enum class TPenStyle : std::uint8_t { Solid, Dash, Dot, DashDot, DashDotDot, Clear };
enum class TBrushStyle : std::uint8_t { Solid, Clear };

struct TPenSpec {
    TColor Color = clBlack;
    TPenStyle Style = TPenStyle::Solid;
    std::int32_t Width = 1;
    bool operator==(const TPenSpec &) const = default;
};

struct TBrushSpec {
    TColor Color = clDefault;
    TBrushStyle Style = TBrushStyle::Clear;
    bool operator==(const TBrushSpec &) const = default;
};

// A picture of whole pixels, 0xAARRGGBB, row by row; empty when either size is 0.
struct TRasterImage {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::vector<std::uint32_t> Pixels;
    bool Empty() const { return Width <= 0 || Height <= 0; }
    bool operator==(const TRasterImage &) const = default;
};

// ---------------------------------------------------------------------------
// Recorded objects. The one-point objects carry px, py; the rectangle objects Left, Top,
// Right, Bottom. TlmfPolyline and TlmfPolygon keep the recording canvas's clip rectangle,
// which replay does not use.
// ---------------------------------------------------------------------------
struct TlmfMoveTo {
    std::int32_t px = 0, py = 0;
    bool operator==(const TlmfMoveTo &) const = default;
};
struct TlmfLineTo {
    std::int32_t px = 0, py = 0;
    bool operator==(const TlmfLineTo &) const = default;
};
struct TlmfLine {
    std::int32_t px = 0, py = 0, px1 = 0, py1 = 0;
    bool operator==(const TlmfLine &) const = default;
};
struct TlmfText {
    std::int32_t px = 0, py = 0;
    std::string Text;
    bool operator==(const TlmfText &) const = default;
};
struct TlmfColor {
    std::int32_t px = 0, py = 0;
    TColor16 Color;
    bool operator==(const TlmfColor &) const = default;
};
struct TlmfClip {
    TRect R;
    bool operator==(const TlmfClip &) const = default;
};
struct TlmfRect {
    TRect R;
    bool operator==(const TlmfRect &) const = default;
};
struct TlmfFillRect {
    TRect R;
    bool operator==(const TlmfFillRect &) const = default;
};
struct TlmfEllipse {
    TRect R;
    bool operator==(const TlmfEllipse &) const = default;
};
struct TlmfFont {
    TFontSpec Font;
    std::int32_t Height = 0;
    std::int32_t Rotation = 0;
    bool operator==(const TlmfFont &) const = default;
};
struct TlmfBrush {
    TBrushSpec Brush;
    bool operator==(const TlmfBrush &) const = default;
};
struct TlmfPen {
    TPenSpec Pen;
    bool operator==(const TlmfPen &) const = default;
};
struct TlmfGraph {
    TRect R;
    // Never changed once recorded, so copies of the object may share it.
    std::shared_ptr<const TRasterImage> Graph;
    bool operator==(const TlmfGraph &o) const
    {
        return R == o.R && (Graph == o.Graph || (Graph && o.Graph && *Graph == *o.Graph));
    }
};
struct TlmfPolyline {
    TRect R;
    std::vector<TPoint> Points;
    bool operator==(const TlmfPolyline &) const = default;
};
struct TlmfPolygon {
    TRect R;
    std::vector<TPoint> Points;
    bool Winding = false;
    bool operator==(const TlmfPolygon &) const = default;
};

using TlmfObject = std::variant<TlmfMoveTo, TlmfLineTo, TlmfLine, TlmfText, TlmfColor, TlmfClip, TlmfRect, TlmfFillRect,
                                TlmfEllipse, TlmfFont, TlmfBrush, TlmfPen, TlmfGraph, TlmfPolyline, TlmfPolygon>;
// The object's class name, as streams carry it ("TlmfText", ...).
const char *lmfClassName(const TlmfObject &object);

// The surface a page graphic replays onto, in target coordinates. LCL-style semantics:
// TextOut places the text's top-left corner at (x, y); Rectangle, FillRect and Ellipse take
// the right and bottom edges as exclusive.
class TReplayCanvas {
public:
    virtual ~TReplayCanvas() = default;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    virtual void TextOut(int x, int y, const std::string &text) = 0;
    virtual void SetPixel(int x, int y, TColor16 color) = 0;
    // Clipping switched off.
    virtual void ClipOff() = 0;
    // The clip region intersected with r.
    virtual void IntersectClip(const TRect &r) = 0;
    virtual void Rectangle(const TRect &r) = 0;
    virtual void FillRect(const TRect &r) = 0;
    virtual void Ellipse(const TRect &r) = 0;
    // The font of the texts that follow. height is in target pixels, negative for the
    // character height: the recorded height scaled and rounded to whole pixels. The exact
    // height is |recordedHeight| x scale; the texts were measured at the recorded height, so a
    // canvas that draws them at the exact height keeps them as wide as they were laid out.
    virtual void SetFont(const TFontSpec &font, int height, int orientation, int recordedHeight, double scale) = 0;
    virtual void SetBrush(const TBrushSpec &brush) = 0;
    virtual void SetPen(const TPenSpec &pen) = 0;
    virtual void StretchDraw(const TRect &r, const TRasterImage &image) = 0;
    virtual void Polyline(const std::vector<TPoint> &points) = 0;
    virtual void Polygon(const std::vector<TPoint> &points, bool winding) = 0;
};

struct TTextSize {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    bool operator==(const TTextSize &) const = default;
};

// Measures texts for the recording canvas. height is the font's pixel height (as
// FontHeight gives it); the text is UTF-8 and is measured by its characters.
class TTextMeasurer {
public:
    virtual ~TTextMeasurer() = default;
    // False when the text cannot be measured; size is then left as it was.
    virtual bool Measure(const TFontSpec &font, int height, std::string_view text, TTextSize &size) const = 0;
};

// A damaged or foreign page-graphic stream.
class ElmfStreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TlmfImage {
public:
    TlmfImage() = default;
    TlmfImage(TlmfImage &&other) noexcept;
    TlmfImage &operator=(TlmfImage &&other) noexcept;
    TlmfImage(const TlmfImage &) = delete;
    TlmfImage &operator=(const TlmfImage &) = delete;

    // The page size in recording units.
    std::int32_t Width() const { return FListWidth; }
    std::int32_t Height() const { return FListHeight; }
    // A value that differs from the last one set is stored and fires OnChange.
    void SetWidth(std::int32_t value) { SetSide(value, FWidth, FListWidth); }
    void SetHeight(std::int32_t value) { SetSide(value, FHeight, FListHeight); }
    // True while nothing is recorded.
    bool Empty() const { return FObjects.empty(); }
    bool Transparent() const { return true; }
    // Drops every recorded object; the page size stays.
    void Clear() { FObjects.clear(); }

    const std::vector<TlmfObject> &Objects() const { return FObjects; }
    void Add(TlmfObject object) { FObjects.push_back(std::move(object)); }

    // Replays every object in order onto canvas, scaled from the page size into r. A page
    // of zero width or height draws nothing. The image's lock is held throughout; the
    // scales are 1.0 again afterwards, also when a replay step throws.
    void Draw(TReplayCanvas &canvas, const TRect &r);
    // A recorded coordinate in the target: offset + trunc(v x scale), held within the
    // 32-bit range.
    std::int32_t ToCanvasX(std::int32_t x) const;
    std::int32_t ToCanvasY(std::int32_t y) const;

    // The current replay rectangle's top-left corner and the replay scale (0.0 before the
    // first replay, 1.0 after every one).
    std::int32_t OffsetX = 0;
    std::int32_t OffsetY = 0;
    double ScaleX = 0.0;
    double ScaleY = 0.0;

    // Appends a copy of this image's objects to dest's (through the stream form); dest
    // takes the page size.
    void AssignTo(TlmfImage &dest) const;
    void SaveToStream(TByteSink &sink) const;
    // Appends the objects of a stream made by SaveToStream and takes its page size. Throws
    // ElmfStreamError for a damaged stream or one that names an unknown class; the image is
    // then unchanged.
    void LoadFromStream(TByteStream &stream);

    // Fired when the page size changes.
    std::function<void()> OnChange;

private:
    void SetSide(std::int32_t value, std::int32_t &copy, std::int32_t &listSide);

    std::vector<TlmfObject> FObjects;
    std::int32_t FListWidth = 0;
    std::int32_t FListHeight = 0;
    // The last values set through the image.
    std::int32_t FWidth = 0;
    std::int32_t FHeight = 0;
    // Held for a whole replay; recursive, so a replay may replay the same page again.
    std::unique_ptr<std::recursive_mutex> FLock = std::make_unique<std::recursive_mutex>();
};

// A canvas with no device behind it: each drawing call appends its object(s) to the image
// it is bound to. Before each drawing object it records the font, pen and brush the call
// needs, as they are at that moment. Coordinates are those of the page (recording units).
class TlmfCanvas {
public:
    // pixelsPerInch turns font sizes into the heights recorded and measured.
    TlmfCanvas(TlmfImage &image, const TTextMeasurer &measurer, int pixelsPerInch = 96);
    TlmfCanvas(const TlmfCanvas &) = delete;
    TlmfCanvas &operator=(const TlmfCanvas &) = delete;

    TlmfImage &Image() const { return *FImage; }

    // The state the next calls record: font "Sans" 10, solid black pen, clear brush.
    TFontSpec Font;
    TPenSpec Pen;
    TBrushSpec Brush;
    TPoint PenPos;

    // Fired around Polyline, Polygon (when it records) and CopyRect.
    std::function<void()> OnChanging;
    std::function<void()> OnChange;
    // Told of a text the measurer cannot measure: "wrong string:" directly followed by the text.
    std::function<void(const std::string &message)> OnMeasureError;

    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Line(int x1, int y1, int x2, int y2);
    void Rectangle(int x1, int y1, int x2, int y2);
    void FillRect(const TRect &r);
    void Ellipse(const TRect &r);
    void Ellipse(int x1, int y1, int x2, int y2) { Ellipse(TRect{x1, y1, x2, y2}); }
    void TextOut(int x, int y, std::string_view text);
    // Records the text at (x, y) only: r does not clip it.
    void TextRect(const TRect &r, int x, int y, std::string_view text);
    // An empty point list records an empty polyline.
    void Polyline(const std::vector<TPoint> &points);
    // Records nothing for an empty point list.
    void Polygon(const std::vector<TPoint> &points, bool winding);
    // Records a copy of the picture, to be stretched over r.
    void StretchDraw(const TRect &r, const TRasterImage &picture);
    // Copies source of a picture (0xAARRGGBB pixels read through the function) into dest,
    // recorded as StretchDraw; nothing when there is no source or either rectangle is empty.
    using TPixelSource = std::function<std::uint32_t(int x, int y)>;
    void CopyRect(const TRect &dest, const TPixelSource &source, const TRect &sourceRect);
    void SetColors(int x, int y, TColor16 color);
    void SetPixel(int x, int y, TColor color) { SetColors(x, y, ToColor16(color)); }
    // The canvas has no pixels: every one reads as all channels 0.
    TColor16 Colors(int, int) const { return {}; }

    const TRect &ClipRect() const { return FClipRect; }
    void SetClipRect(const TRect &r);

    // The text's size in the current font; (0, 0) for an empty text, which records nothing.
    // Records the font. A text the measurer cannot measure goes to OnMeasureError and measures
    // (0, 0).
    TTextSize TextExtent(std::string_view text);
    std::int32_t TextWidth(std::string_view text) { return TextExtent(text).Width; }
    std::int32_t TextHeight(std::string_view text) { return TextExtent(text).Height; }

private:
    enum Need : unsigned { NeedHandle = 1, NeedFont = 2, NeedPen = 4, NeedBrush = 8 };
    void RequireState(unsigned needs);

    TlmfImage *FImage;
    const TTextMeasurer *FMeasurer;
    int FPixelsPerInch;
    TRect FClipRect;
    bool FHandleValid = false;
};
