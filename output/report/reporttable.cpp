// The report's result table: column layout, the two-line header (drawn again at the top of
// every further page) and one row per result line of the simple layout.
#include "output/report/reportlayout.h"

#include "base/fields.h"
#include "base/numtext.h"
#include "base/utf.h"
#include "engine/GetTokens.h"
#include "engine/surveyutils.h"

#include <array>

namespace report_detail {

namespace {

// Both weight sets total 380, so the ten leading columns, whose weights are equal, line up in
// header and body. The header's last two columns (50 and 66) span the body pairs 25 + 25 and 33 +
// 33.
constexpr std::array<double, 12> HeaderWeights = {18, 30, 30, 20, 30, 30, 30, 30, 23, 23, 50, 66};
constexpr std::array<double, 14> BodyWeights = {18, 30, 30, 20, 30, 30, 30, 30, 23, 23, 25, 25, 33, 33};
// Fields of the simple layout that the table shows; field k goes to body column k + 1.
constexpr std::size_t TableFields = 13;

// Each width is its weight's share of the printable width, and each Left is the running sum
// counted from the left margin: a weight of 18 out of 380 on 4016.12 px gives 190.24 px.
template <std::size_t N> void Layout(TColumnTables &columns, const std::array<double, N> &weights, double printable)
{
    double sum = 0;
    for (double w : weights)
        sum += w;
    columns.assign(N, {});
    for (std::size_t i = 0; i < N; ++i) {
        columns[i].Width = printable * weights[i] / sum;
        columns[i].Left = i == 0 ? 0.0 : columns[i - 1].Left + columns[i - 1].Width;
    }
}

// The text after the first line feed; the text itself when it holds none.
std::string_view DropThroughLineFeed(std::string_view text)
{
    const std::size_t p = text.find('\n');
    return p == std::string_view::npos ? text : text.substr(p + 1);
}

// Without leading and trailing blanks and control characters.
std::string_view Trimmed(std::string_view text)
{
    // Every byte up to a space counts as blank, TAB and line feed included; bytes of multi-byte
    // UTF-8 characters lie above it and are kept.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The line and field are reported 1-based, and the stop ends the rendering with this message.
double NumberOf(std::string_view text, std::size_t lineIndex, std::size_t field)
{
    double v = 0;
    if (!TryParseDouble(text, v))
        throw EReportStop("Result line " + std::to_string(lineIndex + 1) + ", field " + std::to_string(field + 1) +
                          ": \"" + std::string(text) + "\" is not a number.");
    return v;
}

} // namespace

void TReportLayout::ComputeColumns()
{
    const double printable = FGeometry.PageWidthPx - CmToPx(FOptions.MarginLeft) - CmToPx(FOptions.MarginRight);
    Layout(FOptions.HeaderColumns, HeaderWeights, printable);
    Layout(FOptions.BodyColumns, BodyWeights, printable);
}

bool TReportLayout::CellEdges(const TColumnTables &columns, std::size_t i, TPx &x1, TPx &x2) const
{
    if (i >= columns.size())
        return false;
    x1 = Round(CmToPx(FOptions.MarginLeft) + columns[i].Left);
    x2 = Round(static_cast<double>(x1) + columns[i].Width);
    return true;
}

void TReportLayout::DrawTableHeader()
{
    const TFontSpec &font = FOptions.TableHeaderFont;
    const std::int32_t thick = FOptions.ThickPenWidth;
    // Without a page break, the two NeedLines calls leave FY where it was and only make sure both
    // header rows fit. After a break in the second call, top is one line above the top margin.
    TPx h = NeedLines(font);
    FY += h;
    h = NeedLines(font);
    FY -= h;
    const TPx top = FY;
    FCanvas->Font = font;
    DrawHLine(FXL, FXR, top, thick);
    DrawHLine(FXL, FXR, top + 2 * h, thick);
    DrawVLine(FXL, top, top + 2 * h, thick);
    DrawVLine(FXR, top, top + 2 * h, thick);
    const TTextStyle centred{TAlignment::taCenter, TTextLayout::tlCenter};
    const std::vector<std::string> &titles = FOptions.ColumnTitles;
    // Each title is split at carriage returns. One part fills both rows and two parts take a row
    // each; with three, the first goes across the top and the lower row is split at the cell's
    // middle with its own rules.
    for (std::size_t i = 0; i < FOptions.HeaderColumns.size(); ++i) {
        TGetTokens tokens;
        tokens.Source = i < titles.size() ? titles[i] : std::string();
        tokens.Delimiters = "\r";
        const std::vector<std::string> &parts = tokens.Tokenize();
        TPx x1 = 0, x2 = 0;
        CellEdges(FOptions.HeaderColumns, i, x1, x2);
        switch (parts.size()) {
        case 1:
            x2 = x1 + Round(FOptions.HeaderColumns[i].Width);
            DrawTextInRect(x1, top, x2, top + 2 * h, centred, parts[0], font);
            break;
        case 2:
            DrawTextInRect(x1, top, x2, top + h, centred, parts[0], font);
            DrawTextInRect(x1, top + h, x2, top + 2 * h, centred, parts[1], font);
            break;
        case 3: {
            const TPx xm = (x1 + x2) / 2;
            DrawTextInRect(x1, top, x2, top + h, centred, parts[0], font);
            DrawTextInRect(x1, top + h, xm, top + 2 * h, centred, parts[1], font);
            DrawTextInRect(xm, top + h, x2, top + 2 * h, centred, parts[2], font);
            DrawHLine(x1, x2, top + h, thick);
            DrawVLine(xm, top + h, top + 2 * h, thick);
            break;
        }
        default: continue; // an empty cell without its right rule
        }
        DrawVLine(x2, top, top + 2 * h, thick);
    }
    FY = top + 2 * h;
}

void TReportLayout::DrawTableBody()
{
    const TFontSpec &font = FOptions.TableBodyFont;
    static const std::vector<std::string> NoLines;
    const std::vector<std::string> &lines = FInput.OutputLines != nullptr ? *FInput.OutputLines : NoLines;
    // startPage holds the page the header was last drawn on; whenever NeedLines moves to a new
    // page the header is drawn again, except after the last line.
    std::int32_t startPage = FPageNumber;
    int station = 1;
    TPx h = NeedLines(font);
    if (FPageNumber > startPage) {
        DrawTableHeader();
        startPage = FPageNumber;
    }
    const double bottomLimit = FGeometry.PageHeightPx - CmToPx(FOptions.MarginBottom);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        DrawTableRow(i, lines[i], station, h);
        if (i % 2 == 0)
            ++station;
        FY += h;
        // When the next row would not fit, the table is closed with a thick rule before NeedLines
        // breaks the page; this test uses the unrounded bottom limit.
        if (FY < 0 || static_cast<double>(FY + h) > bottomLimit)
            DrawHLine(FXL, FXR, FY, FOptions.ThickPenWidth);
        h = NeedLines(font);
        if (FPageNumber > startPage && i + 1 != lines.size()) {
            DrawTableHeader();
            startPage = FPageNumber;
        }
    }
}

void TReportLayout::DrawTableRow(std::size_t index, std::string_view line, int stationNumber, TPx h)
{
    const TFontSpec &bodyFont = FOptions.TableBodyFont;
    const TColumnTables &columns = FOptions.BodyColumns;
    const std::int32_t thick = FOptions.ThickPenWidth;
    const TPx rowTop = FY, rowBottom = FY + h;
    // Each row draws its own thin bottom rule and thick frame sides, so a page's table ends where
    // its last row does.
    DrawHLine(FXL, FXR, rowBottom, FOptions.ThinPenWidth);
    DrawVLine(FXL, rowTop, rowBottom, thick);
    DrawVLine(FXR, rowTop, rowBottom, thick);

    TPx x1 = 0, x2 = 0;
    if (CellEdges(columns, 0, x1, x2)) {
        if (index % 2 == 0)
            DrawTextInRect(x1, rowTop, x2, rowBottom, {TAlignment::taCenter, TTextLayout::tlCenter},
                           std::to_string(stationNumber), bodyFont);
        DrawVLine(x2, rowTop, rowBottom, thick);
    }

    std::size_t k = 0;
    std::string_view field = CutField(line, '\t');
    while (!field.empty()) {
        if (CellEdges(columns, k + 1, x1, x2)) {
            // A field that is only a TAB is an empty cell, so only its right rule is drawn.
            if (field != "\t") {
                const std::string_view text = DropThroughLineFeed(field);
                TTextStyle style{TAlignment::taRightJustify, TTextLayout::tlCenter};
                const TFontSpec *font = &bodyFont;
                std::string shown;
                // Field 0 is the station name, centred in StationFont. Fields 1, 3 and 4 are
                // angles shown through DegToDMSStr, and field 2 has two decimals, centred. Fields
                // 5 to 10 have three decimals and 11 and 12 go through FormatFixedThousands; the
                // trailing blank adds room before the right rule.
                if (k == 0) {
                    shown = text;
                    style.Alignment = TAlignment::taCenter;
                    font = &FOptions.StationFont;
                } else if (k == 1 || k == 3 || k == 4) {
                    shown = Utf16ToUtf8(DegToDMSStr(2, NumberOf(text, index, k)));
                } else if (k == 2) {
                    shown = FormatFixed(NumberOf(text, index, k), 2);
                    style.Alignment = TAlignment::taCenter;
                } else if (k <= 10) {
                    shown = FormatFixed(NumberOf(text, index, k), 3) + " ";
                } else {
                    shown = FormatFixedThousands(NumberOf(text, index, k), 3) + " ";
                }
                DrawTextInRect(x1, rowTop, x2, rowBottom, style, shown, *font);
            }
            DrawVLine(x2, rowTop, rowBottom, thick);
        }
        ++k;
        // At most 13 fields are cut. The body has 14 columns, so after 13 fields column k + 1 = 14
        // does not exist and any rest is not shown.
        if (k == TableFields)
            break;
        field = CutField(line, '\t');
    }

    // A last field without its TAB. It belongs in column k + 1, which the table may not
    // have (a line longer than the simple layout's): then it is not shown.
    const std::string_view rest = Trimmed(line);
    // A rest that is only a TAB or blanks draws nothing; a number in the rest is centred in its
    // cell, with its top at the row top.
    if (line != "\t" && !rest.empty() && CellEdges(columns, k + 1, x1, x2)) {
        const std::string shown = FormatFixed(NumberOf(rest, index, k), 3);
        DrawTextAt((x1 + x2) / 2, rowTop, TAlignment::taCenter, shown, bodyFont);
        DrawVLine(x2, rowTop, rowBottom, thick);
    }
}

} // namespace report_detail
