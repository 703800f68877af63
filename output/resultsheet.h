// The result worksheet's layout: the computed traverse laid out as a formatted sheet (title,
// project, section and summary blocks, a two-row table header and one row per result line), in
// the simple (portrait) or the full (landscape) layout, with the page layout used for printing
// and for the saved spreadsheet files. It works on a worksheet model and needs no screen; the
// main window shows it in a grid control (ui/printoutspreadsheet.h).
#pragma once

#include "engine/datamanager.h"
#include "engine/resultlayout.h"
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
// LayOut runs the whole rebuild after a computation or a change of layout. Its steps are public
// for the tests of each; called one by one they go in LayOut's order: SetOutputMode,
// ClearSheet, SetUTMSettings, SetProjectInfo, SetSummaryResult, FillResultRows,
// WriteReportHeader. SetSummaryResult must come before both writers (they use N), and
// FillResultRows before WriteReportHeader (which sizes the body rows from the stored lines).
class TResultSheetLayout {
public:
    // scale multiplies every column width and row height (the screen scale factor).
    TResultSheetLayout(sheet::Worksheet &sheet, double scale);
    virtual ~TResultSheetLayout() = default;

    TResultSheetLayout(const TResultSheetLayout &) = delete;
    TResultSheetLayout &operator=(const TResultSheetLayout &) = delete;

    // Empties the sheet and lays the result out in the layout: the records and the summary
    // are copied, the lines are kept by reference (they must outlive the next rebuild).
    // Throws ENumberFormatError when a field of a line that must hold a number does not; the
    // sheet is then laid out up to that line.
    void LayOut(TResultLayout layout, const TUTMSettings &settings, const TProjectInfo &project,
                const TSummaryResult &summary, const std::vector<std::string> &lines);

    TProjectInfo ProjectInfo{};
    TUTMSettings UTMSettings{};
    TSummaryResult Summary;
    std::int32_t SectionCount = 0;
    // The result lines (owned by the computation), set by FillResultRows.
    const std::vector<std::string> *OutputLines = nullptr;
    double Scale = 1;

    // The layout the sheet is laid out in.
    TResultLayout OutputMode() const { return FLayout; }
    void SetOutputMode(TResultLayout layout) { FLayout = layout; }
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

    // C: the last column of the table in a layout, and in the sheet's.
    static int LastColumnOf(TResultLayout layout);
    int LastColumn() const { return LastColumnOf(FLayout); }
    // A size laid out in pixels, scaled and rounded to whole screen pixels (halves to even),
    // as it is kept in the model (96-dpi pixels; the grid multiplies by the scale again).
    double LayoutSize(double pixels) const;

    // The worksheet laid out (the owner of the page layout).
    sheet::Worksheet &TargetSheet() const { return *FTarget; }

protected:
    // Called after each operation that changes the worksheet.
    virtual void SheetChanged() {}
    // Called before and after the whole rebuild of LayOut (the end also when it fails).
    virtual void BeginLayout() {}
    virtual void EndLayout() {}

    // The column count of the grid that shows the sheet (row and column headers included):
    // a line's fields stop at it. The main window keeps it at C + 2.
    virtual int GridColCount() const { return LastColumn() + 2; }

private:
    sheet::Worksheet *FTarget;
    TResultLayout FLayout = TResultLayout::Simple;

    void SetGridFont();
    void WriteBodyLine(int row, int j, std::string_view line);
};
