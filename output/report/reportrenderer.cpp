// The report's frame: pages, room for lines, the page lines, the text and rule steps, and the
// title, project and summary blocks.
#include "output/report/reportlayout.h"

#include "base/numtext.h"
#include "base/utf.h"
#include "engine/surveyutils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace report_detail {

namespace {

constexpr double Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr double Int32Max = std::numeric_limits<std::int32_t>::max();

// NaN is handled first because every comparison inside std::clamp is false for it, so it would
// pass through unchanged and could not be converted to an integer; infinities clamp to the limits.
TPx Clamp32(double v)
{
    if (std::isnan(v))
        return 0;
    return static_cast<TPx>(std::clamp(v, Int32Min, Int32Max));
}

// A position as the canvas takes it.
int C(TPx v)
{
    return static_cast<int>(
        std::clamp<TPx>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::string FieldText(const char16_t *units, std::size_t capacity) { return Utf16ToUtf8(FixedText(units, capacity)); }
template <std::size_t N> std::string FieldText(const char16_t (&units)[N]) { return FieldText(units, N); }

} // namespace

TPx Round(double v) { return Clamp32(std::nearbyint(v)); }
TPx Trunc(double v) { return Clamp32(std::trunc(v)); }

// The geometry is checked once here, and a screen resolution outside 1 to 10000 falls back to 96,
// which keeps the divisions by FScreenPpi in LineHeight and Drawn away from zero.
TReportLayout::TReportLayout(const TReportInput &input, TDrawOptions &options, const TReportSetup &setup,
                             const TTextMeasurer &measurer, std::vector<TlmfImage> &pages)
    : FInput(input), FOptions(options), FMeasurer(measurer), FPages(pages), FGeometry(UsableGeometry(setup.Geometry)),
      FScreenPpi(setup.ScreenPixelsPerInch >= 1 && setup.ScreenPixelsPerInch <= 10000 ? setup.ScreenPixelsPerInch : 96)
{
}

double TReportLayout::CmToPx(double cm) const { return FGeometry.XDPI * (cm / 2.54); }

void TReportLayout::RenderPages()
{
    FPages.clear();
    StartPage();
    // The guard drops the canvas whether DrawReport returns or throws EReportStop, so no canvas
    // outlives the rendering on a page of the caller's list.
    struct ReleaseCanvas {
        std::unique_ptr<TlmfCanvas> &canvas;
        ~ReleaseCanvas() { canvas.reset(); }
    } release{FCanvas};
    DrawReport();
}

void TReportLayout::DrawReport()
{
    FPageNumber = 0;
    // FY = -2 marks page 1, which RenderPages has already made but not started: NeedLines starts a
    // page for any negative FY, but it makes a new page graphic only for an FY of -1 or more, so
    // page 1 is numbered instead of doubled.
    FY = -2;
    const double pw = FGeometry.PageWidthPx;
    FXL = Round(CmToPx(FOptions.MarginLeft));
    FXR = FGeometry.PageWidthPx - Round(CmToPx(FOptions.MarginRight));
    FBottom = FGeometry.PageHeightPx - Round(CmToPx(FOptions.MarginBottom));
    // The left text column starts 1.2 cm inside the left edge and the right one 1 cm past the
    // middle of the printable width. For A4 at 600 dpi with 2 cm side margins, FXLC = round(755.9)
    // = 756 and FXRC = round(708.7 + 2008.1) = 2717.
    FXLC = Round(CmToPx(FOptions.MarginLeft + 1.2));
    FXRC = Round(CmToPx(FOptions.MarginLeft + 1.0) +
                 0.5 * (pw - CmToPx(FOptions.MarginLeft) - CmToPx(FOptions.MarginRight)));
    ComputeColumns();
    DrawTitle();
    DrawProjectInfo();
    DrawSummary();
    DrawTableHeader();
    DrawTableBody();
}

void TReportLayout::StartPage()
{
    FPages.emplace_back();
    FPages.back().SetWidth(FGeometry.PageWidthPx);
    FPages.back().SetHeight(FGeometry.PageHeightPx);
    FCanvas = std::make_unique<TlmfCanvas>(FPages.back(), FMeasurer, FScreenPpi);
    // Each new canvas gets this same handler, and only an empty FMeasureError is filled, so the
    // first failed text of the whole report is kept across pages.
    FCanvas->OnMeasureError = [this](const std::string &message) {
        if (FMeasureError.empty())
            FMeasureError = message;
    };
}

void TReportLayout::NewPage()
{
    FCanvas.reset();
    StartPage();
}

TPx TReportLayout::LineHeight(const TFontSpec &font)
{
    // The font is measured unscaled, at screen size, and the height is scaled to the printer with
    // 35% leading: a Q 16 px high at 96 ppi on a 600 dpi page gives round(600 * 16 * 1.35 / 96) =
    // 135.
    const TFontSpec saved = FCanvas->Font;
    FCanvas->Font = font;
    const double h = FCanvas->TextExtent("Q").Height;
    FCanvas->Font = saved;
    return Round(FGeometry.XDPI * (h * 1.35 / FScreenPpi));
}

TPx TReportLayout::NeedLines(const TFontSpec &font)
{
    // Room for one line below FY is asked for. A negative FY, or a line that would cross FBottom,
    // starts the next page with its number, puts FY at the top margin and draws the header and
    // footer; the canvas is left in the given, unscaled font.
    FCanvas->Font = font;
    const TPx h = LineHeight(font);
    if (FY < 0 || FY + h > FBottom) {
        ++FPageNumber;
        if (FY >= -1)
            NewPage();
        FY = Round(CmToPx(FOptions.MarginTop));
        DrawHeaderFooter(FPageNumber);
    }
    return h;
}

TFontSpec TReportLayout::Drawn(const TFontSpec &font) const
{
    // Sizes are scaled from screen to printer: size 10 at 96 ppi on a 600 dpi page gives 62.5,
    // which is rounded half to even to 62.
    TFontSpec drawn = font;
    drawn.Size = static_cast<std::int32_t>(Round(FGeometry.XDPI * (static_cast<double>(font.Size) / FScreenPpi)));
    return drawn;
}

TTextSize TReportLayout::MeasureDrawn(std::string_view text, const TFontSpec &font, TFontSpec &saved)
{
    // The canvas is left in the drawn font so that the caller's next TextOut or TextRect uses it;
    // saved gets the previous font, which the caller puts back.
    saved = FCanvas->Font;
    FCanvas->Font = Drawn(font);
    return FCanvas->TextExtent(text);
}

void TReportLayout::DrawHeaderFooter(std::int32_t pageNumber)
{
    const TPx hy = Round(CmToPx(FOptions.HeaderMargin));
    const TPx fy = FGeometry.PageHeightPx - Round(CmToPx(FOptions.FooterMargin));
    DrawTextLine(hy, FOptions.HeaderAlign, FOptions.Header, FOptions.HeaderFont);
    DrawTextLine(fy, FOptions.FooterAlign, FOptions.Footer, FOptions.FooterFont);
    std::string number;
    // The pattern is checked at every page start, so a pattern that is not valid stops the
    // rendering on page 1, after that page's header and footer are drawn.
    if (!FormatPageNumber(FOptions.PageNumText, pageNumber, number))
        throw EReportStop("The page number pattern \"" + FOptions.PageNumText +
                          "\" is not valid: it may hold one \"%d\" (with an optional width, as in \"%3d\") "
                          "and \"%%\" for a percent sign, nothing else after a \"%\".");
    switch (FOptions.PrintPageNumber) {
    case TPrintPageNumber::pnBottom: DrawTextLine(fy, FOptions.PageNumAlign, number, FOptions.PageNumFont); break;
    case TPrintPageNumber::pnTop: DrawTextLine(hy, FOptions.PageNumAlign, number, FOptions.PageNumFont); break;
    default: break;
    }
}

void TReportLayout::DrawTextLine(TPx y, TAlignment align, std::string_view text, const TFontSpec &font)
{
    if (text.empty())
        return;
    TFontSpec saved;
    const TTextSize size = MeasureDrawn(text, font, saved);
    TPx x = 0;
    // The alignment sets the left end: the left margin, the right margin minus the width, or the
    // page middle minus half the width. For example, a width of 1000 on a 4961 px page starts at
    // 2480 - 500 = 1980.
    switch (align) {
    case TAlignment::taLeftJustify: x = Trunc(CmToPx(FOptions.MarginLeft)); break;
    case TAlignment::taRightJustify:
        x = FGeometry.PageWidthPx - Round(CmToPx(FOptions.MarginRight)) - size.Width;
        break;
    case TAlignment::taCenter: x = FGeometry.PageWidthPx / 2 - size.Width / 2; break;
    }
    // y is the line's vertical centre: the top lies half the text height above it, or a third of
    // the height for the Thai character set.
    const TPx top = FCanvas->Font.CharSet == THAI_CHARSET ? y - size.Height / 3 : y - size.Height / 2;
    FCanvas->TextOut(C(x), C(top), text);
    FCanvas->Font = saved;
}

void TReportLayout::DrawTextAt(TPx x, TPx y, TAlignment align, std::string_view text, const TFontSpec &font)
{
    TFontSpec saved;
    const TTextSize size = MeasureDrawn(text, font, saved);
    TPx left = 0;
    switch (align) {
    case TAlignment::taLeftJustify: left = x; break;
    case TAlignment::taRightJustify: left = x - size.Width; break;
    case TAlignment::taCenter: left = x - size.Width / 2; break;
    }
    FCanvas->TextOut(C(left), C(y), text);
    FCanvas->Font = saved;
}

void TReportLayout::DrawTextInRect(TPx left, TPx top, TPx right, TPx bottom, TTextStyle style, std::string_view text,
                                   const TFontSpec &font)
{
    TFontSpec saved;
    const TTextSize size = MeasureDrawn(text, font, saved);
    TPx x = 0, y = 0;
    switch (style.Alignment) {
    // Cell text is inset 2 px from the left edge or 5 px from the right. Centred text uses the
    // rectangle's middle, so a cell from 100 to 300 with a text width of 60 starts at 200 - 30 =
    // 170.
    case TAlignment::taLeftJustify: x = left + 2; break;
    case TAlignment::taRightJustify: x = right - 5 - size.Width; break;
    case TAlignment::taCenter: x = (left + right) / 2 - size.Width / 2; break;
    }
    switch (style.Layout) {
    case TTextLayout::tlTop: y = top; break;
    case TTextLayout::tlCenter: y = (top + bottom) / 2 - size.Height / 2; break;
    case TTextLayout::tlBottom: y = bottom - size.Height; break;
    }
    FCanvas->TextRect(TRect{C(left), C(top), C(right), C(bottom)}, C(x), C(y), text);
    FCanvas->Font = saved;
}

void TReportLayout::DrawRule(TPx x1, TPx y1, TPx x2, TPx y2, std::int32_t penWidth)
{
    const std::int32_t saved = FCanvas->Pen.Width;
    FCanvas->Pen.Width = penWidth;
    FCanvas->MoveTo(C(x1), C(y1));
    FCanvas->LineTo(C(x2), C(y2));
    FCanvas->Pen.Width = saved;
}

void TReportLayout::DrawTitle()
{
    const TFontSpec &font = FOptions.MainTitleFont;
    const std::int32_t thick = FOptions.ThickPenWidth;
    // This is the first NeedLines of a rendering, so it starts page 1 and draws its header and
    // footer; FY is then set to the top margin again, where the frame's top rule goes.
    TPx h = NeedLines(font);
    FY = Round(CmToPx(FOptions.MarginTop));
    const TPx top = FY;
    DrawHLine(FXL, FXR, top, thick);
    FY += h;
    DrawTextLine(FY, TAlignment::taCenter,
                 FInput.UTMSettings.OnUTM ? "TRAVERSE COMPUTATION ON UTM" : "TRAVERSE COMPUTATION", font);
    FY += h;
    h = NeedLines(font);
    DrawTextLine(FY, TAlignment::taCenter, FieldText(FInput.ProjectInfo.Organization), font);
    const TPx bottom = FY + h;
    DrawVLine(FXL, top, bottom, thick);
    DrawVLine(FXR, top, bottom, thick);
    DrawHLine(FXL, FXR, bottom - 10, thick);
    FY += h;
}

void TReportLayout::DrawPair(std::string_view left, std::string_view right, const TFontSpec &font)
{
    DrawTextAt(FXLC, FY, TAlignment::taLeftJustify, left, font);
    if (!right.empty())
        DrawTextAt(FXRC, FY, TAlignment::taLeftJustify, right, font);
}

void TReportLayout::DrawProjectInfo()
{
    const TFontSpec &font = FOptions.ProjInfoFont;
    const TProjectInfo &info = FInput.ProjectInfo;
    const std::int32_t thick = FOptions.ThickPenWidth;
    TPx h = NeedLines(font);
    const TPx top = FY;
    DrawPair("PROJECT  :  " + FieldText(info.ProjectName), "LOCATION  :  " + FieldText(info.Location), font);
    FY += h;
    h = NeedLines(font);
    DrawPair("LOOP NO.  :  " + FieldText(info.LoopNo), "OBSERVED DATE  :  " + FieldText(info.SurveyedDate), font);
    FY += h;
    h = NeedLines(font);
    DrawPair("FROM STATION  :  " + FieldText(info.FromStation), "TO STATION  :  " + FieldText(info.ToStation), font);
    FY += h;
    DrawVLine(FXL, top, FY, thick);
    DrawVLine(FXR, top, FY, thick);
    DrawHLine(FXL, FXR, FY - 10, thick);
}

void TReportLayout::DrawSummary()
{
    const TFontSpec &font = FOptions.SummFont;
    const TSummaryResult &s = FInput.Summary;
    const std::int32_t thick = FOptions.ThickPenWidth;
    const TPx top = FY;
    auto line = [&](const std::string &left, const std::string &right) {
        const TPx h = NeedLines(font);
        DrawPair(left, right, font);
        FY += h;
    };
    const std::size_t n = s.ErrorAngles.size();
    for (std::size_t i = 0; i < n; ++i) {
        // With three or more error angles, each line carries its 1-based section number; with one
        // or two angles only " = " is used.
        const std::string section = n >= 3 ? "  Section  = > " + std::to_string(i + 1) + " = " : " = ";
        // The two arrays come from one computation and have one length; a correction that
        // is missing is left out rather than shown as a number.
        const std::string correction =
            i < s.CorrectionAngles.size()
                ? "Correction angle  = " + FormatFixedWidth(s.CorrectionAngles[i] * 3600, 4, 2) + " second."
                : std::string();
        line("Error angle" + section + FormatFixedWidth(s.ErrorAngles[i] * 3600, 4, 2) + " second.", correction);
    }
    // Mean latitude and mean elevation are shown only when both OnUTM and UseMeanElevation are
    // set; otherwise both show a dash.
    if (s.OnUTM && s.UseMeanElevation)
        line("Mean Latitude = " + Utf16ToUtf8(DegToDMSStr(FInput.ProjectInfo.SignSeparator ? 0 : 2, s.MeanLatitude)),
             "Mean Elevation = " + FormatFixedWidth(s.MeanElevation, 4, 2) + " m.");
    else
        line("Mean Latitude =  -", "Mean Elevation =  -");
    line("Sum observed distance = " + FormatThousandsWidth(s.SumObservedDistance, 7, 3) + " m.",
         "Sum Grid distance = " + FormatThousandsWidth(s.SumGridDistance, 7, 3) + " m.");
    line("Error in Northing = " + FormatFixedWidth(s.ErrorNorthing, 7, 3) + " m.",
         "Error in Easting = " + FormatFixedWidth(s.ErrorEasting, 7, 3) + " m.");
    line("Linear Closure = " + FormatFixedWidth(s.LinearClosure, 7, 3) + " m.",
         "Closing Ratio = 1  :  " + FormatThousandsWidth(s.ClosingRatio, 7, 0));
    DrawVLine(FXL, top, FY, thick);
    DrawVLine(FXR, top, FY, thick);
    DrawHLine(FXL, FXR, FY, thick);
}

} // namespace report_detail

TPageGeometry UsableGeometry(TPageGeometry g)
{
    // dpi is widened to 64 bits for the side limits. At 600 dpi each side must lie between 600 and
    // 60000 px, which A4's 4961 by 7016 does.
    const std::int64_t dpi = g.XDPI;
    auto side = [&](std::int64_t px) { return px >= dpi && px <= 100 * dpi; };
    if (dpi < 1 || dpi > 10000 || !side(g.PageWidthPx) || !side(g.PageHeightPx))
        return A4At600Dpi;
    return g;
}

bool FormatPageNumber(std::string_view pattern, std::int32_t number, std::string &text)
{
    std::string out;
    bool numberUsed = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c != '%') {
            out += c;
            continue;
        }
        ++i;
        if (i < pattern.size() && pattern[i] == '%') {
            out += '%';
            continue;
        }
        int width = 0, digits = 0;
        // Up to four digits are read, so a fourth digit is caught by the digits > 3 test: "%999d"
        // is accepted and "%1000d" is not.
        while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9' && digits < 4) {
            width = width * 10 + (pattern[i] - '0');
            ++i;
            ++digits;
        }
        if (i >= pattern.size() || pattern[i] != 'd' || digits > 3 || numberUsed)
            return false;
        numberUsed = true;
        // Padding goes in front as blanks and counts a minus sign: "Page %3d" with 7 gives "Page
        // 7".
        const std::string n = std::to_string(number);
        if (static_cast<int>(n.size()) < width)
            out.append(static_cast<std::size_t>(width) - n.size(), ' ');
        out += n;
    }
    text = std::move(out);
    return true;
}

std::string RenderReport(const TReportInput &input, TDrawOptions &options, const TReportSetup &setup,
                         const TTextMeasurer &measurer, std::vector<TlmfImage> &pages)
{
    report_detail::TReportLayout layout(input, options, setup, measurer, pages);
    try {
        layout.RenderPages();
    } catch (const report_detail::EReportStop &stop) {
        return stop.what();
    }
    return layout.MeasureError();
}
