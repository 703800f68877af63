// The result worksheet's layout, checked cell by cell on the worksheet model with result
// lines written by hand in the computation's format.
#include "output/resultsheet.h"

#include "engine/surveyutils.h"
#include "tests/output/resultfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <string>
#include <vector>

namespace {

using sheet::Color;
using sheet::HorAlign;
using sheet::VertAlign;

// Expected colours taken from the layout's output. Purple is the title font, Teal the project
// lines, Maroon the error and correction angle lines, Blue the other summary lines, and Navy the
// last summary row. HeaderGreen fills the table header, and RowGreen fills the station rows of the
// body.
constexpr Color Purple = Color::Rgb(128, 0, 128);
constexpr Color Teal = Color::Rgb(0, 128, 128);
constexpr Color Maroon = Color::Rgb(128, 0, 0);
constexpr Color Blue = Color::Rgb(0, 0, 255);
constexpr Color Navy = Color::Rgb(0, 0, 128);
constexpr Color HeaderGreen = Color::Rgb(35, 86, 55);
constexpr Color RowGreen = Color::Rgb(218, 239, 226);

// "M13" -> 0-based row 12, column 12.
struct Addr {
    int row, col;
};
// Reads the letters as a base-26 column where A is 1 and Z is 26, then the digits as a 1-based
// row, and returns both 0-based. For "AB3" the column is 1*26+2 = 28, so the result is row 2, col
// 27. Only upper-case letters count. When no digits follow the letters, std::stoi throws.
Addr A(const std::string &ref)
{
    int col = 0;
    std::size_t i = 0;
    while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z')
        col = col * 26 + (ref[i++] - 'A' + 1);
    return {std::stoi(ref.substr(i)) - 1, col - 1};
}

// Fills a fixed char16_t array the way the layout receives project text. The whole array is zeroed
// first, so shorter text ends in zeros. At most Size units are copied, so text of Size units or
// more fills the array with no terminator; the long Thai test relies on this.
template <std::size_t Size> void SetField(char16_t (&field)[Size], const std::string &utf8)
{
    const std::u16string text = Utf8ToUtf16(utf8);
    std::memset(field, 0, sizeof field);
    std::copy_n(text.begin(), std::min(text.size(), Size), field);
}

// Every test shares these project values. They reappear in rows 3 to 5 as "Project : P1",
// "Location : L1" and so on.
TProjectInfo Project()
{
    TProjectInfo p{};
    SetField(p.ProjectName, "P1");
    SetField(p.Organization, "ORG");
    SetField(p.Location, "L1");
    SetField(p.LoopNo, "1");
    SetField(p.SurveyedDate, "2024-01-02");
    SetField(p.FromStation, "A");
    SetField(p.ToStation, "B");
    return p;
}

// Only the scale factor is set and the rest is left value-initialized. The tests expect this to
// give the plain "TRAVERSE COMPUTATION" title and "Combined Scale Factor = 1.00000000".
TUTMSettings OffGrid()
{
    TUTMSettings u{};
    u.ScaleFactor = 1.0;
    return u;
}

// Summary values whose formatting the header tests pin down. Angles are in degrees: 0.0004 * 3600
// = 1.44, so "Error angle = 1.44 second". One error angle gives one unnumbered section line, two
// give "section 1" and "section 2" lines, and none gives no section line. SumObservedDistance
// 1234.5678 shows as "1,234.568", and ClosingRatio 24691.356 shows as "1 :  24,691".
TSummaryResult Summary(std::vector<double> errors, std::vector<double> corrections, int lineCount)
{
    TSummaryResult s;
    s.LineCount = lineCount;
    s.ErrorAngles = std::move(errors);
    s.CorrectionAngles = std::move(corrections);
    s.SumObservedDistance = 1234.5678;
    s.SumGridDistance = 0;
    s.ErrorNorthing = 0.03;
    s.ErrorEasting = -0.04;
    s.LinearClosure = 0.05;
    s.ClosingRatio = 24691.356;
    return s;
}

// Station A with given coordinates, a leg to B, station B with an angle (closed traverse).
const std::vector<std::string> SimpleLines = {
    "A\t\t\t\t\t\t\t\t\t\t\t1000.00000000\t5000.00000000\t",
    "\t\t\t\t45.00000\t141.421\t\t100.00000000\t100.00000000\t0.00100000\t-0.00100000\t\t\t\t",
    "B\t90.00000\t-1.44000\t89.99960\t\t\t\t\t\t\t\t1100.00100000\t5099.99900000\t",
};
// Result lines are tab-separated, and each field ends with a tab. Field k lands in 0-based column
// k + 1: the station name in B, the angles in C to E, then distances, latitudes and departures,
// corrections and coordinates. The full layout adds an unadjusted azimuth after the adjusted angle
// and unadjusted coordinates (fields 10 and 11) before the corrections. For B, 90 degrees less
// 1.44" gives 89.9996, which shows as 89°59'58.6".
const std::vector<std::string> FullLines = {
    "A\t\t\t\t\t\t\t\t\t\t1000.00000000\t5000.00000000\t\t\t1000.00000000\t5000.00000000\t",
    "\t\t\t\t45.00000\t45.00000\t141.421\t\t100.00000000\t100.00000000\t\t\t0.00100000\t-0.00100000\t\t\t\t",
    "B\t90.00000\t-1.44000\t89.99960\t\t\t\t\t\t\t1100.00000000\t5100.00000000\t\t\t1100.00100000\t5099.99900000\t",
};

// Lays the result out as the main window does, on a fresh or reused sheet.
void Build(TResultSheetLayout &layout, int mode, const TUTMSettings &utm, const TProjectInfo &project,
           const TSummaryResult &summary, const std::vector<std::string> &lines)
{
    // The int mode is cast to TResultLayout. Mode 0 gives the 14-column simple layout and mode 1
    // the 17-column full layout, as the tests below check.
    layout.LayOut(static_cast<TResultLayout>(mode), utm, project, summary, lines);
}

// Each test gets a fresh worksheet and a layout bound to it at screen scale 1.0. The helpers turn
// A1-style references into the model's 0-based row and column calls.
class ResultSheet : public ::testing::Test {
protected:
    sheet::Worksheet ws;
    // Members are constructed in declaration order, so ws already exists when layout is given it;
    // swapping the two declarations would hand layout an unconstructed sheet.
    TResultSheetLayout layout{ws, 1.0};

    const sheet::Cell &At(const std::string &ref) const { return ws.CellAt(A(ref).row, A(ref).col); }
    const sheet::CellFormat &Fmt(const std::string &ref) const { return ws.FormatAt(A(ref).row, A(ref).col); }
    // EXPECT does not stop the test, so a cell of the wrong kind is reported and its text is still
    // returned for the following comparison.
    std::string Text(const std::string &ref) const
    {
        const sheet::Cell &c = At(ref);
        EXPECT_NE(c.kind, sheet::CellKind::Number) << ref;
        return c.text;
    }
    double Number(const std::string &ref) const
    {
        const sheet::Cell &c = At(ref);
        EXPECT_EQ(c.kind, sheet::CellKind::Number) << ref;
        return c.number;
    }
    // The merge anchored at ref as "A1:B2" (empty when none).
    std::string MergeOf(const std::string &ref) const
    {
        // No merge gives an empty string. Single-cell merges are returned as "K12:K12", since
        // MergeAt reports them like any other.
        const sheet::Range *m = ws.MergeAt(A(ref).row, A(ref).col);
        if (!m)
            return {};
        // Converts back from 0-based indices, the inverse of A. For col 26: c = 27 gives 'A' from
        // (27-1)%26 = 0; then c = 26/26 = 1 gives another 'A', so the result is "AA". For col 13
        // the result is "N".
        auto name = [](int row, int col) {
            std::string s;
            for (int c = col + 1; c > 0; c = (c - 1) / 26)
                s.insert(s.begin(), char('A' + (c - 1) % 26));
            return s + std::to_string(row + 1);
        };
        return name(m->row1, m->col1) + ":" + name(m->row2, m->col2);
    }
    // Counts only merges spanning more than one cell, so the single-cell merges in the table
    // header's second row do not change the block totals the tests expect.
    int BlockMerges() const
    {
        int count = 0;
        for (const sheet::Range &m : ws.Merges())
            count += m.IsSingleCell() ? 0 : 1;
        return count;
    }
    // True only when the border mask is exactly AllBorders and every entry of borderStyles is a
    // thin black line; a missing side or a different style on any side gives false.
    bool AllThinBlack(const std::string &ref) const
    {
        const sheet::CellFormat &f = Fmt(ref);
        if (f.borders != sheet::AllBorders)
            return false;
        for (const sheet::BorderStyle &b : f.borderStyles)
            if (!(b == sheet::BorderStyle{sheet::LineStyle::Thin, sheet::Black}))
                return false;
        return true;
    }
};

TEST_F(ResultSheet, SimpleLayoutHeaderBlocks)
{
    // Simple layout with one error angle. This puts a single section row at row 6, four summary
    // rows at 7 to 10 and the table header at rows 11 and 12.
    Build(layout, 0, OffGrid(), Project(), Summary({0.0004}, {-0.0004}, 3), SimpleLines);

    EXPECT_EQ(Text("A1"), "TRAVERSE COMPUTATION");
    EXPECT_EQ(MergeOf("A1"), "A1:N1");
    const sheet::CellFormat &title = Fmt("A1");
    EXPECT_EQ(title.font.name, "Tahoma");
    EXPECT_EQ(title.font.size, 14);
    EXPECT_TRUE(title.font.bold);
    EXPECT_EQ(title.font.color, Purple);
    EXPECT_EQ(title.horAlign, HorAlign::Center);
    EXPECT_EQ(title.vertAlign, VertAlign::Center);
    EXPECT_EQ(title.background, sheet::White);
    EXPECT_EQ(Text("A2"), "ORG");
    EXPECT_EQ(MergeOf("A2"), "A2:N2");
    EXPECT_EQ(Fmt("A2").font.size, 14);

    struct Expect {
        const char *ref, *text, *merge;
        Color color;
        double size;
        bool bold;
    };
    // Each row of the header holds two blocks: A to G on the left and H to N on the right. Project
    // lines are bold at 12 points, and angle and summary lines are plain at 10 points. "Sum Grid
    // Distance =    0.000 m." shows that zero is padded to a fixed width.
    const Expect cells[] = {
        {"A3", "Project : P1", "A3:G3", Teal, 12, true},
        {"H3", "Location : L1", "H3:N3", Teal, 12, true},
        {"A4", "Loop No. : 1", "A4:G4", Teal, 12, true},
        {"H4", "Observed Date : 2024-01-02", "H4:N4", Teal, 12, true},
        {"A5", "From Station : A", "A5:G5", Teal, 12, true},
        {"H5", "To Station : B", "H5:N5", Teal, 12, true},
        {"A6", "Error angle = 1.44 second", "A6:G6", Maroon, 10, false},
        {"H6", "Correction angle = -1.44 second", "H6:N6", Maroon, 10, false},
        {"A7", "Mean Latitude = N/A", "A7:G7", Blue, 10, false},
        {"H7", "Combined Scale Factor = 1.00000000", "H7:N7", Blue, 10, false},
        {"A8", "Sum Observed Distance = 1,234.568 m.", "A8:G8", Blue, 10, false},
        {"H8", "Sum Grid Distance =    0.000 m.", "H8:N8", Blue, 10, false},
        {"A9", "Error in Northing = 0.030 m.", "A9:G9", Blue, 10, false},
        {"H9", "Error in Easting = -0.040 m.", "H9:N9", Blue, 10, false},
        {"A10", "Linear Closure = 0.050 m.", "A10:G10", Navy, 10, false},
        {"H10", "Closing Ratio = 1 :  24,691", "H10:N10", Navy, 10, false},
    };
    for (const Expect &e : cells) {
        SCOPED_TRACE(e.ref);
        EXPECT_EQ(Text(e.ref), e.text);
        EXPECT_EQ(MergeOf(e.ref), e.merge);
        const sheet::CellFormat &f = Fmt(e.ref);
        EXPECT_EQ(f.font.color, e.color);
        EXPECT_EQ(f.font.size, e.size);
        EXPECT_EQ(f.font.bold, e.bold);
        EXPECT_EQ(f.font.name, "Tahoma");
        EXPECT_EQ(f.horAlign, HorAlign::Left);
        EXPECT_EQ(f.vertAlign, VertAlign::Center);
        EXPECT_EQ(f.background, sheet::White);
    }
    // Every cell of a block is framed and white, not only its anchor.
    for (const char *ref : {"A1", "N1", "G3", "B6", "N10", "M9"}) {
        EXPECT_TRUE(AllThinBlack(ref)) << ref;
        EXPECT_EQ(Fmt(ref).background, sheet::White) << ref;
    }
    // The spacer column draws the block's right-hand rule, rows 1 to 12.
    for (int row = 1; row <= 12; ++row) {
        const std::string ref = "O" + std::to_string(row);
        EXPECT_EQ(Fmt(ref).borders, sheet::West) << ref;
    }
    EXPECT_EQ(Fmt("O13").borders, 0);
}

TEST_F(ResultSheet, SimpleLayoutTableHeader)
{
    Build(layout, 0, OffGrid(), Project(), Summary({0.0004}, {-0.0004}, 3), SimpleLines);

    struct Expect {
        const char *ref, *text, *merge;
        bool wrap;
    };
    // Columns that hold a two-word caption are wrapped and joined with "\r\n". Single-word
    // captions and the two-column group captions are not wrapped. K and M merge across two columns
    // over their own single-cell sub-captions.
    const Expect cells[] = {
        {"A11", "No.", "A11:A12", false},
        {"B11", "Station", "B11:B12", false},
        {"C11", "Observed\r\nAngle", "C11:C12", true},
        {"D11", "Corr.\r\n(sec.)", "D11:D12", true},
        {"E11", "Adjusted\r\nAngle", "E11:E12", true},
        {"F11", "Adjusted\r\nAzimuth", "F11:F12", true},
        {"G11", "Observed\r\nDistance", "G11:G12", true},
        {"H11", "Grid\r\nDistance", "H11:H12", true},
        {"I11", "Lat.", "I11:I12", false},
        {"J11", "Dep.", "J11:J12", false},
        {"K11", "Correction", "K11:L11", false},
        {"K12", "Lat.", "K12:K12", false},
        {"L12", "Dep.", "L12:L12", false},
        {"M11", "Adjusted Coordinates", "M11:N11", false},
        {"M12", "Northing", "M12:M12", false},
        {"N12", "Easting", "N12:N12", false},
    };
    for (const Expect &e : cells) {
        SCOPED_TRACE(e.ref);
        EXPECT_EQ(Text(e.ref), e.text);
        EXPECT_EQ(MergeOf(e.ref), e.merge);
        const sheet::CellFormat &f = Fmt(e.ref);
        EXPECT_EQ(f.wrap, e.wrap);
        EXPECT_EQ(f.font.color, sheet::White);
        EXPECT_EQ(f.font.size, 10);
        EXPECT_FALSE(f.font.bold);
        EXPECT_EQ(f.background, HeaderGreen);
        EXPECT_EQ(f.horAlign, HorAlign::Center);
        EXPECT_EQ(f.vertAlign, VertAlign::Center);
    }
    // Columns 0 to 13 of rows 10 and 11 (sheet rows 11 and 12) must all be green and fully framed,
    // including cells hidden inside merges.
    for (int col = 0; col < 14; ++col)
        for (int row : {10, 11}) {
            EXPECT_EQ(ws.FormatAt(row, col).background, HeaderGreen) << row << "," << col;
            EXPECT_EQ(ws.FormatAt(row, col).borders, sheet::AllBorders) << row << "," << col;
        }
    // Title 2 + project 6 + section 2 + summary 8 + table header 12 blocks.
    EXPECT_EQ(BlockMerges(), 30);
}

TEST_F(ResultSheet, SimpleLayoutBody)
{
    Build(layout, 0, OffGrid(), Project(), Summary({0.0004}, {-0.0004}, 3), SimpleLines);

    // Station line: numbered, name centred, coordinates grouped.
    EXPECT_EQ(Number("A13"), 1);
    EXPECT_EQ(Fmt("A13").numberFormat, "0");
    EXPECT_EQ(Fmt("A13").horAlign, HorAlign::Center);
    EXPECT_EQ(Fmt("A13").vertAlign, VertAlign::Center);
    EXPECT_EQ(Fmt("A13").font.size, 9);
    EXPECT_EQ(Text("B13"), "A");
    EXPECT_EQ(Fmt("B13").horAlign, HorAlign::Center);
    EXPECT_EQ(Fmt("B13").numberFormat, "");
    for (const char *ref : {"C13", "D13", "E13", "F13", "G13", "H13", "I13", "J13", "K13", "L13"})
        EXPECT_EQ(At(ref).kind, sheet::CellKind::Empty) << ref;
    EXPECT_EQ(Number("M13"), 1000);
    EXPECT_EQ(Number("N13"), 5000);
    // The cell holds the plain number 1000. The "#,##0.000" format gives the thousands separator
    // and three decimals in the displayed text.
    EXPECT_EQ(sheet::DisplayText(ws, A("M13").row, A("M13").col), "1,000.000");

    // Leg line: no number, azimuth as text, distances and corrections as numbers.
    EXPECT_EQ(At("A14").kind, sheet::CellKind::Empty);
    // Angles are written as degree-minute-second text, not numbers. This is why C, E and F have an
    // empty numberFormat yet are still right-aligned.
    EXPECT_EQ(Text("F14"), "45°00'00.0\"");
    EXPECT_EQ(Number("G14"), 141.421);
    EXPECT_EQ(At("H14").kind, sheet::CellKind::Empty);
    EXPECT_EQ(Number("I14"), 100);
    EXPECT_EQ(Number("J14"), 100);
    EXPECT_EQ(Number("K14"), 0.001);
    EXPECT_EQ(Number("L14"), -0.001);

    // Station line with an angle.
    EXPECT_EQ(Number("A15"), 2);
    EXPECT_EQ(Text("C15"), "90°00'00.0\"");
    EXPECT_EQ(Number("D15"), -1.44);
    EXPECT_EQ(Text("E15"), "89°59'58.6\"");
    EXPECT_EQ(Number("M15"), 1100.001);
    EXPECT_EQ(Number("N15"), 5099.999);

    struct FormatCase {
        const char *ref, *numberFormat;
        HorAlign align;
    };
    // Numeric columns use "0.000", except the correction in seconds, which uses "0.00", and the
    // coordinates, which use "#,##0.000". The station-name cell of a leg row (B14) has no
    // alignment set.
    const FormatCase formats[] = {
        {"C15", "", HorAlign::Right},          {"D15", "0.00", HorAlign::Right},      {"E15", "", HorAlign::Right},
        {"F14", "", HorAlign::Right},          {"G14", "0.000", HorAlign::Right},     {"I14", "0.000", HorAlign::Right},
        {"J14", "0.000", HorAlign::Right},     {"K14", "0.000", HorAlign::Right},     {"L14", "0.000", HorAlign::Right},
        {"M13", "#,##0.000", HorAlign::Right}, {"N15", "#,##0.000", HorAlign::Right}, {"B14", "", HorAlign::Default},
    };
    for (const FormatCase &e : formats) {
        SCOPED_TRACE(e.ref);
        const sheet::CellFormat &f = Fmt(e.ref);
        EXPECT_EQ(f.numberFormat, e.numberFormat);
        EXPECT_EQ(f.horAlign, e.align);
        EXPECT_EQ(f.font.name, "Tahoma");
        EXPECT_EQ(f.font.size, 9);
        EXPECT_FALSE(f.font.bold);
        EXPECT_EQ(f.font.color, sheet::Black);
        EXPECT_EQ(f.vertAlign, VertAlign::Center);
    }

    // Station rows green, leg rows white, columns 1 to 14 framed; the spacer stays plain.
    for (int col = 0; col < 14; ++col) {
        EXPECT_EQ(ws.FormatAt(12, col).background, RowGreen) << col;
        EXPECT_EQ(ws.FormatAt(13, col).background, sheet::White) << col;
        EXPECT_EQ(ws.FormatAt(14, col).background, RowGreen) << col;
        for (int row = 11; row <= 14; ++row)
            EXPECT_EQ(ws.FormatAt(row, col).borders, sheet::AllBorders) << row << "," << col;
    }
    // The spacer column is left untouched in body rows: no fill, no border and no value.
    EXPECT_TRUE(Fmt("O14").background.none);
    EXPECT_EQ(Fmt("O14").borders, 0);
    EXPECT_EQ(At("O14").kind, sheet::CellKind::Empty);
    EXPECT_EQ(BlockMerges(), 30);
}

TEST_F(ResultSheet, SimpleLayoutSizesAndPage)
{
    Build(layout, 0, OffGrid(), Project(), Summary({0.0004}, {-0.0004}, 3), SimpleLines);

    // Model sizes in pixels at scale 1.0. Index 14 is the 2-pixel spacer column.
    const double widths[] = {40, 85, 85, 45, 85, 85, 80, 80, 70, 70, 65, 65, 100, 100, 2};
    for (int col = 0; col < 15; ++col)
        EXPECT_EQ(ws.ColWidth(col), widths[col]) << col;
    // Rows 0 and 1 (title and organisation) are 35, row 2 is 30, rows 3 to 9 are 26, the two table
    // header rows are 22, and body rows are 26. Row 15, past the body, falls back to the default
    // of 25.
    const double heights[] = {35, 35, 30, 26, 26, 26, 26, 26, 26, 26, 22, 22, 26, 26, 26};
    for (int row = 0; row < 15; ++row)
        EXPECT_EQ(ws.RowHeight(row), heights[row]) << row;
    EXPECT_EQ(ws.DefaultRowHeightPx(), 25);
    EXPECT_EQ(ws.RowHeight(15), 25);
    EXPECT_EQ(ws.DefaultFormat().font.name, "Tahoma");
    EXPECT_EQ(ws.DefaultFormat().font.size, 10);

    const sheet::PageLayout &page = ws.pageLayout;
    EXPECT_EQ(page.orientation, sheet::Orientation::Portrait);
    EXPECT_TRUE(page.fitToPages);
    EXPECT_EQ(page.fitWidth, 1);
    EXPECT_EQ(page.fitHeight, 0);
    EXPECT_EQ(page.leftMargin, 18);
    EXPECT_EQ(page.rightMargin, 5);
    EXPECT_EQ(page.topMargin, sheet::PageLayout{}.topMargin);
    EXPECT_EQ(page.bottomMargin, sheet::PageLayout{}.bottomMargin);
    ASSERT_TRUE(page.printRange.has_value());
    // The range covers column 14, the spacer, and ends at row 15, one row below the last body row
    // (14). Rows 10 and 11, the table header, repeat on every printed page.
    EXPECT_EQ(*page.printRange, (sheet::Range{0, 0, 15, 14}));
    EXPECT_EQ(page.repeatFirstRow, 10);
    EXPECT_EQ(page.repeatLastRow, 11);
    // The footer uses the standard spreadsheet codes: &R for the right section, &P for the page
    // number and &N for the page count.
    EXPECT_EQ(page.footer, "&RPage &P of &N");
}

TEST_F(ResultSheet, FullLayout)
{
    Build(layout, 1, OffGrid(), Project(), Summary({0.0004}, {-0.0004}, 3), FullLines);

    // The full layout is 17 columns wide (A to Q), so the header's left half spans A to H and the
    // right half starts at I.
    EXPECT_EQ(MergeOf("A1"), "A1:Q1");
    EXPECT_EQ(MergeOf("A3"), "A3:H3");
    EXPECT_EQ(MergeOf("I3"), "I3:Q3");
    EXPECT_EQ(Text("I3"), "Location : L1");
    EXPECT_EQ(Text("I10"), "Closing Ratio = 1 :  24,691");

    struct Expect {
        const char *ref, *text, *merge;
    };
    const Expect header[] = {
        {"F11", "Unadjusted\r\nAzimuth", "F11:F12"},
        {"G11", "Adjusted\r\nAzimuth", "G11:G12"},
        {"H11", "Observed\r\nDistance", "H11:H12"},
        {"I11", "Grid\r\nDistance", "I11:I12"},
        {"J11", "Lat.", "J11:J12"},
        {"K11", "Dep.", "K11:K12"},
        {"L11", "Unadjusted Coordinates", "L11:M11"},
        {"L12", "Northing", "L12:L12"},
        {"M12", "Easting", "M12:M12"},
        {"N11", "Correction", "N11:O11"},
        {"N12", "Lat.", "N12:N12"},
        {"O12", "Dep.", "O12:O12"},
        {"P11", "Adjusted Coordinates", "P11:Q11"},
        {"P12", "Northing", "P12:P12"},
        {"Q12", "Easting", "Q12:Q12"},
    };
    for (const Expect &e : header) {
        EXPECT_EQ(Text(e.ref), e.text) << e.ref;
        EXPECT_EQ(MergeOf(e.ref), e.merge) << e.ref;
    }
    EXPECT_TRUE(Fmt("F11").wrap);
    // The table header now has 11 two-row merges (A to K) plus three two-column groups, 14 in all;
    // 2 + 6 + 2 + 8 + 14 gives 32.
    EXPECT_EQ(BlockMerges(), 32);

    EXPECT_EQ(Number("A13"), 1);
    // Coordinate columns in the full layout: L and M hold the unadjusted northing and easting, N
    // and O the corrections, and P and Q the adjusted values.
    EXPECT_EQ(Number("L13"), 1000);
    EXPECT_EQ(Number("P13"), 1000);
    EXPECT_EQ(Text("F14"), "45°00'00.0\"");
    EXPECT_EQ(Text("G14"), "45°00'00.0\"");
    EXPECT_EQ(Fmt("F14").numberFormat, "");
    EXPECT_EQ(Number("H14"), 141.421);
    EXPECT_EQ(Number("J14"), 100);
    EXPECT_EQ(Number("K14"), 100);
    EXPECT_EQ(Number("N14"), 0.001);
    EXPECT_EQ(Number("O14"), -0.001);
    EXPECT_EQ(At("R14").kind, sheet::CellKind::Empty);
    EXPECT_EQ(Number("L15"), 1100);
    EXPECT_EQ(sheet::DisplayText(ws, A("L15").row, A("L15").col), "1,100.000");
    EXPECT_EQ(Number("M15"), 5100);
    EXPECT_EQ(Number("P15"), 1100.001);
    EXPECT_EQ(Number("Q15"), 5099.999);
    const struct {
        const char *ref, *format;
    } formats[] = {{"D15", "0.00"},  {"H14", "0.000"}, {"K14", "0.000"},     {"L15", "#,##0.000"}, {"M15", "#,##0.000"},
                   {"N14", "0.000"}, {"O14", "0.000"}, {"P15", "#,##0.000"}, {"Q15", "#,##0.000"}};
    for (const auto &e : formats)
        EXPECT_EQ(Fmt(e.ref).numberFormat, e.format) << e.ref;
    for (int col = 0; col < 17; ++col)
        EXPECT_EQ(ws.FormatAt(14, col).background, RowGreen) << col;

    // Compared with the simple layout, this adds an 85-wide unadjusted azimuth column and two
    // 100-wide unadjusted coordinate columns. The spacer moves to column 17 (R) and keeps its West
    // border on rows 1 to 12.
    const double widths[] = {40, 85, 85, 45, 85, 85, 85, 80, 80, 70, 70, 100, 100, 65, 65, 100, 100, 2};
    for (int col = 0; col < 18; ++col)
        EXPECT_EQ(ws.ColWidth(col), widths[col]) << col;
    for (int row = 1; row <= 12; ++row)
        EXPECT_EQ(ws.FormatAt(row - 1, 17).borders, sheet::West) << row;

    EXPECT_EQ(ws.pageLayout.orientation, sheet::Orientation::Landscape);
    EXPECT_EQ(*ws.pageLayout.printRange, (sheet::Range{0, 0, 15, 17}));
}

// The rows of the section and summary lines and of the table follow the section count.
TEST_F(ResultSheet, SectionVariants)
{
    // Two on-grid settings: one asking for the mean elevation line, and one with only a non-unit
    // scale factor, which the summary then shows instead.
    TUTMSettings meanElevation = OffGrid();
    meanElevation.OnUTM = true;
    meanElevation.UseMeanElevation = true;
    TUTMSettings onGridOnly = OffGrid();
    onGridOnly.OnUTM = true;
    onGridOnly.ScaleFactor = 0.99961234;
    struct Case {
        const char *name;
        std::vector<double> errors, corrections;
        TUTMSettings utm;
        std::vector<std::pair<std::string, std::string>> texts; // ref, text
        // headerRow is 10 plus the number of section rows. The checks below derive every other row
        // from it.
        int headerRow;                                          // 1-based
    };
    const Case cases[] = {
        {"open traverse",
         {},
         {},
         OffGrid(),
         {{"A1", "TRAVERSE COMPUTATION"},
          {"A6", "Mean Latitude = N/A"},
          {"A9", "Linear Closure = 0.050 m."},
          {"A10", "No."},
          {"B12", "A"}},
         10},
        {"two sections",
         {0.0004, -0.0002},
         {-0.0004, 0.0002},
         OffGrid(),
         {{"A6", "Error angle section 1 = 1.44 second"},
          {"H6", "Correction angle section 1 = -1.44 second"},
          {"A7", "Error angle section 2 = -0.72 second"},
          {"H7", "Correction angle section 2 = 0.72 second"},
          {"A8", "Mean Latitude = N/A"},
          {"A12", "No."},
          {"B14", "A"}},
         12},
        {"on the grid with mean elevation",
         {0.0004},
         {-0.0004},
         meanElevation,
         {{"A1", "TRAVERSE COMPUTATION ON UTM"},
          {"A7", "Mean Latitude = 13°45'30.0\""},
          {"H7", "Mean Elevation = 12.3 m."}},
         11},
        {"on the grid without mean elevation",
         {0.0004},
         {-0.0004},
         onGridOnly,
         {{"A1", "TRAVERSE COMPUTATION ON UTM"},
          {"A7", "Mean Latitude = N/A"},
          {"H7", "Combined Scale Factor = 0.99961234"}},
         11},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TSummaryResult summary = Summary(c.errors, c.corrections, 3);
        // MeanLatitude 13.758333333 is 13 degrees plus 0.758333 * 60 = 45.5 minutes, which shows
        // as 13°45'30.0". MeanElevation 12.34 shows with one decimal as 12.3.
        summary.MeanLatitude = 13.758333333;
        summary.MeanElevation = 12.34;
        // All cases build on the same sheet and layout, so each case lays out over whatever the
        // previous one wrote.
        Build(layout, 0, c.utm, Project(), summary, SimpleLines);
        for (const auto &[ref, text] : c.texts)
            EXPECT_EQ(Text(ref), text) << ref;
        const int r = c.headerRow - 1;
        // n is the number of section rows. The four summary rows are 0-based 5+n to 8+n, and only
        // the last is Navy. Example: two sections give n = 2, so the summary sits on rows 7 to 10.
        const int n = c.headerRow - 10;
        for (int row = 6 + n - 1; row <= 9 + n - 1; ++row) {
            EXPECT_EQ(ws.FormatAt(row, 0).font.color, row == 9 + n - 1 ? Navy : Blue) << row;
            EXPECT_EQ(ws.RowHeight(row), 26) << row;
        }
        for (int row = 5; row < 5 + n; ++row)
            EXPECT_EQ(ws.FormatAt(row, 0).font.color, Maroon) << row;
        EXPECT_EQ(ws.RowHeight(r), 22);
        EXPECT_EQ(ws.RowHeight(r + 1), 22);
        EXPECT_EQ(ws.RowHeight(r + 2), 26);
        EXPECT_EQ(ws.CellAt(r + 2, 0).number, 1);
        // The header rows r and r+1 repeat on every page. The print range ends at n + 14, one row
        // below the last of the three body rows (r+2 to r+4 with r = n+9).
        EXPECT_EQ(ws.pageLayout.repeatFirstRow, r);
        EXPECT_EQ(ws.pageLayout.repeatLastRow, r + 1);
        EXPECT_EQ(ws.pageLayout.printRange->row2, n + 3 + 11);
        // The spacer border follows the header down to its last row, r+1, and stops at the first
        // body row.
        EXPECT_EQ(ws.FormatAt(r + 1, 14).borders, sheet::West);
        EXPECT_EQ(ws.FormatAt(r + 2, 14).borders, 0);
    }
}

// Rebuilding in the other layout and back leaves one print range and nothing of the wider layout.
TEST_F(ResultSheet, LayoutSwitch)
{
    const TSummaryResult summary = Summary({0.0004}, {-0.0004}, 3);
    Build(layout, 0, OffGrid(), Project(), summary, SimpleLines);
    // The copy is taken before the margin change below, so the later cell-by-cell comparison does
    // not involve page settings.
    const sheet::Worksheet first = ws;
    ws.pageLayout.topMargin = 12; // a margin the layout does not set survives rebuilds
    Build(layout, 1, OffGrid(), Project(), summary, FullLines);
    EXPECT_EQ(ws.pageLayout.orientation, sheet::Orientation::Landscape);
    EXPECT_EQ(Text("P11"), "Adjusted Coordinates");
    ws.Resize(ws.RowCount(), 15); // the main window narrows the grid with the layout
    Build(layout, 0, OffGrid(), Project(), summary, SimpleLines);
    EXPECT_EQ(ws.pageLayout.orientation, sheet::Orientation::Portrait);
    // After returning to the simple layout, orientation and print range must be back to their
    // simple values; only one print range is expected.
    EXPECT_EQ(*ws.pageLayout.printRange, (sheet::Range{0, 0, 15, 14}));
    EXPECT_EQ(ws.pageLayout.topMargin, 12);
    // Every cell and format of the 15 remaining columns must match the first build exactly. Any
    // fill, border, merge or text left behind by the full layout shows up here.
    EXPECT_EQ(ws.Merges().size(), first.Merges().size());
    for (int row = 0; row < ws.RowCount(); ++row)
        for (int col = 0; col < ws.ColCount(); ++col) {
            EXPECT_EQ(sheet::DisplayText(ws, row, col), sheet::DisplayText(first, row, col)) << row << "," << col;
            EXPECT_EQ(ws.FormatAt(row, col), first.FormatAt(row, col)) << row << "," << col;
        }
}

TEST_F(ResultSheet, SizesFollowTheScreenScale)
{
    sheet::Worksheet scaled;
    // The layout divides each pixel size by the screen scale. Sizes multiplied back by 1.25 must
    // therefore come out as whole pixels.
    TResultSheetLayout big(scaled, 1.25);
    Build(big, 0, OffGrid(), Project(), Summary({0.0004}, {-0.0004}, 3), SimpleLines);
    // Shown at 1.25 times the model's size: whole pixels, halves rounded to even.
    auto shown = [&](double modelPx) { return modelPx * 1.25; };
    EXPECT_DOUBLE_EQ(shown(scaled.ColWidth(0)), 50);          // 40
    EXPECT_DOUBLE_EQ(shown(scaled.ColWidth(1)), 106);         // 85 -> 106.25
    EXPECT_DOUBLE_EQ(shown(scaled.ColWidth(3)), 56);          // 45 -> 56.25
    EXPECT_DOUBLE_EQ(shown(scaled.ColWidth(14)), 2);          // 2 -> 2.5, to even
    EXPECT_DOUBLE_EQ(shown(scaled.RowHeight(0)), 44);         // 35 -> 43.75
    EXPECT_DOUBLE_EQ(shown(scaled.RowHeight(10)), 28);        // 22 -> 27.5, to even
    EXPECT_DOUBLE_EQ(shown(scaled.RowHeight(3)), 32);         // 26 -> 32.5, to even
    EXPECT_DOUBLE_EQ(shown(scaled.DefaultRowHeightPx()), 31); // 25 -> 31.25
}

// Long texts are kept whole: a long station name keeps its row's coordinates and a long Thai
// project name is not cut.
TEST_F(ResultSheet, LongTextsAreKeptWhole)
{
    // A 300-character station name must not push the later fields out of place or be cut short.
    const std::string station(300, 'S');
    std::vector<std::string> lines = SimpleLines;
    lines[0] = station + "\t\t\t\t\t\t\t\t\t\t\t1000.00000000\t5000.00000000\t";
    TProjectInfo project = Project();
    std::string thai;
    for (int i = 0; i < 50; ++i)
        thai += "โครงการสำรวจ"; // 12 characters, 3 bytes each
    ASSERT_EQ(Utf8ToUtf16(thai).size(), 600u);
    SetField(project.ProjectName, thai); // fills all 512 units, no terminator
    // The Thai text is 600 UTF-16 units, but the field keeps only the first 512. Each of its
    // characters is a single UTF-16 unit, so the cut at 512 falls between characters.
    const std::string expected = Utf16ToUtf8(Utf8ToUtf16(thai).substr(0, 512));

    Build(layout, 0, OffGrid(), project, Summary({0.0004}, {-0.0004}, 3), lines);
    EXPECT_EQ(Text("B13"), station);
    EXPECT_EQ(Number("M13"), 1000);
    EXPECT_EQ(Number("N13"), 5000);
    EXPECT_EQ(Text("A3"), "Project : " + expected);
}

TEST_F(ResultSheet, FieldThatIsNotANumberIsReported)
{
    std::vector<std::string> lines = SimpleLines;
    lines[1] = "\t\t\t\t45.00000\t14x.421\t\t\t\t\t\t\t\t\t";
    // FillResultRows is called on its own, with only the summary set beforehand and no LayOut
    // call. The bad field is the observed distance of the leg line.
    layout.SetSummaryResult(Summary({0.0004}, {-0.0004}, 3));
    try {
        layout.FillResultRows(lines);
        FAIL() << "no error";
    } catch (const ENumberFormatError &e) {
        // The exception carries the offending field exactly as it appeared in the line.
        EXPECT_EQ(e.Text(), "14x.421");
    }
    // The station line before the bad one was written before the exception, and it is not rolled
    // back.
    EXPECT_EQ(Text("B13"), "A"); // the lines before stay written
}

} // namespace

// ---------------------------------------------------------------------------
// A computed traverse: closed, two sections, on the UTM grid with a mean elevation.
// ---------------------------------------------------------------------------

namespace {

// Only text followed by a tab becomes a field; anything after the last tab is dropped. Every
// result line ends with a tab, so all of its fields are kept. Example: "a\tb\t" gives {"a", "b"},
// while "a\tb" gives {"a"}.
std::vector<std::string> SplitFields(const std::string &line)
{
    std::vector<std::string> fields;
    std::string cur;
    for (char ch : line) {
        if (ch == '\t') {
            fields.push_back(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    return fields;
}

// The number format a field of the layout is shown with; "angle" for degree-minute-second
// text, "text" for the station name.
std::string FieldFormat(int k, bool full)
{
    static const char *const Simple[] = {"text",  "angle", "0.00",  "angle", "angle",     "0.000",    "0.000",
                                         "0.000", "0.000", "0.000", "0.000", "#,##0.000", "#,##0.000"};
    static const char *const Full[] = {"text",  "angle", "0.00",      "angle",    "angle",     "angle",
                                       "0.000", "0.000", "0.000",     "0.000",    "#,##0.000", "#,##0.000",
                                       "0.000", "0.000", "#,##0.000", "#,##0.000"};
    return full ? Full[k] : Simple[k];
}

} // namespace

// Runs the same fixture under each layout mode, 0 and 1.
class ComputedResultSheet : public ResultSheet, public ::testing::WithParamInterface<int> {};

TEST_P(ComputedResultSheet, LaidOutCellByCell)
{
    const int mode = GetParam();
    const bool full = mode == 1;
    // A traverse computed by the fixture: two sections, on the UTM grid with a mean elevation, and
    // 15 alternating station and leg lines. The asserts stop the test if the fixture produced
    // anything else, since every row number below depends on this.
    const resultfixture::Result result = resultfixture::Computed(mode);
    ASSERT_TRUE(result.prepared);
    ASSERT_EQ(result.summary.ErrorAngles.size(), 2u);
    ASSERT_EQ(result.lines.size(), 15u);
    resultfixture::Build(layout, mode, result);
    // c is both the column count and the index of the spacer column: 14 or 17.
    const int c = full ? 17 : 14;
    const std::string right = full ? "I" : "H"; // first column of the right half
    const std::string last = full ? "Q" : "N";

    // Header blocks.
    const std::pair<std::string, std::string> texts[] = {
        {"A1", "TRAVERSE COMPUTATION ON UTM"},
        {"A2", "Survey Division"},
        {"A3", "Project : Canal survey ท่าเรือ"},
        {right + "3", "Location : Lopburi"},
        {"A5", "From Station : A"},
        {right + "5", "To Station : F"},
        {"A6", "Error angle section 1 = -6.00 second"},
        {right + "6", "Correction angle section 1 = -2.00 second"},
        {"A7", "Error angle section 2 = -3.00 second"},
        {right + "7", "Correction angle section 2 = -1.00 second"},
        {"A8", "Mean Latitude = " + Utf16ToUtf8(DegToDMSStr(2, result.summary.MeanLatitude))},
        {right + "8", "Mean Elevation = 12.5 m."},
        {"A9", "Sum Observed Distance =  499.980 m."},
        {right + "9", "Sum Grid Distance =  499.918 m."},
        {"A10", "Error in Northing = -0.042 m."},
        {right + "10", "Error in Easting = 0.039 m."},
        {"A11", "Linear Closure = 0.058 m."},
        {right + "11", "Closing Ratio = 1 :   8,656"},
        {"A12", "No."},
        {"B14", "A"},
        {"B24", "ท่าน้ำ"},
        {"B28", "F"},
    };
    for (const auto &[ref, text] : texts)
        EXPECT_EQ(Text(ref), text) << ref;
    // The full latitude text depends on the computed value, so it is checked against DegToDMSStr
    // above and its prefix is fixed here.
    EXPECT_EQ(Text("A8").substr(0, 20), "Mean Latitude = 14°");
    EXPECT_EQ(MergeOf("A1"), "A1:" + last + "1");
    EXPECT_EQ(MergeOf(right + "11"), right + "11:" + last + "11");
    EXPECT_EQ(MergeOf("A12"), "A12:A13");
    // Two section rows add one more two-column block each beside the single-section totals, giving
    // 32 and 34.
    EXPECT_EQ(BlockMerges(), full ? 34 : 32);
    for (const char *ref : {"A6", "A7"})
        EXPECT_EQ(Fmt(ref).font.color, Maroon) << ref;
    for (const char *ref : {"A8", "A9", "A10"})
        EXPECT_EQ(Fmt(ref).font.color, Blue) << ref;
    EXPECT_EQ(Fmt("A11").font.color, Navy);
    EXPECT_EQ(Fmt("C12").background, HeaderGreen);

    // A few values written out: the station numbers and the coordinates of A and F.
    EXPECT_EQ(Number("A14"), 1);
    EXPECT_EQ(Number("A24"), 6);
    // Station numbers count station lines only. Body line j = 10 is the sixth station (10 / 2 +
    // 1), and the last line, j = 14, is the eighth.
    EXPECT_EQ(Number("A28"), 8);
    EXPECT_EQ(Number(last + "14"), 649800);
    EXPECT_EQ(Number(last + "28"), 650500);
    // The observed angle carries a 2-second excess that the -2 correction removes, giving the
    // adjusted 180°00'00.0".
    EXPECT_EQ(Text("C16"), "180°00'02.0\"");
    EXPECT_EQ(Number("D16"), -2);
    EXPECT_EQ(Text("E16"), "180°00'00.0\"");
    EXPECT_EQ(Text(full ? "G17" : "F17"), "90°00'00.0\"");
    if (full) {
        EXPECT_EQ(Text("F17"), "90°00'02.0\""); // unadjusted azimuth, before the -2" per angle
    }
    EXPECT_EQ(Number(full ? "H17" : "G17"), 100.02);

    // Every body cell against its result line's fields: field k in column k + 2, each shown
    // the way its place in the layout asks.
    for (int j = 0; j < 15; ++j) {
        // The two section rows move the table header to 0-based rows 11 and 12, so body line j
        // sits on 0-based row 13 + j.
        const int row = 13 + j; // 0-based: sheet row N + 12 + j
        const std::vector<std::string> fields = SplitFields(result.lines[static_cast<std::size_t>(j)]);
        SCOPED_TRACE("line " + std::to_string(j));
        // Each field is checked according to its kind. Empty fields leave the cell empty, the name
        // is centred text, angles match DegToDMSStr output, and every other field must be a number
        // equal to its parsed value, shown with the format FieldFormat gives.
        for (int k = 0; k < (full ? 16 : 13); ++k) {
            const sheet::Cell &cell = ws.CellAt(row, k + 1);
            const sheet::CellFormat &f = ws.FormatAt(row, k + 1);
            const std::string &field = fields[static_cast<std::size_t>(k)];
            const std::string format = FieldFormat(k, full);
            if (field.empty()) {
                EXPECT_EQ(cell.kind, sheet::CellKind::Empty) << k;
            } else if (format == "text") {
                EXPECT_EQ(cell.text, field) << k;
                EXPECT_EQ(f.horAlign, HorAlign::Center) << k;
            } else if (format == "angle") {
                double degrees = 0;
                ASSERT_TRUE(TryParseDouble(field, degrees));
                EXPECT_EQ(cell.text, Utf16ToUtf8(DegToDMSStr(2, degrees))) << k;
            } else {
                double value = 0;
                ASSERT_TRUE(TryParseDouble(field, value));
                EXPECT_EQ(cell.kind, sheet::CellKind::Number) << k;
                EXPECT_EQ(cell.number, value) << k;
                EXPECT_EQ(f.numberFormat, format) << k;
            }
            // Every column except the station name (k = 0) is right-aligned, including the angle
            // text.
            if (k >= 1) {
                EXPECT_EQ(f.horAlign, HorAlign::Right) << k;
            }
            EXPECT_EQ(f.font.size, 9) << k;
            // Even lines are stations, since the lines alternate starting with a station. Stations
            // are green and numbered in column A; legs are white and leave A empty.
            EXPECT_EQ(f.background, j % 2 == 0 ? RowGreen : sheet::White) << k;
        }
        for (int col = 0; col < c; ++col)
            EXPECT_TRUE(ws.FormatAt(row, col).borders == sheet::AllBorders) << col;
        EXPECT_EQ(ws.RowHeight(row), 26);
        EXPECT_EQ(ws.CellAt(row, 0).kind, j % 2 == 0 ? sheet::CellKind::Number : sheet::CellKind::Empty);
    }

    // Sizes and page.
    EXPECT_EQ(ws.RowHeight(10), 26);
    EXPECT_EQ(ws.RowHeight(11), 22);
    EXPECT_EQ(ws.RowHeight(12), 22);
    EXPECT_EQ(ws.ColWidth(c), 2);
    for (int row = 0; row < 13; ++row)
        EXPECT_EQ(ws.FormatAt(row, c).borders, sheet::West) << row;
    const sheet::PageLayout &page = ws.pageLayout;
    EXPECT_EQ(page.orientation, full ? sheet::Orientation::Landscape : sheet::Orientation::Portrait);
    // The print range ends at row 28, one row below the last body row (13 + 14 = 27), and includes
    // the spacer column c.
    EXPECT_EQ(*page.printRange, (sheet::Range{0, 0, 28, c}));
    EXPECT_EQ(page.repeatFirstRow, 11);
    EXPECT_EQ(page.repeatLastRow, 12);
    EXPECT_EQ(page.footer, "&RPage &P of &N");
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, ComputedResultSheet, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(info.param == 1 ? "Full" : "Simple");
                         });

// Texts and numbers keep "." as the decimal separator under a decimal-comma locale.
TEST_F(ResultSheet, DecimalCommaLocaleChangesNothing)
{
    // The current locale name is copied because the pointer setlocale returns may be overwritten
    // by the next call.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale (scripts/setup.sh creates it)";
    Build(layout, 0, OffGrid(), Project(), Summary({0.0004}, {-0.0004}, 3), SimpleLines);
    // The locale is restored right after the build, before any EXPECT, so later tests run under
    // the original locale even when a check here fails.
    std::setlocale(LC_ALL, before.c_str());
    // Under a decimal-comma locale these would come out with commas if the layout used
    // locale-dependent formatting. The separators must stay as in the C locale.
    EXPECT_EQ(Text("A8"), "Sum Observed Distance = 1,234.568 m.");
    EXPECT_EQ(Text("H7"), "Combined Scale Factor = 1.00000000");
    EXPECT_EQ(Number("G14"), 141.421);
    EXPECT_EQ(Text("E15"), "89°59'58.6\"");
}
