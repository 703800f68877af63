// The drawing-file reader on small files: lines and groups, sections and what it shows while it
// reads, entity records of every kind, and damaged files.
#include "drawing/blocks.h"
#include "drawing/polylines.h"
#include "drawing/reader.h"
#include "tests/drawing/model_dump.h"
#include "tests/drawing/reader_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

using namespace drawingtest;
namespace fs = std::filesystem;

namespace {

// The busy text the scripted UI records each time the reader puts up its reading message. A whole
// file gives it twice before "hide", and a warning answered OK adds a third, so its count shows
// how often the bar was put back up.
const std::string Reading = "busy-bar Reading DXF file...";

// The file line on which text first stands (1-based).
long long LineOf(const std::string &file, const std::string &text)
{
    const auto at = file.find(text);
    EXPECT_NE(at, std::string::npos) << text;
    return 1 + std::count(file.begin(), file.begin() + static_cast<long>(at), '\n');
}

// Builds the groups of one LINE record on a layer that defaults to "L". Groups 10/20 hold the
// start and 11/21 the end. No 30 or 31 group is written, so both z values come out as 0.00 in the
// dumps and extents below.
std::vector<Group> Line(double x1, double y1, double x2, double y2, const std::string &layer = "L")
{
    // DxfNumberText turns each coordinate into the number text the reader parses, so Line(i, i, i
    // + 1, i + 1) can be built from integers in a loop.
    return {{0, "LINE"},
            {8, layer},
            {10, DxfNumberText(x1)},
            {20, DxfNumberText(y1)},
            {11, DxfNumberText(x2)},
            {21, DxfNumberText(y2)}};
}

// Concatenates group lists in the order given. The records stay whole and follow each other
// exactly as a file would hold them.
std::vector<Group> Join(std::initializer_list<std::vector<Group>> parts)
{
    // Starts empty, so Join({}) gives no groups and adds nothing to a file.
    std::vector<Group> all;
    for (const auto &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The fixture's TempDirTest base supplies Dir, the directory where ReadDrawingText writes each
// file before the reader opens it.
class Reader : public TempDirTest {};

TEST(ReadException, LineNumberFollowsTheTextUnlessItIsMinusOne)
{
    EXPECT_STREQ(DXF_read_exception("Bad", 12).what(), "Bad\r\nError occured at or near line number 12");
    EXPECT_STREQ(DXF_read_exception("Bad", 0).what(), "Bad\r\nError occured at or near line number 0");
    EXPECT_STREQ(DXF_read_exception("Bad", -1).what(), "Bad");
}

// Needs all sections present: no missing-section messages appear, only the two reading texts and
// the final hide.
TEST_F(Reader, WholeFileShowsOnlyTheBusyBoxAndKeepsTheHeaderExtents)
{
    // FileText writes a complete file from no blocks, the one LINE and a layer table that gives L
    // colour 3.
    const auto r = ReadDrawingText(Dir, FileText({}, Line(1, 2, 3, 4), {{"L", 3}}));
    EXPECT_EQ(r->ui.events, (std::vector<std::string>{Reading, Reading, "hide"}));
    EXPECT_EQ(r->drawing->name, "drawing.dxf");
    // These are the header's own extents, kept as read. The line from (1,2) to (3,4) lies inside
    // them, and no scan replaces them because the header had them.
    EXPECT_EQ(PointText(r->drawing->emin), "(-1.00, -1.00, 0.00)");
    EXPECT_EQ(PointText(r->drawing->emax), "(100.00, 100.00, 0.00)");
    // Exactly one entity is filed on layer L.
    ASSERT_EQ(r->entities("L").size(), 1u);
    EXPECT_EQ(r->layer("L")->colour_index, 3);
    // Filed with colour number 0: the layer's number.
    EXPECT_EQ(r->entities("L")[0]->colour_index, 3);
}

// The same two LINE records in three spellings must give identical drawings, two entities and no
// report of any kind.
TEST_F(Reader, LfAndCrLfFilesReadAlikeAndCodesMayHaveLeadingBlanks)
{
    const std::string lf = FileText({}, Join({Line(1, 2, 3, 4), Line(5, 6, 7, 8)}));
    // Turns each LF into CR LF; every other byte is copied unchanged.
    std::string crlf;
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // Blank lines where a code is due are passed over; a lone carriage return is dropped.
    std::string padded = lf;
    // Replaces the first "0\nLINE" (6 bytes) with two empty lines, a code with leading blanks, and
    // a kind name with a lone CR inside. The reader must still see code 0 and LINE.
    padded.replace(padded.find("0\nLINE"), 6, "\n\n  0\nLI\rNE");
    for (const std::string &text : {lf, crlf, padded}) {
        const auto r = ReadDrawingText(Dir, text);
        // Each variant is compared against a fresh read of the LF text, not against fixed text, so
        // the dump format may change without breaking the test.
        EXPECT_EQ(DumpDrawing(*r->drawing), DumpDrawing(*ReadDrawingText(Dir, lf)->drawing));
        EXPECT_EQ(r->all().size(), 2u);
        EXPECT_TRUE(r->ui.reports().empty());
    }
}

// A group value longer than 255 bytes is cut to its first 255 bytes rather than refused.
TEST_F(Reader, LongValueKeepsItsFirst255Bytes)
{
    // 300 bytes of 'x', so 45 bytes are dropped from the TEXT's string.
    const std::string text(300, 'x');
    const auto r = ReadDrawingText(Dir, FileText({}, {{0, "TEXT"}, {8, "L"}, {1, text}, {40, "2"}}));
    ASSERT_EQ(r->all().size(), 1u);
    EXPECT_EQ(static_cast<const Text_ *>(r->all()[0])->text, text.substr(0, 255));
}

// 10 << 20 is 10,485,760 bytes, far more than any read buffer. The reader has to take the line in
// pieces, keep 255 bytes and discard the rest up to the line break.
TEST_F(Reader, TenMegabyteLinesAreReadInPiecesAndCut)
{
    const std::string huge(10 << 20, 'y');
    // A POINT follows the huge value, so the test can check that reading resumes at the right line
    // after the cut.
    std::string text = FileText({}, {{0, "TEXT"}, {8, "L"}, {1, huge}, {40, "2"}, {0, "POINT"}, {8, "L"}});
    const auto r = ReadDrawingText(Dir, text);
    ASSERT_EQ(r->all().size(), 2u);
    // Only the first 255 bytes of the 10 MB value are kept, the same limit as for short lines.
    EXPECT_EQ(static_cast<const Text_ *>(r->all()[0])->text, huge.substr(0, 255));
    // A line of that length where a group code stands is no group code.
    text.replace(text.find("8\nL\n"), 1, huge);
    const auto bad = ReadDrawingText(Dir, text);
    // One warning question is asked, and only one of the two records is filed.
    EXPECT_EQ(bad->ui.questions, 1);
    EXPECT_EQ(bad->all().size(), 1u);
}

// A file holding only an ENTITIES section: each of the three earlier sections is searched for and
// reported missing, with a 1500 ms pause after each.
TEST_F(Reader, EntitiesAloneShowThreeMissingSectionsThenScanTheExtents)
{
    const auto r = ReadDrawingText(Dir, EntitiesOnly(Join({Line(1, 2, 3, 4), Line(-5, 6, 7, 80)})));
    // After the three searches, Reading appears again for the entities pass. Then the extents are
    // scanned because the header gave none.
    EXPECT_EQ(r->ui.events,
              (std::vector<std::string>{Reading, "busy No Header or invalid Header section in DXF file", "pause 1500",
                                        "busy No Layers or invalid Tables section in DXF file", "pause 1500",
                                        "busy No Blocks or invalid Blocks section in DXF file", "pause 1500", Reading,
                                        "busy File contained no Max/Min extents. Scanning...", "pause 1500", "hide"}));
    // Scanned from both lines: min x -5 comes from the second line's start, min y 2 from the first
    // line's start, max x 7 and max y 80 from the second line's end. z stays 0.
    EXPECT_EQ(PointText(r->drawing->emin), "(-5.00, 2.00, 0.00)");
    EXPECT_EQ(PointText(r->drawing->emax), "(7.00, 80.00, 0.00)");
    EXPECT_EQ(r->all().size(), 2u);
}

// The x of a header point is taken from group 10, and y from whatever group follows it, whatever
// its code.
TEST_F(Reader, HeaderPointTakesYFromTheGroupAfterTenWhateverItsCode)
{
    std::string text = FileText({}, Line(1, 2, 3, 4));
    // How FileText writes the $EXTMAX point. The replacement keeps group 10 but gives y under code
    // 30 with value 250.
    const std::string point = "$EXTMAX\n10\n100\n20\n100";
    text.replace(text.find(point), point.size(), "$EXTMAX\n10\n100\n30\n250");
    const auto r = ReadDrawingText(Dir, text);
    // y is 250 although its group code was 30, not 20.
    EXPECT_EQ(PointText(r->drawing->emax), "(100.00, 250.00, 0.00)");
}

TEST_F(Reader, LastLineWithoutLineBreakLosesItsGroup)
{
    // The file ends inside ENTITIES: the second line's group is lost with its missing break.
    const std::string text = GroupText(Join({{{0, "SECTION"}, {2, "ENTITIES"}}, Line(1, 2, 3, 4), Line(5, 6, 7, 8)}));
    // Drops the file's final line break. The last value line is then never completed, so that
    // group is lost and the second LINE is damaged.
    const std::string cut = text.substr(0, text.size() - 1);
    const auto r = ReadDrawingText(Dir, cut);
    // Only the first LINE is filed; the damaged second one is refused.
    ASSERT_EQ(r->all().size(), 1u);
    // Three searches for the missing sections read the first four lines before ENTITIES is found.
    const long long line = 3 * 4 + std::count(cut.begin(), cut.end(), '\n') + 1;
    // The damaged LINE gives a warning question. The missing ENDSEC then ends the read with an
    // error saying the ENTITIES section is bad.
    EXPECT_EQ(r->ui.reports(), (std::vector<std::string>{
                                   "ask DXF read error warning|Error reading LINE entity\r\nError occured at or near "
                                   "line number " +
                                       std::to_string(line),
                                   "error DXF Read Error|No Entities or invalid Entities section in DXF file"}));
}

// A CIRCLE radius written "1,5" is no number. The scripted answer to the warning decides whether
// reading goes on or stops.
TEST_F(Reader, WarningOkReadsOnAndCancelEndsWithUserAborted)
{
    const std::string text =
        FileText({}, Join({Line(1, 2, 3, 4), {{0, "CIRCLE"}, {8, "L"}, {40, "1,5"}}, Line(5, 6, 7, 8)}));
    // The warning names the file line on which "1,5" stands.
    const std::string warning = "ask DXF read error warning|Invalid Floating point conversion\r\nError occured at or "
                                "near line number " +
                                std::to_string(LineOf(text, "1,5"));
    // Answering OK (true) refuses only the CIRCLE; both LINEs are filed.
    const auto ok = ReadDrawingText(Dir, text, {true});
    EXPECT_EQ(ok->ui.reports(), std::vector<std::string>{warning});
    EXPECT_EQ(ok->all().size(), 2u);
    // Three reading texts: the usual two, plus one that puts the bar back up after the warning
    // box.
    EXPECT_EQ(std::count(ok->ui.events.begin(), ok->ui.events.end(), Reading), 3);

    // Answering cancel (false) stops at once. Only the LINE read before the CIRCLE is kept, and
    // the read ends with "User aborted".
    const auto cancel = ReadDrawingText(Dir, text, {false});
    EXPECT_EQ(cancel->ui.reports(), (std::vector<std::string>{warning, "error DXF Read Error|User aborted"}));
    EXPECT_EQ(cancel->all().size(), 1u);
}

TEST_F(Reader, BadNumbersAreConversionErrors)
{
    // Each value must be refused as a real: NaN and infinity, a value beyond double range, an
    // empty line, trailing letters and hexadecimal.
    for (const char *value : {"nan", "inf", "1e400", "", "1.5x", "0x10"}) {
        const auto r = ReadDrawingText(Dir, FileText({}, {{0, "POINT"}, {8, "L"}, {10, value}}));
        // One question per file, so the first report is the conversion warning.
        ASSERT_EQ(r->ui.questions, 1) << value;
        EXPECT_NE(r->ui.reports()[0].find("Invalid Floating point conversion"), std::string::npos) << value;
    }
    // Each value must be refused as an integer: a decimal point, two signs, a blank between sign
    // and digit or between digits, a value beyond 32 bits and an empty line.
    for (const char *value : {"1.0", "+-3", "- 3", "3 4", "99999999999", ""}) {
        const auto r = ReadDrawingText(Dir, FileText({}, {{0, "POINT"}, {8, "L"}, {62, value}}));
        ASSERT_EQ(r->ui.questions, 1) << value;
        EXPECT_NE(r->ui.reports()[0].find("Invalid Integer conversion"), std::string::npos) << value;
    }
    // Blanks around numbers, exponents and a leading plus are numbers.
    const auto fine = ReadDrawingText(Dir, FileText({}, {{0, "POINT"}, {8, "L"}, {10, " 1e+2 "}, {62, "  +3"}}));
    ASSERT_EQ(fine->all().size(), 1u);
    EXPECT_EQ(static_cast<const Point_ *>(fine->all()[0])->position.x, 100);
    EXPECT_EQ(fine->all()[0]->colour_index, 3);
}

// Unlike in entities, a conversion error in the header ends the read with an error and asks
// nothing. No entity is read at all.
TEST_F(Reader, HeaderConversionErrorEndsTheReading)
{
    std::string text = FileText({}, Line(1, 2, 3, 4));
    // Spells the header's 100 after group 10 with capital O's, so that value cannot be read as a
    // number.
    text.replace(text.find("10\n100"), 6, "10\n1OO");
    const auto r = ReadDrawingText(Dir, text);
    EXPECT_EQ(r->ui.reports(),
              std::vector<std::string>{"error DXF Read Error|Invalid Floating point conversion\r\nError occured at or "
                                       "near line number " +
                                       std::to_string(LineOf(text, "1OO"))});
    // The read stopped in the header, so no entity from ENTITIES was filed.
    EXPECT_TRUE(r->all().empty());
}

// ---------------------------------------------------------------------------
// Entity records
// ---------------------------------------------------------------------------

struct RecordCase {
    // Label printed with each failing expectation, to name the case.
    const char *what;
    // Groups written into the ENTITIES section of an otherwise complete file.
    std::vector<Group> entities;
    // DumpEntity of each entity filed, in order.
    std::vector<std::string> dumps;
};

// Reads each case's records in a fresh file and compares every filed entity's dump, in order, with
// no report allowed.
TEST_F(Reader, EntityRecords)
{
    // The extrusion is made length 1: (0,0,2) becomes (0,0,1), zero length gives (0,0,1), and
    // (0,0,-1e300), whose square overflows, still gives (0,0,-1). Face corners: 3DFACE's fourth
    // corner (13,23 = 1,1) equals its third (12,22 = 1,1), so 3 corners are kept. The SOLID's
    // fourth corner (0,1) differs, so it keeps 4. Polyface corner values 1, -2 and 3 become vertex
    // indices 0, 1 and 2, and the absent fourth corner becomes -1.
    const std::vector<RecordCase> cases = {
        {"point with its extrusion made of length 1",
         {{0, "POINT"}, {8, "L"}, {62, "2"}, {10, "1"}, {20, "2"}, {30, "3"}, {210, "0"}, {220, "0"}, {230, "2"}},
         {"Point_ 2 1.000 2.000 3.000 ext 0.000 0.000 1.000"}},
        {"extrusion of no length",
         {{0, "POINT"}, {8, "L"}, {210, "0"}, {220, "0"}, {230, "0"}},
         {"Point_ 0 0.000 0.000 0.000 ext 0.000 0.000 1.000"}},
        {"extrusion too long to square",
         {{0, "CIRCLE"}, {8, "L"}, {40, "1"}, {210, "0"}, {220, "0"}, {230, "-1e300"}},
         {"Circle_ 0 0.000 0.000 0.000 1.000 ext 0.000 0.000 -1.000"}},
        {"text: groups 50 and 73 unused",
         {{0, "TEXT"},
          {8, "L"},
          {10, "1"},
          {20, "2"},
          {11, "5"},
          {21, "2"},
          {40, "2.5"},
          {1, "Hi"},
          {72, "2"},
          {50, "30"},
          {73, "1"}},
         {"Text_ 0 1.000 2.000 0.000 5.000 2.000 0.000 2.500 Hi 2 ext 0.000 0.000 1.000"}},
        {"arc",
         {{0, "ARC"}, {8, "L"}, {10, "1"}, {40, "2"}, {50, "10"}, {51, "200"}, {62, "4"}},
         {"Arc_ 4 1.000 0.000 0.000 2.000 10.000 200.000 ext 0.000 0.000 1.000"}},
        {"3dface whose fourth corner repeats the third",
         {{0, "3DFACE"}, {8, "L"}, {11, "1"}, {12, "1"}, {22, "1"}, {13, "1"}, {23, "1"}},
         {"Face3D_ 0 3 0.000 0.000 0.000 1.000 0.000 0.000 1.000 1.000 0.000"}},
        {"solid of four corners",
         {{0, "SOLID"}, {8, "L"}, {11, "1"}, {12, "1"}, {22, "1"}, {23, "1"}, {39, "2.5"}},
         {"Solid_ 0 4 0.000 0.000 0.000 1.000 0.000 0.000 1.000 1.000 0.000 0.000 1.000 0.000 thickness 2.500 ext "
          "0.000 0.000 1.000"}},
        {"attribute",
         {{0, "ATTRIB"}, {8, "L"}, {1, "P1"}, {2, "BM"}, {70, "1"}, {40, "8"}},
         {"Attrib_ 0 0.000 0.000 0.000 0.000 0.000 0.000 8.000 P1 0 ext 0.000 0.000 1.000 tag BM invisible"}},
        {"attribute definition",
         {{0, "ATTDEF"}, {8, "L"}, {1, "?"}, {2, "NAME"}, {3, "Name please"}},
         {"Attdef_ 0 0.000 0.000 0.000 0.000 0.000 0.000 0.000 ? 0 ext 0.000 0.000 1.000 tag NAME visible prompt Name "
          "please"}},
        {"unknown kinds are passed over with their groups",
         {{0, "LWPOLYLINE"}, {8, "L"}, {10, "1"}, {0, "POINT"}, {8, "L"}},
         {"Point_ 0 0.000 0.000 0.000 ext 0.000 0.000 1.000"}},
        {"polyline closed by its flag",
         {{0, "POLYLINE"},
          {8, "L"},
          {66, "1"},
          {70, "1"},
          {0, "VERTEX"},
          {10, "1"},
          {0, "VERTEX"},
          {10, "2"},
          {0, "SEQEND"}},
         {"Polyline_ 0 closed 2 ext 0.000 0.000 1.000\n  1.000 0.000 0.000\n  2.000 0.000 0.000"}},
        {"polyline closed by a repeated point, flags of vertices not looked at",
         {{0, "POLYLINE"},
          {8, "L"},
          {70, "8"},
          {0, "VERTEX"},
          {70, "7"},
          {10, "1"},
          {0, "VERTEX"},
          {10, "2"},
          {0, "VERTEX"},
          {10, "1"},
          {0, "SEQEND"},
          {8, "L"}},
         {"Polyline_ 0 closed 2 ext 0.000 0.000 1.000\n  1.000 0.000 0.000\n  2.000 0.000 0.000"}},
        {"polyline without vertices, whether its SEQEND has groups or not",
         {{0, "POLYLINE"}, {8, "L"}, {0, "SEQEND"}, {0, "POLYLINE"}, {8, "L"}, {0, "SEQEND"}, {8, "L"}},
         {"Polyline_ 0 open 0 ext 0.000 0.000 1.000", "Polyline_ 0 open 0 ext 0.000 0.000 1.000"}},
        {"polyline whose SEQEND is missing",
         {{0, "POLYLINE"}, {8, "L"}, {0, "VERTEX"}, {10, "3"}, {0, "VERTEX"}, {10, "4"}, {0, "POINT"}, {8, "L"}},
         {"Polyline_ 0 open 2 ext 0.000 0.000 1.000\n  3.000 0.000 0.000\n  4.000 0.000 0.000",
          "Point_ 0 0.000 0.000 0.000 ext 0.000 0.000 1.000"}},
        {"polygon mesh 2 x 2",
         {{0, "POLYLINE"},
          {8, "L"},
          {70, "17"},
          {71, "2"},
          {72, "2"},
          {0, "VERTEX"},
          {70, "64"},
          {0, "VERTEX"},
          {70, "64"},
          {10, "1"},
          {0, "VERTEX"},
          {70, "64"},
          {20, "1"},
          {0, "VERTEX"},
          {70, "64"},
          {0, "SEQEND"}},
         {"Polygon_mesh_ 0 2 2 1 0\n  0.000 0.000 0.000\n  1.000 0.000 0.000\n  0.000 1.000 0.000\n  0.000 0.000 "
          "0.000"}},
        {"polygon mesh announcing 3 x 4 with 11 vertices: nothing and no message",
         Join({{{0, "POLYLINE"}, {8, "L"}, {70, "16"}, {71, "3"}, {72, "4"}},
               [] {
                   // Eleven mesh vertices, one short of the 3 x 4 = 12 announced. The test expects
                   // no entity and no report.
                   std::vector<Group> v;
                   for (int i = 0; i < 11; ++i)
                       v.insert(v.end(), {{0, "VERTEX"}, {70, "64"}});
                   return v;
               }(),
               {{0, "SEQEND"}}}),
         {}},
        {"polygon mesh whose size overflows 32 bits, without vertices: nothing",
         {{0, "POLYLINE"}, {8, "L"}, {70, "16"}, {71, "65536"}, {72, "65536"}, {0, "SEQEND"}},
         {}},
        {"polygon mesh of negative sizes: nothing",
         {{0, "POLYLINE"}, {8, "L"}, {70, "16"}, {71, "-1"}, {72, "-1"}, {0, "VERTEX"}, {70, "64"}, {0, "SEQEND"}},
         {}},
        {"polyface mesh, corners as absolute values less one",
         {{0, "POLYLINE"},
          {8, "L"},
          {70, "64"},
          {0, "VERTEX"},
          {70, "192"},
          {0, "VERTEX"},
          {70, "192"},
          {10, "1"},
          {0, "VERTEX"},
          {70, "192"},
          {20, "1"},
          {0, "VERTEX"},
          {70, "128"},
          {71, "1"},
          {72, "-2"},
          {73, "3"},
          {0, "SEQEND"}},
         {"Polyface_mesh_ 0 3 1\n  0.000 0.000 0.000\n  1.000 0.000 0.000\n  0.000 1.000 0.000\n  face 0 1 2 -1"}},
    };
    // Each case runs in a fresh file, so one case's layers or blocks cannot leak into another.
    for (const RecordCase &c : cases) {
        const auto r = ReadDrawingText(Dir, FileText({}, c.entities));
        std::vector<std::string> dumps;
        // all() gives every filed entity in file order, so the dumps line up with the case's list.
        for (const DXF_Entity *e : r->all())
            dumps.push_back(DumpEntity(*e));
        EXPECT_EQ(dumps, c.dumps) << c.what;
        // gtest streams the message only when the expectation fails, so front() is reached only
        // when there are reports.
        EXPECT_TRUE(r->ui.reports().empty()) << c.what << ": " << r->ui.reports().front();
    }
}

// Without a group 8 the entity is filed on a layer named by the empty string, and that layer is
// created.
TEST_F(Reader, EntityWithoutLayerGroupLandsOnLayerWithEmptyName)
{
    const auto r = ReadDrawingText(Dir, EntitiesOnly({{0, "POINT"}, {10, "1"}}));
    ASSERT_NE(r->layer(""), nullptr);
    EXPECT_EQ(r->entities("").size(), 1u);
}

TEST_F(Reader, InsertsWithAttributesAndScales)
{
    // Block BM is defined on layer "0" with base point (1,1) and holds one CIRCLE.
    const std::vector<Group> blocks = {{0, "BLOCK"},  {8, "0"}, {2, "BM"}, {10, "1"},    {20, "1"},
                                       {0, "CIRCLE"}, {8, "0"}, {40, "1"}, {0, "ENDBLK"}};
    // The INSERT has x scale 0 and group 66 set, so ATTRIB records follow until SEQEND. The
    // attributes are on layers S and T.
    const auto r = ReadDrawingText(Dir, FileText(blocks, {{0, "INSERT"},
                                                          {8, "S"},
                                                          {2, "BM"},
                                                          {41, "0"},
                                                          {66, "1"},
                                                          {10, "5"},
                                                          {0, "ATTRIB"},
                                                          {8, "S"},
                                                          {1, "P1"},
                                                          {2, "BM"},
                                                          {0, "ATTRIB"},
                                                          {8, "T"},
                                                          {1, "P2"},
                                                          {2, "NAME"},
                                                          {0, "SEQEND"},
                                                          {8, "S"}}));
    ASSERT_TRUE(r->ui.reports().empty()) << r->ui.reports().front();
    ASSERT_EQ(r->entities("S").size(), 1u);
    const auto *insert = static_cast<const Insert_ *>(r->entities("S")[0]);
    // The x scale of 0 appears as 1.000, so a zero scale is replaced by 1. The attributes are
    // dumped under the insert, in file order, and neither is invisible because no group 70 was
    // given.
    EXPECT_EQ(DumpEntity(*insert),
              "Insert_ 0 BM 5.000 0.000 0.000 1.000 1.000 1.000 0.000 ext 0.000 0.000 1.000\n"
              "  Attrib_ 0 0.000 0.000 0.000 0.000 0.000 0.000 0.000 P1 0 ext 0.000 0.000 1.000 tag BM visible\n"
              "  Attrib_ 0 0.000 0.000 0.000 0.000 0.000 0.000 0.000 P2 0 ext 0.000 0.000 1.000 tag NAME visible");
    // The insert is linked to the BM block read from BLOCKS, which holds its single CIRCLE.
    ASSERT_NE(insert->block, nullptr);
    EXPECT_EQ(insert->block->name, "BM");
    EXPECT_EQ(insert->block->entities.size(), 1u);
    // The attribute's layer was made, though nothing is filed on it.
    EXPECT_NE(r->layer("T"), nullptr);
    // The block sits in layer "0"'s block list, with the blocks of the template.
    ASSERT_NE(r->layer("0"), nullptr);
    // Layer "0" lists one Block_ entry, not the block's CIRCLE.
    EXPECT_EQ(r->layer("0")->list_names, std::vector<std::string>{"Block_"});
}

// Sixteen attributes is the most an INSERT can carry. The seventeenth refuses the insert with a
// plain message box, not a warning question.
TEST_F(Reader, SeventeenthAttributeRefusesTheInsertInAPlainBox)
{
    std::vector<Group> entities = {{0, "INSERT"}, {8, "S"}, {66, "1"}};
    // Eighteen ATTRIB records, numbered 0 to 17 in group 1.
    for (int i = 0; i < 18; ++i)
        entities.insert(entities.end(), {{0, "ATTRIB"}, {8, "S"}, {1, std::to_string(i)}});
    // The POINT after SEQEND shows where reading resumes.
    entities.insert(entities.end(), {{0, "SEQEND"}, {0, "POINT"}, {8, "S"}});
    const auto r = ReadDrawingText(Dir, FileText({}, entities));
    // The single report is a message, so ui.questions stays 0 and no answer is needed.
    EXPECT_EQ(r->ui.reports(), std::vector<std::string>{"message This version only handles 16 ATTRIBs"});
    // Its attributes go with it; the entity after it is read.
    ASSERT_EQ(r->entities("S").size(), 1u);
    // The INSERT and all its attributes are dropped; only the POINT is filed on S.
    EXPECT_EQ(r->entities("S")[0]->class_name(), "Point_");
}

TEST_F(Reader, VertexAndFaceLimits)
{
    // Writes a POLYLINE with the given flags, points and faces. Points get vertex flag 192 when
    // the polyline flag is 64 (a polyface) and 0 otherwise. Faces get flag 128 and corners 1, 2,
    // 1. A POINT on layer P follows SEQEND to show that reading carries on.
    auto polyline = [](int flags, int points, int faces) {
        std::vector<Group> g = {{0, "POLYLINE"}, {8, "L"}, {70, std::to_string(flags)}};
        for (int i = 0; i < points; ++i)
            g.insert(g.end(), {{0, "VERTEX"}, {70, flags == 64 ? "192" : "0"}, {10, std::to_string(i)}});
        for (int i = 0; i < faces; ++i)
            g.insert(g.end(), {{0, "VERTEX"}, {70, "128"}, {71, "1"}, {72, "2"}, {73, "1"}});
        g.insert(g.end(), {{0, "SEQEND"}, {0, "POINT"}, {8, "P"}});
        return FileText({}, g);
    };
    // 8192 vertices is the largest polyline accepted, with no report.
    const auto most = ReadDrawingText(Dir, polyline(8, 8192, 0));
    ASSERT_EQ(most->entities("L").size(), 1u);
    EXPECT_EQ(static_cast<const Polyline_ *>(most->entities("L")[0])->vertex_count(), 8192);
    EXPECT_TRUE(most->ui.reports().empty());

    // One vertex over the limit refuses the polyline. The warning is given at the SEQEND line,
    // where the count is known to be too high.
    const std::string over = polyline(8, 8193, 0);
    const auto refused = ReadDrawingText(Dir, over);
    EXPECT_TRUE(refused->entities("L").empty());
    // The POINT on layer P after the refused polyline is still filed.
    EXPECT_EQ(refused->entities("P").size(), 1u);
    EXPECT_EQ(refused->ui.reports(),
              std::vector<std::string>{"ask DXF read error warning|Polyline contained more than 8192 vertices\r\nError "
                                       "occured at or near line number " +
                                       std::to_string(LineOf(over, "SEQEND"))});

    // 4096 faces is the largest polyface mesh accepted. Its two points give the faces' corners 1
    // and 2 something to refer to.
    const auto faces = ReadDrawingText(Dir, polyline(64, 2, 4096));
    ASSERT_EQ(faces->entities("L").size(), 1u);
    EXPECT_EQ(static_cast<const Polyface_mesh_ *>(faces->entities("L")[0])->face_count(), 4096);
    // One face over the limit refuses the mesh with a warning, and the POINT after it is still
    // read.
    const auto too_many = ReadDrawingText(Dir, polyline(64, 2, 4097));
    EXPECT_TRUE(too_many->entities("L").empty());
    EXPECT_EQ(too_many->entities("P").size(), 1u);
    ASSERT_EQ(too_many->ui.questions, 1);
    EXPECT_NE(too_many->ui.reports()[0].find("Polyface mesh contained more than 4096 faces"), std::string::npos);
}

struct DamagedCase {
    // Label printed with each failing expectation, to name the case.
    const char *what;
    // Groups written into the BLOCKS section; empty means no blocks are defined.
    std::vector<Group> blocks;
    // Groups of the damaged record. A POINT on layer P is appended after them.
    std::vector<Group> entities;
    // The start of the one warning shown.
    std::string warning;
};

TEST_F(Reader, DamagedEntitiesAreRefusedWithAWarning)
{
    // Defines BM on layer "0" with no entities. The first case inserts a different name, so the
    // block table is not empty but still lacks the name.
    const std::vector<Group> bm = {{0, "BLOCK"}, {8, "0"}, {2, "BM"}, {0, "ENDBLK"}};
    // The warning for an unknown block name up to its line number. Cases compare only this prefix.
    const std::string undefined = "Cannot reference an undefined BLOCK\r\n\r\n(File may not have been saved with "
                                  "BLOCKs)\r\n\r\nError occured at or near line number ";
    // Every case's damaged record sits on layer L or inside a block. Each must be refused with one
    // warning while the POINT on P after it is still read.
    const std::vector<DamagedCase> cases = {
        {"insert of a block not defined", bm, {{0, "INSERT"}, {8, "L"}, {2, "NONE"}}, undefined},
        {"insert of a block defined after it", {}, {{0, "INSERT"}, {8, "L"}, {2, "BM"}}, undefined},
        {"insert of the block it stands in",
         {{0, "BLOCK"}, {8, "0"}, {2, "SELF"}, {0, "INSERT"}, {8, "0"}, {2, "SELF"}, {0, "ENDBLK"}},
         {},
         undefined},
        {"polyface corner beyond its vertices",
         {},
         {{0, "POLYLINE"},
          {8, "L"},
          {70, "64"},
          {0, "VERTEX"},
          {70, "192"},
          {0, "VERTEX"},
          {70, "128"},
          {71, "1"},
          {72, "2"},
          {0, "SEQEND"}},
         "Error reading POLYLINE entity"},
        {"polyface corner of the least integer",
         {},
         {{0, "POLYLINE"},
          {8, "L"},
          {70, "64"},
          {0, "VERTEX"},
          {70, "192"},
          {0, "VERTEX"},
          {70, "128"},
          {71, "-2147483648"},
          {0, "SEQEND"}},
         "Error reading POLYLINE entity"},
        {"polyface face in a mesh without vertices",
         {},
         {{0, "POLYLINE"}, {8, "L"}, {70, "64"}, {0, "VERTEX"}, {70, "128"}, {71, "1"}, {0, "SEQEND"}},
         "Error reading POLYLINE entity"},
        {"polyface vertex neither point nor face",
         {},
         {{0, "POLYLINE"}, {8, "L"}, {70, "64"}, {0, "VERTEX"}, {70, "64"}, {0, "SEQEND"}},
         "Error reading POLYLINE entity"},
        {"polygon mesh vertex without flag 64",
         {},
         {{0, "POLYLINE"}, {8, "L"}, {70, "16"}, {71, "1"}, {72, "1"}, {0, "VERTEX"}, {70, "0"}, {0, "SEQEND"}},
         "Error reading POLYLINE entity"},
        {"code line that is no number inside a record",
         {},
         {{0, "LINE"}, {8, "L"}, {-1, "x"}},
         "Error reading LINE entity"},
    };
    // Appends the POINT and builds a complete file around each case.
    for (const DamagedCase &c : cases) {
        std::vector<Group> entities = c.entities;
        entities.insert(entities.end(), {{0, "POINT"}, {8, "P"}});
        std::string text = FileText(c.blocks, entities);
        // The group {-1, "x"} is written as "-1\nx\n". It is rewritten to "1O\nx\n" with a capital
        // O, making a code line that starts like a number but is none.
        const auto at = text.find("-1\nx\n");
        if (at != std::string::npos)
            text.replace(at, 5, "1O\nx\n");
        const auto r = ReadDrawingText(Dir, text);
        // Exactly one question: the reader warns once and, on the scripted answer, goes on to the
        // POINT.
        ASSERT_EQ(r->ui.questions, 1) << c.what;
        const std::string expected = "ask DXF read error warning|" + c.warning;
        // Only the prefix is compared, since the message ends with a line number that differs per
        // case.
        EXPECT_EQ(r->ui.reports()[0].substr(0, expected.size()), expected) << c.what;
        EXPECT_TRUE(r->entities("L").empty()) << c.what;
        EXPECT_EQ(r->entities("P").size(), 1u) << c.what;
    }
}

// ---------------------------------------------------------------------------
// Sections and tables of other programs, damaged sections
// ---------------------------------------------------------------------------

TEST_F(Reader, TablesOfOtherProgramsLoad)
{
    // A CLASSES section, handles before the names, a viewport named in other letters, a table
    // the reader passes over, and a layer repeated.
    const std::string text = GroupText({
        {0, "SECTION"},
        {2, "HEADER"},
        {9, "$EXTMIN"},
        {10, "1"},
        {20, "2"},
        {9, "$EXTMAX"},
        {10, "3"},
        {20, "4"},
        {9, "$CECOLOR"},
        {62, "256"},
        {0, "ENDSEC"},
        {0, "SECTION"},
        {2, "CLASSES"},
        {0, "CLASS"},
        {1, "X"},
        {0, "ENDSEC"},
        {0, "SECTION"},
        {2, "TABLES"},
        {0, "TABLE"},
        {2, "VPORT"},
        {5, "8"},
        {70, "2"},
        {0, "VPORT"},
        {5, "22"},
        {2, "Other"},
        {70, "0"},
        {0, "VPORT"},
        {5, "23"},
        {100, "AcDbViewportTableRecord"},
        {2, "*Active"},
        {70, "0"},
        {0, "ENDTAB"},
        {0, "TABLE"},
        {2, "LTYPE"},
        {0, "LTYPE"},
        {2, "CONTINUOUS"},
        {0, "ENDTAB"},
        {0, "TABLE"},
        {2, "LAYER"},
        {70, "2"},
        {0, "LAYER"},
        {5, "10"},
        {100, "AcDbLayerTableRecord"},
        {62, "-3"},
        {2, "Walls"},
        {70, "0"},
        {0, "LAYER"},
        {2, "Walls"},
        {62, "4"},
        {0, "LAYER"},
        {5, "11"},
        {62, "5"},
        {0, "ENDTAB"},
        {0, "ENDSEC"},
        {0, "SECTION"},
        {2, "BLOCKS"},
        {0, "ENDSEC"},
        {0, "SECTION"},
        {2, "ENTITIES"},
        {0, "POINT"},
        {8, "Walls"},
        {0, "ENDSEC"},
        {0, "SECTION"},
        {2, "OBJECTS"},
        {0, "DICTIONARY"},
        {0, "ENDSEC"},
        {0, "EOF"},
    });
    // Groups in records may come in any order, and sections, tables and entries the reader does
    // not use must be passed over without any missing-section message.
    const auto r = ReadDrawingText(Dir, text);
    // Only the two reading texts and hide, so no section was treated as missing.
    EXPECT_EQ(r->ui.events, (std::vector<std::string>{Reading, Reading, "hide"}));
    // The repeated "Walls" record and the record with no group 2 add no second layer.
    ASSERT_EQ(r->drawing->layers.size(), 1u);
    EXPECT_EQ(r->drawing->layers[0]->name, "Walls");
    // The colour -3 of the first "Walls" record is kept; the repeat's 4 does not replace it. The
    // 62 given before the name was still read.
    EXPECT_EQ(r->drawing->layers[0]->colour_index, -3);
    EXPECT_EQ(r->entities("Walls").size(), 1u);
    // Extents come from the header's 1,2 and are not scanned, because the header had them.
    EXPECT_EQ(PointText(r->drawing->emin), "(1.00, 2.00, 0.00)");
    // Records what the reader passed over, in order: the CLASSES section with its CLASS record and
    // ENDSEC, the viewport entry not named "*Active", and the LTYPE table.
    EXPECT_EQ(r->skipped, (std::vector<std::string>{"CLASSES", "CLASS", "ENDSEC", "Other", "LTYPE"}));
}

TEST_F(Reader, ViewportTableWithoutActiveEntryEndsAtItsEndtab)
{
    // FileText gives layer L colour 6 and writes a viewport entry named "*ACTIVE". Renaming it
    // leaves the VPORT table with no active entry.
    std::string text = FileText({}, {{0, "POINT"}, {8, "L"}}, {{"L", 6}});
    text.replace(text.find("*ACTIVE"), 7, "*OTHER");
    const auto r = ReadDrawingText(Dir, text);
    // The table still ends at its ENDTAB, and the rest of TABLES is read without a missing-section
    // message.
    EXPECT_EQ(r->ui.events, (std::vector<std::string>{Reading, Reading, "hide"}));
    EXPECT_EQ(r->layer("L")->colour_index, 6);
}

struct SectionCase {
    // Label printed with each failing expectation, to name the case.
    const char *what;
    // Complete file text with one part damaged.
    std::string text;
    // The busy texts shown for missing or damaged sections.
    std::vector<std::string> missing;
};

// A damaged section gives its missing-section message, and reading picks up at the next section.
// The layer table and the entities after it are still read.
TEST_F(Reader, DamagedSectionsArePassedOverToTheNextSection)
{
    const std::vector<Group> block = {{0, "BLOCK"}, {8, "0"}, {2, "B"}, {0, "ENDBLK"}};
    const std::vector<Group> entities = {{0, "INSERT"}, {8, "L"}, {2, "B"}};
    // A block B, one INSERT of B on layer L, and layer L colour 2. Whether the INSERT is filed
    // shows whether BLOCKS was read.
    const std::string whole = FileText(block, entities, {{"L", 2}});
    // Replaces only the first occurrence of from, so each case damages a single place.
    auto damaged = [&](const std::string &from, const std::string &to) {
        std::string text = whole;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Busy texts the reader shows for each missing or damaged section.
    const std::string header = "busy No Header or invalid Header section in DXF file";
    const std::string tables = "busy No Layers or invalid Tables section in DXF file";
    const std::string blocks = "busy No Blocks or invalid Blocks section in DXF file";
    // Cases: $EXTMAX with its point groups removed breaks the header. A non-number code line
    // inside the BLOCK record breaks BLOCKS. A section named JUNK leaves no HEADER. A stray line
    // before TABLES gives no message at all.
    const std::vector<SectionCase> cases = {
        {"extents point without its group 10", damaged("$EXTMAX\n10\n100\n20\n100\n30\n0\n", "$EXTMAX\n"), {header}},
        {"BLOCK record broken by a code line that is no number",
         damaged("BLOCK\n8\n0\n", "BLOCK\n8\n0\nxx\n"),
         {blocks}},
        {"no HEADER", damaged("0\nSECTION\n2\nHEADER\n", "0\nSECTION\n2\nJUNK\n"), {header}},
        {"lines that are no group codes between sections",
         damaged("0\nSECTION\n2\nTABLES", "junk\n0\nSECTION\n2\nTABLES"),
         {}},
    };
    for (const SectionCase &c : cases) {
        const auto r = ReadDrawingText(Dir, c.text);
        std::vector<std::string> missing;
        // Keeps only the busy texts that start "busy No", the missing-section messages.
        for (const std::string &e : r->ui.events)
            if (e.rfind("busy No", 0) == 0)
                missing.push_back(e);
        EXPECT_EQ(missing, c.missing) << c.what;
        // Colour 2 in every case shows TABLES was read even when HEADER or BLOCKS was not.
        EXPECT_EQ(r->layer("L")->colour_index, 2) << c.what;
        // Only a broken BLOCKS section leaves B undefined. Then the INSERT is refused with one
        // question; otherwise it is filed and nothing is asked.
        const bool blocksRead = c.missing.empty() || c.missing[0] != blocks;
        EXPECT_EQ(r->entities("L").size(), blocksRead ? 1u : 0u) << c.what;
        EXPECT_EQ(r->ui.questions, blocksRead ? 0 : 1) << c.what;
        // None of these damages ends the read with an error.
        EXPECT_EQ(r->ui.errors, 0) << c.what;
    }
}

TEST_F(Reader, FileThatCannotBeOpenedGivesTheEmptyDrawingNamedByItsPath)
{
    // A named pipe, a directory and a missing file must each give one error and an empty drawing.
    const fs::path pipe = Dir / "pipe.dxf";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const fs::path &p : {Dir / "missing.dxf", Dir, pipe}) {
        ScriptedReaderUi ui;
        // Each read uses its own scripted UI, so the error counts do not add up across paths.
        const auto drawing = DXF_Object::create_from_dxf(p.string(), nullptr, ui);
        // The drawing is named by the full path given, has no layers, and has zero extents.
        EXPECT_EQ(drawing->name, p.string());
        EXPECT_TRUE(drawing->layers.empty());
        EXPECT_EQ(PointText(drawing->emax), "(0.00, 0.00, 0.00)");
        ASSERT_EQ(ui.errors, 1) << p;
        // The error starts with the quoted path, then ": " and a reason whose text is not checked.
        EXPECT_EQ(ui.events[0].rfind("error DXF Read Error|Cannot open \"" + p.string() + "\": ", 0), 0u)
            << ui.events[0];
    }
}

// The section before ENTITIES is larger than the read buffer. Each search for a missing section
// must seek back to the file's start instead of relying on buffered data.
TEST_F(Reader, SearchesGoBackFarBehindWhatIsBuffered)
{
    // A section of another program, larger than the reader's buffer, before the entities: each
    // search for a missing section passes over it and goes back to the start of the file.
    std::vector<Group> groups = {{0, "SECTION"}, {2, "THUMBNAILIMAGE"}};
    // Each group is "310\n" plus 16 characters and a break, 21 bytes. 20000 of them make about
    // 420,000 bytes.
    for (int i = 0; i < 20000; ++i)
        groups.push_back({310, "0123456789ABCDEF"});
    groups.insert(
        groups.end(),
        {{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}, {0, "POINT"}, {8, "L"}, {10, "5"}, {0, "ENDSEC"}, {0, "EOF"}});
    const std::string text = GroupText(groups);
    // 4 << 16 is 262,144 bytes, so the file is surely larger than the buffer this test is aimed
    // at.
    ASSERT_GT(text.size(), 4u << 16);
    const auto r = ReadDrawingText(Dir, text);
    ASSERT_EQ(r->all().size(), 1u);
    // The POINT's x of 5 shows the entities pass landed on the right records after the long skip.
    EXPECT_EQ(static_cast<const Point_ *>(r->all()[0])->position.x, 5);
    // THUMBNAILIMAGE is passed over four times: once in each of the three searches for HEADER,
    // TABLES and BLOCKS, and once in the final entities pass.
    EXPECT_EQ(std::count(r->skipped.begin(), r->skipped.end(), "THUMBNAILIMAGE"), 4);
    // Every buffer read moves the bar on, so reading the file again runs past its maximum (the
    // program's bar stays at its end).
    EXPECT_EQ(r->ui.progressMaximum, static_cast<long long>(text.size() / 4096));
    // Four passes over the file move the position at least four times the maximum.
    EXPECT_GE(r->ui.progressPosition, 4 * r->ui.progressMaximum);
}

// With one pass over a complete file, the bar ends exactly at its maximum.
TEST_F(Reader, ProgressBarCountsBlocksOf4096Bytes)
{
    std::vector<Group> many;
    // 2000 LINE records with different coordinates.
    for (int i = 0; i < 2000; ++i) {
        const auto line = Line(i, i, i + 1, i + 1);
        many.insert(many.end(), line.begin(), line.end());
    }
    const std::string text = FileText({}, many);
    const auto r = ReadDrawingText(Dir, text);
    // Both values are the size divided by 4096 with integer division. A 100,000-byte file would
    // give 24 for each.
    EXPECT_EQ(r->ui.progressMaximum, static_cast<long long>(text.size() / 4096));
    EXPECT_EQ(r->ui.progressPosition, static_cast<long long>(text.size() / 4096));
    EXPECT_EQ(r->all().size(), 2000u);
}

// Drives DXF_Reader directly: reading codes and values, pushing a group back, and what happens on
// a bad code line and an unterminated last line.
TEST_F(Reader, GroupsAndPushBack)
{
    const fs::path p = Dir / "groups.dxf";
    // Lines: "  10", "1.5", two empty lines, "999", "comment", "x", "0", and "EOF" with no line
    // break.
    filetest::WriteAll(p, "  10\n1.5\n\n\n999\ncomment\nx\n0\nEOF");
    ScriptedReaderUi ui;
    DXF_Reader reader(p.string(), ui);
    // Leading blanks before a code are allowed.
    EXPECT_EQ(reader.read_group(), 10);
    EXPECT_EQ(reader.value_as_real(), 1.5);
    // The pushed-back group is returned by the next next_group before anything more is read from
    // the file.
    reader.push_back(7, "again");
    int code = 0;
    std::string value;
    ASSERT_TRUE(reader.next_group(code, value));
    EXPECT_EQ(code, 7);
    EXPECT_EQ(value, "again");
    // The two empty lines are passed over to reach code 999.
    EXPECT_EQ(reader.read_group(), 999);
    EXPECT_EQ(reader.line_number(), 6);
    // A code line that is not a number: no group, and not the end of the input.
    EXPECT_EQ(reader.read_group(), DXF_Reader::NoGroup);
    EXPECT_FALSE(reader.at_end());
    // The last line has no line break.
    EXPECT_EQ(reader.read_group(), DXF_Reader::NoGroup);
    EXPECT_TRUE(reader.at_end());
    // After the failed reads, asking for the value as an integer throws DXF_read_exception.
    EXPECT_THROW(reader.value_as_integer(), DXF_read_exception);
}

} // namespace
