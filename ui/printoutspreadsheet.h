// The result worksheet on the main window's "Computation table" tab: the grid control that
// shows the result sheet's layout (output/resultsheet.h) and whose worksheet the main window
// saves. Row and column headers are shown, so grid row r is sheet row r. Sizes are scaled by
// the screen scale factor taken at creation. Every step shows its result at once, except
// inside LayOut, which rebuilds the sheet between the grid's BeginUpdate and EndUpdate and so
// repaints it once.
#pragma once

#include "output/resultsheet.h"
#include "sheet/grid/TravWorkSheetGrid.h"

class TPrintOutSpreadSheet : public TsTravWorkSheetGrid, public TResultSheetLayout {
    Q_OBJECT
public:
    explicit TPrintOutSpreadSheet(QWidget *owner = nullptr);
    ~TPrintOutSpreadSheet() override;

    using TsTravWorkSheetGrid::Sheet;

    // The grid's column count for a layout: the table's columns and the spacer, behind the row
    // headers (C + 2).
    static int ColCountFor(TResultLayout layout) { return LastColumnOf(layout) + 2; }

protected:
    int GridColCount() const override;
    void SheetChanged() override;
    void BeginLayout() override;
    void EndLayout() override;
};
