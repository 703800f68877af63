// Sends the computed traverse to a spreadsheet program through the automation layer: a new
// workbook and sheet with nine named cell styles, the title, project, section and summary
// blocks, a two-row table header and one row per result line, column styles and widths; then
// the program is made visible with the workbook open. A progress percentage is reported after
// every sheet row.
//
// The sheet has the 14 columns of the simple result layout: give it simple-layout lines
// (SimpleLayoutLines below builds them from a computation in either layout).
#pragma once

#include "engine/datamanager.h"
#include "output/excel/automation.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TComputation;
class TExcelAutomation;

// Called after each sheet row with the percentage done (0 to 100), passed by reference.
using TExcelProgressEvent = std::function<void(TExcelAutomation &sender, std::int32_t &percent)>;

// What an export came to. Message is empty when it succeeded; otherwise it is the text to
// show the user (UTF-8).
struct TExcelResult {
    bool Done = false;
    std::string Message;
};

class TExcelAutomation {
public:
    // The platform's connector (excel::MakeDefaultConnector).
    TExcelAutomation();
    explicit TExcelAutomation(std::unique_ptr<excel::Connector> connector);
    ~TExcelAutomation();
    TExcelAutomation(const TExcelAutomation &) = delete;
    TExcelAutomation &operator=(const TExcelAutomation &) = delete;

    TExcelProgressEvent OnProgress;
    // Set by the caller before each export.
    TProjectInfo ProjectInfo = MakeProjectInfo();
    TUTMSettings UTMSettings = MakeUTMSettings();
    TSummaryResult Summary;
    // Simple-layout result lines, owned by the caller; nullptr or empty: a table without body.
    const std::vector<std::string> *OutputLines = nullptr;
    // The document's name, shown in the program's caption (e.g. "TRAV1.XLS").
    std::string FileName;

    // The whole export. Never throws: a program that cannot be reached, a call that fails,
    // a result field that should hold a number and does not, all end the export with a
    // message in the result. Rows written before a failure stay in the program's workbook.
    [[nodiscard]] TExcelResult SendToExcel();

    // State of the last export.
    std::int32_t TotalRows = 0; // N + L + 12
    std::int32_t Percent = 0;   // the last percentage reported
    std::int32_t Row = 1;       // the next sheet row to write
    bool ExcelReady = false;    // the last connection gave a program object

    const std::int32_t ColumnCount = 14;
    const std::int32_t HalfColumns = 7;
    // The 12 table titles; CR (code 13) separates the parts of a title.
    const std::vector<std::string> &ColumnTitles() const { return FColumnTitles; }

    // Cutting and converting texts, as the rows are written.
    // The next field of line up to the delimiter (see base/fields.h); line moves past it.
    static std::string CutField(char delimiter, std::string_view &line);
    // The text after the first occurrence of ch; the whole text when it does not occur.
    static std::string DropThroughLineFeed(char ch, std::string_view text);
    // UTF-8 to the program's UTF-16 text.
    static std::u16string ToOleString(std::string_view text);

private:
    bool ConnectExcel();
    std::int32_t TotalRowCount() const;
    void CreateStyles();
    void WriteTitle(std::int32_t &row);
    void WriteProjectInfo(std::int32_t &row);
    void WriteSummary(std::int32_t &row);
    void WriteTableHeader(std::int32_t &row, const std::vector<std::string> &titles);
    void WriteResultRows(std::int32_t &firstDataRow, std::int32_t &row, const std::vector<std::string> &lines);
    void ApplyColumnStyles(std::int32_t firstDataRow, std::int32_t row);
    void FrameRange(excel::RangeRef &range);

    void Progress(std::int32_t nextRow);
    void WriteCell(std::int32_t row, std::int32_t column, const std::u16string &value);
    void WriteCell(std::int32_t row, std::int32_t column, std::string_view utf8)
    {
        WriteCell(row, column, ToOleString(utf8));
    }
    // Sheet.Range(Sheet.Cells(row1, column1), Sheet.Cells(row2, column2))
    std::unique_ptr<excel::RangeRef> CellRange(std::int32_t row1, std::int32_t column1, std::int32_t row2,
                                               std::int32_t column2);
    void StyleRange(std::int32_t row1, std::int32_t column1, std::int32_t row2, std::int32_t column2,
                    const char16_t *style);
    void Release();

    std::unique_ptr<excel::Connector> FConnector;
    std::vector<std::string> FColumnTitles;
    // References to the program's objects for the length of one export.
    std::unique_ptr<excel::ApplicationRef> ExcelApp;
    std::unique_ptr<excel::WorkbookRef> Workbook;
    std::unique_ptr<excel::SheetRef> Sheet;
};

// The computation's result lines in the simple layout, whatever layout it holds, built from
// its computed list (empty when it has none). The computation's own lines, layout and log stay
// as they are.
std::vector<std::string> SimpleLayoutLines(TComputation &computation);

// Keeps a progress display shown for as long as it lives: shows it when made and hides it when
// it goes, whichever way the scope is left.
class TExcelProgressGuard {
public:
    explicit TExcelProgressGuard(std::function<void(bool visible)> setVisible);
    ~TExcelProgressGuard();
    TExcelProgressGuard(const TExcelProgressGuard &) = delete;
    TExcelProgressGuard &operator=(const TExcelProgressGuard &) = delete;

private:
    std::function<void(bool)> FSetVisible;
};
