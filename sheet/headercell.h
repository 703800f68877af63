// A formatted heading written into a merged block of cells in one call.
#pragma once

#include "sheet/worksheet.h"

namespace sheet {

// Writes text into (col1,row1), merges the block, aligns the top-left cell horizontally, gives
// every cell of the block the borders and the border style (north, south, east, west), the
// background, then sets the top-left cell's font colour, style, name and size and its vertical
// alignment. Reversed corners are ordered. Coordinates are the worksheet's (0-based).
void WriteHeaderCell(Worksheet &ws, const std::string &text, int col1, int col2, int row1, int row2, HorAlign horAlign,
                     VertAlign vertAlign, Color backColor, Color fontColor, const Font &font,
                     const BorderStyle &borderStyle, std::uint8_t borders);

} // namespace sheet
