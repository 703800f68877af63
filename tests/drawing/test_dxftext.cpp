// Texts and numbers in drawing files: texts written in the declared code page (Windows-874) with
// \U+XXXX escapes for what it lacks and blanks for line breaks, read back as they were; texts of
// files that other programs wrote, by their code page, version and escapes; numbers that read
// back (no value line over 255 bytes, no small scale or size written as 0) and entities with
// numbers that are not finite left out, and out of the extents.
#include "drawing/blocks.h"
#include "drawing/dxftext.h"
#include "drawing/polylines.h"
#include "drawing/writer.h"
#include "tests/drawing/model_dump.h"
#include "tests/drawing/reader_helpers.h"
#include "tests/drawing/sample_drawings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

using namespace drawingtest;
namespace fs = std::filesystem;

namespace {

// Every test writes to the same "out.dxf" in the fixture's directory Dir. ReadBack reads whatever
// the last Saved call left there, so Saved must come before it in each test, and each case of a
// loop overwrites the file of the case before.
class DrawingTexts : public TempDirTest {
protected:
    std::string Saved(DXF_Object &drawing, int *leftOut = nullptr)
    {
        const fs::path file = Dir / "out.dxf";
        // save_dxf returns how many entities it left out. These tests expect 0 for the finite
        // drawings, 4 for the NaN drawing and 1 for each extents case.
        const int n = drawing.save_dxf(file.string());
        if (leftOut)
            *leftOut = n;
        return ReadFile(file);
    }
    // The file Saved wrote, read back by the program, which must have nothing to report.
    std::unique_ptr<DXF_Object> ReadBack()
    {
        ScriptedReaderUi ui;
        auto read = DXF_Object::create_from_dxf((Dir / "out.dxf").string(), nullptr, ui);
        // Any question, error or message from the reader fails the test. gtest streams front()
        // only when the expectation fails, so an empty list is never indexed.
        EXPECT_TRUE(ui.reports().empty()) << ui.reports().front();
        return read;
    }
};

// Every line of the file ends with CR LF and holds at most limit bytes.
void ExpectLinesWithin(const std::string &text, std::size_t limit)
{
    // longest is the longest line without its CR LF. Each step jumps from one CR LF to the next,
    // so a bare LF inside a value counts as part of its line. Example: "0\r\nSECTION\r\n" gives
    // lines of 1 and 7 bytes, so longest ends as 7.
    std::size_t start = 0, longest = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        // A file whose tail has no CR LF ends the scan with a fatal failure, because ASSERT
        // returns from this helper at once.
        ASSERT_NE(end, std::string::npos) << "a line without CR LF at " << start;
        longest = std::max(longest, end - start);
        start = end + 2;
    }
    EXPECT_LE(longest, limit);
}

TEST_F(DrawingTexts, AreWrittenInTheDeclaredCodePageAndReadBackAsHeld)
{
    auto drawing = TextsDrawing(&TextCase::held);
    const std::string saved = Saved(*drawing);
    ExpectLinesWithin(saved, 255);
    const auto groups = SplitGroups(saved);
    ASSERT_GE(groups.size(), 7u);
    // The first seven groups pin the header order: the version AC1009, then the code page ANSI_874
    // that every later text byte is encoded in, then the extents.
    EXPECT_EQ(Joined({groups.begin(), groups.begin() + 7}),
              "0 SECTION|2 HEADER|9 $ACADVER|1 AC1009|9 $DWGCODEPAGE|3 ANSI_874|9 $EXTMIN");
    for (const TextCase &c : TextCases()) {
        // The TEXT's value, the attribute's tag and text, the definition's tag and prompt.
        for (const char *code : {"1", "2", "3"})
            EXPECT_NE(saved.find(std::string("\r\n") + code + "\r\n" + c.bytes + "\r\n"), std::string::npos)
                << c.what << ", group " << code;
        // Cases with name false hold a backslash, so they name no layer, and no group 8 line is
        // looked for.
        if (c.name) {
            EXPECT_NE(saved.find("\r\n8\r\n" + c.bytes + "\r\n"), std::string::npos) << c.what;
        }
    }

    const auto read = ReadBack();
    // Every name and text reads back as held, line breaks as blanks; heights are written halved,
    // layer "0" with colour number 7.
    auto expected = TextsDrawing(&TextCase::read);
    // The first expected layer gets colour 7, as reading sets it. The 0.5 given to DumpDrawing
    // pairs with the halved heights the file holds.
    expected->layers[0]->colour_index = 7;
    EXPECT_EQ(DumpDrawing(*read), DumpDrawing(*expected, 0.5));
}

TEST_F(DrawingTexts, AFullLengthTextReadsBackWholeWhateverItsEscapes)
{
    struct Case {
        std::string held;
        std::string read;
    };
    // Each string sits at or near 255 bytes of UTF-8. The point is that the escaped form, which is
    // several times longer, still reads back whole.
    std::string omegas, clefs, typed, replaced;
    // Ω is 2 bytes in UTF-8, so 127 of them plus "x" make 255 bytes. Each Ω is written as a 7-byte
    // \U+ escape: 127 × 7 + 1 = 890.
    for (int i = 0; i < 127; ++i)
        omegas += "Ω";
    // 𝄞 is 4 bytes in UTF-8, so 63 of them plus "abc" make 255. Each is written as two surrogate
    // escapes of 7 bytes: 63 × 14 + 3 = 885.
    for (int i = 0; i < 63; ++i)
        clefs += "𝄞";
    // Each typed "\U+0041" is 7 bytes, so 36 of them make 252. In the file each grows to 13 bytes,
    // because its backslash is itself escaped: 36 × 13 = 468.
    for (int i = 0; i < 36; ++i)
        typed += "\\U+0041";
    // U+FFFD is 3 bytes in UTF-8, so 85 of them make the 255 bytes a read text holds.
    for (int i = 0; i < 85; ++i)
        replaced += "\uFFFD";
    const Case cases[] = {
        {omegas + "x", omegas + "x"},                     // 255 bytes, 890 in the file
        {clefs + "abc", clefs + "abc"},                   // 255 bytes, 885 in the file
        {"ก" + omegas.substr(2), "ก" + omegas.substr(2)}, // Thai a byte, the rest escaped
        {typed, typed},                                   // 252 bytes, 468 in the file
        // Bytes that are no UTF-8 take an escape each (146 fit in 1024 bytes); they read back as
        // U+FFFD, of which a text holds 255 bytes.
        {std::string(255, '\xFF'), replaced},
    };
    for (const Case &c : cases) {
        DXF_Object drawing("");
        drawing.create_layer("L", false)
            .file_entity(std::make_unique<Text_>(ZAxis3D, Origin3D, Origin3D, c.held, 2, 1, 0));
        const std::string saved = Saved(drawing);
        // Escapes make value lines longer than 255 bytes, so this uses the looser MaxValueBytes
        // bound instead.
        ExpectLinesWithin(saved, MaxValueBytes);
        const auto read = ReadBack();
        ASSERT_EQ(read->layers.size(), 1u);
        // at() throws rather than reading past an empty list when the TEXT did not come back.
        const auto &text = static_cast<const Text_ &>(*read->layers[0]->entity_lists.at(0)->entities.at(0));
        EXPECT_EQ(text.text, c.read);
    }
}

// A file of the given header groups with one TEXT whose layer and value are the given bytes.
std::string TextFile(const std::vector<Group> &header, const std::string &layer, const std::string &value)
{
    // Builds a minimal file: the given header groups, extents from (0, 0) to (1, 1), and an
    // ENTITIES section with one TEXT of height 2. GroupText ends each line with CR LF.
    std::vector<Group> g = {{0, "SECTION"}, {2, "HEADER"}};
    g.insert(g.end(), header.begin(), header.end());
    g.insert(g.end(), {{9, "$EXTMIN"},
                       {10, "0"},
                       {20, "0"},
                       {9, "$EXTMAX"},
                       {10, "1"},
                       {20, "1"},
                       {0, "ENDSEC"},
                       {0, "SECTION"},
                       {2, "ENTITIES"},
                       {0, "TEXT"},
                       {8, layer},
                       {1, value},
                       {40, "2"},
                       {0, "ENDSEC"},
                       {0, "EOF"}});
    return GroupText(g, "\r\n");
}

TEST_F(DrawingTexts, OtherFilesAreReadByTheirCodePageVersionAndEscapes)
{
    const Group cp874{3, "ANSI_874"}, cp1252{3, "ANSI_1252"};
    const Group page{9, "$DWGCODEPAGE"}, version{9, "$ACADVER"};
    struct Case {
        const char *what;
        std::vector<Group> header;
        std::string value;
        std::string text;
    };
    // Several cases check decoding rules. A 1252 file with UTF-8 bytes reads each byte as its own
    // character. An AC1021 file is read as UTF-8 whatever its code page. An escaped backslash is
    // decoded once and not scanned again. Malformed escapes stay as literal text.
    const Case cases[] = {
        {"Windows-874", {page, cp874}, "\xCB\xC1\xD8\xB4 \xA1", "หมุด ก"},
        {"Windows-874, a byte it leaves undefined", {page, cp874}, "x\xDBy", "x\uFFFDy"},
        {"Windows-1252",
         {page, cp1252},
         "Gr\xF6\xDF"
         "e",
         "Größe"},
        {"Windows-1252 declared, UTF-8 bytes", {page, cp1252}, "G\xC3\xB6", "GÃ¶"},
        {"Windows-1251 of an R2004 file", {version, {1, "AC1018"}, page, {3, "ANSI_1251"}}, "\xC0\xE1", "Аб"},
        {"Windows-932, two bytes a character", {page, {3, "ANSI_932"}}, "\x82\xA0=", "あ="},
        {"Windows-932, a character cut short", {page, {3, "ANSI_932"}}, "a\x82", "a\uFFFD"},
        {"a code page of no known number", {page, {3, "DOS850"}}, "\xE9", "é"},
        {"an R2007 file holds UTF-8 whatever its code page", {version, {1, "AC1021"}, page, cp1252}, "G\xC3\xB6", "Gö"},
        {"no code page, UTF-8 (as earlier versions wrote)", {}, "หมุด Größe", "หมุด Größe"},
        {"no code page, not UTF-8: Windows-1252",
         {},
         "Gr\xF6\xDF"
         "e",
         "Größe"},
        {"escapes in either case of hexadecimal digits", {page, cp874}, "\\U+0e01\\U+0E02", "กข"},
        {"a surrogate pair", {page, cp874}, "\\U+D834\\U+DD1E!", "𝄞!"},
        {"a surrogate alone", {page, cp874}, "\\U+D834x\\U+DD1E", "\uFFFDx\uFFFD"},
        {"an escaped backslash is not read again", {page, cp874}, "\\U+005CU+0041", "\\U+0041"},
        {"no escapes", {page, cp874}, "\\U+12 \\u+0041 \\U0041 \\U+00G1", "\\U+12 \\u+0041 \\U0041 \\U+00G1"},
    };
    for (const Case &c : cases) {
        const auto r = ReadDrawingText(Dir, TextFile(c.header, "L " + c.value, c.value));
        EXPECT_TRUE(r->ui.reports().empty()) << c.what;
        ASSERT_EQ(r->all().size(), 1u) << c.what;
        EXPECT_EQ(static_cast<const Text_ *>(r->all()[0])->text, c.text) << c.what;
        EXPECT_NE(r->layer("L " + c.text), nullptr) << c.what;
    }
}

TEST_F(DrawingTexts, ALayerNamedInBytesAndInEscapesIsOneLayer)
{
    // The LAYER table names the layer by its code-page byte, while the POINT names it by a \U+
    // escape. Both decode to "ก", so they must meet in one layer and not make a second one.
    const auto r = ReadDrawingText(
        Dir, GroupText({{0, "SECTION"},  {2, "HEADER"}, {9, "$DWGCODEPAGE"}, {3, "ANSI_874"}, {0, "ENDSEC"},
                        {0, "SECTION"},  {2, "TABLES"}, {0, "TABLE"},        {2, "LAYER"},    {0, "LAYER"},
                        {2, "\xA1"},     {62, "3"},     {0, "ENDTAB"},       {0, "ENDSEC"},   {0, "SECTION"},
                        {2, "ENTITIES"}, {0, "POINT"},  {8, "\\U+0E01"},     {0, "ENDSEC"},   {0, "EOF"}}));
    ASSERT_EQ(r->drawing->layers.size(), 1u);
    EXPECT_EQ(r->drawing->layers[0]->name, "ก");
    EXPECT_EQ(r->entities("ก").size(), 1u);
}

TEST_F(DrawingTexts, NumbersAtTheEndsOfTheRangeReadBack)
{
    auto drawing = FarNumbersDrawing(FarNumbers::finite);
    int leftOut = -1;
    const std::string saved = Saved(*drawing, &leftOut);
    EXPECT_EQ(leftOut, 0);
    ExpectLinesWithin(saved, 255);
    // Skipping past "ENTITIES\r\n" (10 bytes) keeps the header's extents out of the entity
    // searches.
    const std::string entities = Joined(SplitGroups(saved.substr(saved.find("ENTITIES\r\n") + 10)));
    // Fixed notation up to 255 bytes, the exponent form beyond.
    EXPECT_NE(entities.find("|11 1E+308|21 -1E+308|31 0.000|"), std::string::npos) << entities;
    EXPECT_NE(entities.find("|10 -1E+308|20 1E+308|30 0.000|"), std::string::npos) << entities;
    // 2e250 has 251 digits, and ".000" brings it to 255 bytes. That is the longest value written
    // in fixed notation.
    EXPECT_EQ(DxfNumberText(2e250).size(), 255u);
    EXPECT_NE(entities.find("|40 " + DxfNumberText(2e250) + "|"), std::string::npos);
    // Header extents use the general form: -1E308, not -1E+308.
    EXPECT_NE(saved.find("9\r\n$EXTMIN\r\n10\r\n-1E308\r\n20\r\n-1E308\r\n30\r\n0\r\n"), std::string::npos);

    const auto read = ReadBack();
    EXPECT_EQ(DumpDrawing(*read), DumpDrawing(*drawing));
    const auto far = std::find_if(read->layers.begin(), read->layers.end(), [](auto &l) { return l->name == "Far"; });
    ASSERT_NE(far, read->layers.end());
    const auto &line = static_cast<const Line_ &>(*(*far)->entity_lists.at(0)->entities.at(0));
    EXPECT_EQ(line.end_point.x, 1e308);
    EXPECT_EQ(line.end_point.y, -1e308);
    EXPECT_EQ(line.end_point.z, 0); // 1e-300 is 0.000 with three decimals
    EXPECT_EQ(read->emin.x, -1e308);
    EXPECT_EQ(read->emax.y, 1e308);

    // Earlier versions wrote such numbers in fixed notation, 313 and 314 bytes long.
    const std::string big = DxfNumberText(1e308);
    ASSERT_EQ(big.size(), 313u);
    // Fixed notation of 1e308 is 309 digits plus ".000", which is 313 bytes; with the minus sign
    // it is 314. The reader must accept these over-long value lines without a report.
    const auto old = ReadDrawingText(Dir, EntitiesOnly({{0, "POINT"}, {8, "L"}, {10, big}, {20, "-" + big}}));
    ASSERT_EQ(old->all().size(), 1u);
    EXPECT_TRUE(old->ui.reports().empty());
    const auto &point = static_cast<const Point_ &>(*old->all()[0]);
    EXPECT_EQ(point.position.x, 1e308);
    EXPECT_EQ(point.position.y, -1e308);
}

TEST_F(DrawingTexts, EntitiesWithNumbersThatAreNotFiniteAreLeftOut)
{
    auto drawing = FarNumbersDrawing(FarNumbers::notFinite);
    int leftOut = -1;
    const std::string saved = Saved(*drawing, &leftOut);
    // The NaN line, the point at infinity, the text of NaN height and the block's NaN line.
    EXPECT_EQ(leftOut, 4);
    ExpectLinesWithin(saved, 255);
    // Every real number of the file is a finite one.
    for (const Group &g : SplitGroups(saved)) {
        double v = 0;
        if ((g.first >= 10 && g.first < 60) || (g.first >= 210 && g.first < 240)) {
            EXPECT_TRUE(TryParseDouble(g.second, v)) << g.first << " " << g.second;
        }
    }
    // The extents are those of the entities that are written.
    EXPECT_NE(saved.find("9\r\n$EXTMAX\r\n10\r\n1E308\r\n20\r\n1E308\r\n30\r\n1E-300\r\n"), std::string::npos);

    const auto read = ReadBack();
    // The written kind is the model that should survive: the block keeps only its circle, and the
    // insert remains.
    auto expected = FarNumbersDrawing(FarNumbers::written);
    EXPECT_EQ(DumpDrawing(*read), DumpDrawing(*expected));
}

// An entity left out widens the extents in no direction, whichever of its numbers is not finite.
TEST_F(DrawingTexts, EntitiesLeftOutAddNothingToTheExtents)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char *what;
        std::unique_ptr<DXF_Entity> entity;
    };
    // The last case has a finite insert whose attribute height is NaN. The whole insert is still
    // left out, and leftOut counts it once.
    Case cases[] = {
        {"a point with a coordinate that is not a number", std::make_unique<Point_>(ZAxis3D, Point3D{nan, 7, 0}, 1)},
        {"a line with one end that is not a number", std::make_unique<Line_>(Point3D{nan, 0, 0}, Point3D{8, 9, 5}, 1)},
        {"a text of a height that is not a number",
         std::make_unique<Text_>(ZAxis3D, Point3D{-5, -6, 0}, Origin3D, "t", nan, 1, 0)},
        {"an insert scaled by infinity", std::make_unique<Insert_>(ZAxis3D, Point3D{9, 9, 9}, Point3D{inf, 1, 1}, 0, 1,
                                                                   std::vector<std::unique_ptr<Attrib_>>{}, "B")},
        {"a label that is not a number high",
         [&] {
             std::vector<std::unique_ptr<Attrib_>> label;
             label.push_back(std::make_unique<Attrib_>(ZAxis3D, Point3D{-9, 9, 0}, Origin3D, "S1", "BM", 0, 0, nan, 5));
             return std::make_unique<Insert_>(ZAxis3D, Point3D{-9, 9, 0}, Point3D{1, 1, 1}, 0, 1, std::move(label), "B");
         }()},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.what);
        DXF_Object drawing("");
        // Block "B" is put in layer "0"'s block list so the insert cases name a block that exists.
        drawing.create_layer("0", false)
            .find_or_create_list(BlockListName)
            .append_entity(std::make_unique<Block_>("B", Origin3D));
        DXF_Layer &layer = drawing.create_layer("L", false);
        // The one finite point (1, 2, 3) fixes both extents. Any number from the left-out entity
        // that leaked into them would move EXTMIN or EXTMAX away from it.
        layer.file_entity(std::make_unique<Point_>(ZAxis3D, Point3D{1, 2, 3}, 1));
        layer.file_entity(std::move(c.entity));
        int leftOut = 0;
        const auto groups = SplitGroups(Saved(drawing, &leftOut));
        EXPECT_EQ(leftOut, 1);
        const std::string all = Joined(groups);
        EXPECT_NE(all.find("|9 $EXTMIN|10 1|20 2|30 3|9 $EXTMAX|10 1|20 2|30 3|0 ENDSEC|"), std::string::npos) << all;
    }
}

TEST(DrawingOutput, NumbersAndRecords)
{
    struct Case {
        double value;
        const char *fixed;   // number()
        const char *general; // general_number()
    };
    // number() writes three decimals while the result fits in 255 bytes, and otherwise switches to
    // the exponent form. -2e250 is 256 bytes with its sign, so it switches, while 2e250 at 255
    // bytes does not. 5e-324 becomes 0.000 in fixed notation, though general_number keeps it.
    const Case cases[] = {
        {1234.5, "1234.500", "1234.5"},
        {2e250, nullptr, "2E250"}, // 251 digits and ".000": 255 bytes, still fixed
        {-2e250, "-2E+250", "-2E250"},
        {2e251, "2E+251", "2E251"},
        {DBL_MAX, "1.7976931348623157E+308", "1.7976931348623157E+308"}, // 15 digits would read as infinity
        {-DBL_MAX, "-1.7976931348623157E+308", "-1.7976931348623157E+308"},
        {5e-324, "0.000", "4.94065645841247E-324"},
    };
    for (const Case &c : cases) {
        DXF_Output out;
        out.number(10, c.value);
        out.general_number(20, c.value);
        const auto groups = SplitGroups(std::string(out.text()));
        ASSERT_EQ(groups.size(), 2u);
        if (c.fixed)
            EXPECT_EQ(groups[0].second, c.fixed);
        else
            EXPECT_EQ(groups[0].second.find('E'), std::string::npos) << groups[0].second;
        EXPECT_LE(groups[0].second.size(), 255u);
        EXPECT_EQ(groups[1].second, c.general);
        // Both forms must parse back to a finite value, which is why DBL_MAX needs all 17 digits.
        for (const Group &g : groups) {
            double back = 0;
            EXPECT_TRUE(TryParseDouble(g.second, back)) << g.second;
            EXPECT_TRUE(std::isfinite(back)) << g.second;
        }
    }

    // A spoilt record is taken back whole, with the records it holds; the rest stays.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    DXF_Output out;
    out.text(0, "SECTION");
    out.begin_record();
    out.text(0, "BLOCK");
    out.begin_record();
    out.number(10, nan);
    out.scientific_number(39, 1);
    EXPECT_FALSE(out.end_record());
    out.begin_record();
    out.general_number(50, std::numeric_limits<double>::infinity());
    EXPECT_FALSE(out.end_record());
    out.begin_record();
    out.number(10, 1);
    EXPECT_TRUE(out.end_record());
    out.text(0, "ENDBLK");
    EXPECT_TRUE(out.end_record());
    out.begin_record();
    out.begin_record();
    out.number(10, 2);
    EXPECT_TRUE(out.end_record());
    out.scientific_number(39, -nan);
    EXPECT_FALSE(out.end_record());
    EXPECT_EQ(out.left_out(), 3);
    EXPECT_EQ(Joined(SplitGroups(std::string(out.text()))), "0 SECTION|0 BLOCK|10 1.000|0 ENDBLK");
}

// Scale factors and sizes that three decimals would make 0 are written in the exponent form and
// read back as the same numbers; the rest as number() writes them.
TEST(DrawingOutput, ScalesAndSizesThatThreeDecimalsWouldMakeZero)
{
    // nonzero_number uses the exponent form only when |v| < 0.0005, where three decimals would
    // give 0.000, and those forms parse back exactly. 0.0005 rounds to 0.001, 0 itself stays
    // 0.000, and 2e251 takes the exponent form for its length, as number() does.
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {0.0004, "4E-04"},  {-0.0004, "-4E-04"}, {0.00049999, "4.9999E-04"},
        {5e-324, "5E-324"}, {0.0005, "0.001"},   {-0.0006, "-0.001"},
        {0, "0.000"},       {6, "6.000"},        {1234.5678, "1234.568"},
        {2e251, "2E+251"},
    };
    for (const auto &c : cases) {
        DXF_Output out;
        out.nonzero_number(41, c.value);
        const auto groups = SplitGroups(std::string(out.text()));
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(groups[0].second, c.text) << c.value;
        double back = 0;
        EXPECT_TRUE(TryParseDouble(groups[0].second, back)) << c.text;
        if (std::string_view(c.text).find('E') != std::string_view::npos) {
            EXPECT_EQ(back, c.value) << c.text;
        }
    }
}

TEST_F(DrawingTexts, SmallScalesHeightsAndRadiiReadBackExactly)
{
    // The block list lives on layer "0", and the insert is resolved against it before it is filed
    // on layer "L".
    DXF_Object drawing("");
    Entity_List &blocks = drawing.create_layer("0", false).find_or_create_list(BlockListName);
    auto block = std::make_unique<Block_>("B", Origin3D);
    block->entities.push_back(std::make_unique<Line_>(Origin3D, Point3D{1, 1, 0}, 3));
    blocks.append_entity(std::move(block));
    DXF_Layer &layer = drawing.create_layer("L", false);
    auto insert = std::make_unique<Insert_>(ZAxis3D, Point3D{5, 5, 0}, Point3D{0.0004, -0.0004, 1}, 0, 1,
                                            std::vector<std::unique_ptr<Attrib_>>{}, "B");
    insert->resolve_block(&blocks);
    layer.file_entity(std::move(insert));
    layer.file_entity(std::make_unique<Text_>(ZAxis3D, Point3D{1, 1, 0}, Origin3D, "t", 0.0008, 1, 0));
    layer.file_entity(std::make_unique<Circle_>(ZAxis3D, Point3D{2, 2, 0}, 0.0003, 1));
    layer.file_entity(std::make_unique<Arc_>(ZAxis3D, Point3D{3, 3, 0}, 0.0002, 0, 90, 1));
    const std::string saved = Saved(drawing);
    const std::string entities = Joined(SplitGroups(saved.substr(saved.find("ENTITIES\r\n") + 10)));
    for (const char *written : {"|41 4E-04|42 -4E-04|43 1.000|", "|40 4E-04|", "|40 3E-04|", "|40 2E-04|"})
        EXPECT_NE(entities.find(written), std::string::npos) << written << " in " << entities;

    // (Text heights are written halved.)
    const auto read = ReadBack();
    EXPECT_EQ(DumpDrawing(*read), DumpDrawing(drawing, 0.5));
    const auto readLayer =
        std::find_if(read->layers.begin(), read->layers.end(), [](auto &l) { return l->name == "L"; });
    ASSERT_NE(readLayer, read->layers.end());
    const auto &lists = (*readLayer)->entity_lists;
    // The read layer holds four lists, one per entity kind, in the order they were filed: the
    // insert, the text, the circle, then the arc.
    ASSERT_EQ(lists.size(), 4u);
    const auto &back = static_cast<const Insert_ &>(*lists[0]->entities.at(0));
    EXPECT_EQ(back.scale.x, 0.0004);
    EXPECT_EQ(back.scale.y, -0.0004);
    EXPECT_EQ(back.scale.z, 1);
    EXPECT_EQ(static_cast<const Text_ &>(*lists[1]->entities.at(0)).height, 0.0004);
    EXPECT_EQ(static_cast<const Circle_ &>(*lists[2]->entities.at(0)).radius, 0.0003);
    EXPECT_EQ(static_cast<const Arc_ &>(*lists[3]->entities.at(0)).radius, 0.0002);
}

TEST_F(DrawingTexts, ARecordLeftOutIsTakenBackAfterPiecesWentToTheFile)
{
    // A block of 30000 lines passes the 1 MiB piece while it is written; one of its lines is
    // NaN. Then a polyline of 60000 vertices whose last one is NaN.
    DXF_Object drawing("");
    // 30000 lines of about 70 bytes each push the file past its 1 MiB piece while the block is
    // still being written.
    Entity_List &blocks = drawing.create_layer("0", false).find_or_create_list(BlockListName);
    auto block = std::make_unique<Block_>("Many", Origin3D);
    for (int i = 0; i < 30000; ++i)
        block->entities.push_back(
            std::make_unique<Line_>(Point3D{double(i), 0, 0}, Point3D{i == 29000 ? std::nan("") : i, 1, 0}, 1));
    blocks.append_entity(std::move(block));
    std::vector<Point3D> vertices;
    for (int i = 0; i < 60000; ++i)
        vertices.push_back({double(i), i == 59999 ? std::nan("") : 2.0, 0});
    DXF_Layer &layer = drawing.create_layer("L", false);
    layer.file_entity(std::make_unique<Polyline_>(ZAxis3D, vertices, 1, false));
    layer.file_entity(std::make_unique<Point_>(ZAxis3D, Point3D{1, 2, 3}, 1));
    int leftOut = -1;
    const std::string saved = Saved(drawing, &leftOut);
    // Only the NaN line inside the block is dropped, leaving 29999 lines, and its block stays. The
    // polyline is dropped whole with every vertex, although vertices before the NaN one were
    // written first.
    EXPECT_EQ(leftOut, 2);
    // 2 << 20 is 2 MiB, so the file went out in more than one piece.
    EXPECT_GT(saved.size(), std::size_t{2} << 20);
    const auto groups = SplitGroups(saved);
    std::size_t lines = 0, vertexCount = 0;
    for (const Group &g : groups) {
        lines += g == Group{0, "LINE"};
        vertexCount += g == Group{0, "VERTEX"};
    }
    EXPECT_EQ(lines, 29999u);
    EXPECT_EQ(vertexCount, 0u);
    // The point after the dropped polyline and the file's end come out intact, so taking back the
    // record did not cut into what follows.
    EXPECT_EQ(Joined(std::vector<Group>(groups.end() - 8, groups.end())),
              "0 POINT|8 L|62 1|10 1.000|20 2.000|30 3.000|0 ENDSEC|0 EOF");
}

} // namespace
