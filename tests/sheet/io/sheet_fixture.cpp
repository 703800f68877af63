/*
 * Builds the formatted test sheet in one pass: a header block of merged title, project and summary
 * lines, each drawn by Heading through WriteHeaderCell, then a two-row table header with single
 * and grouped titles, then body rows that alternate station and leg lines, a few extra font and
 * border variations on the first body row, and a landscape page layout. Every row position derives
 * from Sections and HeaderRow, so FixtureBodyRow, the print range and the repeated title rows stay
 * in step with the layout. The worksheet is created with exactly HeaderRow + 2 + bodyRows rows and
 * C + 3 columns, and every write stays inside that grid.
 */
#include "tests/sheet/io/sheet_fixture.h"

#include "sheet/headercell.h"

namespace sheettest {

using namespace sheet;

namespace {

constexpr Color Purple = Color::Rgb(128, 0, 128);
constexpr Color Teal = Color::Rgb(0, 128, 128);
constexpr Color Maroon = Color::Rgb(128, 0, 0);
constexpr Color Blue = Color::Rgb(0, 0, 255);
constexpr Color HeaderGreen = Color::Rgb(35, 86, 55);
constexpr Color RowGreen = Color::Rgb(218, 239, 226);

// Number of error and correction angle lines; changing it moves the sum lines, HeaderRow and the
// whole body down.
constexpr int Sections = 2;
constexpr int HeaderRow = Sections + 9; // 0-based first table-header row

// Each heading is vertically centred with thin black lines on all four sides over the col1..col2,
// row1..row2 block; back defaults to White.
void Heading(Worksheet &ws, const std::string &text, int col1, int col2, int row1, int row2, HorAlign h,
             Color fontColor, Font font, Color back = White)
{
    WriteHeaderCell(ws, text, col1, col2, row1, row2, h, VertAlign::Center, back, fontColor, font,
                    BorderStyle{LineStyle::Thin, Black}, AllBorders);
}

} // namespace

// The body starts below the two table-header rows: row 13 (0-based) with Sections = 2.
int FixtureBodyRow() { return HeaderRow + 2; }

std::string FixtureLongThaiText()
{
    std::string s;
    // "โครงการรังวัดทางหลวง" (20 characters, 60 bytes) five times, plus a Latin tail.
    for (int i = 0; i < 5; ++i)
        s += "\xE0\xB9\x82\xE0\xB8\x84\xE0\xB8\xA3\xE0\xB8\x87\xE0\xB8\x81\xE0\xB8\xB2\xE0\xB8\xA3"
             "\xE0\xB8\xA3\xE0\xB8\xB1\xE0\xB8\x87\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\x94\xE0\xB8\x97"
             "\xE0\xB8\xB2\xE0\xB8\x87\xE0\xB8\xAB\xE0\xB8\xA5\xE0\xB8\xA7\xE0\xB8\x87";
    // The result goes into the merged project line of row 2 after "Project : ", so the whole text
    // sits in one cell.
    s += " km 12+500 to km 31+250";
    return s;
}

Worksheet MakeFormattedSheet(int bodyRows)
{
    const int C = FixtureLastTableCol; // last table column, 0-based
    // Rows: header block, the two table-header rows and bodyRows; columns: the C + 1 table
    // columns, the spacer C + 1 and the hidden C + 2, 16 in all for C = 13.
    Worksheet ws(HeaderRow + 2 + bodyRows, C + 3);
    ws.name = "Traverse";
    Font defaultFont;
    defaultFont.name = "Tahoma";
    defaultFont.size = 10;
    ws.SetDefaultFont(defaultFont);

    // One width per column, indexed by c, so this array must grow with FixtureLastTableCol; the
    // 2-pixel entry is the spacer column 14 that carries the right-hand rule.
    const double widths[] = {40, 85, 85, 45, 85, 85, 80, 80, 70, 70, 65, 65, 100, 100, 2, 50};
    for (int c = 0; c < C + 3; ++c)
        ws.SetColWidth(c, widths[c]);
    // The last column (width 50) is hidden so the readers' hidden flags can be checked against
    // ColHidden.
    ws.SetColHidden(C + 2, true);
    // Rows not set below keep 25; the layout checks compare only rows whose height differs from
    // this default.
    ws.SetDefaultRowHeight(25);
    ws.SetRowHeight(0, 35);
    ws.SetRowHeight(1, 35);
    ws.SetRowHeight(2, 30);
    for (int r = 3; r < HeaderRow; ++r)
        ws.SetRowHeight(r, 26);
    ws.SetRowHeight(HeaderRow, 22);
    ws.SetRowHeight(HeaderRow + 1, 22);

    Font f;
    f.name = "Tahoma";
    f.size = 14;
    f.bold = true;
    Heading(ws, "TRAVERSE COMPUTATION ON UTM", 0, C, 0, 0, HorAlign::Center, Purple, f);
    // "กรมที่ดิน" (Department of Lands)
    Heading(
        ws,
        "\xE0\xB8\x81\xE0\xB8\xA3\xE0\xB8\xA1\xE0\xB8\x97\xE0\xB8\xB5\xE0\xB9\x88\xE0\xB8\x94\xE0\xB8\xB4\xE0\xB8\x99",
        0, C, 1, 1, HorAlign::Center, Purple, f);
    f.size = 12;
    const int half = C / 2;
    Heading(ws, "Project : " + FixtureLongThaiText(), 0, half, 2, 2, HorAlign::Left, Teal, f);
    Heading(ws, "Location : Chiang Mai, \"North\" & Co.", half + 1, C, 2, 2, HorAlign::Left, Teal, f);
    Heading(ws, "Loop No. : 7", 0, half, 3, 3, HorAlign::Left, Teal, f);
    Heading(ws, "Observed Date : 17/12/2026", half + 1, C, 3, 3, HorAlign::Left, Teal, f);
    Heading(ws, "From Station : BM-1", 0, half, 4, 4, HorAlign::Left, Teal, f);
    Heading(ws, "To Station : BM-9", half + 1, C, 4, 4, HorAlign::Left, Teal, f);
    f.size = 10;
    f.bold = false;
    // One error and one correction line per section, at rows 5 + i.
    for (int i = 0; i < Sections; ++i) {
        Heading(ws, "Error angle section " + std::to_string(i + 1) + " = 12.35 second", 0, half, 5 + i, 5 + i,
                HorAlign::Left, Maroon, f);
        Heading(ws, "Correction angle section " + std::to_string(i + 1) + " = -12.35 second", half + 1, C, 5 + i, 5 + i,
                HorAlign::Left, Maroon, f);
    }
    Heading(ws, "Sum Observed Distance = 12,345.678 m.", 0, half, 5 + Sections, 5 + Sections, HorAlign::Left, Blue, f);
    Heading(ws, "Sum Grid Distance = 12,344.912 m.", half + 1, C, 5 + Sections, 5 + Sections, HorAlign::Left, Blue, f);
    Heading(ws, "Closing Ratio = 1 : 54,321", 0, half, 6 + Sections, 6 + Sections, HorAlign::Left, Blue, f);
    // The right-hand rule of the header block.
    for (int r = 0; r < HeaderRow + 2; ++r) {
        // A West line on the spacer column for every header row draws one vertical rule down the
        // right edge of the table.
        ws.SetBorders(r, C + 1, West);
    }

    // Table header: single titles over both rows, group titles over two columns.
    const char *titles[] = {"No.",
                            "Station",
                            "Observed\r\nAngle",
                            "Corr.\r\n(sec.)",
                            "Adjusted\r\nAngle",
                            "Adjusted\r\nAzimuth",
                            "Observed\r\nDistance",
                            "Grid\r\nDistance",
                            "Lat.",
                            "Dep."};
    // The first ten columns each get one title merged over both header rows; a title with "\r\n"
    // also gets wrap on its top-left cell, and readers are expected to give that break back as
    // "\n".
    for (int c = 0; c < 10; ++c) {
        Heading(ws, titles[c], c, c, HeaderRow, HeaderRow + 1, HorAlign::Center, White, f, HeaderGreen);
        if (std::string(titles[c]).find('\r') != std::string::npos)
            ws.SetWrap(HeaderRow, c, true);
    }
    // Columns 10 to 13 get a group title over two columns on the first header row and one title
    // per column on the second.
    Heading(ws, "Correction", 10, 11, HeaderRow, HeaderRow, HorAlign::Center, White, f, HeaderGreen);
    Heading(ws, "Lat.", 10, 10, HeaderRow + 1, HeaderRow + 1, HorAlign::Center, White, f, HeaderGreen);
    Heading(ws, "Dep.", 11, 11, HeaderRow + 1, HeaderRow + 1, HorAlign::Center, White, f, HeaderGreen);
    Heading(ws, "Adjusted Coordinates", 12, 13, HeaderRow, HeaderRow, HorAlign::Center, White, f, HeaderGreen);
    Heading(ws, "Northing", 12, 12, HeaderRow + 1, HeaderRow + 1, HorAlign::Center, White, f, HeaderGreen);
    Heading(ws, "Easting", 13, 13, HeaderRow + 1, HeaderRow + 1, HorAlign::Center, White, f, HeaderGreen);

    // Body: station lines (even j) and leg lines (odd j).
    Font body;
    body.name = "Tahoma";
    body.size = 9;
    for (int j = 0; j < bodyRows; ++j) {
        const int r = HeaderRow + 2 + j;
        ws.SetRowHeight(r, 26);
        // Every table column gets a full format even where nothing is written, so every body cell
        // carries its background and borders; even j gets RowGreen, odd j White, column 1 is
        // centred and the others right-aligned.
        for (int c = 0; c <= C; ++c) {
            CellFormat cf;
            cf.font = body;
            cf.background = j % 2 == 0 ? RowGreen : White;
            cf.vertAlign = VertAlign::Center;
            cf.horAlign = c == 1 ? HorAlign::Center : HorAlign::Right;
            cf.borders = AllBorders;
            ws.SetFormat(r, c, cf);
        }
        // k = j + 1 scales each value by its row; for j = 0 the northing is 1523456.78912 + 101.25
        // = 1523558.03912, shown with "#,##0.000" as 1,523,558.039.
        const double k = j + 1;
        if (j % 2 == 0) {
            // Station numbers run 1, 2, 3 for j = 0, 2, 4, shown with "0" as whole numbers.
            ws.WriteNumber(r, 0, j / 2 + 1, "0");
            ws.SetHorAlign(r, 0, HorAlign::Center);
            // The first station's text holds a comma, doubled spaces and double quotes, which CSV
            // output has to quote.
            ws.WriteText(r, 1, j == 0 ? "BM-1,  \"old\" pin" : "STA-" + std::to_string(j / 2 + 1));
            // For j = 2 this text starts with "92" and ends with "15'02.5\"", the digit before
            // ".5" being j % 10.
            ws.WriteText(r, 2,
                         std::to_string(90 + j) +
                             "\xC2\xB0"
                             "15'0" +
                             std::to_string(j % 10) + ".5\"");
            // For j = 0: -1.2537 + 0.01 = -1.2437, shown with "0.00" as -1.24.
            ws.WriteNumber(r, 3, -1.2537 + 0.01 * k, "0.00");
            ws.WriteText(r, 4,
                         std::to_string(90 + j) + "\xC2\xB0"
                                                  "14'58.7\"");
            ws.WriteNumber(r, 10, 0.0012 * k, "0.000");
            ws.WriteNumber(r, 11, -0.00071 * k, "0.000");
            ws.WriteNumber(r, 12, 1523456.78912 + 101.25 * k, "#,##0.000");
            ws.WriteNumber(r, 13, 498765.4321 - 37.5 * k, "#,##0.000");
        } else {
            // Only the first leg line gets this column-1 text: pipes, angle and square brackets,
            // braces, doubled quotes, tildes and underscores that the wiki-table reader must give
            // back as plain text.
            if (j == 1)
                ws.WriteText(r, 1, "Pin||Tie <1> [[ref]] {{t}} ''x'' ~~~~ __TOC__ !a");
            ws.WriteText(r, 5,
                         std::to_string(40 + j) + "\xC2\xB0"
                                                  "07'33.0\"");
            // For j = 1, k = 2: the observed distance is 246.9134, shown with "0.000" as 246.913.
            ws.WriteNumber(r, 6, 123.4567 * k, "0.000");
            ws.WriteNumber(r, 7, 123.4321 * k, "0.000");
            ws.WriteNumber(r, 8, 87.6543 * k, "0.000");
            ws.WriteNumber(r, 9, -61.2345 * k, "0.000");
        }
    }
    // A few font and border variations the result sheet does not use but the model allows.
    const int r0 = HeaderRow + 2;
    ws.SetFontStyle(r0, 1, true, true, true, false);
    // Two sides of one cell get different line styles and colours, so the per-side comparison of
    // borderStyles is exercised.
    ws.SetBorderStyle(r0, 3, Side::South, BorderStyle{LineStyle::Double, Maroon});
    ws.SetBorderStyle(r0, 3, Side::East, BorderStyle{LineStyle::Medium, Blue});

    PageLayout &p = ws.pageLayout;
    p.orientation = Orientation::Landscape;
    p.fitToPages = true;
    p.fitWidth = 1;
    // One page wide; the readers must report fitToWidth 1 and fitToHeight 0 back.
    p.fitHeight = 0;
    p.leftMargin = 18;
    p.rightMargin = 5;
    p.topMargin = 20;
    p.bottomMargin = 20;
    // Covers every row through the last body row and every column through the spacer, not the
    // hidden one: for 12 body rows row2 = 24 and col2 = 14, read back as "$A$1:$O$25".
    p.printRange = Range{0, 0, HeaderRow + 1 + bodyRows, C + 1};
    // The two table-header rows repeat on each printed page, read back as "$12:$13".
    p.repeatFirstRow = HeaderRow;
    p.repeatLastRow = HeaderRow + 1;
    // The &R section code puts "Page &P of &N" in the right-hand footer, which the layout check
    // looks for.
    p.footer = "&RPage &P of &N";
    return ws;
}

} // namespace sheettest
