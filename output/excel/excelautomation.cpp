/*
 * Exports a traverse result to a spreadsheet program through the excel connector interfaces.
 * SendToExcel connects, adds a workbook and a sheet and defines the named styles. It then writes
 * the title, the project texts, the summary, the two-row table header and one row per result line,
 * applies the column styles and shows the application. The Write steps share one row counter: each
 * takes it by reference, leaves it at the first row after what it wrote, and reports Progress
 * against TotalRows. CreateStyles must run before any StyleRange, because ranges refer to the
 * styles by name, and every failure becomes a message in TExcelResult.
 */
#include "output/excel/excelautomation.h"

#include "base/fields.h"
#include "engine/GetTokens.h"
#include "engine/blockfile.h"
#include "engine/computation.h"
#include "engine/surveyutils.h"

#include <cmath>
#include <new>
#include <utility>

namespace {

// Separates the fields of a result line.
constexpr char Tab = '\t';
// Separates the stacked parts of a column title for WriteTableHeader.
constexpr char CR = '\r';
// DropThroughLineFeed keeps only what follows the first LF of a field.
constexpr char LF = '\n';

// The program reads a cell's text as typed input: a text starting with "=", "+", "-" or "@"
// that is not a number would be taken as a formula. Such a text goes with the program's
// text-literal prefix, an apostrophe (not shown, not part of the value), so a station name
// or a project text is never evaluated.
std::u16string AsTypedInput(const std::u16string &value)
{
    if (value.empty())
        return value;
    const char16_t first = value.front();
    if (first != u'=' && first != u'+' && first != u'-' && first != u'@')
        return value;
    double number = 0;
    // Example: "-12.5" parses and is written as it is, so it stays a number. "-A1" or "=SUM" do
    // not parse and are written as "'-A1" and "'=SUM".
    if (TryParseDouble(Utf16ToUtf8(value), number))
        return value;
    return u"'" + value;
}

// The angle of a result field (decimal degrees) as degree-minute-second text.
std::u16string AngleText(std::string_view field)
{
    double degrees = 0;
    // A field that does not parse throws ENumberFormatError, which SendToExcel turns into a
    // message naming the field.
    if (!TryParseDouble(field, degrees))
        throw ENumberFormatError(std::string(field));
    return DegToDMSWideStr(2, degrees);
}

// One line of the column-style table: columns first..last get the style and, when given, the width.
// A column whose header word is longer than the standard width holds ("Observed", "Distance")
// is widened to fit it, as wide as the angle columns under words of that length.
struct ColumnStyle {
    // Both are 1-based and inclusive.
    int first, last;
    const char16_t *style;
    double width; // characters; 0 = unchanged
};
// The entries cover columns 1 to 14 with no gap or overlap. These are the fourteen columns
// WriteTableHeader lays out from FColumnTitles.
constexpr ColumnStyle ColumnStyles[] = {
    {1, 1, u"TableColStation", 6},   {2, 2, u"TableColStation", 10},        {3, 3, u"TableColDecimal6", 11},
    {4, 4, u"TableColDecimal2", 0},  {5, 6, u"TableColDecimal6", 11},       {7, 8, u"TableColDecimal3", 11},
    {9, 12, u"TableColDecimal3", 0}, {13, 14, u"TableColNEDecimal3", 12.2},
};

// The nine named styles.
struct StyleDef {
    const char16_t *name;
    const char16_t *font;
    double size;
    bool bold;
    // An excel::xl alignment constant; every style is also centred vertically.
    int horizontal;
    const char16_t *numberFormat; // nullptr = none
    bool sideRules;               // left and right medium, bottom thin
};
// CreateStyles adds these to the workbook in this order, before any range refers to one by name.
constexpr StyleDef Styles[] = {
    {u"TableHeader", u"Cordia New", 14, true, excel::xl::Center, nullptr, false},
    {u"ProjectHeader", u"Cordia New", 20, true, excel::xl::CenterAcrossSelection, nullptr, false},
    {u"ProjectInformation", u"Cordia New", 18, true, excel::xl::Left, nullptr, false},
    {u"TraverseSummary", u"Arial", 10, true, excel::xl::Left, nullptr, false},
    {u"TableColDecimal3", u"Tahoma", 10, false, excel::xl::Right, u"#0.000", true},
    {u"TableColNEDecimal3", u"Tahoma", 10, false, excel::xl::Right, u"#,###,##0.000", true},
    {u"TableColDecimal6", u"Tahoma", 10, false, excel::xl::Right, u"#0.000000", true},
    {u"TableColDecimal2", u"Tahoma", 10, false, excel::xl::Right, u"#0.00", true},
    {u"TableColStation", u"Cordia New", 14, false, excel::xl::Center, nullptr, true},
};

// The message for an export that ended early.
std::string FailureMessage(const std::string &reason)
{
    // Every failure reported by SendToExcel begins with this sentence.
    return "The traverse result could not be sent to the spreadsheet program. Details: " + reason;
}

} // namespace

// Uses the platform's connector from MakeDefaultConnector: COM on Windows, the xlsx file connector
// elsewhere.
TExcelAutomation::TExcelAutomation() : TExcelAutomation(excel::MakeDefaultConnector()) {}

// CR marks where a title's parts stack in the header. WriteTableHeader gives three-part titles two
// columns, so these twelve titles fill fourteen columns.
TExcelAutomation::TExcelAutomation(std::unique_ptr<excel::Connector> connector)
    : FConnector(std::move(connector)), FColumnTitles{"No.",
                                                      "Station",
                                                      std::string("Observed") + CR + "Angle",
                                                      std::string("Corr.") + CR + "(sec)",
                                                      std::string("Adjusted") + CR + "Angle",
                                                      std::string("Adjusted") + CR + "Azimuth",
                                                      std::string("Observed") + CR + "Distance",
                                                      std::string("Grid") + CR + "Distance",
                                                      "Lat.",
                                                      "Dep.",
                                                      std::string("Correction") + CR + "Lat." + CR + "Dep.",
                                                      std::string("Adjusted Coordinate") + CR + "Northing" + CR +
                                                          "Easting"}
{
}

TExcelAutomation::~TExcelAutomation() = default;

TExcelResult TExcelAutomation::SendToExcel()
{
    TExcelResult result;
    try {
        // Reset so that a repeated export starts again at row 1.
        Row = 1;
        Percent = 0;
        ExcelReady = ConnectExcel();
        if (!ExcelReady) {
            result.Message = FailureMessage("the spreadsheet program answered with no application object.");
            // On this return ExcelApp is null and ConnectExcel already released the other
            // references, so skipping Release leaves nothing held.
            return result;
        }
        Workbook = ExcelApp->AddWorkbook();
        Sheet = ExcelApp->AddSheet();
        ExcelApp->SetCaption(ToOleString("Microsoft Excel - " + std::string(TraverseProductName) + "-" + FileName));
        // Must be set before the first Progress call divides by it.
        TotalRows = TotalRowCount();
        CreateStyles();
        static const std::vector<std::string> NoLines;
        // A null OutputLines exports an empty body through a static empty vector.
        const std::vector<std::string> &lines = OutputLines != nullptr ? *OutputLines : NoLines;
        std::int32_t firstDataRow = 0;
        WriteTitle(Row);
        WriteProjectInfo(Row);
        WriteSummary(Row);
        WriteTableHeader(Row, FColumnTitles);
        WriteResultRows(firstDataRow, Row, lines);
        ApplyColumnStyles(firstDataRow, Row);
        ExcelApp->SetVisible(true);
        result.Done = true;
    } catch (const excel::AutomationError &e) {
        result.Message = FailureMessage(e.what());
    } catch (const ENumberFormatError &e) {
        result.Message = FailureMessage("the result field \"" + e.Text() + "\" is not a number.");
    } catch (const std::bad_alloc &) {
        result.Message = FailureMessage("out of memory.");
    } catch (const std::exception &e) {
        result.Message = FailureMessage(e.what());
    } catch (...) {
        result.Message = FailureMessage("an unknown error occurred.");
    }
    // Runs after success and failure alike; Done stays false unless every step finished.
    Release();
    return result;
}

// Sheet, workbook and application are let go in that order; the program keeps the workbook.
void TExcelAutomation::Release()
{
    Sheet.reset();
    Workbook.reset();
    ExcelApp.reset();
}

bool TExcelAutomation::ConnectExcel()
{
    // A previous connection's objects are dropped before a new one is made. A missing connector
    // throws, while a null application is reported through the return value.
    Release();
    if (!FConnector)
        throw excel::AutomationError("no way to reach a spreadsheet program is set up.");
    ExcelApp = FConnector->Connect(ToOleString(FileName));
    return ExcelApp != nullptr;
}

std::int32_t TExcelAutomation::TotalRowCount() const
{
    const auto n = static_cast<std::int32_t>(Summary.ErrorAngles.size());
    const auto l = static_cast<std::int32_t>(OutputLines != nullptr ? OutputLines->size() : 0);
    // Title 2 rows, project texts 3, summary n + 4, header 2 and the l data rows end at row 12 + n
    // + l. That is the last value passed to Progress, so Percent reaches exactly 100; e.g. n = 2
    // and l = 10 give 24.
    return n + l + 12;
}

void TExcelAutomation::CreateStyles()
{
    for (const StyleDef &def : Styles) {
        std::unique_ptr<excel::StyleRef> style = Workbook->AddStyle(def.name);
        // Bold is set only when wanted, leaving the style's default otherwise; each style
        // reference is released at the end of its iteration.
        if (def.bold)
            style->SetFontBold(true);
        style->SetFontSize(def.size);
        style->SetFontName(def.font);
        style->SetHorizontalAlignment(def.horizontal);
        style->SetVerticalAlignment(excel::xl::Center);
        if (def.numberFormat != nullptr)
            style->SetNumberFormat(def.numberFormat);
        if (def.sideRules) {
            style->SetBorderLineStyle(excel::xl::Left, excel::xl::Continuous);
            style->SetBorderWeight(excel::xl::Left, excel::xl::Medium);
            style->SetBorderLineStyle(excel::xl::Right, excel::xl::Continuous);
            style->SetBorderWeight(excel::xl::Right, excel::xl::Medium);
            style->SetBorderLineStyle(excel::xl::Bottom, excel::xl::Continuous);
            style->SetBorderWeight(excel::xl::Bottom, excel::xl::Thin);
        }
    }
}

void TExcelAutomation::Progress(std::int32_t nextRow)
{
    // Truncates rather than rounds: nextRow 3 of TotalRows 24 gives 12.5, reported as 12.
    // TotalRows is at least 12, so the division never meets zero.
    Percent = static_cast<std::int32_t>(std::trunc(static_cast<double>(nextRow) / TotalRows * 100.0));
    if (OnProgress)
        OnProgress(*this, Percent);
}

void TExcelAutomation::WriteCell(std::int32_t row, std::int32_t column, const std::u16string &value)
{
    // Every text cell goes through AsTypedInput, so no written text is taken for a formula.
    Sheet->SetCellItem(row, column, AsTypedInput(value));
}

std::unique_ptr<excel::RangeRef> TExcelAutomation::CellRange(std::int32_t row1, std::int32_t column1, std::int32_t row2,
                                                             std::int32_t column2)
{
    // The two corner cells are released once Range has combined them; both corners are inclusive.
    const std::unique_ptr<excel::RangeRef> first = Sheet->Cells(row1, column1);
    const std::unique_ptr<excel::RangeRef> last = Sheet->Cells(row2, column2);
    return Sheet->Range(*first, *last);
}

void TExcelAutomation::StyleRange(std::int32_t row1, std::int32_t column1, std::int32_t row2, std::int32_t column2,
                                  const char16_t *style)
{
    CellRange(row1, column1, row2, column2)->SetStyle(style);
}

// A medium frame around the range and a white solid interior.
void TExcelAutomation::FrameRange(excel::RangeRef &range)
{
    for (int edge : {excel::xl::EdgeRight, excel::xl::EdgeBottom, excel::xl::EdgeTop, excel::xl::EdgeLeft}) {
        range.SetBorderLineStyle(edge, excel::xl::Continuous);
        range.SetBorderWeight(edge, excel::xl::Medium);
    }
    range.SetInteriorColorIndex(excel::xl::ColorIndexWhite);
    range.SetInteriorPattern(excel::xl::Solid);
    range.SetInteriorPatternColorIndex(excel::xl::Automatic);
}

// Rows 1 and 2: the title and the organisation, centred across the table, framed together.
void TExcelAutomation::WriteTitle(std::int32_t &row)
{
    // Sets the row absolutely, so this must be the first writing step; " ON UTM" is added when
    // UTMSettings.OnUTM is set.
    row = 1;
    WriteCell(1, 1, std::string("TRAVERSE COMPUTATION") + (UTMSettings.OnUTM ? " ON UTM" : ""));
    StyleRange(1, 1, 1, ColumnCount, u"ProjectHeader");
    row = 2;
    Progress(row);
    WriteCell(2, 1, FixedText(ProjectInfo.Organization));
    StyleRange(2, 1, 2, ColumnCount, u"ProjectHeader");
    // The frame is drawn after both rows, so it encloses them together.
    FrameRange(*CellRange(1, 1, 2, ColumnCount));
    row = 3;
    Progress(row);
}

// Rows 3 to 5: the project texts in two halves, framed together.
void TExcelAutomation::WriteProjectInfo(std::int32_t &row)
{
    const std::pair<std::u16string, std::u16string> texts[] = {
        {u"PROJECT : " + FixedText(ProjectInfo.ProjectName), u"LOCATION : " + FixedText(ProjectInfo.Location)},
        {u"LOOP NO. : " + FixedText(ProjectInfo.LoopNo), u"OBSERVED DATE : " + FixedText(ProjectInfo.SurveyedDate)},
        {u"FROM STATION : " + FixedText(ProjectInfo.FromStation), u"TO STATION : " + FixedText(ProjectInfo.ToStation)},
    };
    const std::int32_t first = row;
    // Each pair fills one row: the left text goes in column 2 and the right in HalfColumns + 2,
    // one column in from each half's start.
    for (const auto &[left, right] : texts) {
        WriteCell(row, 2, left);
        WriteCell(row, HalfColumns + 2, right);
        StyleRange(row, 1, row, HalfColumns, u"ProjectInformation");
        StyleRange(row, HalfColumns + 1, row, ColumnCount, u"ProjectInformation");
        // The frame is drawn once, on the third row, around all three rows.
        if (row == first + 2) // the last of the three rows
            FrameRange(*CellRange(first, 1, row, ColumnCount));
        ++row;
        Progress(row);
    }
}

// Rows 6 to 9 + N: one row per section, the mean, the sums, the errors and the closure.
void TExcelAutomation::WriteSummary(std::int32_t &row)
{
    const std::int32_t first = row;
    const std::size_t n = Summary.ErrorAngles.size();
    // Each section needs a correction angle; a shorter list is an error, not a blank.
    if (Summary.CorrectionAngles.size() < n)
        throw excel::AutomationError("the summary holds fewer correction angles than sections.");
    const int right = HalfColumns + 2;
    for (std::size_t i = 0; i < n; ++i) {
        // With three or more sections each row is numbered; e.g. the second reads "Error angle
        // Section => 2 = ...". With fewer, the separator is just " = ".
        const std::string separator = n >= 3 ? "  Section => " + std::to_string(i + 1) + " = " : " = ";
        WriteCell(row, 2,
                  "Error angle" + separator + FormatFixedWidth(Summary.ErrorAngles[i] * 3600, 4, 2) + " second.");
        WriteCell(row, right,
                  "Correction angle = " + FormatFixedWidth(Summary.CorrectionAngles[i] * 3600, 4, 2) + " second.");
        ++row;
        Progress(row);
    }
    // Mean values are shown only when both flags are set; otherwise dashes fill both halves.
    if (Summary.UseMeanElevation && Summary.OnUTM) {
        WriteCell(row, 2, u"Mean Latitude = " + DegToDMSStr(0, Summary.MeanLatitude));
        WriteCell(row, right, "Mean Elevation =  " + FormatFixedWidth(Summary.MeanElevation, 4, 2) + " m.");
    } else {
        WriteCell(row, 2, "Mean Latitude =   -");
        WriteCell(row, right, "Mean Elevation =    -");
    }
    // The mean row has no Progress call of its own; the next call already reports the row after
    // the sums.
    ++row;
    WriteCell(row, 2, "Sum observed distance = " + FormatThousandsWidth(Summary.SumObservedDistance, 7, 3) + " m.");
    WriteCell(row, right, "Sum Grid distance =  " + FormatThousandsWidth(Summary.SumGridDistance, 7, 3) + " m.");
    ++row;
    Progress(row);
    WriteCell(row, 2, "Error in Northing = " + FormatFixedWidth(Summary.ErrorNorthing, 7, 3) + " m.");
    WriteCell(row, right, "Error in Easting =  " + FormatFixedWidth(Summary.ErrorEasting, 7, 3) + " m.");
    ++row;
    Progress(row);
    WriteCell(row, 2, "Linear Closure = " + FormatFixedWidth(Summary.LinearClosure, 7, 3) + " m.");
    WriteCell(row, right, "Closing Ratio = 1 :  " + FormatThousandsWidth(Summary.ClosingRatio, 7, 0));
    // Style and frame run from the first section row through the closure row.
    StyleRange(first, 1, row, ColumnCount, u"TraverseSummary");
    FrameRange(*CellRange(first, 1, row, ColumnCount));
    ++row;
    Progress(row);
}

// Two header rows: a one-part title spans both rows, a two-part title stacks, a three-part
// title spans two columns over its second and third parts.
void TExcelAutomation::WriteTableHeader(std::int32_t &row, const std::vector<std::string> &titles)
{
    // The next free column: one-part and two-part titles advance it by 1, three-part titles by 2.
    std::int32_t c = 1;
    for (const std::string &title : titles) {
        TGetTokens tokens;
        tokens.Source = title;
        tokens.Delimiters = std::string(1, CR);
        const std::vector<std::string> &parts = tokens.Tokenize();
        // Examples: "No." is one part and is merged down both rows; "Observed" CR "Angle" stacks
        // in one column; "Correction" CR "Lat." CR "Dep." puts "Correction" across two columns
        // over "Lat." and "Dep.".
        switch (parts.size()) {
        case 1:
        case 2: {
            WriteCell(row, c, parts[0]);
            if (parts.size() == 2)
                WriteCell(row + 1, c, parts[1]);
            const auto range = CellRange(row, c, row + 1, c);
            if (parts.size() == 1)
                range->Merge();
            range->SetStyle(u"TableHeader");
            FrameRange(*range);
            c += 1;
            break;
        }
        case 3: {
            WriteCell(row, c, parts[0]);
            WriteCell(row + 1, c, parts[1]);
            WriteCell(row + 1, c + 1, parts[2]);
            const auto top = CellRange(row, c, row, c + 1);
            top->Merge();
            top->SetStyle(u"TableHeader");
            FrameRange(*top);
            for (std::int32_t col : {c, c + 1}) {
                const auto cell = CellRange(row + 1, col, row + 1, col);
                cell->SetStyle(u"TableHeader");
                FrameRange(*cell);
            }
            c += 2;
            break;
        }
        // A title with any other number of parts writes nothing and takes no column.
        default: break;
        }
    }
    row += 2;
    Progress(row);
}

// One row per result line: field k in column k + 2, the station number in column 1 of every
// station line (the even lines), the angles as degree-minute-second texts.
void TExcelAutomation::WriteResultRows(std::int32_t &firstDataRow, std::int32_t &row,
                                       const std::vector<std::string> &lines)
{
    // Recorded so that ApplyColumnStyles knows where the body starts.
    firstDataRow = row;
    std::int32_t r = row;
    int station = 1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::int32_t c = 1;
        if (i % 2 == 0)
            WriteCell(r, 1, std::to_string(station++));
        std::string_view rest = lines[i];
        std::string field;
        do {
            field = CutField(Tab, rest);
            if (!field.empty()) {
                // A field that is a lone tab writes an empty cell but still takes its column.
                if (field.size() == 1 && field[0] == Tab) {
                    WriteCell(r, c + 1, u"");
                } else {
                    const std::string text = DropThroughLineFeed(LF, field);
                    // c = 2, 4 and 5 write columns 3, 5 and 6, under the observed angle, adjusted
                    // angle and adjusted azimuth headers, as degree-minute-second text.
                    WriteCell(r, c + 1, c == 2 || c == 4 || c == 5 ? AngleText(text) : ToOleString(text));
                }
                ++c;
            }
        } while (!field.empty() && c <= ColumnCount);
        // Whatever remains of the line, unless it is a lone tab, is trimmed of bytes below 33
        // (controls and the space) at both ends and written in the next column.
        if (!(rest.size() == 1 && rest[0] == Tab)) {
            std::size_t b = 0, e = rest.size();
            while (b < e && static_cast<unsigned char>(rest[b]) < 33)
                ++b;
            while (e > b && static_cast<unsigned char>(rest[e - 1]) < 33)
                --e;
            WriteCell(r, c + 1, rest.substr(b, e - b));
        }
        ++r;
        Progress(r);
    }
    // Leaves the counter at the first row after the body, which ApplyColumnStyles takes as its
    // exclusive end.
    row = r;
}

// Column styles and widths of the body (rows firstDataRow to row - 1), then a medium rule
// under the table.
void TExcelAutomation::ApplyColumnStyles(std::int32_t firstDataRow, std::int32_t row)
{
    for (const ColumnStyle &cs : ColumnStyles) {
        // Each range spans the body rows from firstDataRow to row - 1 in the entry's columns.
        const auto range = CellRange(firstDataRow, cs.first, row - 1, cs.last);
        range->SetStyle(cs.style);
        if (cs.width > 0)
            range->SetColumnWidth(cs.width);
    }
    // A medium rule under the last body row across all columns closes the table.
    const auto last = CellRange(row - 1, 1, row - 1, ColumnCount);
    last->SetBorderLineStyle(excel::xl::EdgeBottom, excel::xl::Continuous);
    last->SetBorderWeight(excel::xl::EdgeBottom, excel::xl::Medium);
}

std::string TExcelAutomation::CutField(char delimiter, std::string_view &line)
{
    // Forwards to the free CutField with the arguments swapped; that call shortens line past the
    // field, and the field comes back as an owned string.
    return std::string(::CutField(line, delimiter));
}

std::string TExcelAutomation::DropThroughLineFeed(char ch, std::string_view text)
{
    // Example: "a\nb" gives "b"; text without ch is returned whole.
    const std::size_t p = text.find(ch);
    return std::string(p == std::string_view::npos ? text : text.substr(p + 1));
}

// Converts UTF-8 to UTF-16.
std::u16string TExcelAutomation::ToOleString(std::string_view text) { return Utf8ToUtf16(text); }

std::vector<std::string> SimpleLayoutLines(TComputation &computation)
{
    // Asks the computation for its result lines in the Simple layout.
    return computation.ResultLinesIn(TResultLayout::Simple);
}

TExcelProgressGuard::TExcelProgressGuard(std::function<void(bool visible)> setVisible)
    : FSetVisible(std::move(setVisible))
{
    // The display is shown at construction only when a callback was given.
    if (FSetVisible)
        FSetVisible(true);
}

TExcelProgressGuard::~TExcelProgressGuard()
{
    if (!FSetVisible)
        return;
    // Hiding swallows any exception, because a destructor that throws while another exception
    // unwinds would end the program.
    try {
        FSetVisible(false);
    } catch (...) {
        // Hiding a progress display has nothing to report.
    }
}
