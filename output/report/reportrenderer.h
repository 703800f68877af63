// The printed report: a computed traverse laid out as pages of recorded drawing calls (title
// block, project block, summary block and the result table, with the page header, footer
// and page number on every page), in the pixel space of the printer's page.
//
// The page geometry and the text measurer are given, so the layout does not depend on the
// printer or the fonts present; the pages replay at any size (TlmfImage::Draw).
#pragma once

#include "engine/datamanager.h"
#include "output/report/drawoptions.h"
#include "output/report/lmf.h"

#include <cstdint>
#include <string>
#include <vector>

// The printable page of the printer: its horizontal resolution (pixels per inch; it also
// serves vertical distances) and its size in printer pixels.
struct TPageGeometry {
    std::int32_t XDPI = 600;
    std::int32_t PageWidthPx = 4961;
    std::int32_t PageHeightPx = 7016;
    bool operator==(const TPageGeometry &) const = default;
};

// A4 at 600 pixels per inch.
inline constexpr TPageGeometry A4At600Dpi{600, 4961, 7016};

// The geometry when it is usable: a resolution of 1 to 10000 pixels per inch and each side
// between 1 and 100 inches at that resolution; otherwise A4 at 600 dpi.
TPageGeometry UsableGeometry(TPageGeometry geometry);

// What the report shows.
struct TReportInput {
    TProjectInfo ProjectInfo = MakeProjectInfo();
    TUTMSettings UTMSettings = MakeUTMSettings();
    TSummaryResult Summary;
    // Result lines in the simple layout (13 fields; see ReportLines). Fields past the 13th
    // are not shown.
    const std::vector<std::string> *OutputLines = nullptr;
};

// How to render.
struct TReportSetup {
    TPageGeometry Geometry = A4At600Dpi;
    // The screen's resolution, against which font sizes are scaled to the printer.
    int ScreenPixelsPerInch = 96;
};

// Renders the report into pages (emptied first; page 1 first), each sized to the page.
// options' column tables are laid out anew. Returns an empty text, or the message of the
// fault that stopped the rendering: a page-number pattern that is not valid, or a table
// field that must hold a number and does not. The pages made until then stay. A report
// drawn to its end with a text the measurer could not measure (laid out as measuring
// (0, 0)) returns "wrong string:" directly followed by the first such text.
std::string RenderReport(const TReportInput &input, TDrawOptions &options, const TReportSetup &setup,
                         const TTextMeasurer &measurer, std::vector<TlmfImage> &pages);

// The page number put into the pattern: "%d" or "%<width>d" (width below 1000, padded with
// blanks in front) takes the number, "%%" gives "%". False, with text untouched, for any
// other use of "%" or a second number.
bool FormatPageNumber(std::string_view pattern, std::int32_t number, std::string &text);
