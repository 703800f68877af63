/*
 * Ties the worksheet grid to the result-sheet layout: the layout's hooks use the grid's column
 * count, refresh and update bracket, with the display scaled by the screen factor taken at
 * construction.
 */
#include "ui/printoutspreadsheet.h"

#include "platform/screenscale.h"

TPrintOutSpreadSheet::TPrintOutSpreadSheet(QWidget *owner)
    : TsTravWorkSheetGrid(owner), TResultSheetLayout(TsTravWorkSheetGrid::Sheet(), ScreenScaleFactor())
{
    SetDisplayScale(Scale);
    setFont(QFont(QStringLiteral("Tahoma"), 10));
}

TPrintOutSpreadSheet::~TPrintOutSpreadSheet() = default;

int TPrintOutSpreadSheet::GridColCount() const { return ColCount(); }

// Outside an update bracket each sheet change repaints immediately.
void TPrintOutSpreadSheet::SheetChanged()
{
    if (!IsUpdating())
        Refresh();
}

void TPrintOutSpreadSheet::BeginLayout() { BeginUpdate(); }

void TPrintOutSpreadSheet::EndLayout() { EndUpdate(true); }
