/*
 * Checks the worksheet model through its public calls: what text written cells display under a
 * number format, how equal formats share one pool entry, how writing outside the grid grows it,
 * how merges order their corners and replace overlapping ones, and what Clear resets or keeps. The
 * last test checks WriteHeaderCell, which merges a block and formats it. Each test builds its own
 * Worksheet, so no state passes between tests.
 */
#include "sheet/worksheet.h"

#include <gtest/gtest.h>

using namespace sheet;

TEST(Worksheet, CellsFormatsAndPool)
{
    Worksheet ws(3, 3);
    ws.WriteText(0, 0, "Station");
    ws.WriteNumber(1, 1, 1234.5678, "#,##0.000");
    ws.WriteNumber(2, 2, 12.345, "0.00");
    EXPECT_EQ(DisplayText(ws, 0, 0), "Station");
    // The format groups thousands and keeps three decimals, so 1234.5678 becomes "1,234.568".
    EXPECT_EQ(DisplayText(ws, 1, 1), "1,234.568");
    EXPECT_EQ(DisplayText(ws, 2, 2), "12.35") << "12.345 lies above the half in binary";
    EXPECT_EQ(ws.CellAt(9, 9).kind, CellKind::Empty) << "reading outside gives an empty cell";

    ws.SetBackground(0, 1, Color::Rgb(218, 239, 226));
    ws.SetBackground(0, 2, Color::Rgb(218, 239, 226));
    // Setting the same background on two cells leaves both with an equal format value.
    EXPECT_EQ(ws.CellAt(0, 1).format, ws.CellAt(0, 2).format) << "equal formats share one pool entry";
    ws.SetFontColor(0, 2, White);
    // Changing the font colour of one cell gives only that cell a new format; the next line shows
    // the other keeps the default black font.
    EXPECT_NE(ws.CellAt(0, 1).format, ws.CellAt(0, 2).format);
    EXPECT_EQ(ws.FormatAt(0, 1).font.color, Black);

    // Cells are addressed as row then column, and the counts become index plus one: row 5 and
    // column 7 give 6 rows and 8 columns.
    ws.WriteText(5, 7, "grows");
    EXPECT_EQ(ws.RowCount(), 6);
    EXPECT_EQ(ws.ColCount(), 8);
    EXPECT_EQ(ws.CellAt(1, 1).number, 1234.5678) << "growing keeps the cells";
}

TEST(Worksheet, MergesOrderCornersAndReplaceOverlaps)
{
    Worksheet ws(10, 10);
    // Merge takes two corners as row, column pairs in any order: (2,5) and (0,1) become rows 0 to
    // 2 and columns 1 to 5, stored as Range{0,1,2,5}.
    ws.Merge(2, 5, 0, 1);
    ASSERT_EQ(ws.Merges().size(), 1u);
    EXPECT_EQ(ws.Merges()[0], (Range{0, 1, 2, 5}));
    ws.Merge(4, 4, 5, 5);
    // Row 1, columns 0 to 2 shares cells (1,1) and (1,2) with the first merge, so the first is
    // dropped and the count stays at two.
    ws.Merge(1, 0, 1, 2); // overlaps the first
    ASSERT_EQ(ws.Merges().size(), 2u);
    EXPECT_NE(ws.MergeAt(5, 5), nullptr);
    // Row 0, column 3 lay in the dropped merge, so nothing covers it now.
    EXPECT_EQ(ws.MergeAt(0, 3), nullptr);
    ws.Unmerge(4, 5);
    EXPECT_EQ(ws.Merges().size(), 1u);
}

TEST(Worksheet, ClearKeepsPageLayoutAndDefaultFont)
{
    Worksheet ws(4, 4);
    Font tahoma;
    tahoma.name = "Tahoma";
    ws.SetDefaultFont(tahoma);
    ws.WriteText(1, 1, "x");
    ws.SetWrap(1, 1, true);
    ws.Merge(0, 0, 0, 3);
    ws.SetColWidth(2, 85);
    ws.SetRowHeight(3, 35);
    ws.SetColHidden(1, true);
    ws.pageLayout.orientation = Orientation::Landscape;
    // Clear drops cells, formats, merges, sizes and hidden flags, but the page layout and default
    // font survive.
    ws.Clear();
    EXPECT_EQ(ws.CellAt(1, 1).kind, CellKind::Empty);
    EXPECT_EQ(ws.CellAt(1, 1).format, 0);
    EXPECT_TRUE(ws.Merges().empty());
    EXPECT_EQ(ws.ColWidth(2), Worksheet::DefaultColWidth);
    EXPECT_EQ(ws.RowHeight(3), Worksheet::DefaultRowHeight);
    EXPECT_FALSE(ws.ColHidden(1));
    EXPECT_EQ(ws.pageLayout.orientation, Orientation::Landscape);
    EXPECT_EQ(ws.DefaultFormat().font.name, "Tahoma");
    // With no cells written, the last used row is -1.
    EXPECT_EQ(ws.LastUsedRow(), -1);
}

#include "sheet/headercell.h"

TEST(HeaderCell, FormatsTheBlockAndItsTopLeftCell)
{
    Worksheet ws(6, 6);
    Font font;
    font.name = "Tahoma";
    font.size = 14;
    font.bold = true;
    const BorderStyle thinRed{LineStyle::Thin, Color::Rgb(255, 0, 0)};
    // The two column bounds come before the two row bounds, so the header covers columns 1 to 3
    // and rows 0 to 1, and its top-left cell is (0,1); White is the background and the purple
    // value is the font colour.
    WriteHeaderCell(ws, "Title", 1, 3, 0, 1, HorAlign::Center, VertAlign::Center, White, Color::Rgb(128, 0, 128), font,
                    thinRed, AllBorders);
    ASSERT_EQ(ws.Merges().size(), 1u);
    EXPECT_EQ(ws.Merges()[0], (Range{0, 1, 1, 3}));
    const CellFormat &tl = ws.FormatAt(0, 1);
    EXPECT_EQ(ws.CellAt(0, 1).text, "Title");
    EXPECT_EQ(tl.horAlign, HorAlign::Center);
    EXPECT_EQ(tl.vertAlign, VertAlign::Center);
    EXPECT_EQ(tl.font.name, "Tahoma");
    EXPECT_EQ(tl.font.size, 14);
    EXPECT_TRUE(tl.font.bold);
    EXPECT_EQ(tl.font.color, Color::Rgb(128, 0, 128));
    for (int r = 0; r <= 1; ++r)
        for (int c = 1; c <= 3; ++c) {
            const CellFormat &f = ws.FormatAt(r, c);
            EXPECT_EQ(f.borders, AllBorders);
            EXPECT_EQ(f.background, White);
            for (const BorderStyle &b : f.borderStyles)
                EXPECT_EQ(b, thinRed);
        }
    EXPECT_EQ(ws.FormatAt(1, 3).font.name, "Arial") << "only the top-left cell gets the font";

    // Columns 5 then 4 and rows 5 then 3 are ordered into rows 3 to 5 and columns 4 to 5.
    WriteHeaderCell(ws, "Rev", 5, 4, 5, 3, HorAlign::Left, VertAlign::Top, White, Black, font, thinRed, North);
    EXPECT_NE(ws.MergeAt(3, 4), nullptr);
    EXPECT_EQ(*ws.MergeAt(3, 4), (Range{3, 4, 5, 5}));
    EXPECT_EQ(ws.CellAt(3, 4).text, "Rev") << "reversed corners are ordered";
}
