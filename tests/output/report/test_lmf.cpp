// The recording canvas, the page graphic's replay and its stream form.
#include "output/report/lmf.h"

#include "base/bytestream.h"
#include "tests/output/report/reporttesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

using reporttesting::TCallLog;
using reporttesting::TFixedMeasurer;

namespace {

// Every canvas in this file measures with it, so each expected text extent follows from the font
// size and character count alone.
const TFixedMeasurer Measurer;

// Gives the recorded objects' class names in recording order, so a test can compare the whole
// sequence of state and drawing objects one call produced.
std::vector<std::string> ClassNames(const TlmfImage &image)
{
    std::vector<std::string> names;
    for (const TlmfObject &o : image.Objects())
        names.push_back(lmfClassName(o));
    return names;
}

// Replays the image onto a call log drawn into r, exposing how recorded coordinates, fonts and
// pens are mapped onto the target rectangle.
std::vector<std::string> Replay(TlmfImage &image, const TRect &r)
{
    TCallLog log;
    image.Draw(log, r);
    return log.Calls;
}

} // namespace

// Each case draws on a fresh image and canvas, so its expected list is exactly what that one call
// records: the state objects it needs (font, pen, brush) before its own drawing object, or nothing
// at all.
TEST(RecordingCanvas, EachCallRecordsTheStateItNeedsBeforeItsObject)
{
    using Names = std::vector<std::string>;
    struct Case {
        const char *what;
        std::function<void(TlmfCanvas &)> draw;
        Names recorded;
    };
    const std::vector<Case> cases = {
        {"TextOut", [](TlmfCanvas &c) { c.TextOut(1, 2, "a"); }, {"TlmfFont", "TlmfBrush", "TlmfText"}},
        {"TextRect",
         [](TlmfCanvas &c) {
             c.TextRect({0, 0, 5, 5}, 1, 2, "a");
         },
         {"TlmfFont", "TlmfBrush", "TlmfText"}},
        {"TextExtent", [](TlmfCanvas &c) { c.TextExtent("abc"); }, {"TlmfFont"}},
        {"TextExtent of nothing", [](TlmfCanvas &c) { EXPECT_EQ(c.TextExtent(""), TTextSize{}); }, {}},
        {"MoveTo", [](TlmfCanvas &c) { c.MoveTo(1, 2); }, {"TlmfMoveTo"}},
        {"LineTo, solid pen", [](TlmfCanvas &c) { c.LineTo(1, 2); }, {"TlmfPen", "TlmfLineTo"}},
        {"LineTo, dashed pen",
         [](TlmfCanvas &c) {
             // With a dashed pen, LineTo is expected to record a brush between the pen and the
             // line, which the solid pen case above does not.
             c.Pen.Style = TPenStyle::Dash;
             c.LineTo(1, 2);
         },
         {"TlmfPen", "TlmfBrush", "TlmfLineTo"}},
        {"Line", [](TlmfCanvas &c) { c.Line(1, 2, 3, 4); }, {"TlmfPen", "TlmfLine"}},
        {"Rectangle", [](TlmfCanvas &c) { c.Rectangle(1, 2, 3, 4); }, {"TlmfPen", "TlmfBrush", "TlmfRect"}},
        {"FillRect",
         [](TlmfCanvas &c) {
             c.FillRect({1, 2, 3, 4});
         },
         {"TlmfPen", "TlmfBrush", "TlmfFillRect"}},
        {"Ellipse", [](TlmfCanvas &c) { c.Ellipse(1, 2, 3, 4); }, {"TlmfPen", "TlmfBrush", "TlmfEllipse"}},
        {"Polyline",
         [](TlmfCanvas &c) {
             // A polyline records its pen and object even with no points, while the polygon of no
             // points below records nothing.
             c.Polyline({{1, 2}});
         },
         {"TlmfPen", "TlmfPolyline"}},
        {"Polyline of no points", [](TlmfCanvas &c) { c.Polyline({}); }, {"TlmfPen", "TlmfPolyline"}},
        {"Polygon",
         [](TlmfCanvas &c) {
             c.Polygon({{1, 2}}, true);
         },
         {"TlmfPen", "TlmfBrush", "TlmfPolygon"}},
        {"Polygon of no points", [](TlmfCanvas &c) { c.Polygon({}, false); }, {}},
        {"StretchDraw",
         [](TlmfCanvas &c) {
             // A picture records only its graph object, with no pen or brush before it.
             c.StretchDraw({0, 0, 2, 2}, TRasterImage{1, 1, {0}});
         },
         {"TlmfGraph"}},
        {"Pixels", [](TlmfCanvas &c) { c.SetPixel(1, 2, 0x0000FF); }, {"TlmfColor"}},
        {"ClipRect",
         [](TlmfCanvas &c) {
             c.SetClipRect({1, 2, 3, 4});
         },
         {"TlmfClip"}},
        {"CopyRect of an empty source",
         [](TlmfCanvas &c) {
             // The source rectangle {3,3,3,5} has zero width, so nothing is recorded although a
             // pixel source is given.
             c.CopyRect({0, 0, 4, 4}, [](int, int) { return 0u; }, {3, 3, 3, 5});
         },
         {}},
        {"CopyRect without a source",
         [](TlmfCanvas &c) {
             c.CopyRect({0, 0, 4, 4}, nullptr, {0, 0, 2, 2});
         },
         {}},
    };
    for (const Case &c : cases) {
        TlmfImage image;
        TlmfCanvas canvas(image, Measurer);
        c.draw(canvas);
        EXPECT_EQ(ClassNames(image), c.recorded) << c.what;
        // Empty() must agree with the expected list, so a call that records nothing leaves the
        // image empty.
        EXPECT_EQ(image.Empty(), c.recorded.empty()) << c.what;
    }
}

TEST(RecordingCanvas, RecordsTheCanvasDefaultsAndTheFontHeightOfItsResolution)
{
    TlmfImage image;
    // The third argument is the resolution in pixels per inch: 10 pt at 96 gives 10 x 96 / 72 =
    // 13.33, recorded as the negative height -13.
    TlmfCanvas canvas(image, Measurer, 96);
    canvas.TextOut(5, 6, "ท่าน้ำ");
    // One TextOut on a fresh canvas records three objects: the font, the brush and the text.
    ASSERT_EQ(image.Objects().size(), 3u);
    const auto &font = std::get<TlmfFont>(image.Objects()[0]);
    EXPECT_EQ(font.Font.Name, "Sans");
    EXPECT_EQ(font.Font.Size, 10);
    EXPECT_EQ(font.Height, -13); // 10 pt at 96 pixels per inch
    EXPECT_EQ(font.Rotation, 0);
    EXPECT_EQ(std::get<TlmfBrush>(image.Objects()[1]).Brush.Style, TBrushStyle::Clear);
    EXPECT_EQ(std::get<TlmfBrush>(image.Objects()[1]).Brush.Color, clDefault);
    EXPECT_EQ(std::get<TlmfText>(image.Objects()[2]), (TlmfText{5, 6, "ท่าน้ำ"}));
    // Six Thai characters of three bytes each: half of ten points each.
    EXPECT_EQ(canvas.TextExtent("ท่าน้ำ"), (TTextSize{30, 20}));
}

TEST(RecordingCanvas, PolylineAndPolygonKeepTheClipRectangleAndFireTheChangeEvents)
{
    TlmfImage image;
    TlmfCanvas canvas(image, Measurer);
    std::vector<std::string> events;
    canvas.OnChanging = [&] { events.push_back("changing"); };
    canvas.OnChange = [&] { events.push_back("change"); };
    canvas.SetClipRect({1, 2, 30, 40});
    canvas.Polyline({{1, 1}, {5, 5}});
    // The polygon of no points fires no events, and neither does SetClipRect, so the four events
    // come from the polyline and the filled polygon alone.
    canvas.Polygon({}, false);
    canvas.Polygon({{1, 1}, {5, 5}, {1, 5}}, true);
    EXPECT_EQ(events, (std::vector<std::string>{"changing", "change", "changing", "change"}));
    EXPECT_EQ(canvas.ClipRect(), (TRect{1, 2, 30, 40}));
    // Index 0 is the clip from SetClipRect, 1 the polyline's pen and 2 the polyline; each shape
    // keeps the clip rectangle current when it was drawn.
    EXPECT_EQ(std::get<TlmfPolyline>(image.Objects()[2]).R, (TRect{1, 2, 30, 40}));
    EXPECT_EQ(std::get<TlmfPolygon>(image.Objects().back()).R, (TRect{1, 2, 30, 40}));
    EXPECT_TRUE(std::get<TlmfPolygon>(image.Objects().back()).Winding);
}

TEST(RecordingCanvas, CopyRectRecordsTheSourcePixelsAsAPicture)
{
    TlmfImage image;
    TlmfCanvas canvas(image, Measurer);
    int changes = 0;
    canvas.OnChange = [&] { ++changes; };
    // The source gives x x 100 + y; the rectangle {2,3,4,4} is 2 wide and 1 high, covering (2,3)
    // and (3,3), so the recorded picture is 2x1 holding 203 and 303, stretched over the
    // destination.
    canvas.CopyRect({10, 10, 30, 20}, [](int x, int y) { return static_cast<std::uint32_t>(x * 100 + y); },
                    {2, 3, 4, 4});
    ASSERT_EQ(ClassNames(image), (std::vector<std::string>{"TlmfGraph"}));
    const auto &graph = std::get<TlmfGraph>(image.Objects()[0]);
    EXPECT_EQ(graph.R, (TRect{10, 10, 30, 20}));
    EXPECT_EQ(*graph.Graph, (TRasterImage{2, 1, {203, 303}}));
    EXPECT_EQ(changes, 1);
}

TEST(RecordingCanvas, ATextThatCannotBeMeasuredIsReportedAndMeasuresNothing)
{
    TlmfImage image;
    TlmfCanvas canvas(image, Measurer);
    std::vector<std::string> reported;
    canvas.OnMeasureError = [&](const std::string &message) { reported.push_back(message); };
    // Both streams are captured to show that a failed measure is reported only through
    // OnMeasureError and prints nothing.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(canvas.TextExtent("bad\x01text"), TTextSize{});
    // "good" is 4 characters at the default size 10: 4 x 10 / 2 = 20 wide and 2 x 10 = 20 high;
    // the earlier failure leaves later measuring unaffected.
    EXPECT_EQ(canvas.TextExtent("good"), (TTextSize{20, 20}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(reported, std::vector<std::string>{"wrong string:bad\x01text"});

    // Without a listener the text measures nothing all the same.
    TlmfCanvas silent(image, Measurer);
    EXPECT_EQ(silent.TextExtent("bad\x01text"), TTextSize{});
}

// A 2000x3000 page drawn into the 1000x1500 target is halved: point (1001,3) lands at 508,9, pen 3
// becomes 2, font -43 becomes -22, a zero height becomes -1 and the positive 41 is drawn as -20.
// After the replay ScaleX and ScaleY read 1.0 while OffsetX keeps the target's left edge 8.
TEST(PageGraphic, ReplayScalesPointsFontsAndPens)
{
    TlmfImage image;
    image.SetWidth(2000);
    image.SetHeight(3000);
    EXPECT_EQ(image.ScaleX, 0.0);
    image.Add(TlmfMoveTo{1001, 3});
    for (int h : {-41, -43, 0, 41})
        image.Add(TlmfFont{TFontSpec{}, h, 900});
    image.Add(TlmfPen{TPenSpec{clBlack, TPenStyle::Solid, 3}});
    image.Add(TlmfText{1001, 3, "x"});
    const auto calls = Replay(image, {8, 8, 1008, 1508});
    EXPECT_EQ(calls,
              (std::vector<std::string>{"MoveTo 12,12", "MoveTo 508,9", "Font Sans 10 -20 900", "Font Sans 10 -22 900",
                                        "Font Sans 10 -1 900", "Font Sans 10 -20 900", "Pen 2", "Text 508,9 x"}));
    EXPECT_EQ(image.ScaleX, 1.0);
    EXPECT_EQ(image.ScaleY, 1.0);
    EXPECT_EQ(image.OffsetX, 8);
}

TEST(PageGraphic, ReplayEdgeCases)
{
    // A clip from 0 to the largest 32-bit value on both axes stands for the whole range and
    // replays as ClipOff.
    constexpr int Max = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char *what;
        TlmfObject object;
        TRect target;
        std::string replayed; // the call after the opening MoveTo
    };
    // Each case sits on a 100x100 page, so the scale is the target width over 100: at 0.5 the
    // rectangle {10,10,50,50} becomes 5,5,25,25; at 0.4 pen 1 becomes 0; at 2 the clip
    // {10,10,50,50} becomes 20,20,100,100; at 10 the far point passes the 32-bit range and is held
    // at its limits.
    const std::vector<Case> cases = {
        {"a thin pen at scale 0.4", TlmfPen{TPenSpec{clBlack, TPenStyle::Solid, 1}}, {0, 0, 40, 40}, "Pen 0"},
        {"a tiny scale keeps a font of height 1", TlmfFont{TFontSpec{}, -5, 0}, {0, 0, 1, 1}, "Font Sans 10 -1 0"},
        {"the whole-range clip switches clipping off", TlmfClip{{0, 0, Max, Max}}, {0, 0, 200, 200}, "ClipOff"},
        {"another clip is mapped", TlmfClip{{10, 10, 50, 50}}, {0, 0, 200, 200}, "Clip 20,20,100,100"},
        {"a rectangle", TlmfRect{{10, 10, 50, 50}}, {0, 0, 50, 50}, "Rectangle 5,5,25,25"},
        {"an empty polyline", TlmfPolyline{{}, {}}, {0, 0, 100, 100}, "Polyline"},
        {"a polygon", TlmfPolygon{{}, {{2, 4}, {6, 8}}, true}, {0, 0, 50, 50}, "Polygon 1,2 3,4 winding"},
        {"a pixel", TlmfColor{10, 20, ToColor16(0x0000FF)}, {0, 0, 100, 100}, "Pixel 10,20 65535,0,0,65535"},
        {"a far point saturates", TlmfLineTo{Max, -Max}, {0, 0, 1000, 1000}, "LineTo 2147483647,-2147483648"},
        {"an empty picture draws nothing",
         TlmfGraph{{0, 0, 5, 5}, std::make_shared<TRasterImage>()},
         {0, 0, 100, 100},
         ""},
    };
    for (const Case &c : cases) {
        TlmfImage image;
        image.SetWidth(100);
        image.SetHeight(100);
        image.Add(c.object);
        const auto calls = Replay(image, c.target);
        ASSERT_GE(calls.size(), 1u) << c.what;
        // calls[0] is the MoveTo each replay opens with; the object's own call is calls[1], or the
        // empty string when it draws nothing.
        EXPECT_EQ(calls.size() > 1 ? calls[1] : std::string(), c.replayed) << c.what;
    }
}

// Only the width is set, so with a height of 0 nothing is replayed, not even the opening MoveTo.
TEST(PageGraphic, APageWithoutSizeDrawsNothing)
{
    TlmfImage image;
    image.Add(TlmfText{1, 1, "x"});
    image.SetWidth(100);
    EXPECT_TRUE(Replay(image, {0, 0, 50, 50}).empty());
}

// Setting the same width again fires no event, so the two changes come from the first SetWidth and
// the SetHeight; Clear keeps the page size.
TEST(PageGraphic, SizeChangesFireTheChangeEvent)
{
    TlmfImage image;
    int changes = 0;
    image.OnChange = [&] { ++changes; };
    image.SetWidth(10);
    image.SetWidth(10);
    image.SetHeight(20);
    EXPECT_EQ(changes, 2);
    image.Clear();
    EXPECT_EQ(image.Width(), 10);
}

// A canvas whose TextOut throws, to check what Draw leaves behind when a replay step fails.
TEST(PageGraphic, ScalesAreResetWhenAReplayStepThrows)
{
    struct Throwing : TCallLog {
        void TextOut(int, int, const std::string &) override { throw std::runtime_error("device gone"); }
    } canvas;
    TlmfImage image;
    image.SetWidth(10);
    image.SetHeight(10);
    image.Add(TlmfText{1, 1, "x"});
    // The exception passes out of Draw; afterwards the scale reads 1.0 again.
    EXPECT_THROW(image.Draw(canvas, {0, 0, 20, 20}), std::runtime_error);
    EXPECT_EQ(image.ScaleX, 1.0);
    // The lock was left: the page replays again.
    EXPECT_THROW(image.Draw(canvas, {0, 0, 20, 20}), std::runtime_error);
}

namespace {

// One object of every class, with values in every property.
TlmfImage EveryClass()
{
    TlmfImage image;
    image.SetWidth(4961);
    image.SetHeight(7016);
    TFontSpec font{"Tahoma", 88, true, false, true, false, 0x123456, 222, 450};
    image.Add(TlmfMoveTo{1, -2});
    image.Add(TlmfLineTo{3, 4});
    image.Add(TlmfLine{5, 6, 7, 8});
    image.Add(TlmfText{9, 10, "Page ท่า 1"});
    image.Add(TlmfColor{11, 12, {1, 2, 65535, 4}});
    // The whole-range clip, written with its extreme values.
    image.Add(TlmfClip{{0, 0, 2147483647, 2147483647}});
    image.Add(TlmfRect{{13, 14, 15, 16}});
    image.Add(TlmfFillRect{{17, 18, 19, 20}});
    image.Add(TlmfEllipse{{21, 22, 23, 24}});
    image.Add(TlmfFont{font, -117, 450});
    image.Add(TlmfBrush{{0xFF00FF, TBrushStyle::Solid}});
    image.Add(TlmfPen{{0x00FF00, TPenStyle::DashDot, 3}});
    image.Add(TlmfGraph{{25, 26, 27, 28}, std::make_shared<TRasterImage>(TRasterImage{2, 1, {0xFF0000FF, 7}})});
    // One polyline with no points and one with points, since an empty point list is saved without
    // a Points property.
    image.Add(TlmfPolyline{{1, 2, 3, 4}, {}});
    image.Add(TlmfPolyline{{1, 2, 3, 4}, {{-1, 2}, {3, -4}}});
    image.Add(TlmfPolygon{{5, 6, 7, 8}, {{9, 10}}, true});
    return image;
}

// Writes the image to an in-memory byte sink and returns the bytes.
std::string Saved(const TlmfImage &image)
{
    TByteSink sink;
    image.SaveToStream(sink);
    return sink.Bytes();
}

} // namespace

TEST(PageGraphicStream, EveryClassAndPropertyRoundTrips)
{
    const TlmfImage source = EveryClass();
    const std::string bytes = Saved(source);
    TlmfImage read;
    TByteStream stream(bytes);
    read.LoadFromStream(stream);
    EXPECT_EQ(read.Objects(), source.Objects());
    EXPECT_EQ(read.Width(), 4961);
    EXPECT_EQ(read.Height(), 7016);
    // Nothing left over shows the loader reads exactly what the saver wrote, page size included.
    EXPECT_EQ(stream.Remaining(), 0u);
}

TEST(PageGraphicStream, PointsAreACountFollowedByPairs)
{
    TlmfImage image;
    image.Add(TlmfPolyline{{}, {{-1, 2}, {3, -4}}});
    const std::string bytes = Saved(image);
    // The size 1 + 6 + 1 + 4 + 4 + 16 = 32 must be passed because the literal holds NUL bytes that
    // would otherwise end it at the first one; the two points follow as 32-bit little-endian
    // pairs.
    const std::string points{"\x06Points\x03\x14\0\0\0"
                             "\x02\0\0\0"
                             "\xff\xff\xff\xff\x02\0\0\0"
                             "\x03\0\0\0\xfc\xff\xff\xff",
                             1 + 6 + 1 + 4 + 4 + 16};
    EXPECT_NE(bytes.find(points), std::string::npos);
    // No points, no property.
    TlmfImage none;
    none.Add(TlmfPolyline{{}, {}});
    EXPECT_EQ(Saved(none).find("Points"), std::string::npos);
}

TEST(PageGraphicStream, LoadingAppendsAndAssigningCopiesThePageSize)
{
    TlmfImage dest;
    dest.Add(TlmfMoveTo{0, 0});
    const TlmfImage source = EveryClass();
    // The source's objects are appended after dest's existing MoveTo, so it stays at index 0, and
    // the page size is copied too.
    source.AssignTo(dest);
    EXPECT_EQ(dest.Objects().size(), 1 + source.Objects().size());
    EXPECT_EQ(dest.Objects()[1], source.Objects()[0]);
    EXPECT_EQ(dest.Width(), 4961);
}

TEST(PageGraphicStream, EveryCutShortStreamIsRefusedAndLeavesTheImageAsItWas)
{
    const std::string bytes = Saved(EveryClass());
    // Every prefix shorter than the whole stream must throw and leave the image untouched: its one
    // object kept and its width still 0, so loading is all or nothing.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        TlmfImage image;
        image.Add(TlmfMoveTo{1, 1});
        TByteStream stream(std::string_view(bytes).substr(0, n));
        EXPECT_THROW(image.LoadFromStream(stream), ElmfStreamError) << n;
        EXPECT_EQ(image.Objects().size(), 1u);
        EXPECT_EQ(image.Width(), 0);
    }
}

TEST(PageGraphicStream, DamagedCountsLengthsAndNamesAreRefused)
{
    TlmfImage one;
    one.Add(TlmfPolyline{{}, {{1, 2}}});
    one.Add(TlmfText{1, 2, "abc"});
    one.Add(TlmfGraph{{}, std::make_shared<TRasterImage>(TRasterImage{1, 1, {5}})});
    const std::string good = Saved(one);
    // Replaces the first occurrence of a byte pattern in the good stream with another of the same
    // length.
    auto patched = [&](const std::string &from, const std::string &to) {
        std::string s = good;
        const std::size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        s.replace(at, from.size(), to);
        return s;
    };
    // Each 9-byte pattern is a 32-bit value plus the bytes after it, so it matches in one object
    // only: the polyline's count 1 before point (1,2), and the picture's width and height 1 before
    // pixel 5; the text patterns take the length 3 before "abc".
    const std::vector<std::pair<const char *, std::string>> cases = {
        {"a point count past the end",
         patched(std::string("\x01\0\0\0\x01\0\0\0\x02", 9), std::string("\xff\xff\xff\x0f\x01\0\0\0\x02", 9))},
        {"a text length past the end", patched(std::string("\x03\0\0\0abc", 7), std::string("\x00\0\0\x70"
                                                                                            "abc",
                                                                                            7))},
        {"a negative text length", patched(std::string("\x03\0\0\0abc", 7), std::string("\xfd\xff\xff\xff"
                                                                                        "abc",
                                                                                        7))},
        {"a picture larger than its pixels",
         patched(std::string("\x01\0\0\0\x01\0\0\0\x05", 9), std::string("\x01\0\0\0\x01\0\0\x10\x05", 9))},
        {"an unknown class", patched("TlmfText", "TlmfTexx")},
        {"an unknown property", patched("\x04Text", "\x04Texx")},
        {"another signature", patched("LMF1", "LMF2")},
    };
    for (const auto &[what, bytes] : cases) {
        TlmfImage image;
        TByteStream stream(bytes);
        EXPECT_THROW(image.LoadFromStream(stream), ElmfStreamError) << what;
        // A refused stream leaves nothing behind, even objects read before the damaged one.
        EXPECT_TRUE(image.Empty()) << what;
    }
    // A point count of 0 or less reads no points.
    TlmfImage image;
    const std::string negative =
        patched(std::string("\x01\0\0\0\x01\0\0\0\x02", 9), std::string("\xff\xff\xff\xff\x01\0\0\0\x02", 9));
    TByteStream stream(negative);
    image.LoadFromStream(stream);
    EXPECT_TRUE(std::get<TlmfPolyline>(image.Objects()[0]).Points.empty());
}
