// The export against the recording connector: the calls in their order, the progress it
// reports and the workbook the calls leave, for a synthetic result and a computed traverse in
// both layouts.
#include "output/excel/excelautomation.h"

#include "base/utf.h"
#include "tests/output/excel/excelfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace excel {
// Lets gtest print a BorderLine in failure messages instead of raw bytes; it must sit in the excel
// namespace so gtest finds it by argument-dependent lookup.
void PrintTo(const BorderLine &b, std::ostream *os)
{
    *os << "{line " << b.lineStyle << ", weight " << b.weight << "}";
}
} // namespace excel

namespace {

using namespace excelfixture;
using excel::Area;
using excel::SheetModel;

// The position of a call in the list; calls.size() when it is not there.
std::size_t IndexOf(const std::vector<std::string> &calls, const std::string &call)
{
    // std::find returns end when the call is absent, and end minus begin is the size, which
    // callers test against.
    return static_cast<std::size_t>(std::find(calls.begin(), calls.end(), call) - calls.begin());
}

// The count calls from the one given on.
std::vector<std::string> CallsFrom(const std::vector<std::string> &calls, const std::string &first, std::size_t count)
{
    const std::size_t i = IndexOf(calls, first);
    // A one-entry placeholder naming the missing call makes the comparison fail with that name
    // shown, rather than with an empty vector.
    if (i >= calls.size())
        return {"(no call " + first + ")"};
    // The slice is clamped at the end, so a run cut short by the end of the list comes back
    // shorter and fails the comparison.
    return std::vector<std::string>(calls.begin() + static_cast<std::ptrdiff_t>(i),
                                    calls.begin() + static_cast<std::ptrdiff_t>(std::min(calls.size(), i + count)));
}

// The calls that frame a range: line style and weight for each of the four edges in this order,
// then the interior, which the format test reads back as solid white.
std::vector<std::string> Frame(const std::string &area)
{
    std::vector<std::string> calls;
    for (const char *edge : {"10", "9", "8", "7"}) {
        calls.push_back("Range(\"" + area + "\").Borders(" + edge + ").LineStyle = 1");
        calls.push_back("Range(\"" + area + "\").Borders(" + edge + ").Weight = -4138");
    }
    calls.push_back("Range(\"" + area + "\").Interior().ColorIndex = 2");
    calls.push_back("Range(\"" + area + "\").Interior().Pattern = 1");
    calls.push_back("Range(\"" + area + "\").Interior().PatternColorIndex = -4105");
    return calls;
}

// Concatenates the parts in order, so an expected run of calls can be spelled out from literal
// pieces and Frame outputs.
std::vector<std::string> Join(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (auto &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// An expected text at a 1-based row and column of the sheet.
struct CellCase {
    int row, column;
    const char *value;
};

TEST(ExcelAutomation, CallsProgressAndCellsOfASyntheticResult)
{
    const Records r = Synthetic();
    Recorded rec = MakeRecorded();
    // The lines come from r itself; Load keeps only a pointer to them, so r must outlive
    // SendToExcel.
    Load(*rec.x, r, r.lines);
    const TExcelResult result = rec.x->SendToExcel();
    ASSERT_TRUE(result.Done) << result.Message;
    EXPECT_EQ(result.Message, "");
    const std::vector<std::string> &calls = rec.connector->Calls();
    // Guards the fixed-size slices below against running past the end of the list.
    ASSERT_GT(calls.size(), 100u);

    const std::vector<std::string> prelude = {
        "Connect(\"TRAV1.XLS\")",
        "ExcelApp.WorkBooks().Add()",
        "ExcelApp.Sheets().Add()",
        "ExcelApp.Caption = \"Microsoft Excel - Quandrelite-TRAV1.XLS\"",
        "Workbook.Styles().Add(\"TableHeader\")",
        "Style(\"TableHeader\").Font().Bold = True",
        "Style(\"TableHeader\").Font().Size = 14",
        "Style(\"TableHeader\").Font().Name = \"Cordia New\"",
        "Style(\"TableHeader\").HorizontalAlignment = -4108",
        "Style(\"TableHeader\").VerticalAlignment = -4108",
        "Workbook.Styles().Add(\"ProjectHeader\")",
    };
    // The connection, the new workbook and sheet, the caption and the first style open the export
    // in this order.
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(prelude.size())),
              prelude);

    // A style with a number format and the side rules.
    EXPECT_EQ(CallsFrom(calls, "Workbook.Styles().Add(\"TableColNEDecimal3\")", 13),
              (std::vector<std::string>{
                  "Workbook.Styles().Add(\"TableColNEDecimal3\")",
                  "Style(\"TableColNEDecimal3\").Font().Size = 10",
                  "Style(\"TableColNEDecimal3\").Font().Name = \"Tahoma\"",
                  "Style(\"TableColNEDecimal3\").HorizontalAlignment = -4152",
                  "Style(\"TableColNEDecimal3\").VerticalAlignment = -4108",
                  "Style(\"TableColNEDecimal3\").NumberFormat = \"#,###,##0.000\"",
                  "Style(\"TableColNEDecimal3\").Borders(-4131).LineStyle = 1",
                  "Style(\"TableColNEDecimal3\").Borders(-4131).Weight = -4138",
                  "Style(\"TableColNEDecimal3\").Borders(-4152).LineStyle = 1",
                  "Style(\"TableColNEDecimal3\").Borders(-4152).Weight = -4138",
                  "Style(\"TableColNEDecimal3\").Borders(-4107).LineStyle = 1",
                  "Style(\"TableColNEDecimal3\").Borders(-4107).Weight = 2",
                  "Workbook.Styles().Add(\"TableColDecimal6\")",
              }));
    std::vector<std::string> styleNames;
    // 23 is the length of the prefix with its opening quote, and 25 adds the closing quote and
    // parenthesis. For Add("TableHeader"), 36 characters long, this takes 11 characters from 23,
    // which is TableHeader.
    for (const std::string &c : calls)
        if (c.rfind("Workbook.Styles().Add(", 0) == 0)
            styleNames.push_back(c.substr(23, c.size() - 25));
    EXPECT_EQ(styleNames, (std::vector<std::string>{"TableHeader", "ProjectHeader", "ProjectInformation",
                                                    "TraverseSummary", "TableColDecimal3", "TableColNEDecimal3",
                                                    "TableColDecimal6", "TableColDecimal2", "TableColStation"}));

    // The title block: each range is made of two cells.
    const std::vector<std::string> title = Join({
        {"Sheet.Cells().item(1, 1) = \"TRAVERSE COMPUTATION\"", "Sheet.Cells(1, 1)", "Sheet.Cells(1, 14)",
         "Sheet.Range(A1, N1)", "Range(\"A1:N1\").Style = \"ProjectHeader\"", "Sheet.Cells().item(2, 1) = \"ORG\"",
         "Sheet.Cells(2, 1)", "Sheet.Cells(2, 14)", "Sheet.Range(A2, N2)", "Range(\"A2:N2\").Style = \"ProjectHeader\"",
         "Sheet.Cells(1, 1)", "Sheet.Cells(2, 14)", "Sheet.Range(A1, N2)"},
        Frame("A1:N2"),
        {"Sheet.Cells().item(3, 2) = \"PROJECT : P1\"", "Sheet.Cells().item(3, 9) = \"LOCATION : ลพบุรี\""},
    });
    // Each text is written with item(row, column), then its range is built from two Cells calls
    // and styled. Both title rows are done this way before the whole block A1:N2 is framed.
    // Anchoring at the first call lets the block sit anywhere, as long as it is contiguous.
    EXPECT_EQ(CallsFrom(calls, title.front(), title.size()), title);

    // The header: a one-part title is merged over both rows, a three-part one over two columns.
    const std::vector<std::string> no = Join({
        {"Sheet.Cells().item(11, 1) = \"No.\"", "Sheet.Cells(11, 1)", "Sheet.Cells(12, 1)", "Sheet.Range(A11, A12)",
         "Range(\"A11:A12\").Merge()", "Range(\"A11:A12\").Style = \"TableHeader\""},
        Frame("A11:A12"),
        {"Sheet.Cells().item(11, 2) = \"Station\""},
    });
    EXPECT_EQ(CallsFrom(calls, no.front(), no.size()), no);
    // The Correction title is merged over K and L in row 11; its sub-titles Lat. and Dep. are each
    // styled and framed on their own in K12 and L12, without merging.
    const std::vector<std::string> correction = Join({
        {"Sheet.Cells().item(11, 11) = \"Correction\"", "Sheet.Cells().item(12, 11) = \"Lat.\"",
         "Sheet.Cells().item(12, 12) = \"Dep.\"", "Sheet.Cells(11, 11)", "Sheet.Cells(11, 12)", "Sheet.Range(K11, L11)",
         "Range(\"K11:L11\").Merge()", "Range(\"K11:L11\").Style = \"TableHeader\""},
        Frame("K11:L11"),
        {"Sheet.Cells(12, 11)", "Sheet.Cells(12, 11)", "Sheet.Range(K12, K12)",
         "Range(\"K12\").Style = \"TableHeader\""},
        Frame("K12"),
        {"Sheet.Cells(12, 12)", "Sheet.Cells(12, 12)", "Sheet.Range(L12, L12)",
         "Range(\"L12\").Style = \"TableHeader\""},
        Frame("L12"),
        {"Sheet.Cells().item(11, 13) = \"Adjusted Coordinate\""},
    });
    EXPECT_EQ(CallsFrom(calls, correction.front(), correction.size()), correction);

    // The end: the last column styles, the rule under the table, visible, released.
    const std::vector<std::string> tail = {
        "Range(\"M13:N15\").Style = \"TableColNEDecimal3\"",
        "Range(\"M13:N15\").ColumnWidth = 12.2",
        "Sheet.Cells(15, 1)",
        "Sheet.Cells(15, 14)",
        "Sheet.Range(A15, N15)",
        "Range(\"A15:N15\").Borders(9).LineStyle = 1",
        "Range(\"A15:N15\").Borders(9).Weight = -4138",
        "ExcelApp.Visible = True",
        "release Sheet",
        "release Workbook",
        "release ExcelApp",
    };
    // The slice is taken from the end, so these must be the very last calls: the rule under the
    // last table row, then visibility, then release of the sheet, workbook and application, in
    // that order.
    EXPECT_EQ(std::vector<std::string>(calls.end() - static_cast<std::ptrdiff_t>(tail.size()), calls.end()), tail);

    // N = 1, L = 3: rows 2-6 after the title and project rows, 7 after the section, none after
    // the mean row, 9-11 after the summary, 13 after the header, 14-16 after the lines.
    EXPECT_EQ(rec.x->TotalRows, 16);
    // Each figure is 100 times the row over TotalRows, truncated: row 2 gives 12.5, reported as
    // 12, and row 3 gives 18.75, reported as 18. Rows 8 and 12 never report, so 50 and 75 are
    // absent.
    EXPECT_EQ(*rec.percents, (std::vector<int>{12, 18, 25, 31, 37, 43, 56, 62, 68, 81, 87, 93, 100}));
    EXPECT_EQ(rec.x->Percent, 100);

    // The recording connector keeps a model of the last sheet the calls touched; its rows and
    // columns are 1-based.
    const SheetModel *sheet = rec.connector->LastSheet();
    ASSERT_NE(sheet, nullptr);
    // Angle columns are converted to DMS: 89.99960 is 89 deg plus 59.976', which is 59' and
    // 58.56", shown as 58.6". The correction and coordinates are copied as text. Column 1 numbers
    // stations only, so rows 13 and 15 hold 1 and 2 and leg row 14 shows nothing. Off the grid,
    // the mean row shows dashes.
    const CellCase cells[] = {
        {1, 1, "TRAVERSE COMPUTATION"},
        {2, 1, "ORG"},
        {3, 2, "PROJECT : P1"},
        {3, 9, "LOCATION : ลพบุรี"},
        {4, 2, "LOOP NO. : 1"},
        {4, 9, "OBSERVED DATE : 2024-01-02"},
        {5, 2, "FROM STATION : A"},
        {5, 9, "TO STATION : B"},
        {6, 2, "Error angle = 1.44 second."},
        {6, 9, "Correction angle = -1.44 second."},
        {7, 2, "Mean Latitude =   -"},
        {7, 9, "Mean Elevation =    -"},
        {8, 2, "Sum observed distance = 1,234.568 m."},
        {8, 9, "Sum Grid distance =    0.000 m."},
        {9, 2, "Error in Northing =   0.030 m."},
        {9, 9, "Error in Easting =   -0.040 m."},
        {10, 2, "Linear Closure =   0.050 m."},
        {10, 9, "Closing Ratio = 1 :   24,691"},
        {11, 3, "Observed"},
        {12, 3, "Angle"},
        {11, 4, "Corr."},
        {12, 4, "(sec)"},
        {12, 13, "Northing"},
        {12, 14, "Easting"},
        {13, 1, "1"},
        {13, 2, "A"},
        {13, 3, ""},
        {13, 13, "1000.00000000"},
        {13, 14, "5000.00000000"},
        {13, 15, ""},
        {14, 1, ""},
        {14, 6, "45°00'00.0\""},
        {14, 7, "141.421"},
        {14, 9, "100.00000000"},
        {14, 12, "-0.00100000"},
        {15, 1, "2"},
        {15, 2, "B"},
        {15, 3, "90°00'00.0\""},
        {15, 4, "-1.44000"},
        {15, 5, "89°59'58.6\""},
        {15, 14, "5099.99900000"},
    };
    for (const CellCase &c : cells)
        EXPECT_EQ(Value(*sheet, c.row, c.column), c.value) << "cell (" << c.row << ", " << c.column << ")";
    // The extra TAB of a leg line writes empty texts into columns 15 and 16; a station line
    // with coordinates ends at column 15.
    EXPECT_NE(sheet->Find(14, 16), nullptr);
    EXPECT_EQ(sheet->Find(13, 16), nullptr);

    // Areas list top row, left column, bottom row, right column. Four titles span rows 11-12 in
    // one column, while Correction and Adjusted Coordinate span two columns of row 11.
    EXPECT_EQ(
        sheet->merges,
        (std::vector<Area>{
            {11, 1, 12, 1}, {11, 2, 12, 2}, {11, 9, 12, 9}, {11, 10, 12, 10}, {11, 11, 11, 12}, {11, 13, 11, 14}}));
    // Columns absent from the map are never given a width by the export.
    EXPECT_EQ(
        sheet->columnWidths,
        (std::map<int, double>{{1, 6}, {2, 10}, {3, 11}, {5, 11}, {6, 11}, {7, 11}, {8, 11}, {13, 12.2}, {14, 12.2}}));
}

// The formatting the calls leave on the cells, as Excel gives it: a style replaces a cell's
// formatting, a frame touches only the outer edges of its range.
TEST(ExcelAutomation, WorkbookFormatsFollowStylesAndFrames)
{
    const Records r = Synthetic();
    Recorded rec = MakeRecorded();
    Load(*rec.x, r, r.lines);
    ASSERT_TRUE(rec.x->SendToExcel().Done);
    const excel::WorkbookModel *book = rec.connector->LastWorkbook();
    const SheetModel *sheet = rec.connector->LastSheet();
    ASSERT_TRUE(book && sheet);

    // Styles are read back from the workbook model, whose formats record what each Style(...) call
    // set.
    const excel::StyleModel *header = book->FindStyle(u"ProjectHeader");
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(header->format.bold);
    EXPECT_EQ(header->format.fontSize, 20);
    EXPECT_EQ(header->format.horizontalAlignment, excel::xl::CenterAcrossSelection);
    const excel::StyleModel *ne = book->FindStyle(u"TableColNEDecimal3");
    ASSERT_NE(ne, nullptr);
    EXPECT_FALSE(ne->format.bold);
    EXPECT_EQ(ne->format.numberFormat, u"#,###,##0.000");

    using excel::BorderLine;
    // A default BorderLine stands for no line on that side.
    const BorderLine none{}, medium{excel::xl::Continuous, excel::xl::Medium},
        thin{excel::xl::Continuous, excel::xl::Thin};
    struct FormatCase {
        int row, column;
        const char16_t *style;
        BorderLine left, top, bottom, right;
        bool white;
    };
    // Each row gives the style name and the four borders a cell has after all calls; white is
    // expected only where a frame's interior was applied.
    const FormatCase cases[] = {
        {1, 1, u"ProjectHeader", medium, medium, none, none, true},    // framed block, top-left corner
        {1, 7, u"ProjectHeader", none, medium, none, none, true},      // top edge only
        {2, 14, u"ProjectHeader", none, none, medium, medium, true},   // bottom-right corner
        {4, 1, u"ProjectInformation", medium, none, none, none, true}, // left edge of rows 3-5
        {11, 1, u"TableHeader", medium, medium, none, medium, true},   // A11:A12 framed, merged
        {12, 1, u"TableHeader", medium, none, medium, medium, true},
        {11, 3, u"TableHeader", medium, medium, none, medium, true},    // C11:C12 framed, not merged
        {12, 11, u"TableHeader", medium, medium, medium, medium, true}, // K12 on its own
        {13, 1, u"TableColStation", medium, none, thin, medium, false}, // side rules of the body
        {14, 13, u"TableColNEDecimal3", medium, none, thin, medium, false},
        {15, 7, u"TableColDecimal3", medium, none, medium, medium, false}, // the rule under the table
    };
    for (const FormatCase &c : cases) {
        const excel::CellModel *cell = sheet->Find(c.row, c.column);
        ASSERT_NE(cell, nullptr) << c.row << "," << c.column;
        const excel::CellFormatModel &f = cell->format;
        EXPECT_EQ(cell->style, c.style) << c.row << "," << c.column;
        EXPECT_EQ(f.borders[excel::SideLeft], c.left) << c.row << "," << c.column;
        EXPECT_EQ(f.borders[excel::SideTop], c.top) << c.row << "," << c.column;
        EXPECT_EQ(f.borders[excel::SideBottom], c.bottom) << c.row << "," << c.column;
        EXPECT_EQ(f.borders[excel::SideRight], c.right) << c.row << "," << c.column;
        // A cell counts as white only when it has both a solid pattern and the white colour index.
        EXPECT_EQ(f.interiorPattern == excel::xl::Solid && f.interiorColorIndex == excel::xl::ColorIndexWhite, c.white)
            << c.row << "," << c.column;
    }
}

// A computation in the full layout exports the very calls of the same computation in the
// simple layout: the lines are rebuilt in the simple layout for the sheet's columns.
TEST(ExcelAutomation, FullLayoutExportsTheSimpleLayoutsCells)
{
    std::vector<std::string> fullLog;
    const ComputedTraverse simple = Computed(0);
    // The same traverse in the simple and the full layout; only the full one collects its log, to
    // show that rebuilding its lines writes nothing to it.
    const ComputedTraverse full = Computed(1, &fullLog);
    ASSERT_TRUE(simple->PrepareOK && full->PrepareOK);
    ASSERT_EQ(simple->Summary.ErrorAngles.size(), 1u);
    const std::vector<std::string> fullLines = full->OutputLines;
    // Copies taken before SimpleLayoutLines, so the checks below can tell whether it changed the
    // computation.
    const std::size_t logSize = fullLog.size();

    // Rebuilds simple-layout lines from the full-layout computation; they must equal, line for
    // line, what the simple computation printed.
    const std::vector<std::string> rebuilt = SimpleLayoutLines(*full);
    EXPECT_EQ(rebuilt, simple->OutputLines);
    // The computation keeps its layout, its lines and its log.
    EXPECT_EQ(full->OutputFormat(), TResultLayout::Full);
    EXPECT_EQ(full->OutputLines, fullLines);
    EXPECT_EQ(fullLog.size(), logSize);
    // Keeps the test from passing vacuously: the two layouts must really print different lines.
    EXPECT_NE(fullLines, simple->OutputLines);

    Records records;
    records.project = Project();
    // Both exports read the simple computation's settings and summary, so only the lines differ
    // between them.
    records.utm = simple->UTMSettings;
    records.summary = simple->Summary;
    Recorded fromSimple = MakeRecorded(), fromFull = MakeRecorded();
    Load(*fromSimple.x, records, simple->OutputLines, "loop7.XLS");
    Load(*fromFull.x, records, rebuilt, "loop7.XLS");
    ASSERT_TRUE(fromSimple.x->SendToExcel().Done);
    ASSERT_TRUE(fromFull.x->SendToExcel().Done);
    // Identical call lists leave identical sheets, and the percentages must match as well.
    EXPECT_EQ(fromFull.connector->Calls(), fromSimple.connector->Calls());
    EXPECT_EQ(*fromFull.percents, *fromSimple.percents);

    // N = 1, L = 11: TotalRows 24, one report per sheet row but the mean row; the body in
    // rows 13 to 23.
    EXPECT_EQ(fromFull.x->TotalRows, 24);
    // Row 2 of 24 gives 8.33, reported as 8; row 9 gives 37.5, reported as 37.
    EXPECT_EQ(*fromFull.percents,
              (std::vector<int>{8, 12, 16, 20, 25, 29, 37, 41, 45, 54, 58, 62, 66, 70, 75, 79, 83, 87, 91, 95, 100}));
    const SheetModel &sheet = *fromFull.connector->LastSheet();
    EXPECT_EQ(Value(sheet, 1, 1), "TRAVERSE COMPUTATION ON UTM");
    // The mean latitude prints with a hyphen after the degrees, and only its start is fixed here.
    EXPECT_EQ(Value(sheet, 7, 2).rfind("Mean Latitude = 13-", 0), 0u) << Value(sheet, 7, 2);
    EXPECT_EQ(Value(sheet, 7, 9), "Mean Elevation =  35.25 m.");
    const char *const names[] = {"A", "B", "P1", "P2", "C", "D"};
    // Stations take every other row from 13, with the legs between them in the even rows.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Value(sheet, 13 + 2 * i, 1), std::to_string(i + 1));
        EXPECT_EQ(Value(sheet, 13 + 2 * i, 2), names[i]);
    }
    // Station B: observed angle 135 deg 00' 03", an angle correction in seconds, the adjusted
    // coordinates of a control station. The leg B-P1: adjusted azimuth and observed distance.
    EXPECT_EQ(Value(sheet, 15, 3), "135°00'03.0\"");
    // B is a control station, so its northing comes out as the given 1500000.
    EXPECT_EQ(Value(sheet, 15, 13), "1500000.00000000");
    // 100 times root 2 plus 0.02 gives 141.441, the observed distance as entered.
    EXPECT_EQ(Value(sheet, 16, 7), "141.441");
    // The adjusted azimuth differs from 45 degrees by seconds, so only the degrees and minutes are
    // pinned.
    EXPECT_EQ(Value(sheet, 16, 6).rfind("45°00'", 0), 0u) << Value(sheet, 16, 6);
}

// The section and mean rows, and where they put the table.
TEST(ExcelAutomation, SectionAndMeanRows)
{
    // The corrections are set to the negatives of the errors.
    struct Case {
        const char *name;
        std::vector<double> errors; // degrees
        bool meanOnGrid;
        std::vector<CellCase> cells;
        int totalRows;
    };
    // Each section adds a row to the summary and pushes the table down. No section gives 15 rows
    // with No. in row 10, one gives 16 with No. in row 11, two give 17 (row 12) and three give 18
    // (row 13). From three sections on, each line names its section. 0.0005 degree is 1.80" and
    // -0.001 degree is -3.60".
    const Case cases[] = {
        {"open traverse",
         {},
         false,
         {{6, 2, "Mean Latitude =   -"},
          {7, 2, "Sum observed distance = 1,234.568 m."},
          {9, 9, "Closing Ratio = 1 :   24,691"},
          {10, 1, "No."},
          {12, 1, "1"},
          {12, 2, "A"}},
         15},
        {"two sections",
         {0.0004, 0.0005},
         false,
         {{6, 2, "Error angle = 1.44 second."},
          {7, 2, "Error angle = 1.80 second."},
          {7, 9, "Correction angle = -1.80 second."},
          {8, 2, "Mean Latitude =   -"},
          {12, 1, "No."}},
         17},
        {"three sections",
         {0.0004, 0.0005, -0.001},
         false,
         {{6, 2, "Error angle  Section => 1 = 1.44 second."},
          {8, 2, "Error angle  Section => 3 = -3.60 second."},
          {8, 9, "Correction angle = 3.60 second."},
          {13, 1, "No."}},
         18},
        {"on the grid with a mean elevation",
         {0.0004},
         true,
         {{1, 1, "TRAVERSE COMPUTATION ON UTM"},
          {7, 2, "Mean Latitude = 13-30'00.0\""},
          {7, 9, "Mean Elevation =  12.50 m."}},
         16},
    };
    for (const Case &c : cases) {
        Records r = Synthetic();
        r.summary.ErrorAngles = c.errors;
        r.summary.CorrectionAngles.clear();
        for (double e : c.errors)
            r.summary.CorrectionAngles.push_back(-e);
        r.utm.OnUTM = c.meanOnGrid;
        // Both the settings and the summary carry the grid flags; here they are set together.
        r.summary.OnUTM = r.summary.UseMeanElevation = c.meanOnGrid;
        // 13.5 degrees prints as 13-30'00.0", and 12.5 m as 12.50 m.
        r.summary.MeanLatitude = 13.5;
        r.summary.MeanElevation = 12.5;
        Recorded rec = MakeRecorded();
        Load(*rec.x, r, r.lines);
        ASSERT_TRUE(rec.x->SendToExcel().Done) << c.name;
        EXPECT_EQ(rec.x->TotalRows, c.totalRows) << c.name;
        // Whatever the row count, the last report must be 100.
        EXPECT_EQ(rec.percents->back(), 100) << c.name;
        for (const CellCase &cell : c.cells)
            EXPECT_EQ(Value(*rec.connector->LastSheet(), cell.row, cell.column), cell.value)
                << c.name << ": cell (" << cell.row << ", " << cell.column << ")";
    }
}

// A station name or project text the program would take for a formula goes as a text literal;
// numbers, negative ones too, go as they are.
TEST(ExcelAutomation, TextsThatLookLikeFormulasStayTexts)
{
    Records r = Synthetic();
    r.lines[0] = "=HYPERLINK(\"x\")\t\t\t\t\t\t\t\t\t\t\t1000.00000000\t5000.00000000\t";
    r.lines[2] = "-B\t90.00000\t-1.44000\t89.99960\t\t\t\t\t\t\t\t1100.00100000\t5099.99900000\t";
    SetFixedText(r.project.Organization, u"@ORG");
    Recorded rec = MakeRecorded();
    Load(*rec.x, r, r.lines);
    ASSERT_TRUE(rec.x->SendToExcel().Done);
    const SheetModel &sheet = *rec.connector->LastSheet();
    // Texts starting with @, = or - get a leading apostrophe, while the correction -1.44000, which
    // reads as a number, is written without one.
    EXPECT_EQ(Value(sheet, 2, 1), "'@ORG");
    EXPECT_EQ(Value(sheet, 13, 2), "'=HYPERLINK(\"x\")");
    EXPECT_EQ(Value(sheet, 15, 2), "'-B");
    EXPECT_EQ(Value(sheet, 15, 4), "-1.44000");

    // The apostrophe is the program's text marker, not part of the value.
    const sheet::Worksheet ws = excel::ToWorksheet(sheet);
    // ToWorksheet counts rows and columns from 0: sheet cell (13, 2) is CellAt(12, 1), and (15, 4)
    // is CellAt(14, 3).
    EXPECT_EQ(ws.CellAt(12, 1).kind, sheet::CellKind::Text);
    EXPECT_EQ(ws.CellAt(12, 1).text, "=HYPERLINK(\"x\")");
    // The unmarked numeric text becomes a Number cell holding -1.44.
    EXPECT_EQ(ws.CellAt(14, 3).kind, sheet::CellKind::Number);
    EXPECT_EQ(ws.CellAt(14, 3).number, -1.44);
}

TEST(ExcelAutomation, FieldHelpers)
{
    struct Case {
        const char *line;
        const char *field, *rest;
    };
    // CutField returns the text before the first delimiter and leaves what follows it in line. A
    // line opening with the delimiter returns the delimiter itself, and a line with none returns
    // empty and keeps line whole.
    const Case cut[] = {
        {"ab\tcd", "ab", "cd"},
        {"\tcd", "\t", "cd"},
        {"abcd", "", "abcd"},
        {"", "", ""},
    };
    for (const Case &c : cut) {
        std::string_view line = c.line;
        EXPECT_EQ(TExcelAutomation::CutField('\t', line), c.field) << c.line;
        EXPECT_EQ(line, c.rest) << c.line;
    }
    // Everything through the first delimiter is dropped; with none the whole text stays, and a
    // trailing one leaves the empty text.
    EXPECT_EQ(TExcelAutomation::DropThroughLineFeed('\n', "12.5\n13.5"), "13.5");
    EXPECT_EQ(TExcelAutomation::DropThroughLineFeed('\n', "13.5"), "13.5");
    EXPECT_EQ(TExcelAutomation::DropThroughLineFeed('\n', "13.5\n"), "");
    // UTF-8 in, UTF-16 out, with combining marks and the degree sign kept.
    EXPECT_EQ(TExcelAutomation::ToOleString("ท่า°"), u"ท่า°");
}

} // namespace
