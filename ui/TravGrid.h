// The input grid: the spreadsheet-style grid on the main window's "Input table" tab in which
// the user types a traverse, stations and legs in alternate rows, with the cells that do not
// apply to a row blocked.
//
// The grid shows no row or column headers, so its coordinates are the worksheet's (0-based):
// row 0 holds the titles, odd rows 1..1999 are station rows, even rows 2..1998 leg rows;
// column 0 holds the station numbers, columns 1 to 6 the traverse, 7 to 25 are spare (see
// ui/travgridlines.h). Blocked cells hold BlockedCellText, are painted as a plain light-blue
// block and can never become the current cell, nor can a title or a station number.
#pragma once

#include "sheet/grid/TravWorkSheetGrid.h"
#include "ui/inputlist.h"
#include "ui/travgridlines.h"

#include <QObject>

#include <functional>
#include <string>

class QAction;
class QMenu;

struct TMenuSpec {
    const char *Caption;
};

// The input-list members (InputList, InputValid, OpenTraverse, FillGrid, ResetInputList and
// the conversion's steps) come from TGridInput.
class TTravGrid : public TsTravWorkSheetGrid, public TGridInput {
    Q_OBJECT
public:
    // Builds the grid: 2000 x 26 cells, sizes, font, pop-up menu. InitSheet lays out the cells.
    explicit TTravGrid(QWidget *owner = nullptr);
    ~TTravGrid() override;

    const std::string BlockedCellText{travgrid::BlockedCellText};
    const std::string OldBlockedCellText{travgrid::OldBlockedCellText};
    int DataRowCount = travgrid::DataRowCount;
    int DataColCount = travgrid::DataColCount;
    // The screen scale at creation; the 96-dpi sizes are shown multiplied by it.
    double Scale = 1.0;
    // A cell's text is being edited: from the first change of the editor's text to the end
    // of the edit.
    bool Editing = false;
    // Text last copied to or taken from the clipboard.
    std::string ClipText;

    static const TMenuSpec MenuSpecs[7];
    QMenu *GridMenu = nullptr;
    QAction *MenuItems[7] = {};

    // Raised after every edit the user makes to the cells: a committed cell edit, Paste and
    // Cut. Clearing and loading a traverse do not raise it.
    std::function<void(QObject *Sender)> OnGridChanged;

    // Titles, blocked cells, station numbers, formats and colours. Called once, between the
    // grid's BeginUpdate and EndUpdate.
    void InitSheet();
    // Returns the traverse rows 1 to 1997 to the empty pattern. Row 1998 and 1999, the station
    // numbers, the spare columns, formats and colours stay.
    void ClearGrid();

    // The grid's rows as the lines a traverse file stores (see ui/travgridlines.h).
    travgrid::TTextLines Lines;
    // Fills Lines from the grid's rows 1 to 1999 and returns it.
    const travgrid::TTextLines &GridToStrings();
    // Keeps a copy of the lines in Lines and reads them into the grid (called right after
    // ClearGrid), then hides the spare columns for good. Not a change of the user's, so
    // OnGridChanged is not raised. Returns the number of lines beyond the grid's last row,
    // which are left out (LinesLeftOutMessage tells the user).
    int LoadFromStrings(const travgrid::TTextLines &lines);

    // The traverse in the grid as the computation's input list (see ui/inputlist.h). When a
    // parsed cell is not a number, or a control station has only one coordinate, the list is
    // empty and LastError() says where.
    TInputList &GetInputList();
    using TGridInput::GetInputList;

    // The pop-up menu's commands.
    void ToggleEditable();
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();

    // True when the grid was laid out in dark colours (the button face is dark).
    bool DarkTheme() const { return FDark; }
    bool IsBlocked(int row, int col) const;

protected:
    bool SelectCell(int row, int col) override;
    bool DrawCell(QPainter *painter, const QRect &rect, int row, int col) override;
    void StoreEditText(int sheetRow, int sheetCol, const std::string &text) override;
    void SetEditText(int row, int col, const QString &text) override;
    void EditingDone() override;

    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

    // Moves the current cell for the navigation keys; sets Key to 0 for a key swallowed
    // while editing. The key then gets the grid's ordinary handling unless it is 0.
    void KeyDown(int &Key, Qt::KeyboardModifiers Shift);
    bool DoMouseWheelDown();
    bool DoMouseWheelUp();
    void MouseDown(QMouseEvent *event);
    // After a click on a cell that cannot be current, while the current cell is out of view:
    // moves to the nearest selectable traverse cell of the clicked row (of the first station
    // row for a title), the left one of two as near. False when there is none.
    bool MoveNearClickedCell(int row, int col);
    void PopupMenuClick(int index);

private:
    void GridChanged();

    bool FDark = false;
};
