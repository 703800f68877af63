// The printed report's settings: margins, the fonts of its blocks, the page header and footer
// lines, the page number, the result table's titles and its column geometry.
#pragma once

#include "output/report/lmf.h"

#include <cstdint>
#include <string>
#include <vector>

// How the renderer finds the height of a text line.
enum class TDrawStyle : std::int32_t { dsStandard = 0, dsOwnerDrawFixed = 1, dsOwnerDrawVariable = 2 };

// Where the page number is printed. Other values print none.
enum class TPrintPageNumber : std::int32_t { pnBottom = 0, pnTop = 1, pnNone = 2 };

// Alignment of a text. The page-setup dialog stores these ordinals; any other value
// (-1 when no choice was made) puts the text's left edge at x = 0.
enum class TAlignment : std::int32_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

// A column of the result table, in printer pixels; Left is measured from the left margin.
struct TColumnTable {
    double Width = 0;
    double Left = 0;
};
using TColumnTables = std::vector<TColumnTable>;

// The character set of the report's fonts (ISO 10646).
inline constexpr std::uint8_t ReportFontCharSet = 4;

struct TDrawOptions {
    TDrawStyle DrawStyle = TDrawStyle::dsStandard;
    // Centimetres.
    double MarginLeft = 2.0;
    double MarginTop = 1.0;
    double MarginRight = 1.0;
    double MarginBottom = 2.0;

    TFontSpec MainTitleFont = BlockFont("Tahoma", 14);
    TFontSpec ProjInfoFont = BlockFont("Tahoma", 10);
    TFontSpec SummFont = BlockFont("Tahoma", 9);
    TFontSpec TableHeaderFont = BlockFont("Tahoma", 8);
    TFontSpec TableBodyFont = BlockFont("Tahoma", 6);
    TFontSpec StationFont = BlockFont("Tahoma", 6);
    TFontSpec HeaderFont = BlockFont("Times New Roman", 5, true, false);
    TFontSpec FooterFont = BlockFont("Times New Roman", 5, false, true);
    TFontSpec PageNumFont = FooterFont;

    // The page header and footer lines (UTF-8); empty: no line.
    std::string Header;
    std::string Footer;
    // Centimetres from the page's top edge to the header line's middle, and from the
    // bottom edge to the footer line's middle.
    double HeaderMargin = 0.5;
    double FooterMargin = 0.75;
    TAlignment HeaderAlign = TAlignment::taCenter;
    TAlignment FooterAlign = TAlignment::taCenter;
    TPrintPageNumber PrintPageNumber = TPrintPageNumber::pnBottom;
    TAlignment PageNumAlign = TAlignment::taRightJustify;
    // The page number's pattern: "%d" (with an optional width, "%4d") takes the number,
    // "%%" stands for "%".
    std::string PageNumText = "Page %d";

    // The table header's 12 titles; a carriage return separates the parts of a title.
    std::vector<std::string> ColumnTitles = DefaultColumnTitles();
    // Filled by the renderer at every rendering: 12 header and 14 body columns.
    TColumnTables HeaderColumns;
    TColumnTables BodyColumns;
    // Printer pixels: the rule under each table row, and every other rule.
    std::int32_t ThinPenWidth = 1;
    std::int32_t ThickPenWidth = 3;

    static TFontSpec BlockFont(const char *name, int size, bool bold = false, bool italic = false);
    static std::vector<std::string> DefaultColumnTitles();
};
