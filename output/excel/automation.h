// A small automation layer for driving a spreadsheet program the way a late-bound
// (dispatch) client drives Microsoft Excel's object model: one method per property write or
// method call the export makes, on references to the program's objects. Standard library
// only, texts in UTF-16 (what the dispatch interface takes), so the Windows implementation
// carries no Qt.
//
// Implementations: the COM one on Windows (comconnector.h), a recording one for the tests and
// a file-based one that builds the workbook in memory and opens it as a file
// (workbookmodel.h).
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace excel {

// Numbers of Excel's object model, under the names the object model gives them.
namespace xl {
constexpr int None = -4142;   // no line, no interior
constexpr int Continuous = 1; // line style
constexpr int Hairline = 1;   // border weights
constexpr int Thin = 2;
constexpr int Medium = -4138;
constexpr int Thick = 4;
constexpr int EdgeLeft = 7; // border index of a range's outer edges
constexpr int EdgeTop = 8;
constexpr int EdgeBottom = 9;
constexpr int EdgeRight = 10;
constexpr int Left = -4131;   // border index, horizontal alignment
constexpr int Right = -4152;  // border index, horizontal alignment
constexpr int Top = -4160;    // border index, vertical alignment
constexpr int Bottom = -4107; // border index, vertical alignment
constexpr int Center = -4108; // horizontal and vertical alignment
constexpr int General = 1;    // horizontal alignment
constexpr int CenterAcrossSelection = 7;
constexpr int Solid = 1;           // interior pattern
constexpr int Automatic = -4105;   // pattern colour index
constexpr int ColorIndexWhite = 2; // interior colour index: white in the default palette
} // namespace xl

// A call the program refused or could not answer, or a program that cannot be reached. The
// text is the reason, for a message to the user (UTF-8).
class AutomationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A named cell style of a workbook (Workbook.Styles().Add(name)).
class StyleRef {
public:
    virtual ~StyleRef() = default;
    virtual void SetFontBold(bool bold) = 0;                        // Font().Bold =
    virtual void SetFontSize(double points) = 0;                    // Font().Size =
    virtual void SetFontName(const std::u16string &name) = 0;       // Font().Name =
    virtual void SetHorizontalAlignment(int alignment) = 0;         // HorizontalAlignment =
    virtual void SetVerticalAlignment(int alignment) = 0;           // VerticalAlignment =
    virtual void SetNumberFormat(const std::u16string &format) = 0; // NumberFormat =
    virtual void SetBorderLineStyle(int index, int lineStyle) = 0;  // Borders(index).LineStyle =
    virtual void SetBorderWeight(int index, int weight) = 0;        // Borders(index).Weight =
};

// A cell block of a sheet.
class RangeRef {
public:
    virtual ~RangeRef() = default;
    virtual void SetStyle(const std::u16string &name) = 0;         // Style =
    virtual void Merge() = 0;                                      // Merge()
    virtual void SetBorderLineStyle(int index, int lineStyle) = 0; // Borders(index).LineStyle =
    virtual void SetBorderWeight(int index, int weight) = 0;       // Borders(index).Weight =
    virtual void SetInteriorColorIndex(int index) = 0;             // Interior().ColorIndex =
    virtual void SetInteriorPattern(int pattern) = 0;              // Interior().Pattern =
    virtual void SetInteriorPatternColorIndex(int index) = 0;      // Interior().PatternColorIndex =
    virtual void SetColumnWidth(double characters) = 0;            // ColumnWidth =
};

// Rows and columns count from 1.
class SheetRef {
public:
    virtual ~SheetRef() = default;
    // Cells().item(row, column) = value: the program reads the text as typed input.
    virtual void SetCellItem(int row, int column, const std::u16string &value) = 0;
    // Cells(row, column): the one-cell range.
    virtual std::unique_ptr<RangeRef> Cells(int row, int column) = 0;
    // Range(first, last): the block between two cells of this sheet.
    virtual std::unique_ptr<RangeRef> Range(const RangeRef &first, const RangeRef &last) = 0;
};

class WorkbookRef {
public:
    virtual ~WorkbookRef() = default;
    virtual std::unique_ptr<StyleRef> AddStyle(const std::u16string &name) = 0; // Styles().Add(name)
};

class ApplicationRef {
public:
    virtual ~ApplicationRef() = default;
    virtual std::unique_ptr<WorkbookRef> AddWorkbook() = 0;     // WorkBooks().Add()
    virtual std::unique_ptr<SheetRef> AddSheet() = 0;           // Sheets().Add(): a sheet of the active workbook
    virtual void SetCaption(const std::u16string &caption) = 0; // Caption =
    virtual void SetVisible(bool visible) = 0;                  // Visible =
};

// Reaches the program: attaches to a running one or starts one (and makes a started one
// visible). documentName is the name the exported document goes by ("TRAV1.XLS"); a program
// that shows the document as a file may name the file from it. Throws AutomationError when
// the program cannot be reached; nullptr when it answered with no object.
class Connector {
public:
    virtual ~Connector() = default;
    virtual std::unique_ptr<ApplicationRef> Connect(std::u16string_view documentName) = 0;
};

// The connector of this platform: the COM one on Windows, elsewhere the file-based one that
// saves the workbook in the temporary folder and opens it with the desktop's handler.
std::unique_ptr<Connector> MakeDefaultConnector();

} // namespace excel
