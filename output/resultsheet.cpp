/*
 * Turns a computed traverse into a formatted worksheet. LayOut brackets the rebuild with
 * BeginLayout and EndLayout and runs the steps in a fixed order. The layout is stored first
 * because LastColumn depends on it, and SetSummaryResult sets the section count N that places
 * every block. FillResultRows writes each tab-separated result line from sheet row N + 12 and sets
 * the print layout. WriteReportHeader then sizes rows and columns and writes the title, project,
 * section and summary blocks (rows 1 to N + 9) and the table-header rows N + 10 and N + 11.
 * ClearSheet, SetSummaryResult, FillResultRows and WriteReportHeader each end with SheetChanged.
 */
#include "output/resultsheet.h"

#include "base/fields.h"

#include "engine/surveyutils.h"
#include "sheet/headercell.h"

#include <algorithm>
#include <cmath>
#include <span>

using sheet::BorderStyle;
using sheet::Color;
using sheet::HorAlign;
using sheet::VertAlign;

namespace {

constexpr Color Purple = Color::Rgb(128, 0, 128);
constexpr Color Teal = Color::Rgb(0, 128, 128);
constexpr Color Maroon = Color::Rgb(128, 0, 0);
constexpr Color Blue = Color::Rgb(0, 0, 255);
constexpr Color Navy = Color::Rgb(0, 0, 128);
constexpr Color HeaderGreen = Color::Rgb(35, 86, 55);
constexpr Color RowGreen = Color::Rgb(218, 239, 226);

const BorderStyle ThinBlack{sheet::LineStyle::Thin, sheet::Black};

constexpr const char *BodyFontName = "Tahoma";

// Width of the spacer column C + 1 in pixels.
constexpr double SpacerWidth = 2;

// A text at least width characters long, blanks in front (the width of a printf item).
std::string PadLeft(std::string text, int width)
{
    // Only pads, never cuts: PadLeft("1.5", 5) is "  1.5" and PadLeft("12.50", 3) stays "12.50".
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width - static_cast<int>(text.size())), ' ');
    return text;
}

// "%w.pf"
std::string Fixed(double value, int width, int decimals) { return PadLeft(FormatFixed(value, decimals), width); }
// "%w.pn": as "%w.pf" with thousands separators.
std::string Grouped(double value, int width, int decimals)
{
    return PadLeft(FormatFixedThousands(value, decimals), width);
}

// A fixed-size UTF-16 field: its text up to the first zero unit, or the whole array.
template <std::size_t Size> std::string FieldText(const char16_t (&field)[Size])
{
    std::size_t n = 0;
    while (n < Size && field[n] != u'\0')
        ++n;
    return Utf16ToUtf8(std::u16string_view(field, n));
}

std::string AngleText(double degrees) { return Utf16ToUtf8(DegToDMSStr(2, degrees)); }

// Exact halves go to the even neighbour: 2.5 gives 2 * round(1.25) = 2, 3.5 gives 2 * round(1.75)
// = 4, and -2.5 gives -2; every other value is std::round's.
double RoundHalfEven(double x)
{
    const double r = std::round(x); // halves away from zero
    if (std::fabs(x - std::trunc(x)) == 0.5)
        return 2.0 * std::round(x / 2.0);
    return r;
}

// How field k of a result line is written.
enum class FieldKind { Text, Angle, Number, Skip };
// format is only filled for Number fields, where it is the column's number format string that the
// cell takes.
struct FieldType {
    FieldKind kind;
    std::string_view format;
};

// Maps field index k to its column in the layout. Past the last column, the full layout skips the
// field and the simple one reuses the last column's kind and format, so extra fields of a simple
// line are written like its last field.
FieldType BodyFieldType(int k, TResultLayout layout)
{
    const std::span<const TResultColumn> columns = ResultLayoutOf(layout).Columns;
    // A field past the layout's last (a line that is not the computation's): the simple layout
    // writes it as its last column, the full layout leaves it out.
    if (k >= static_cast<int>(columns.size()) && layout == TResultLayout::Full)
        return {FieldKind::Skip, ""};
    // The min only clamps k for the simple layout; in the full layout k is already in range here.
    const TResultColumn &column = columns[std::min<std::size_t>(static_cast<std::size_t>(k), columns.size() - 1)];
    switch (column.Kind) {
    case TResultFieldKind::Text: return {FieldKind::Text, ""};
    case TResultFieldKind::Angle: return {FieldKind::Angle, ""};
    case TResultFieldKind::Number: break;
    }
    return {FieldKind::Number, column.NumberFormat};
}

// Parses one field as a double; a field that does not parse throws ENumberFormatError with the
// field's text, which ends the body fill at that line.
double ReadNumber(std::string_view field)
{
    double value = 0;
    if (!TryParseDouble(field, value))
        throw ENumberFormatError(std::string(field));
    return value;
}

// Puts the thin black frame into the format itself, so a body cell gets its borders with the one
// SetFormat call WriteBodyLine makes for it.
void SetAllBorders(sheet::CellFormat &f)
{
    f.borders = sheet::AllBorders;
    for (BorderStyle &b : f.borderStyles)
        b = ThinBlack;
}

} // namespace

// A scale that is NaN, infinite, zero or negative becomes 1, which keeps LayoutSize from dividing
// by zero.
TResultSheetLayout::TResultSheetLayout(sheet::Worksheet &sheet, double scale)
    : Scale(std::isfinite(scale) && scale > 0 ? scale : 1.0), FTarget(&sheet)
{
    SetGridFont();
}

// The sheet's default font is the grid's own: cells formatted before or after it is set
// come out the same on every rebuild.
void TResultSheetLayout::SetGridFont()
{
    // Starts from the current default font, so only the name and size change and its other
    // attributes stay.
    sheet::Font gridFont = FTarget->DefaultFormat().font;
    gridFont.name = "Tahoma";
    gridFont.size = 10;
    FTarget->SetDefaultFont(gridFont);
}

// Scale 1.5, 25 px: 37.5 rounds to even 38 and is stored as 38 / 1.5 = 25.33, which the grid
// scales back to exactly 38 screen pixels. Scale 1.25: 31.25 rounds to 31 and is stored as 24.8.
double TResultSheetLayout::LayoutSize(double pixels) const { return RoundHalfEven(Scale * pixels) / Scale; }

int TResultSheetLayout::LastColumnOf(TResultLayout layout)
{
    // The station numbers, then one column per field.
    return 1 + static_cast<int>(ResultLayoutOf(layout).Columns.size());
}

void TResultSheetLayout::LayOut(TResultLayout layout, const TUTMSettings &settings, const TProjectInfo &project,
                                const TSummaryResult &summary, const std::vector<std::string> &lines)
{
    // Calls BeginLayout on entry and EndLayout from its destructor, so EndLayout also runs when
    // FillResultRows throws. WriteReportHeader is then skipped, and the sheet holds the body rows
    // written before the bad line.
    struct Bracket {
        TResultSheetLayout &sheet;
        explicit Bracket(TResultSheetLayout &s) : sheet(s) { sheet.BeginLayout(); }
        ~Bracket() { sheet.EndLayout(); }
    } bracket(*this);
    // The layout goes first: SetSummaryResult sizes the sheet from LastColumn, which reads it.
    SetOutputMode(layout);
    ClearSheet();
    SetUTMSettings(settings);
    SetProjectInfo(project);
    SetSummaryResult(summary);
    FillResultRows(lines);
    WriteReportHeader();
}

void TResultSheetLayout::ClearSheet()
{
    if (FTarget)
        FTarget->Clear();
    SheetChanged();
}

void TResultSheetLayout::SetUTMSettings(TUTMSettings settings) { UTMSettings = settings; }

void TResultSheetLayout::SetProjectInfo(const TProjectInfo &info) { ProjectInfo = info; }

void TResultSheetLayout::SetSummaryResult(const TSummaryResult &summary)
{
    Summary = summary;
    // N counts the error angles; CorrectionAngles may be shorter, and WriteReportHeader writes 0
    // for a missing correction.
    SectionCount = static_cast<std::int32_t>(Summary.ErrorAngles.size());
    // Rows up to N + LineCount + 11 are in use (the body ends at N + 11 + L).
    const int rows = SectionCount + std::max(Summary.LineCount, 0) + 11;
    FTarget->Resize(rows, std::max(FTarget->ColCount(), LastColumn() + 1));
    SheetChanged();
}

void TResultSheetLayout::CutField(std::string_view &field, char delimiter, std::string_view &line)
{
    field = ::CutField(line, delimiter);
}

void TResultSheetLayout::FillResultRows(const std::vector<std::string> &lines)
{
    // Kept as a pointer, because SetupPageLayout and WriteReportHeader size the print range and
    // the body row heights from it.
    OutputLines = &lines;
    const int n = SectionCount;
    const int c = LastColumn();
    // r is the 1-based first table-header row R = N + 10. Body line j lands on sheet row R + 2 +
    // j, so the last of count lines is row N + 11 + count, the row count the resize ensures.
    const int r = n + 10;
    const int count = static_cast<int>(lines.size());
    // Size the sheet once rather than growing it line by line.
    if (FTarget->RowCount() < n + 11 + count || FTarget->ColCount() < c + 1)
        FTarget->Resize(std::max(FTarget->RowCount(), n + 11 + count), std::max(FTarget->ColCount(), c + 1));

    for (int j = 0; j < count; ++j)
        WriteBodyLine(r + 2 + j, j, lines[static_cast<std::size_t>(j)]);

    // Frame the header row above the body (the body rows got their frames with their formats).
    for (int col = 1; col <= c; ++col) {
        // Model row r is sheet row R + 1, the sub-title row directly above the body; its cells get
        // all four sides in thin black.
        FTarget->SetBorders(r, col - 1, sheet::AllBorders);
        for (sheet::Side side : {sheet::Side::North, sheet::Side::West, sheet::Side::East, sheet::Side::South})
            FTarget->SetBorderStyle(r, col - 1, side, ThinBlack);
    }
    // Needs OutputLines, set above, for the print range.
    SetupPageLayout();
    SheetChanged();
}

// Result line j into sheet row `row`: field k goes to column k + 2; station lines (even j)
// get their number in column 1. Each cell's format is composed first and set once.
void TResultSheetLayout::WriteBodyLine(int row, int j, std::string_view line)
{
    const int c = LastColumn();
    const int limit = GridColCount();
    // Even lines are stations: green rows with a number in column 1. Odd lines are white. The
    // station number is j / 2 + 1, so j = 0, 2, 4 give 1, 2, 3.
    const bool stationLine = j % 2 == 0;
    const int r0 = row - 1; // model row

    // Formats of columns 1 .. the last one a field can reach; only the columns of the table
    // and those a field touches are set.
    const int lastCol = std::max(c, limit + 1);
    // A field reaches column k + 2 only while k < limit, so columns go up to limit + 1; the
    // vector, indexed by the 1-based column, covers both that and C.
    std::vector<sheet::CellFormat> formats(static_cast<std::size_t>(lastCol) + 1);
    std::vector<bool> touched(formats.size(), false);
    // Every table column gets this row's background and frame even when the line has fewer fields;
    // the cell's own format is the start, so its other attributes stay.
    for (int col = 1; col <= c; ++col) {
        sheet::CellFormat &f = formats[static_cast<std::size_t>(col)];
        f = FTarget->FormatAt(r0, col - 1);
        f.background = stationLine ? RowGreen : sheet::White;
        SetAllBorders(f);
        touched[static_cast<std::size_t>(col)] = true;
    }

    std::string_view rest = line;
    int k = 0;
    for (;;) {
        std::string_view field;
        CutField(field, '\t', rest);
        const int col = k + 2;
        sheet::CellFormat &f = formats[static_cast<std::size_t>(col)];
        // A column beyond the table starts from its cell's current format, read once.
        if (!touched[static_cast<std::size_t>(col)]) {
            f = FTarget->FormatAt(r0, col - 1);
            touched[static_cast<std::size_t>(col)] = true;
        }
        if (!field.empty()) {
            const FieldType type = BodyFieldType(k, FLayout);
            // An empty field between two tabs comes back as the tab itself and writes an empty
            // text.
            if (field == "\t") {
                FTarget->WriteText(r0, col - 1, std::string());
            } else {
                switch (type.kind) {
                case FieldKind::Text:
                    FTarget->WriteText(r0, col - 1, std::string(field));
                    f.numberFormat.clear();
                    f.horAlign = HorAlign::Center;
                    break;
                // The field holds the angle as a number; the cell gets the text AngleText makes
                // from it, not a number.
                case FieldKind::Angle: FTarget->WriteText(r0, col - 1, AngleText(ReadNumber(field))); break;
                case FieldKind::Number:
                    FTarget->WriteNumber(r0, col - 1, ReadNumber(field));
                    f.numberFormat = type.format;
                    break;
                case FieldKind::Skip: break;
                }
            }
        }
        // Set after the switch, so only the first field (column 2) keeps the centring given to
        // text; every later field is right-aligned.
        if (k >= 1)
            f.horAlign = HorAlign::Right;
        f.font.name = BodyFontName;
        f.font.size = 9;
        f.font.bold = false;
        f.font.color = sheet::Black;
        f.vertAlign = VertAlign::Center;

        if (k == 0 && stationLine) {
            // Written at the first field only, so a station line gets its number once; its format
            // goes into formats[1], which the closing loop writes.
            FTarget->WriteNumber(r0, 0, j / 2 + 1);
            sheet::CellFormat &first = formats[1];
            first.numberFormat = "0";
            first.font.name = BodyFontName;
            first.font.size = 9;
            first.horAlign = HorAlign::Center;
            first.vertAlign = VertAlign::Center;
        }
        // k moves on only when a field was cut and text is left. The loop stops at the first empty
        // cut or when k reaches the grid's column count, so fields past the grid are dropped.
        if (!field.empty() && !rest.empty())
            ++k;
        if (field.empty() || k >= limit)
            break;
    }

    // Each touched column gets its composed format in one call; untouched columns keep theirs.
    for (std::size_t col = 1; col < formats.size(); ++col)
        if (touched[col])
            FTarget->SetFormat(r0, static_cast<int>(col) - 1, formats[col]);
}

void TResultSheetLayout::WriteReportHeader()
{
    const int n = SectionCount;
    const int c = LastColumn();
    const int r = n + 10;
    // Is 0 when FillResultRows has not run, so no body row heights are set.
    const int lineCount = OutputLines ? static_cast<int>(OutputLines->size()) : 0;
    const std::span<const TResultColumn> columns = ResultLayoutOf(FLayout).Columns;
    sheet::Worksheet &ws = *FTarget;

    // Sizes: the station numbers, the fields, the spacer.
    ws.SetColWidth(0, LayoutSize(StationNumberWidth));
    for (std::size_t k = 0; k < columns.size(); ++k)
        ws.SetColWidth(static_cast<int>(k) + 1, LayoutSize(columns[k].Width));
    // Model column c is sheet column C + 1, the spacer.
    ws.SetColWidth(c, LayoutSize(SpacerWidth));
    ws.SetDefaultRowHeight(LayoutSize(25));
    // Takes 1-based sheet rows. Rows 1 and 2 get 35 px, row 3 gets 30, rows 4 to N + 9 get 26,
    // rows R and R + 1 get 22 and each body row 26; other rows keep the default of 25.
    auto rowHeight = [&](int row, double px) { ws.SetRowHeight(row - 1, LayoutSize(px)); };
    rowHeight(1, 35);
    rowHeight(2, 35);
    rowHeight(3, 30);
    for (int row = 4; row <= n + 9; ++row)
        rowHeight(row, 26);
    rowHeight(r, 22);
    rowHeight(r + 1, 22);
    for (int row = r + 2; row <= r + 1 + lineCount; ++row)
        rowHeight(row, 26);
    SetGridFont();

    // Texts. One font for every block; its size and boldness change between blocks.
    sheet::Font font;
    font.name = "Tahoma";
    font.size = 14;
    font.bold = true;
    auto header = [&](const std::string &text, int col1, int col2, int row, HorAlign align, Color color) {
        sheet::WriteHeaderCell(ws, text, col1 - 1, col2 - 1, row - 1, row - 1, align, VertAlign::Center, sheet::White,
                               color, font, ThinBlack, sheet::AllBorders);
    };
    // C = 17 gives half = 8, so left texts span columns 1 to 8 and right ones 9 to 17; C = 14
    // gives 1 to 7 and 8 to 14.
    const int half = c / 2;
    auto leftRight = [&](int row, const std::string &left, const std::string &right, Color color) {
        header(left, 1, half, row, HorAlign::Left, color);
        header(right, half + 1, c, row, HorAlign::Left, color);
    };

    header(UTMSettings.OnUTM ? "TRAVERSE COMPUTATION ON UTM" : "TRAVERSE COMPUTATION", 1, c, 1, HorAlign::Center,
           Purple);
    header(FieldText(ProjectInfo.Organization), 1, c, 2, HorAlign::Center, Purple);

    font.size = 12;
    leftRight(3, "Project : " + FieldText(ProjectInfo.ProjectName), "Location : " + FieldText(ProjectInfo.Location),
              Teal);
    leftRight(4, "Loop No. : " + FieldText(ProjectInfo.LoopNo),
              "Observed Date : " + FieldText(ProjectInfo.SurveyedDate), Teal);
    leftRight(5, "From Station : " + FieldText(ProjectInfo.FromStation),
              "To Station : " + FieldText(ProjectInfo.ToStation), Teal);

    font.size = 10;
    font.bold = false;
    for (int i = 0; i < n; ++i) {
        // The stored angles are multiplied by 3600 to give the seconds the text states.
        const double error = Summary.ErrorAngles[static_cast<std::size_t>(i)] * 3600;
        const double correction = static_cast<std::size_t>(i) < Summary.CorrectionAngles.size()
                                      ? Summary.CorrectionAngles[static_cast<std::size_t>(i)] * 3600
                                      : 0.0;
        // With one section the number is left out of the text.
        if (n >= 2) {
            const std::string number = std::to_string(i + 1);
            leftRight(6 + i, "Error angle section " + number + " = " + Fixed(error, 3, 2) + " second",
                      "Correction angle section " + number + " = " + Fixed(correction, 3, 2) + " second", Maroon);
        } else {
            leftRight(6 + i, "Error angle = " + Fixed(error, 3, 2) + " second",
                      "Correction angle = " + Fixed(correction, 3, 2) + " second", Maroon);
        }
    }
    // Only a UTM computation that uses the mean elevation shows latitude and elevation; otherwise
    // the latitude is N/A and the combined scale factor is shown with 8 decimals.
    if (UTMSettings.OnUTM && UTMSettings.UseMeanElevation)
        leftRight(6 + n, "Mean Latitude = " + AngleText(Summary.MeanLatitude),
                  "Mean Elevation = " + Fixed(Summary.MeanElevation, 4, 1) + " m.", Blue);
    else
        leftRight(6 + n, "Mean Latitude = N/A", "Combined Scale Factor = " + FormatFixed(UTMSettings.ScaleFactor, 8),
                  Blue);
    leftRight(7 + n, "Sum Observed Distance = " + Grouped(Summary.SumObservedDistance, 8, 3) + " m.",
              "Sum Grid Distance = " + Grouped(Summary.SumGridDistance, 8, 3) + " m.", Blue);
    leftRight(8 + n, "Error in Northing = " + Fixed(Summary.ErrorNorthing, 5, 3) + " m.",
              "Error in Easting = " + Fixed(Summary.ErrorEasting, 5, 3) + " m.", Blue);
    leftRight(9 + n, "Linear Closure = " + Fixed(Summary.LinearClosure, 5, 3) + " m.",
              "Closing Ratio = 1 : " + Grouped(Summary.ClosingRatio, 7, 0), Navy);

    // The header block's right-hand rule: the left edge of the spacer column.
    for (int row = 1; row <= n + 11; ++row) {
        ws.SetBorders(row - 1, c, sheet::West);
        ws.SetBorderStyle(row - 1, c, sheet::Side::West, ThinBlack);
    }

    // Table header: a title over both rows, or a group title over its columns with their
    // sub-titles below.
    auto tableHeader = [&](std::string_view text, int col1, int col2, int row1, int row2) {
        sheet::WriteHeaderCell(ws, std::string(text), col1 - 1, col2 - 1, row1 - 1, row2 - 1, HorAlign::Center,
                               VertAlign::Center, HeaderGreen, sheet::White, font, ThinBlack, sheet::AllBorders);
    };
    tableHeader(StationNumberTitle, 1, 1, r, r + 1);
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const TResultColumn &column = columns[k];
        const int col = static_cast<int>(k) + 2;
        // An ungrouped column's title spans both header rows; a wrapped title sets wrap on the top
        // cell of that span.
        if (column.Group.empty()) {
            tableHeader(column.Title, col, col, r, r + 1);
            if (column.WrapTitle)
                ws.SetWrap(r - 1, col - 1, true);
            continue;
        }
        // The group title is written at the first column of a run of equal Group values and spans
        // the run in row R. For example, k = 3 to 5 sharing a group puts it over sheet columns 5
        // to 7. Each column's own title goes in row R + 1.
        if (k == 0 || columns[k - 1].Group != column.Group) {
            std::size_t last = k;
            while (last + 1 < columns.size() && columns[last + 1].Group == column.Group)
                ++last;
            tableHeader(column.Group, col, static_cast<int>(last) + 2, r, r);
        }
        tableHeader(column.Title, col, col, r + 1, r + 1);
    }
    for (int row : {r, r + 1})
        for (int col = 1; col <= c; ++col)
            ws.SetBorders(row - 1, col - 1, sheet::AllBorders);
    // Model rows r - 1 and r are sheet rows R and R + 1: the top edge of the first and the bottom
    // edge of the second get thin black.
    for (int col = 1; col <= c; ++col) {
        ws.SetBorderStyle(r - 1, col - 1, sheet::Side::North, ThinBlack);
        ws.SetBorderStyle(r, col - 1, sheet::Side::South, ThinBlack);
    }
    SheetChanged();
}

void TResultSheetLayout::SetupPageLayout()
{
    sheet::PageLayout &page = FTarget->pageLayout;
    const int n = SectionCount;
    const int lineCount = OutputLines ? static_cast<int>(OutputLines->size()) : 0;
    // Fit to one page wide; fitHeight stays 0, so the number of pages down is not fixed.
    page.fitToPages = true;
    page.fitWidth = 1;
    page.fitHeight = 0;
    page.leftMargin = 18;
    page.rightMargin = 5;
    // The sheet has one print range: the previous layout's is replaced (0-based, spacer included).
    page.printRange = sheet::Range{0, 0, n + lineCount + 11, LastColumn()};
    // 0-based rows N + 9 and N + 10 are sheet rows R and R + 1, the table header, repeated at the
    // top of each printed page.
    page.repeatFirstRow = n + 9;
    page.repeatLastRow = n + 10;
    page.orientation = ResultLayoutOf(FLayout).Orientation == TPageOrientation::Landscape
                           ? sheet::Orientation::Landscape
                           : sheet::Orientation::Portrait;
    // Footer codes: &R right-aligns, &P is the page number and &N the page count.
    page.footer = "&RPage &P of &N";
}
