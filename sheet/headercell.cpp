#include "sheet/headercell.h"

#include <algorithm>

namespace sheet {

void WriteHeaderCell(Worksheet &ws, const std::string &text, int col1, int col2, int row1, int row2, HorAlign horAlign,
                     VertAlign vertAlign, Color backColor, Color fontColor, const Font &font,
                     const BorderStyle &borderStyle, std::uint8_t borders)
{
    const Range block = Range::Ordered(row1, col1, row2, col2);
    // The text goes into the cell named first, as the merge's anchor once the corners are ordered.
    ws.WriteText(row1, col1, text);
    ws.Merge(block.row1, block.col1, block.row2, block.col2);
    if (row1 != block.row1 || col1 != block.col1) {
        // A block given with reversed corners: the merged range shows its top-left cell.
        ws.WriteText(block.row1, block.col1, text);
        ws.EraseCell(row1, col1);
    }
    const int r0 = block.row1, c0 = block.col1;
    ws.SetHorAlign(r0, c0, horAlign);
    for (int r = block.row1; r <= block.row2; ++r)
        for (int c = block.col1; c <= block.col2; ++c)
            ws.SetBorders(r, c, borders);
    for (int r = block.row1; r <= block.row2; ++r)
        for (int c = block.col1; c <= block.col2; ++c)
            for (Side side : {Side::North, Side::South, Side::East, Side::West})
                ws.SetBorderStyle(r, c, side, borderStyle);
    for (int r = block.row1; r <= block.row2; ++r)
        for (int c = block.col1; c <= block.col2; ++c)
            ws.SetBackground(r, c, backColor);
    ws.SetFontColor(r0, c0, fontColor);
    ws.SetFontStyle(r0, c0, font.bold, font.italic, font.underline, font.strikeout);
    ws.SetFontName(r0, c0, font.name);
    ws.SetFontSize(r0, c0, font.size);
    ws.SetVertAlign(r0, c0, vertAlign);
}

} // namespace sheet
