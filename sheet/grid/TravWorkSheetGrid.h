// The common base of the input grid and the result worksheet: the worksheet grid with one
// operation that writes a formatted heading into a merged block of cells.
#pragma once

#include "sheet/grid/worksheetgrid.h"

#include <cstdint>
#include <string>

class TsTravWorkSheetGrid : public sheet::WorksheetGrid {
    Q_OBJECT
public:
    using sheet::WorksheetGrid::WorksheetGrid;

    // Writes Text into (Col1, Row1), merges the block Col1..Col2 x Row1..Row2, aligns the
    // heading horizontally, gives every cell of the block the borders and their style (north,
    // south, east, west) and the background, then sets the heading's font colour, style, name
    // and size and its vertical alignment. Coordinates are grid coordinates (see
    // WorksheetGrid); reversed corners are ordered. A block reaching into the header row or
    // column is not written. Shows the result at once unless an update is in progress.
    void WriteHeaderCell(const std::string &Text, int Col1, int Col2, int Row1, int Row2, sheet::HorAlign HorAlign,
                         sheet::VertAlign VertAlign, sheet::Color BackColor, sheet::Color FontColor,
                         const sheet::Font &Font, const sheet::BorderStyle &BorderStyle, std::uint8_t Borders);
};
