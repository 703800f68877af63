#include "tests/ui/travgrid_fixture.h"
#include "ui/travgridlines.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace travgrid;
using testgrid::MakeEmptyGrid;
using testgrid::Marker;
using testgrid::Type;

namespace {

const std::string T = "\t";

// Cells of rows 1..RowCount-1, columns 1..ColCount-1 compared by kind and value.
void ExpectSameCells(const sheet::Worksheet &a, const sheet::Worksheet &b)
{
    ASSERT_EQ(a.RowCount(), b.RowCount());
    ASSERT_EQ(a.ColCount(), b.ColCount());
    for (int r = 1; r < a.RowCount(); ++r)
        for (int c = 1; c < a.ColCount(); ++c) {
            const sheet::Cell &x = a.CellAt(r, c);
            const sheet::Cell &y = b.CellAt(r, c);
            ASSERT_EQ(x.kind, y.kind) << "row " << r << " col " << c;
            ASSERT_EQ(x.text, y.text) << "row " << r << " col " << c;
            ASSERT_EQ(x.number, y.number) << "row " << r << " col " << c;
        }
}

} // namespace

TEST(TravGridText, GeneralNumberForm)
{
    struct Case {
        double value;
        const char *text;
    } cases[] = {
        {0, "0"},
        {12.5, "12.5"},
        {-0.25, "-0.25"},
        {100, "100"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {2500000.123, "2500000.123"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {0.00001, "0.00001"},
        {0.0000015, "1.5E-6"},
        {-1234.5678e20, "-1.2345678E23"},
        {359.5959, "359.5959"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GeneralNumberText(c.value), c.text) << c.text;
}

TEST(TravGridText, CutFieldAndDropThroughLineFeed)
{
    struct Case {
        std::string rest, field, restAfter;
    } cases[] = {
        {"\t", "", "\t"},   // a lone TAB: no field, rest unchanged
        {"abc", "", "abc"}, // no TAB: the last field stays in the rest
        {"\tx", "\t", "x"}, // leading TAB: an empty field
        {"ab\tcd\tef", "ab", "cd\tef"},
        {"ab\t", "ab", ""},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        std::string rest = c.rest;
        EXPECT_EQ(CutField('\t', rest), c.field) << c.rest;
        EXPECT_EQ(rest, c.restAfter) << c.rest;
    }
    EXPECT_EQ(DropThroughLineFeed("ab\ncd\nef"), "cd\nef");
    EXPECT_EQ(DropThroughLineFeed("abc"), "abc");
    EXPECT_EQ(DropThroughLineFeed("abc\n"), "");
}

TEST(TravGridText, EmptyGridLines)
{
    const sheet::Worksheet ws = MakeEmptyGrid();
    const TTextLines lines = GridToStrings(ws);
    ASSERT_EQ(lines.size(), 1999u);
    EXPECT_EQ(lines[0], T + Marker + T + Marker + T + Marker + T + T);
    EXPECT_EQ(lines[0].size(), 53u);
    EXPECT_EQ(lines[1], Marker + T + Marker + T + T + T + Marker + T + Marker);
    EXPECT_EQ(lines[1].size(), 69u);
    EXPECT_EQ(lines[2], T + T + Marker + T + Marker + T + T);
    EXPECT_EQ(lines[1997], lines[1]);          // row 1998, the last leg row
    EXPECT_EQ(lines[1998], T + T + T + T + T); // row 1999 has no blocked cells
}

TEST(TravGridText, CellTextsInLines)
{
    sheet::Worksheet ws = MakeEmptyGrid();
    Type(ws, 3, StationColumn, "  A1 ");
    Type(ws, 3, AngleColumn, "90.300000");
    Type(ws, 3, NorthingColumn, "1000.250");
    Type(ws, 5, StationColumn, "001");
    Type(ws, 5, AngleColumn, "abc ");
    Type(ws, 4, DistanceColumn, "1.10");
    const TTextLines lines = GridToStrings(ws);
    // A station row with a Northing and no Easting ends with a TAB.
    EXPECT_EQ(lines[2], "A1" + T + "90.3" + T + Marker + T + Marker + T + "1000.25" + T);
    EXPECT_EQ(lines[3], Marker + T + Marker + T + T + "1.1" + T + Marker + T + Marker);
    // Station names stay text, also when they read as a number.
    EXPECT_EQ(lines[4], "001" + T + "abc" + T + Marker + T + Marker + T + T);
    EXPECT_EQ(ws.CellAt(5, StationColumn).kind, sheet::CellKind::Text);
    EXPECT_EQ(ws.CellAt(3, AngleColumn).kind, sheet::CellKind::Number);
}

TEST(TravGridText, LinesRoundTrip)
{
    sheet::Worksheet ws = MakeEmptyGrid();
    Type(ws, 1, StationColumn, "BM1");
    Type(ws, 1, NorthingColumn, "1523456.789");
    Type(ws, 1, EastingColumn, "654321.123");
    Type(ws, 2, AzimuthColumn, "45.3015");
    Type(ws, 2, DistanceColumn, "123.4567");
    Type(ws, 3, StationColumn, "007");
    Type(ws, 3, AngleColumn, "180.0005");
    Type(ws, 3, NorthingColumn, "1523500");
    Type(ws, 5, StationColumn, "P 3");
    Type(ws, 1999, StationColumn, "last");
    Type(ws, 1999, DistanceColumn, "5");
    const TTextLines lines = GridToStrings(ws);

    sheet::Worksheet back = MakeEmptyGrid();
    EXPECT_EQ(StringsToGrid(back, lines), 0);
    ExpectSameCells(ws, back);
    EXPECT_EQ(GridToStrings(back), lines);
}

TEST(TravGridText, ReadingLines)
{
    const std::string old(OldBlockedCellText);
    sheet::Worksheet ws = MakeEmptyGrid();
    Type(ws, 3, StationColumn, "to be emptied");
    const TTextLines lines = {
        // row 1: old marker where the cells are blocked, and a line feed in a field
        "A" + T + old + T + old + T + old + T + "x\n1000" + T + " 2000 ",
        // row 2: an old marker in the (blocked) Station place and in the open azimuth cell
        old + T + old + T + old + T + "15.5" + T + old + T + old,
        // row 3: an empty name (lone TAB) empties the cell; the last field follows the
        // line-feed rule of the others
        T + "10" + T + Marker + T + Marker + T + T + "a\nb ",
        // row 4: values on blocked cells are dropped
        "X" + T + "Y" + T + "1" + T + "2" + T + "Z" + T + "W",
    };
    EXPECT_EQ(StringsToGrid(ws, lines), 0);
    EXPECT_EQ(ws.CellAt(1, StationColumn).text, "A");
    for (int c = 2; c <= 4; ++c)
        EXPECT_TRUE(IsBlockedCell(ws, 1, c)) << c;
    EXPECT_EQ(ws.CellAt(1, NorthingColumn).number, 1000);
    EXPECT_EQ(ws.CellAt(1, EastingColumn).number, 2000);
    // A marker in a cell the pattern leaves open does not block it.
    EXPECT_EQ(ws.CellAt(2, AzimuthColumn).kind, sheet::CellKind::Empty);
    EXPECT_EQ(ws.CellAt(2, DistanceColumn).number, 15.5);
    EXPECT_EQ(ws.CellAt(3, StationColumn).kind, sheet::CellKind::Empty);
    EXPECT_EQ(ws.CellAt(3, AngleColumn).number, 10);
    EXPECT_EQ(ws.CellAt(3, EastingColumn).text, "b");
    EXPECT_EQ(ws.CellAt(4, AzimuthColumn).number, 1);
    EXPECT_EQ(ws.CellAt(4, DistanceColumn).number, 2);
    for (int c : {1, 2, 5, 6})
        EXPECT_TRUE(IsBlockedCell(ws, 4, c)) << c;
}

TEST(TravGridText, MarkerTextBlocksNoCellThePatternLeavesOpen)
{
    const std::string markers[] = {Marker, std::string(OldBlockedCellText), "  " + Marker + " "};
    struct Road {
        const char *what;
        void (*write)(sheet::Worksheet &ws, int row, int col, const std::string &text);
    };
    const Road roads[] = {
        {"typed", [](sheet::Worksheet &ws, int row, int col, const std::string &text) { Type(ws, row, col, text); }},
        {"pasted",
         [](sheet::Worksheet &ws, int row, int col, const std::string &text) {
             // Rows of empty fields down to the row, then empty fields up to the column.
             std::string clip;
             for (int r = 1; r < row; ++r)
                 clip += std::string(GridColCount - 2, '\t') + "\r";
             clip += std::string(static_cast<std::size_t>(col - 1), '\t') + text + "\r";
             PasteText(ws, clip);
         }},
        {"read from a file line",
         [](sheet::Worksheet &ws, int row, int col, const std::string &text) {
             TTextLines lines = GridToStrings(MakeEmptyGrid());
             std::vector<std::string> fields;
             std::string rest = lines[static_cast<std::size_t>(row - 1)] + T;
             for (std::size_t p; (p = rest.find('\t')) != std::string::npos; rest.erase(0, p + 1))
                 fields.push_back(rest.substr(0, p));
             fields[static_cast<std::size_t>(col - 1)] = text;
             std::string line;
             for (std::size_t i = 0; i < fields.size(); ++i)
                 line += (i ? T : "") + fields[i];
             lines[static_cast<std::size_t>(row - 1)] = line;
             StringsToGrid(ws, lines);
         }},
    };
    const int openCells[][2] = {{1, StationColumn}, {2, AzimuthColumn}, {3, EastingColumn}, {6, DistanceColumn}};
    for (const Road &road : roads)
        for (const std::string &marker : markers)
            for (const auto &cell : openCells) {
                SCOPED_TRACE(std::string(road.what) + " \"" + marker + "\" at " + std::to_string(cell[0]) + "," +
                             std::to_string(cell[1]));
                sheet::Worksheet ws = MakeEmptyGrid();
                Type(ws, cell[0], cell[1], "5");
                road.write(ws, cell[0], cell[1], marker);
                EXPECT_EQ(ws.CellAt(cell[0], cell[1]).kind, sheet::CellKind::Empty);
                EXPECT_FALSE(IsBlockedCell(ws, cell[0], cell[1]));
                // The cell still takes what is typed, and the pattern is as it was.
                Type(ws, cell[0], cell[1], "7");
                EXPECT_EQ(CellValueText(ws, cell[0], cell[1]), "7");
                for (int r = 1; r <= 8; ++r)
                    for (int c = StationColumn; c <= EastingColumn; ++c)
                        EXPECT_EQ(IsBlockedCell(ws, r, c), BlockedInEmptyGrid(r, c)) << r << "," << c;
            }
}

TEST(TravGridText, NoCellHoldsARowEnd)
{
    // A file whose first line has a line feed in its last field (the Easting).
    sheet::Worksheet ws = MakeEmptyGrid();
    TTextLines lines = GridToStrings(ws);
    lines[0] = "A" + T + Marker + T + Marker + T + Marker + T + "1000" + T + "2000\nX";
    lines[1] = Marker + T + Marker + T + T + "100" + T + Marker + T + Marker;
    lines[2] = "B" + T + "90" + T + Marker + T + Marker + T + "1000" + T + "2100";
    lines[3] = Marker + T + Marker + T + T + "200" + T + Marker + T + Marker;
    lines[4] = "C" + T + "180" + T + Marker + T + Marker + T + T;
    StringsToGrid(ws, lines);
    // The last field keeps what follows its line feed, as every other field does.
    EXPECT_EQ(ws.CellAt(1, EastingColumn).text, "X");

    // Other roads into a cell, and a text put into the worksheet by no road of the grid.
    Type(ws, 5, NorthingColumn, "12\n34");
    Type(ws, 5, AngleColumn, "1\r\n180");
    EXPECT_EQ(ws.CellAt(5, NorthingColumn).number, 34);
    EXPECT_EQ(ws.CellAt(5, AngleColumn).number, 180);
    ws.WriteText(7, StationColumn, "D\nE");

    // Copy writes no row end inside a field, so Paste puts every cell back in its own row.
    const std::string clip = GridToText(ws);
    EXPECT_EQ(std::count(clip.begin(), clip.end(), '\n'), 0);
    EXPECT_EQ(std::count(clip.begin(), clip.end(), '\r'), DataRowCount - 1);
    sheet::Worksheet pasted = MakeEmptyGrid();
    PasteText(pasted, clip);
    EXPECT_EQ(pasted.CellAt(2, DistanceColumn).number, 100);
    EXPECT_EQ(pasted.CellAt(3, StationColumn).text, "B");
    EXPECT_EQ(pasted.CellAt(4, DistanceColumn).number, 200);
    EXPECT_EQ(pasted.CellAt(5, StationColumn).text, "C");
    EXPECT_EQ(pasted.CellAt(7, StationColumn).text, "D E");
    ws.WriteText(7, StationColumn, "D E");
    ExpectSameCells(ws, pasted);

    // Nor does a line of the traverse file.
    for (const std::string &line : GridToStrings(ws))
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
}

TEST(TravGridText, LinesBeyondTheGridAreLeftOut)
{
    sheet::Worksheet ws = MakeEmptyGrid();
    TTextLines lines = GridToStrings(ws);
    lines[0] = "first";
    lines.push_back("beyond 1");
    lines.push_back("beyond 2");
    lines.push_back("beyond 3");
    // A line with many more fields than the grid has columns.
    std::string wide;
    for (int i = 0; i < 40; ++i)
        wide += "f" + std::to_string(i) + T;
    lines[1998] = wide;
    EXPECT_EQ(StringsToGrid(ws, lines), 3);
    EXPECT_EQ(ws.RowCount(), DataRowCount);
    EXPECT_EQ(ws.ColCount(), GridColCount);
    EXPECT_EQ(ws.CellAt(1, StationColumn).text, "first");
    EXPECT_EQ(ws.CellAt(1999, 1).text, "f0");
    EXPECT_EQ(LinesLeftOutMessage(3),
              "The traverse file holds 3 lines more than the input table has rows; they were left out.");
}

TEST(TravGridText, ClipboardTextOfTheGrid)
{
    sheet::Worksheet ws = MakeEmptyGrid();
    const std::string empty = GridToText(ws);
    EXPECT_EQ(empty.size(), 1999u * 25u);
    EXPECT_EQ(empty.find('\n'), std::string::npos);
    EXPECT_EQ(empty.back(), '\r');

    Type(ws, 1, StationColumn, " A ");
    Type(ws, 1, NorthingColumn, "1000.5000");
    Type(ws, 2, DistanceColumn, "99.1234");
    Type(ws, 1, 10, "spare");
    const std::string text = GridToText(ws);
    const std::string row1 = text.substr(0, text.find('\r'));
    // Blocked cells give empty fields, texts are not trimmed, numbers in general form.
    EXPECT_EQ(row1, " A " + T + T + T + T + "1000.5" + T + T + T + T + T + "spare" + std::string(15, '\t'));
    const std::size_t row2Start = text.find('\r') + 1;
    EXPECT_EQ(text.substr(row2Start, 10), T + T + T + "99.1234");
}

TEST(TravGridText, CopyThenPasteRestoresTheGrid)
{
    sheet::Worksheet ws = MakeEmptyGrid();
    Type(ws, 1, StationColumn, "A");
    Type(ws, 1, NorthingColumn, "100");
    Type(ws, 2, AzimuthColumn, "12.3456");
    Type(ws, 3, StationColumn, "0010");
    Type(ws, 3, AngleColumn, "270.1530");
    Type(ws, 1997, StationColumn, "end");
    Type(ws, 20, 7, "x");
    Type(ws, 1999, 25, "corner");
    const std::string text = GridToText(ws);

    sheet::Worksheet target = MakeEmptyGrid();
    Type(target, 5, StationColumn, "overwritten");
    EXPECT_TRUE(PasteText(target, text));
    ExpectSameCells(ws, target);
}

TEST(TravGridText, PasteRowEnds)
{
    struct Case {
        const char *name;
        std::string text;
    } cases[] = {
        {"CR", "A\t5\rB\t6\r"},
        {"CR LF", "A\t5\r\nB\t6\r\n"},
        {"LF", "A\t5\nB\t6\n"},
        {"LF, no final row end", "A\t5\nB\t6"},
    };
    for (const Case &c : cases) {
        sheet::Worksheet ws = MakeEmptyGrid();
        PasteText(ws, c.text);
        EXPECT_EQ(ws.CellAt(1, StationColumn).text, "A") << c.name;
        EXPECT_TRUE(IsBlockedCell(ws, 1, AngleColumn)) << c.name;
        // Row 2 is a leg row: its Station and angle cells are blocked and keep their marker.
        EXPECT_TRUE(IsBlockedCell(ws, 2, StationColumn)) << c.name;
        EXPECT_TRUE(IsBlockedCell(ws, 2, AngleColumn)) << c.name;
        EXPECT_EQ(ws.CellAt(3, StationColumn).kind, sheet::CellKind::Empty) << c.name;
    }

    // A pasted station block lands in station and leg rows as it comes; blocked cells stay.
    sheet::Worksheet ws = MakeEmptyGrid();
    PasteText(ws, "S1\t\t\t\t10\t20\r\n\t\t45.3\t100\r\nS2\t90\t\t\t30\t40\r\n");
    EXPECT_EQ(ws.CellAt(1, StationColumn).text, "S1");
    EXPECT_EQ(ws.CellAt(1, NorthingColumn).number, 10);
    EXPECT_EQ(ws.CellAt(1, EastingColumn).number, 20);
    EXPECT_EQ(ws.CellAt(2, AzimuthColumn).number, 45.3);
    EXPECT_EQ(ws.CellAt(2, DistanceColumn).number, 100);
    EXPECT_EQ(ws.CellAt(3, StationColumn).text, "S2");
    EXPECT_EQ(ws.CellAt(3, AngleColumn).number, 90);
    EXPECT_EQ(ws.CellAt(3, EastingColumn).number, 40);
}

TEST(TravGridText, PasteEmptiesCellsAndNeverWritesOutsideTheGrid)
{
    sheet::Worksheet ws = MakeEmptyGrid();
    Type(ws, 1, StationColumn, "old");
    Type(ws, 1, NorthingColumn, "5");
    // Empty fields empty their cells; the last field is written as it is.
    PasteText(ws, "\t\t\t\t\t x \r");
    EXPECT_EQ(ws.CellAt(1, StationColumn).kind, sheet::CellKind::Empty);
    EXPECT_EQ(ws.CellAt(1, NorthingColumn).kind, sheet::CellKind::Empty);
    EXPECT_EQ(ws.CellAt(1, EastingColumn).text, " x ");

    // More rows than the grid holds, and more fields than it has columns.
    std::string text;
    for (int r = 0; r < 2100; ++r) {
        text += "r" + std::to_string(r);
        for (int f = 1; f < 30; ++f)
            text += "\tf" + std::to_string(f);
        text += "\r";
    }
    EXPECT_TRUE(PasteText(ws, text));
    EXPECT_EQ(ws.RowCount(), DataRowCount);
    EXPECT_EQ(ws.ColCount(), GridColCount);
    EXPECT_EQ(ws.CellAt(1, StationColumn).text, "r0");
    EXPECT_EQ(ws.CellAt(1999, StationColumn).text, "r1998");
    EXPECT_EQ(ws.CellAt(1999, 25).text, "f24");
    EXPECT_TRUE(IsBlockedCell(ws, 2, StationColumn));

    EXPECT_FALSE(PasteText(ws, ""));
}

TEST(TravGridText, PastedEmptyLineKeepsItsRow)
{
    // An empty line is a row of one empty field: it empties the Station cell of its row (a leg
    // row's is blocked) and leaves the other cells; the line end after the last line starts no
    // row of its own.
    struct Case {
        const char *name;
        std::vector<std::string> lines;
        bool endedLastLine;
        const char *station1, *station3;
    } cases[] = {
        {"one line", {"X"}, true, "X", "old3"},
        {"empty line on a leg row", {"X", ""}, true, "X", "old3"},
        {"empty line on a leg row, not ended", {"X", ""}, false, "X", "old3"},
        {"empty line on a station row", {"X", "", ""}, true, "X", ""},
        {"empty line first", {"", "", "Y"}, true, "", "Y"},
        {"only an empty line", {""}, true, "", "old3"},
    };
    const std::pair<const char *, const char *> ends[] = {{"CR LF", "\r\n"}, {"LF", "\n"}, {"CR", "\r"}};
    for (const auto &[endName, end] : ends)
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + endName);
            sheet::Worksheet ws = MakeEmptyGrid();
            testgrid::TypeStation(ws, 1, "old1", {}, "5", "6");
            testgrid::TypeLeg(ws, 2, "7", "8");
            testgrid::TypeStation(ws, 3, "old3", "90", "9", "10");
            std::string text;
            for (std::size_t i = 0; i < c.lines.size(); ++i)
                text += c.lines[i] + (i + 1 < c.lines.size() || c.endedLastLine ? end : "");
            EXPECT_TRUE(PasteText(ws, text));
            EXPECT_EQ(CellValueText(ws, 1, StationColumn), c.station1);
            EXPECT_EQ(CellValueText(ws, 3, StationColumn), c.station3);
            // A row of one field writes nothing past its Station cell.
            const struct {
                int row, col;
                const char *value;
            } kept[] = {{1, NorthingColumn, "5"}, {1, EastingColumn, "6"}, {2, AzimuthColumn, "7"},
                        {2, DistanceColumn, "8"}, {3, AngleColumn, "90"},  {3, NorthingColumn, "9"},
                        {3, EastingColumn, "10"}};
            for (const auto &k : kept)
                EXPECT_EQ(CellValueText(ws, k.row, k.col), k.value) << k.row << "," << k.col;
            for (int r = 1; r <= 4; ++r)
                for (int col = StationColumn; col <= EastingColumn; ++col)
                    EXPECT_EQ(IsBlockedCell(ws, r, col), BlockedInEmptyGrid(r, col)) << r << "," << col;
        }
}

TEST(TravGridText, SystemClipboard)
{
    const std::string text = "A\t1\r\tB\r";
    SetClipboardText(text);
    EXPECT_EQ(ClipboardText(), text);

    sheet::Worksheet ws = MakeEmptyGrid();
    Type(ws, 1, StationColumn, "Ä1");
    Type(ws, 2, DistanceColumn, "12.5");
    SetClipboardText(GridToText(ws));
    sheet::Worksheet target = MakeEmptyGrid();
    EXPECT_TRUE(PasteText(target, ClipboardText()));
    ExpectSameCells(ws, target);
}

TEST(TravGridText, LinesThroughATraverseFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("grid.trv").toStdString();

    sheet::Worksheet ws = MakeEmptyGrid();
    Type(ws, 1, StationColumn, "ก1"); // Thai text stays UTF-8 throughout
    Type(ws, 1, NorthingColumn, "1523456.789");
    Type(ws, 2, DistanceColumn, "123.4567");
    Type(ws, 3, StationColumn, "002");
    Type(ws, 3, AngleColumn, "89.5959");

    TBlockFileReadWrite writer(path);
    writer.Header = MakeFileHeader();
    SetShortString(writer.Header.ProductName, TraverseProductName);
    SetShortString(writer.Header.LegalCopyright, TraverseLegalCopyright);
    SetShortString(writer.Header.FileVersion, "3.06");
    writer.SetLines(GridToStrings(ws));
    ASSERT_TRUE(writer.SaveFile()) << writer.LastError();

    TBlockFileReadWrite reader(path);
    ASSERT_TRUE(reader.LoadFile()) << reader.LastError();
    ASSERT_EQ(reader.Lines.size(), 1999u);
    sheet::Worksheet back = MakeEmptyGrid();
    EXPECT_EQ(StringsToGrid(back, reader.Lines), 0);
    ExpectSameCells(ws, back);
}
