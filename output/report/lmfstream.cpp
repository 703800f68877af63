// The stream form of a page graphic.
//
// Layout (all integers little-endian):
//   signature "LMF1"
//   component:  class name, object name (both: u8 length + bytes), properties, 0,
//               child components, 0
//   property:   name (u8 length + bytes), value type (u8), value
//   values:     Int32 (i32), String and Binary (i32 length + bytes), False, True
// The root is a "TlmfList" component with Width and Height; its children are the recorded
// objects, in order, each with its class's stored properties (a base class's first). The
// binary "Points" value is an i32 count followed by count (X, Y) pairs of i32; it is
// written only when there is at least one point. Every count and length is checked
// against the bytes that remain before anything is allocated.
#include "output/report/lmf.h"

#include "base/bytestream.h"

#include <limits>
#include <string>
#include <type_traits>

namespace {

// Four bytes with no terminator; the reader compares exactly sizeof Signature bytes.
constexpr char Signature[4] = {'L', 'M', 'F', '1'};

// A type byte follows each property name. vaNull is never a value: the same 0 byte ends a property
// list and a child list, and Peek also returns it at the end of the stream.
enum ValueType : std::uint8_t { vaNull = 0, vaInt32 = 1, vaString = 2, vaBinary = 3, vaFalse = 4, vaTrue = 5 };

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------
class Writer {
public:
    // Writes to the sink in the order its calls are made, so SaveToStream's call order alone gives
    // the stream its component structure.
    explicit Writer(TByteSink &sink) : FSink(sink) {}

    // A length byte, then the bytes with no terminator: "Left" is written as 4 followed by its
    // four characters.
    void Short(std::string_view s)
    {
        FSink.WriteU8(static_cast<std::uint8_t>(s.size()));
        FSink.WriteBytes(s.data(), s.size());
    }
    // An Int32 property with a two-letter name such as "px" takes 3 + 1 + 4 = 8 bytes.
    void Int(std::string_view name, std::int32_t v)
    {
        Short(name);
        FSink.WriteU8(vaInt32);
        FSink.WriteI32(v);
    }
    void Str(std::string_view name, std::string_view v) { Blob(name, vaString, v); }
    void Bin(std::string_view name, std::string_view v) { Blob(name, vaBinary, v); }
    // A Boolean has no value bytes; the type byte itself says false or true.
    void Bool(std::string_view name, bool v)
    {
        Short(name);
        FSink.WriteU8(v ? vaTrue : vaFalse);
    }
    void End() { FSink.WriteU8(vaNull); }

    void Rect(const TRect &r)
    {
        Int("Left", r.Left);
        Int("Top", r.Top);
        Int("Right", r.Right);
        Int("Bottom", r.Bottom);
    }
    void Points(const std::vector<TPoint> &points)
    {
        // An empty list writes no property at all, and the reader then keeps the object's default,
        // empty Points.
        if (points.empty())
            return;
        TByteSink b;
        // Two points make a 20-byte value: the 4-byte count, then 4-byte X and Y for each point.
        b.WriteI32(static_cast<std::int32_t>(points.size()));
        for (const TPoint &p : points) {
            b.WriteI32(p.X);
            b.WriteI32(p.Y);
        }
        Bin("Points", b.Bytes());
    }
    void Font(const TFontSpec &f)
    {
        Str("Font.Name", f.Name);
        Int("Font.Size", f.Size);
        Bool("Font.Bold", f.Bold);
        Bool("Font.Italic", f.Italic);
        Bool("Font.Underline", f.Underline);
        Bool("Font.StrikeOut", f.StrikeOut);
        Int("Font.Color", static_cast<std::int32_t>(f.Color));
        Int("Font.CharSet", f.CharSet);
        Int("Font.Orientation", f.Orientation);
    }
    void Picture(const std::shared_ptr<const TRasterImage> &graph)
    {
        TByteSink b;
        const TRasterImage empty;
        // A missing picture is written as a 0 by 0 image: 8 bytes of size and no pixels. The
        // reader accepts it because 0 pixels need 0 further bytes.
        const TRasterImage &g = graph ? *graph : empty;
        b.WriteI32(g.Width);
        b.WriteI32(g.Height);
        for (std::uint32_t px : g.Pixels)
            b.WriteI32(static_cast<std::int32_t>(px));
        Bin("Graph.Data", b.Bytes());
    }

    // Writes the stored properties of the object's current class. Each name written here has a
    // matching case in SetProperty, so a saved stream loads back; a class without a case writes
    // none.
    void Properties(const TlmfObject &object)
    {
        std::visit(
            [this](const auto &o) {
                using T = std::decay_t<decltype(o)>;
                if constexpr (std::is_same_v<T, TlmfMoveTo> || std::is_same_v<T, TlmfLineTo>) {
                    Int("px", o.px);
                    Int("py", o.py);
                } else if constexpr (std::is_same_v<T, TlmfLine>) {
                    Int("px", o.px);
                    Int("py", o.py);
                    Int("px1", o.px1);
                    Int("py1", o.py1);
                } else if constexpr (std::is_same_v<T, TlmfText>) {
                    Int("px", o.px);
                    Int("py", o.py);
                    Str("Text", o.Text);
                } else if constexpr (std::is_same_v<T, TlmfColor>) {
                    Int("px", o.px);
                    Int("py", o.py);
                    Int("r", o.Color.r);
                    Int("g", o.Color.g);
                    Int("b", o.Color.b);
                    Int("a", o.Color.a);
                } else if constexpr (std::is_same_v<T, TlmfClip> || std::is_same_v<T, TlmfRect> ||
                                     std::is_same_v<T, TlmfFillRect> || std::is_same_v<T, TlmfEllipse>) {
                    Rect(o.R);
                } else if constexpr (std::is_same_v<T, TlmfFont>) {
                    Font(o.Font);
                    Int("Height", o.Height);
                    Int("Rotation", o.Rotation);
                } else if constexpr (std::is_same_v<T, TlmfBrush>) {
                    Int("Brush.Color", static_cast<std::int32_t>(o.Brush.Color));
                    Int("Brush.Style", static_cast<std::int32_t>(o.Brush.Style));
                } else if constexpr (std::is_same_v<T, TlmfPen>) {
                    Int("Pen.Color", static_cast<std::int32_t>(o.Pen.Color));
                    Int("Pen.Style", static_cast<std::int32_t>(o.Pen.Style));
                    Int("Pen.Width", o.Pen.Width);
                } else if constexpr (std::is_same_v<T, TlmfGraph>) {
                    Rect(o.R);
                    Picture(o.Graph);
                } else if constexpr (std::is_same_v<T, TlmfPolyline>) {
                    Rect(o.R);
                    Points(o.Points);
                } else if constexpr (std::is_same_v<T, TlmfPolygon>) {
                    Rect(o.R);
                    Points(o.Points);
                    Bool("Winding", o.Winding);
                }
            },
            object);
    }

private:
    // String and Binary share this layout: name, type byte, i32 length, bytes.
    void Blob(std::string_view name, ValueType type, std::string_view v)
    {
        Short(name);
        FSink.WriteU8(type);
        FSink.WriteI32(static_cast<std::int32_t>(v.size()));
        FSink.WriteBytes(v.data(), v.size());
    }

    TByteSink &FSink;
};

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------
[[noreturn]] void Fail(const std::string &what) { throw ElmfStreamError("Page graphic stream: " + what); }

// One parsed value. Int is set only for vaInt32 and Bytes only for String and Binary, and the As
// functions check Type before either is used.
struct Value {
    ValueType Type = vaNull;
    std::int32_t Int = 0;
    std::string_view Bytes;
};

// Every read either succeeds or throws ElmfStreamError through Fail, so callers never receive a
// short value.
class Reader {
public:
    explicit Reader(TByteStream &s) : FStream(s) {}

    std::uint8_t U8()
    {
        std::uint8_t v = 0;
        if (!FStream.ReadU8(v))
            Fail("unexpected end");
        return v;
    }
    std::int32_t I32()
    {
        std::int32_t v = 0;
        if (!FStream.ReadI32(v))
            Fail("unexpected end");
        return v;
    }
    std::string_view Short()
    {
        const std::uint8_t n = U8();
        std::string_view s;
        // A name with fewer bytes left than its length byte claims fails here instead of being cut
        // short.
        if (!FStream.ReadBytes(n, s))
            Fail("a name runs past the end");
        return s;
    }
    // The next byte without taking it; 0 at the end.
    std::uint8_t Peek()
    {
        std::uint8_t v = 0;
        const std::size_t at = FStream.Position();
        // Seeks back only after a byte was read. At the end nothing is taken and v stays 0, so a
        // property or child loop stops as it would on vaNull, and the U8 that follows fails with
        // "unexpected end".
        if (FStream.ReadU8(v))
            FStream.Seek(at);
        return v;
    }
    Value ReadValue(std::string_view name)
    {
        Value v;
        // Any byte is cast to the enum first. A 0 in a value position, or anything above 5,
        // reaches the default case and fails.
        v.Type = static_cast<ValueType>(U8());
        switch (v.Type) {
        case vaInt32: v.Int = I32(); break;
        case vaString:
        case vaBinary: {
            const std::int32_t n = I32();
            // Example: with 10 bytes left, a length of 11 or of -1 fails before ReadBytes is
            // called.
            if (n < 0 || static_cast<std::size_t>(n) > FStream.Remaining())
                Fail("the length of \"" + std::string(name) + "\" exceeds the bytes that remain");
            // The result is not checked because the length was just tested against what remains.
            FStream.ReadBytes(static_cast<std::size_t>(n), v.Bytes);
            break;
        }
        case vaFalse:
        case vaTrue: break;
        default: Fail("unknown value type of \"" + std::string(name) + "\"");
        }
        return v;
    }

private:
    TByteStream &FStream;
};

// There are no conversions: a Boolean or String given for a whole-number property fails.
std::int32_t AsInt(const Value &v, std::string_view name)
{
    if (v.Type != vaInt32)
        Fail("\"" + std::string(name) + "\" is not a whole number");
    return v.Int;
}

// Both bounds are inclusive: AsRange(v, name, 0, 5) accepts both 0 and 5.
std::int32_t AsRange(const Value &v, std::string_view name, std::int32_t lo, std::int32_t hi)
{
    const std::int32_t i = AsInt(v, name);
    if (i < lo || i > hi)
        Fail("\"" + std::string(name) + "\" is out of range");
    return i;
}

bool AsBool(const Value &v, std::string_view name)
{
    if (v.Type != vaTrue && v.Type != vaFalse)
        Fail("\"" + std::string(name) + "\" is not a Boolean");
    return v.Type == vaTrue;
}

std::string_view AsBytes(const Value &v, std::string_view name, ValueType type)
{
    if (v.Type != type)
        Fail("\"" + std::string(name) + "\" has the wrong value type");
    return v.Bytes;
}

// The count and pairs of a "Points" value: the array is emptied, then filled only when a
// whole count was read and it is above 0.
std::vector<TPoint> ReadPoints(std::string_view bytes)
{
    std::vector<TPoint> points;
    TByteStream s(bytes);
    std::int32_t count = 0;
    // A value too short to hold a count, or a count of 0 or below, gives an empty list without an
    // error.
    if (!s.ReadI32(count) || count <= 0)
        return points;
    // Each pair is 8 bytes, and the product is taken in 64 bits so a count near the i32 maximum
    // cannot wrap. Three points need 24 bytes, and any bytes beyond those are ignored.
    if (static_cast<std::uint64_t>(count) * 8 > s.Remaining())
        Fail("the point count exceeds the bytes that remain");
    points.resize(static_cast<std::size_t>(count));
    for (TPoint &p : points) {
        // These reads are unchecked because the size test above guarantees the bytes.
        s.ReadI32(p.X);
        s.ReadI32(p.Y);
    }
    return points;
}

std::shared_ptr<const TRasterImage> ReadPicture(std::string_view bytes)
{
    TByteStream s(bytes);
    auto g = std::make_shared<TRasterImage>();
    // Negative sizes are rejected, so both factors of the 64-bit product below are non-negative.
    if (!s.ReadI32(g->Width) || !s.ReadI32(g->Height) || g->Width < 0 || g->Height < 0)
        Fail("a picture's size is damaged");
    const std::uint64_t count = static_cast<std::uint64_t>(g->Width) * static_cast<std::uint64_t>(g->Height);
    // The pixel bytes must match exactly: a 2 by 3 picture needs 24 bytes after its 8-byte size,
    // and one byte more or less fails.
    if (count * 4 != s.Remaining())
        Fail("a picture's pixels do not match its size");
    g->Pixels.resize(static_cast<std::size_t>(count));
    for (std::uint32_t &px : g->Pixels) {
        std::int32_t v = 0;
        s.ReadI32(v);
        px = static_cast<std::uint32_t>(v);
    }
    return g;
}

// Sets one property of an object; false when the class has no such property.
bool SetRect(TRect &r, std::string_view name, const Value &v)
{
    if (name == "Left")
        r.Left = AsInt(v, name);
    else if (name == "Top")
        r.Top = AsInt(v, name);
    else if (name == "Right")
        r.Right = AsInt(v, name);
    else if (name == "Bottom")
        r.Bottom = AsInt(v, name);
    else
        return false;
    return true;
}

template <class T> bool SetAnchor(T &o, std::string_view name, const Value &v)
{
    // px and py are shared by the move, line, text and colour classes.
    if (name == "px")
        o.px = AsInt(v, name);
    else if (name == "py")
        o.py = AsInt(v, name);
    else
        return false;
    return true;
}

bool SetFont(TFontSpec &f, std::string_view name, const Value &v)
{
    // Name must be a String, and CharSet must lie in 0 to 255 so its cast to one byte loses
    // nothing. Size, Color and Orientation take any whole number.
    if (name == "Font.Name")
        f.Name = std::string(AsBytes(v, name, vaString));
    else if (name == "Font.Size")
        f.Size = AsInt(v, name);
    else if (name == "Font.Bold")
        f.Bold = AsBool(v, name);
    else if (name == "Font.Italic")
        f.Italic = AsBool(v, name);
    else if (name == "Font.Underline")
        f.Underline = AsBool(v, name);
    else if (name == "Font.StrikeOut")
        f.StrikeOut = AsBool(v, name);
    else if (name == "Font.Color")
        f.Color = static_cast<TColor>(AsInt(v, name));
    else if (name == "Font.CharSet")
        f.CharSet = static_cast<std::uint8_t>(AsRange(v, name, 0, 255));
    else if (name == "Font.Orientation")
        f.Orientation = AsInt(v, name);
    else
        return false;
    return true;
}

// A name is matched against the object's current class only. A name that belongs to another class
// gives false, which LoadFromStream turns into an error. A property given twice keeps its last
// value.
bool SetProperty(TlmfObject &object, std::string_view name, const Value &v)
{
    // Every component also carries a tag; it stays 0 and is not kept.
    if (name == "Tag") {
        // The value is still type-checked, so a Tag that is not Int32 fails.
        AsInt(v, name);
        return true;
    }
    return std::visit(
        [&](auto &o) -> bool {
            using T = std::decay_t<decltype(o)>;
            if constexpr (std::is_same_v<T, TlmfMoveTo> || std::is_same_v<T, TlmfLineTo>) {
                return SetAnchor(o, name, v);
            } else if constexpr (std::is_same_v<T, TlmfLine>) {
                // px1 and py1 are the line's end point; px and py fall through to the shared
                // anchor.
                if (name == "px1")
                    o.px1 = AsInt(v, name);
                else if (name == "py1")
                    o.py1 = AsInt(v, name);
                else
                    return SetAnchor(o, name, v);
                return true;
            } else if constexpr (std::is_same_v<T, TlmfText>) {
                if (name == "Text")
                    o.Text = std::string(AsBytes(v, name, vaString));
                else
                    return SetAnchor(o, name, v);
                return true;
            } else if constexpr (std::is_same_v<T, TlmfColor>) {
                // Each channel must fit in 16 bits, 0 to 65535.
                if (name == "r")
                    o.Color.r = static_cast<std::uint16_t>(AsRange(v, name, 0, 0xFFFF));
                else if (name == "g")
                    o.Color.g = static_cast<std::uint16_t>(AsRange(v, name, 0, 0xFFFF));
                else if (name == "b")
                    o.Color.b = static_cast<std::uint16_t>(AsRange(v, name, 0, 0xFFFF));
                else if (name == "a")
                    o.Color.a = static_cast<std::uint16_t>(AsRange(v, name, 0, 0xFFFF));
                else
                    return SetAnchor(o, name, v);
                return true;
            } else if constexpr (std::is_same_v<T, TlmfClip> || std::is_same_v<T, TlmfRect> ||
                                 std::is_same_v<T, TlmfFillRect> || std::is_same_v<T, TlmfEllipse>) {
                return SetRect(o.R, name, v);
            } else if constexpr (std::is_same_v<T, TlmfFont>) {
                // Height and Rotation belong to the object itself; every other name goes to its
                // font spec.
                if (name == "Height")
                    o.Height = AsInt(v, name);
                else if (name == "Rotation")
                    o.Rotation = AsInt(v, name);
                else
                    return SetFont(o.Font, name, v);
                return true;
            } else if constexpr (std::is_same_v<T, TlmfBrush>) {
                // Only Style 0 or 1 is accepted; any other number fails instead of becoming an
                // unnamed brush style.
                if (name == "Brush.Color")
                    o.Brush.Color = static_cast<TColor>(AsInt(v, name));
                else if (name == "Brush.Style")
                    o.Brush.Style = static_cast<TBrushStyle>(AsRange(v, name, 0, 1));
                else
                    return false;
                return true;
            } else if constexpr (std::is_same_v<T, TlmfPen>) {
                // Pen.Style is limited to 0 to 5, the six entries the painter's SetPen maps.
                // Pen.Width is not range-checked here.
                if (name == "Pen.Color")
                    o.Pen.Color = static_cast<TColor>(AsInt(v, name));
                else if (name == "Pen.Style")
                    o.Pen.Style = static_cast<TPenStyle>(AsRange(v, name, 0, 5));
                else if (name == "Pen.Width")
                    o.Pen.Width = AsInt(v, name);
                else
                    return false;
                return true;
            } else if constexpr (std::is_same_v<T, TlmfGraph>) {
                // The picture is fully checked and built before it replaces o.Graph.
                if (name == "Graph.Data")
                    o.Graph = ReadPicture(AsBytes(v, name, vaBinary));
                else
                    return SetRect(o.R, name, v);
                return true;
            } else if constexpr (std::is_same_v<T, TlmfPolyline> || std::is_same_v<T, TlmfPolygon>) {
                if (name == "Points") {
                    o.Points = ReadPoints(AsBytes(v, name, vaBinary));
                    return true;
                }
                // Winding is only a polygon's property. On a polyline it falls through to SetRect
                // and fails.
                if constexpr (std::is_same_v<T, TlmfPolygon>) {
                    if (name == "Winding") {
                        o.Winding = AsBool(v, name);
                        return true;
                    }
                }
                return SetRect(o.R, name, v);
            } else {
                // A class without a case here accepts only Tag.
                return false;
            }
        },
        object);
}

// A fresh object of the named class; false when no recorded class has that name.
template <std::size_t I = 0> bool MakeObject(std::string_view className, TlmfObject &out)
{
    if constexpr (I == std::variant_size_v<TlmfObject>) {
        return false;
    } else {
        TlmfObject candidate{std::in_place_index<I>};
        if (className == lmfClassName(candidate)) {
            out = std::move(candidate);
            return true;
        }
        return MakeObject<I + 1>(className, out);
    }
}

} // namespace

void TlmfImage::SaveToStream(TByteSink &sink) const
{
    // Order: signature, root header, root properties and End, one component per object, then the
    // End that closes the root's children. No Tag is written.
    Writer w(sink);
    sink.WriteBytes(Signature, sizeof Signature);
    w.Short("TlmfList");
    // The root's object name is empty; the reader skips it without checking it.
    w.Short("");
    w.Int("Width", FListWidth);
    w.Int("Height", FListHeight);
    w.End();
    for (const TlmfObject &object : FObjects) {
        w.Short(lmfClassName(object));
        w.Short("");
        w.Properties(object);
        // Closes this object's property list; the End below is its empty child list.
        w.End();
        w.End(); // no children
    }
    // Closes the root's child list.
    w.End();
}

void TlmfImage::LoadFromStream(TByteStream &stream)
{
    Reader r(stream);
    std::string_view signature;
    if (!stream.ReadBytes(sizeof Signature, signature) || signature != std::string_view(Signature, sizeof Signature))
        Fail("not a page graphic");
    if (r.Short() != "TlmfList")
        Fail("the root is not a TlmfList");
    r.Short(); // the component's name, empty
    // Starts from the current size, so a stream without Width or Height keeps it.
    std::int32_t width = FListWidth, height = FListHeight;
    // Root properties: Width and Height must be Int32, Tag is accepted with any value type, and
    // any other name fails.
    while (r.Peek() != vaNull) {
        const std::string_view name = r.Short();
        const Value v = r.ReadValue(name);
        if (name == "Width")
            width = AsInt(v, name);
        else if (name == "Height")
            height = AsInt(v, name);
        else if (name != "Tag")
            Fail("TlmfList has no property \"" + std::string(name) + "\"");
    }
    // Takes the 0 that ends the root's properties.
    r.U8();
    // Objects are collected separately and appended to FObjects only after the closing byte. A
    // failure therefore leaves the objects and size unchanged, and loading into a non-empty image
    // adds to its existing objects.
    std::vector<TlmfObject> read;
    while (r.Peek() != vaNull) {
        const std::string_view className = r.Short();
        TlmfObject object;
        if (!MakeObject(className, object))
            Fail("class \"" + std::string(className) + "\" not found");
        // The class is resolved before its properties are read, so SetProperty can check each name
        // against it.
        r.Short(); // the object's name, empty
        while (r.Peek() != vaNull) {
            const std::string_view name = r.Short();
            const Value v = r.ReadValue(name);
            if (!SetProperty(object, name, v))
                Fail(std::string(className) + " has no property \"" + std::string(name) + "\"");
        }
        // Takes the 0 that ends the properties; the next byte must be the 0 of an empty child
        // list.
        r.U8();
        if (r.U8() != vaNull)
            Fail(std::string(className) + " cannot own objects");
        read.push_back(std::move(object));
    }
    // Takes the 0 that closes the root's child list; any bytes after it are left unread.
    r.U8();
    FObjects.reserve(FObjects.size() + read.size());
    for (TlmfObject &object : read)
        FObjects.push_back(std::move(object));
    FListWidth = width;
    FListHeight = height;
}

// Copies by a round trip through the stream form, which appends this image's objects to dest's and
// sets dest's list size. FWidth and FHeight are not part of the stream, so they are copied
// directly.
void TlmfImage::AssignTo(TlmfImage &dest) const
{
    TByteSink sink;
    SaveToStream(sink);
    TByteStream stream(sink.Bytes());
    dest.LoadFromStream(stream);
    dest.FWidth = FWidth;
    dest.FHeight = FHeight;
}
