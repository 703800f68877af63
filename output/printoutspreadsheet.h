// The result worksheet: the computed traverse laid out as a formatted sheet (title, project,
// section and summary blocks, a two-row table header and one row per result line), in the
// simple (portrait) or the full (landscape) layout, with the page layout used for printing
// and for the saved spreadsheet files.
#pragma once

#include "engine/datamanager.h"
#include "sheet/grid/TravWorkSheetGrid.h"
#include "sheet/worksheet.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Lays the result out in a worksheet model. Rows and columns named in the comments below are
// the sheet's, counted from 1 (row 1, column 1 = "A1"); the model itself is 0-based.
//
// Symbols: N = SectionCount, L = the number of result lines, C = the last table column
// (17 in the full layout, 14 in the simple one), R = N + 10 = the first table-header row.
// Column C + 1 is a narrow spacer whose left edge draws the header block's right-hand rule.
//
// Calling order after a computation or a change of layout:
//   OutputMode, ClearSheet, SetUTMSettings, SetProjectInfo, SetSummaryResult,
//   FillResultRows, WriteReportHeader.
// SetSummaryResult must come before both writers (they use N), and FillResultRows before
// WriteReportHeader (which sizes the body rows from the stored lines).
class TResultSheetLayout {
public:
    // scale multiplies every column width and row height (the screen scale factor).
    TResultSheetLayout(sheet::Worksheet &sheet, double scale);
    virtual ~TResultSheetLayout() = default;

    TResultSheetLayout(const TResultSheetLayout &) = delete;
    TResultSheetLayout &operator=(const TResultSheetLayout &) = delete;

    // 1 = full layout ("Full (Landscape)"); anything else = simple layout ("Simple (Portrait)").
    std::int32_t OutputMode = 0;
    TProjectInfo ProjectInfo{};
    TUTMSettings UTMSettings{};
    TSummaryResult Summary;
    std::int32_t SectionCount = 0;
    // The result lines (owned by the computation), set by FillResultRows.
    const std::vector<std::string> *OutputLines = nullptr;
    double Scale = 1;

    // Empties the worksheet (cells, formats, merges, sizes); the page layout stays.
    void ClearSheet();
    void SetUTMSettings(TUTMSettings settings);
    void SetProjectInfo(const TProjectInfo &info);
    // Stores a copy; SectionCount := the number of error angles; sizes the sheet for the result.
    void SetSummaryResult(const TSummaryResult &summary);
    // Writes the table body from row R + 2, frames it and sets up the page layout. The lines
    // are kept by reference and must outlive the next WriteReportHeader.
    // Throws ENumberFormatError when a field that must hold a number does not.
    void FillResultRows(const std::vector<std::string> &lines);
    // Column widths, row heights, the title, project, section and summary blocks and the
    // table header.
    void WriteReportHeader();
    // Print settings: one page wide, margins, print range, repeated header rows, orientation
    // and the page footer.
    void SetupPageLayout();

    // Cuts the first field off line. No delimiter: field is empty and line stays. Delimiter
    // first: field is the delimiter itself (an empty field), line the text after it.
    // Otherwise field is the text before the delimiter and line the text after it.
    // field views line's text.
    static void CutField(std::string_view &field, char delimiter, std::string_view &line);

    bool FullLayout() const { return OutputMode == 1; }
    // C: the last column of the table.
    int LastColumn() const { return FullLayout() ? 17 : 14; }
    // A size laid out in pixels, scaled and rounded to whole screen pixels (halves to even),
    // as it is kept in the model (96-dpi pixels; the grid multiplies by the scale again).
    double LayoutSize(double pixels) const;

    // The worksheet laid out (the owner of the page layout).
    sheet::Worksheet &TargetSheet() const { return *FTarget; }

protected:
    // Called after each operation that changes the worksheet.
    virtual void SheetChanged() {}

    // The column count of the grid that shows the sheet (row and column headers included):
    // a line's fields stop at it. The main window keeps it at C + 2.
    virtual int GridColCount() const { return LastColumn() + 2; }

private:
    sheet::Worksheet *FTarget;

    void SetGridFont();
    void WriteBodyLine(int row, int j, std::string_view line);
};

// The result worksheet on the main window's "Computation table" tab: the grid control that
// shows the laid-out sheet (row and column headers shown, so grid row r is sheet row r) and
// whose worksheet the main window saves. Sizes are scaled by the screen scale factor taken
// at creation. Every operation shows its result at once unless the grid is between
// BeginUpdate and EndUpdate.
class TPrintOutSpreadSheet : public TsTravWorkSheetGrid, public TResultSheetLayout {
    Q_OBJECT
public:
    explicit TPrintOutSpreadSheet(QWidget *owner = nullptr);
    ~TPrintOutSpreadSheet() override;

    using TsTravWorkSheetGrid::Sheet;

protected:
    int GridColCount() const override;
    void SheetChanged() override;
};
