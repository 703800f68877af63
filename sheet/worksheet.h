// Worksheet model: the cells, formats, merges, sizes and page layout of one sheet.
// It has no widget dependency: the grid control shows it and the file writers save it.
#pragma once

#include "base/colour.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace sheet {

struct Color {
    std::uint8_t r = 0, g = 0, b = 0;
    bool none = true; // no colour set (transparent background, automatic font colour)

    static constexpr Color Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return Color{r, g, b, false}; }
    static constexpr Color None() { return Color{}; }
    // From a platform colour value in the byte order 0x00BBGGRR.
    static constexpr Color FromBGR(TColor bgr) { return Rgb(RedOf(bgr), GreenOf(bgr), BlueOf(bgr)); }
    constexpr std::uint32_t ToRGB() const { return (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b; }
    friend constexpr bool operator==(const Color &, const Color &) = default;
};

inline constexpr Color Black = Color::Rgb(0, 0, 0);
inline constexpr Color White = Color::Rgb(255, 255, 255);

// CenterAcross: the text centred over its cell and the empty cells of the same alignment to
// its right (centre across selection); a format without it shows it centred in the cell.
enum class HorAlign : std::uint8_t { Default, Left, Center, Right, CenterAcross };
enum class VertAlign : std::uint8_t { Default, Top, Center, Bottom };

enum class LineStyle : std::uint8_t { Thin, Medium, Dashed, Dotted, Thick, Double, Hair };

// Cell borders as a bit set.
enum Border : std::uint8_t { North = 1, West = 2, East = 4, South = 8 };
inline constexpr std::uint8_t AllBorders = North | West | East | South;
// Index of a border side in CellFormat::borderStyles.
enum class Side : std::uint8_t { North = 0, West = 1, East = 2, South = 3 };

struct BorderStyle {
    LineStyle line = LineStyle::Thin;
    Color color = Black;
    friend bool operator==(const BorderStyle &, const BorderStyle &) = default;
};

struct Font {
    std::string name = "Arial";
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    Color color = Black;
    friend bool operator==(const Font &, const Font &) = default;
};

struct CellFormat {
    Font font;
    Color background = Color::None();
    HorAlign horAlign = HorAlign::Default;
    VertAlign vertAlign = VertAlign::Default;
    bool wrap = false;
    std::uint8_t borders = 0;    // set of Border bits
    BorderStyle borderStyles[4]; // by Side
    std::string numberFormat;    // Excel-style code ("0.000", "#,##0.000"); empty = General
    friend bool operator==(const CellFormat &, const CellFormat &) = default;
};

enum class CellKind : std::uint8_t { Empty, Text, Number };

struct Cell {
    CellKind kind = CellKind::Empty;
    std::string text; // UTF-8; may hold "\r\n" line breaks
    double number = 0;
    int format = 0; // index into the worksheet's format pool; 0 = the default format
};

// A cell block; corners are kept ordered (row1 <= row2, col1 <= col2).
struct Range {
    int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
    static Range Ordered(int rowA, int colA, int rowB, int colB);
    bool Contains(int row, int col) const { return row >= row1 && row <= row2 && col >= col1 && col <= col2; }
    bool Intersects(const Range &o) const
    {
        return row1 <= o.row2 && o.row1 <= row2 && col1 <= o.col2 && o.col1 <= col2;
    }
    bool IsSingleCell() const { return row1 == row2 && col1 == col2; }
    friend bool operator==(const Range &, const Range &) = default;
};

enum class Orientation : std::uint8_t { Portrait, Landscape };

struct PageLayout {
    Orientation orientation = Orientation::Portrait;
    // Margins in millimetres.
    double leftMargin = 20, rightMargin = 20, topMargin = 20, bottomMargin = 20;
    double headerMargin = 10, footerMargin = 10;
    bool fitToPages = false;         // scale so the print range fits fitWidth x fitHeight pages
    int fitWidth = 1, fitHeight = 0; // 0 = as many pages as needed
    std::optional<Range> printRange;
    int repeatFirstRow = -1, repeatLastRow = -1; // rows repeated on every page; -1 = none
    // Header and footer in the spreadsheet convention: "&L", "&C", "&R" sections,
    // "&P" page number, "&N" page count.
    std::string header;
    std::string footer;
    friend bool operator==(const PageLayout &, const PageLayout &) = default;
};

// Column widths and row heights are kept in 96-dpi pixels, so saved files do not depend on
// the screen the program runs on; the grid control scales them for display.
class Worksheet {
public:
    static constexpr double DefaultColWidth = 64;
    static constexpr double DefaultRowHeight = 20;

    explicit Worksheet(int rows = 0, int cols = 0);

    std::string name = "Sheet1";

    int RowCount() const { return FRows; }
    int ColCount() const { return FCols; }
    // Grows or shrinks the sheet; cells outside the new size are dropped.
    void Resize(int rows, int cols);

    // Cell access. Reading outside the sheet gives an empty cell; writing outside grows it.
    const Cell &CellAt(int row, int col) const;
    void WriteText(int row, int col, const std::string &text);
    void WriteNumber(int row, int col, double value);
    void WriteNumber(int row, int col, double value, const std::string &numberFormat);
    void EraseCell(int row, int col); // value only; the format stays

    // Formats: a pool of distinct formats, index 0 the default.
    const CellFormat &Format(int index) const { return FFormats[static_cast<std::size_t>(index)]; }
    const CellFormat &FormatAt(int row, int col) const { return Format(CellAt(row, col).format); }
    int FormatCount() const { return static_cast<int>(FFormats.size()); }
    const CellFormat &DefaultFormat() const { return FFormats[0]; }
    void SetDefaultFont(const Font &font); // the default format's font (cells already formatted keep theirs)
    void SetFormat(int row, int col, const CellFormat &format);

    void SetHorAlign(int row, int col, HorAlign a);
    void SetVertAlign(int row, int col, VertAlign a);
    void SetWrap(int row, int col, bool wrap);
    void SetBackground(int row, int col, Color c);
    void SetBorders(int row, int col, std::uint8_t borders);
    void SetBorderStyle(int row, int col, Side side, const BorderStyle &style);
    void SetFont(int row, int col, const Font &font);
    void SetFontColor(int row, int col, Color c);
    void SetFontName(int row, int col, const std::string &name);
    void SetFontSize(int row, int col, double size);
    void SetFontStyle(int row, int col, bool bold, bool italic, bool underline, bool strikeout);
    void SetNumberFormat(int row, int col, const std::string &numberFormat);

    // Merged ranges. Merging a range removes merges it overlaps. A one-cell range is kept as
    // a merge in the model; writers never write one.
    void Merge(int rowA, int colA, int rowB, int colB);
    void Unmerge(int row, int col);
    const std::vector<Range> &Merges() const { return FMerges; }
    // The merge that holds the cell, if any.
    const Range *MergeAt(int row, int col) const;

    // Sizes in 96-dpi pixels.
    double ColWidth(int col) const;
    void SetColWidth(int col, double px);
    double RowHeight(int row) const;
    void SetRowHeight(int row, double px);
    double DefaultRowHeightPx() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(double px) { FDefaultRowHeight = px; }
    double DefaultColWidthPx() const { return FDefaultColWidth; }
    void SetDefaultColWidth(double px) { FDefaultColWidth = px; }
    bool ColHidden(int col) const;
    void SetColHidden(int col, bool hidden);

    // Empties every cell and drops formats, merges, sizes and hidden columns; the page layout stays.
    void Clear();

    PageLayout pageLayout;

    // The used area: last row and column holding a value or a non-default format, -1 when none.
    int LastUsedRow() const;
    int LastUsedCol() const;

private:
    Cell &MutableCell(int row, int col);
    int Intern(const CellFormat &format);
    template <typename F> void Modify(int row, int col, F change);

    int FRows = 0, FCols = 0;
    std::vector<Cell> FCells; // row-major, FRows x FCols
    std::vector<CellFormat> FFormats;
    std::unordered_map<std::string, int> FFormatIndex; // key: serialised format
    std::vector<Range> FMerges;
    std::vector<double> FColWidths; // < 0 = default
    std::vector<double> FRowHeights;
    std::vector<bool> FHiddenCols;
    double FDefaultRowHeight = DefaultRowHeight;
    double FDefaultColWidth = DefaultColWidth;
};

// The text a number shows under a format code: the number of decimals after ".", grouping
// when the code holds ",", "." as the decimal separator; General gives the shortest exact text.
std::string FormatNumber(double value, const std::string &numberFormat);

// The text a cell shows (numbers through their format).
std::string DisplayText(const Worksheet &ws, int row, int col);

} // namespace sheet
