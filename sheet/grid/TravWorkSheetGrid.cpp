/*
 * Writes a formatted heading through the worksheet helper, after converting grid coordinates to
 * sheet coordinates.
 */
#include "sheet/grid/TravWorkSheetGrid.h"

#include "sheet/headercell.h"

#include <algorithm>

void TsTravWorkSheetGrid::WriteHeaderCell(const std::string &Text, int Col1, int Col2, int Row1, int Row2,
                                          sheet::HorAlign HorAlign, sheet::VertAlign VertAlign, sheet::Color BackColor,
                                          sheet::Color FontColor, const sheet::Font &Font,
                                          const sheet::BorderStyle &BorderStyle, std::uint8_t Borders)
{
    const int c1 = SheetCol(Col1), c2 = SheetCol(Col2), r1 = SheetRow(Row1), r2 = SheetRow(Row2);
    // A negative sheet coordinate on any corner means the block reaches the grid's header, so
    // nothing is written and nothing is refreshed.
    if (std::min(c1, c2) < 0 || std::min(r1, r2) < 0)
        return;
    sheet::WriteHeaderCell(Sheet(), Text, c1, c2, r1, r2, HorAlign, VertAlign, BackColor, FontColor, Font, BorderStyle,
                           Borders);
    if (!IsUpdating())
        Refresh();
}
