// An in-memory spreadsheet program behind the automation layer: workbooks with named styles
// and sheets whose cells keep the value written (as typed input), the style applied and the
// formatting that later calls change (range edges, interiors), merges and column widths, with
// the effect Excel's object model gives each call. Two connectors build on it:
//   RecordingConnector: also keeps the list of calls and can fail at a chosen call (tests);
//   XlsxFileConnector:  when the application is made visible, saves the sheet as an xlsx file
//                       through the spreadsheet layer and opens that file with an opener (the
//                       desktop's handler in the program).
#pragma once

#include "output/excel/automation.h"
#include "sheet/worksheet.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace excel {

struct BorderLine {
    int lineStyle = xl::None;
    int weight = xl::Thin;
    friend bool operator==(const BorderLine &, const BorderLine &) = default;
};

// Index of a side in CellFormatModel::borders.
enum BorderSide : int { SideLeft, SideTop, SideBottom, SideRight };

// The formatting of a cell or of a named style. A new style starts as the workbook's "Normal".
struct CellFormatModel {
    std::u16string fontName = u"Calibri";
    double fontSize = 11;
    bool bold = false;
    int horizontalAlignment = xl::General;
    int verticalAlignment = xl::Bottom;
    std::u16string numberFormat = u"General";
    BorderLine borders[4]; // by BorderSide
    int interiorColorIndex = xl::None;
    int interiorPattern = xl::None;
    int interiorPatternColorIndex = xl::Automatic;
    friend bool operator==(const CellFormatModel &, const CellFormatModel &) = default;
};

struct CellModel {
    std::u16string value;             // as written; empty = no value
    std::u16string style = u"Normal"; // the style last applied
    CellFormatModel format;
};

// A cell block, rows and columns from 1, corners ordered.
struct Area {
    int row1 = 1, col1 = 1, row2 = 1, col2 = 1;
    bool Contains(int r, int c) const { return r >= row1 && r <= row2 && c >= col1 && c <= col2; }
    bool Intersects(const Area &o) const
    {
        return row1 <= o.row2 && o.row1 <= row2 && col1 <= o.col2 && o.col1 <= col2;
    }
    friend bool operator==(const Area &, const Area &) = default;
};

struct SheetModel {
    std::u16string name;
    std::map<std::pair<int, int>, CellModel> cells; // by (row, column)
    std::vector<Area> merges;
    std::map<int, double> columnWidths; // by column, in characters; absent = the standard width

    // The cell, or nullptr when nothing was ever written to or applied on it.
    const CellModel *Find(int row, int column) const;
    CellModel &At(int row, int column);
};

struct StyleModel {
    std::u16string name;
    CellFormatModel format;
};

struct WorkbookModel {
    std::vector<StyleModel> styles; // added styles, in order ("Normal" is built in)
    std::deque<SheetModel> sheets;
    const StyleModel *FindStyle(const std::u16string &name) const;
};

struct ApplicationModel {
    std::deque<WorkbookModel> workbooks;
    int activeWorkbook = -1;
    std::u16string caption;
    bool visible = false;
};

// What the references of one connection share.
class ModelSession {
public:
    ApplicationModel app;
    bool recordCalls = false;
    std::vector<std::string> calls;                // one canonical line per call, when recorded
    int failAtCall = 0;                            // the call (from 1) that fails; 0 = none
    std::function<void(ModelSession &)> onVisible; // run when the application is made visible

    // Counts (and records) a call; throws AutomationError when it is the one set to fail.
    void Call(const std::string &text);
    int CallCount() const { return FCount; }

private:
    int FCount = 0;
};

// The application object of a new session.
std::unique_ptr<ApplicationRef> MakeModelApplication(std::shared_ptr<ModelSession> session);

// The sheet as the spreadsheet layer's worksheet (0-based): values as the program reads typed
// input where the cell's number format asks for a number (a text that reads as a number
// becomes one; an apostrophe in front keeps a text a text), texts otherwise; formats, merges,
// column widths (characters to 96-dpi pixels as for the standard font), and rows as tall as
// their largest font needs.
sheet::Worksheet ToWorksheet(const SheetModel &sheet);

// Keeps the calls of every connection and answers with an in-memory application.
class RecordingConnector final : public Connector {
public:
    int FailAtCall = 0;    // passed to each new session
    bool NoObject = false; // Connect answers with no object

    std::unique_ptr<ApplicationRef> Connect(std::u16string_view documentName) override;

    // The session of the last connection (nullptr before the first).
    const std::shared_ptr<ModelSession> &Session() const { return FSession; }
    const std::vector<std::string> &Calls() const;
    // The last sheet added in the last connection, or nullptr.
    const SheetModel *LastSheet() const;
    const WorkbookModel *LastWorkbook() const;

private:
    std::shared_ptr<ModelSession> FSession;
};

// Opens a saved file in a program; false when none could be started.
using FileOpener = std::function<bool(const std::string &path)>;

// The folder an export saves its file in, asked at each export.
using FolderSource = std::function<std::string()>;

// Saves the sheet of each export as an xlsx file in a folder, named from the document name
// (cut to fit in a file name), and opens it with the opener. A folder that is not a full
// path, a file that cannot be written, or an opener that fails (the message then says where
// the file is), is an AutomationError of the Visible call.
class XlsxFileConnector final : public Connector {
public:
    XlsxFileConnector(std::string folder, FileOpener opener);
    XlsxFileConnector(FolderSource folder, FileOpener opener);

    std::unique_ptr<ApplicationRef> Connect(std::u16string_view documentName) override;

    // The file of the last export that was saved; empty before.
    const std::string &LastPath() const { return *FLastPath; }

private:
    FolderSource FFolder;
    FileOpener FOpener;
    std::shared_ptr<std::string> FLastPath = std::make_shared<std::string>();
};

// The desktop's handler for a file (the program's default opener); needs a running
// QGuiApplication.
FileOpener DesktopOpener();

// The folder for temporary files, as a full path: the one TMPDIR names, or, when TMPDIR is
// not set or names no folder, the system's own (/tmp) as Qt's temporary files fall back to.
std::string TemporaryFolder();

} // namespace excel
