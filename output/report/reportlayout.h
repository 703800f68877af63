// Inside the report renderer: one rendering's state and drawing steps, shared by the blocks
// (reportrenderer.cpp) and the result table (reporttable.cpp).
//
// Positions are printer pixels held in 64 bits, so no sum of them overflows; every value
// taken from a margin or a size is held within the 32-bit range, and so is every
// coordinate handed to the canvas.
#pragma once

#include "output/report/reportrenderer.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace report_detail {

using TPx = std::int64_t;

// Stops a rendering; its message is the renderer's result.
class EReportStop : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Vertical placement of a text in a rectangle.
enum class TTextLayout { tlTop, tlCenter, tlBottom };

struct TTextStyle {
    TAlignment Alignment = TAlignment::taLeftJustify;
    TTextLayout Layout = TTextLayout::tlTop;
};

// Rounded to the nearest, halves to even, held within the 32-bit range (NaN gives 0).
TPx Round(double v);
// Cut toward zero, held within the 32-bit range.
TPx Trunc(double v);

class TReportLayout {
public:
    TReportLayout(const TReportInput &input, TDrawOptions &options, const TReportSetup &setup,
                  const TTextMeasurer &measurer, std::vector<TlmfImage> &pages);

    // RenderPages: empties the page list, makes page 1 and draws the report.
    void RenderPages();
    // The first text that could not be measured ("wrong string:" and the text), else empty.
    const std::string &MeasureError() const { return FMeasureError; }

private:
    // --- frame (reportrenderer.cpp)
    void DrawReport();
    // A page graphic of the page's size appended to the list, and a canvas recording on it.
    void StartPage();
    void NewPage();
    TPx NeedLines(const TFontSpec &font);
    TPx LineHeight(const TFontSpec &font);
    double CmToPx(double cm) const;
    TFontSpec Drawn(const TFontSpec &font) const;
    void DrawHeaderFooter(std::int32_t pageNumber);
    void DrawTextLine(TPx y, TAlignment align, std::string_view text, const TFontSpec &font);
    void DrawTextAt(TPx x, TPx y, TAlignment align, std::string_view text, const TFontSpec &font);
    void DrawTextInRect(TPx left, TPx top, TPx right, TPx bottom, TTextStyle style, std::string_view text,
                        const TFontSpec &font);
    // A rule from (x1, y1) to (x2, y2) with the pen of that width; the pen's width is put
    // back afterwards.
    void DrawRule(TPx x1, TPx y1, TPx x2, TPx y2, std::int32_t penWidth);
    void DrawVLine(TPx x, TPx y1, TPx y2, std::int32_t penWidth) { DrawRule(x, y1, x, y2, penWidth); }
    void DrawHLine(TPx x1, TPx x2, TPx y, std::int32_t penWidth) { DrawRule(x1, y, x2, y, penWidth); }
    // The text's size in the drawn font, which stays the canvas font; the caller restores.
    TTextSize MeasureDrawn(std::string_view text, const TFontSpec &font, TFontSpec &saved);
    void DrawTitle();
    void DrawProjectInfo();
    void DrawSummary();
    // Two texts of a block line at the left and right columns (an empty right one is left out).
    void DrawPair(std::string_view left, std::string_view right, const TFontSpec &font);

    // --- result table (reporttable.cpp)
    void ComputeColumns();
    void DrawTableHeader();
    void DrawTableBody();
    void DrawTableRow(std::size_t index, std::string_view line, int stationNumber, TPx h);
    // Column i's cell edges; false when the table has no such column.
    bool CellEdges(const TColumnTables &columns, std::size_t i, TPx &x1, TPx &x2) const;

    const TReportInput &FInput;
    TDrawOptions &FOptions;
    const TTextMeasurer &FMeasurer;
    std::vector<TlmfImage> &FPages;
    TPageGeometry FGeometry;
    int FScreenPpi;

    // Render state.
    std::unique_ptr<TlmfCanvas> FCanvas;
    std::int32_t FPageNumber = 0;
    TPx FY = -2;
    std::string FMeasureError;

    // Edges of the frames and the table, the bottom limit, the two text columns.
    TPx FXL = 0, FXR = 0, FBottom = 0, FXLC = 0, FXRC = 0;
};

} // namespace report_detail
