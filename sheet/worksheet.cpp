/*
 * Keeps one sheet as a row-major grid of cells, where each cell holds an index into a pool of
 * distinct formats. The pool is deduplicated through a map from a serialised key, so each format
 * setter copies a cell's format, changes it and interns the result instead of editing the shared
 * entry. Writes grow the grid through MutableCell, while reads outside it return one shared empty
 * cell. Resize moves surviving cells into a new buffer and trims the per-row and per-column
 * vectors and the merges to match. FormatNumber and DisplayText turn a stored number into shown
 * text using the cell's format code.
 */
#include "sheet/worksheet.h"

#include "base/numtext.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace sheet {

// Takes the min and max of each pair, so (5,3,2,7) gives {2,3,5,7} whichever corners the caller
// passed first.
Range Range::Ordered(int rowA, int colA, int rowB, int colB)
{
    return Range{std::min(rowA, rowB), std::min(colA, colB), std::max(rowA, rowB), std::max(colA, colB)};
}

namespace {

// The 'n'/'c' flag keeps Color::None() and Black apart in the key, even though both have zero
// components.
void AppendColor(std::string &k, const Color &c)
{
    k += c.none ? 'n' : 'c';
    k += static_cast<char>(c.r);
    k += static_cast<char>(c.g);
    k += static_cast<char>(c.b);
}

// Serialises every field that CellFormat's operator== compares. The font name ends in a NUL so the
// size digits after it cannot run into it; numberFormat comes last and needs no terminator.
std::string Key(const CellFormat &f)
{
    std::string k;
    k.reserve(64 + f.font.name.size() + f.numberFormat.size());
    k += f.font.name;
    k += '\0';
    char num[32];
    // std::to_chars without a precision gives the shortest round-trip text, so sizes 10 and 10.5
    // produce different keys.
    auto r = std::to_chars(num, num + sizeof num, f.font.size);
    k.append(num, r.ptr);
    // Packs five flags into one byte: for example, bold with wrap gives 1 | 16 = 17.
    k += static_cast<char>((f.font.bold ? 1 : 0) | (f.font.italic ? 2 : 0) | (f.font.underline ? 4 : 0) |
                           (f.font.strikeout ? 8 : 0) | (f.wrap ? 16 : 0));
    AppendColor(k, f.font.color);
    AppendColor(k, f.background);
    k += static_cast<char>(f.horAlign);
    k += static_cast<char>(f.vertAlign);
    k += static_cast<char>(f.borders);
    for (const BorderStyle &b : f.borderStyles) {
        k += static_cast<char>(b.line);
        AppendColor(k, b.color);
    }
    k += f.numberFormat;
    return k;
}

// A function-local static, so every out-of-range read returns a reference to the same default
// Cell.
const Cell &EmptyCell()
{
    static const Cell empty;
    return empty;
}

} // namespace

// Slot 0 is registered before any cells exist, because every new Cell starts with format 0.
Worksheet::Worksheet(int rows, int cols)
{
    FFormats.push_back(CellFormat{});
    FFormatIndex.emplace(Key(FFormats[0]), 0);
    Resize(rows, cols);
}

// Negative sizes clamp to 0, and an unchanged size returns without reallocating.
void Worksheet::Resize(int rows, int cols)
{
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    if (rows == FRows && cols == FCols)
        return;
    std::vector<Cell> cells(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
    const int keepRows = std::min(rows, FRows), keepCols = std::min(cols, FCols);
    for (int r = 0; r < keepRows; ++r)
        for (int c = 0; c < keepCols; ++c)
            cells[static_cast<std::size_t>(r) * cols + c] = std::move(FCells[static_cast<std::size_t>(r) * FCols + c]);
    FCells = std::move(cells);
    FRows = rows;
    FCols = cols;
    FColWidths.resize(static_cast<std::size_t>(cols), -1);
    FHiddenCols.resize(static_cast<std::size_t>(cols), false);
    FRowHeights.resize(static_cast<std::size_t>(rows), -1);
    // A merge that reaches past the new edge is dropped whole, not clipped.
    std::erase_if(FMerges, [&](const Range &m) { return m.row2 >= rows || m.col2 >= cols; });
}

const Cell &Worksheet::CellAt(int row, int col) const
{
    if (row < 0 || col < 0 || row >= FRows || col >= FCols)
        return EmptyCell();
    return FCells[static_cast<std::size_t>(row) * FCols + col];
}

// Negative coordinates clamp to 0, so a write at (-1,4) lands at (0,4). The returned reference
// stays valid only until the next Resize.
Cell &Worksheet::MutableCell(int row, int col)
{
    row = std::max(row, 0);
    col = std::max(col, 0);
    if (row >= FRows || col >= FCols)
        Resize(std::max(FRows, row + 1), std::max(FCols, col + 1));
    return FCells[static_cast<std::size_t>(row) * FCols + col];
}

void Worksheet::WriteText(int row, int col, const std::string &text)
{
    Cell &c = MutableCell(row, col);
    // An empty string erases the value but keeps the cell's format.
    if (text.empty()) {
        c.kind = CellKind::Empty;
        c.text.clear();
        return;
    }
    c.kind = CellKind::Text;
    c.text = text;
    c.number = 0;
}

void Worksheet::WriteNumber(int row, int col, double value)
{
    Cell &c = MutableCell(row, col);
    c.kind = CellKind::Number;
    c.text.clear();
    c.number = value;
}

void Worksheet::WriteNumber(int row, int col, double value, const std::string &numberFormat)
{
    // The value is written first, growing the sheet if needed, before the format is changed.
    WriteNumber(row, col, value);
    SetNumberFormat(row, col, numberFormat);
}

void Worksheet::EraseCell(int row, int col)
{
    // Erasing outside the sheet returns early, so it never grows the grid.
    if (row < 0 || col < 0 || row >= FRows || col >= FCols)
        return;
    Cell &c = MutableCell(row, col);
    c.kind = CellKind::Empty;
    c.text.clear();
    c.number = 0;
}

// Returns the existing index for an equal format, otherwise appends one. The pool only grows;
// entries no cell still uses stay until Clear.
int Worksheet::Intern(const CellFormat &format)
{
    std::string key = Key(format);
    auto it = FFormatIndex.find(key);
    if (it != FFormatIndex.end())
        return it->second;
    FFormats.push_back(format);
    const int index = static_cast<int>(FFormats.size()) - 1;
    FFormatIndex.emplace(std::move(key), index);
    return index;
}

// The change is applied to a copy, because other cells may share the pooled entry. If two cells
// use format 3, bolding one interns a new index and the other keeps 3.
template <typename F> void Worksheet::Modify(int row, int col, F change)
{
    Cell &c = MutableCell(row, col);
    CellFormat f = FFormats[static_cast<std::size_t>(c.format)];
    change(f);
    c.format = Intern(f);
}

void Worksheet::SetDefaultFont(const Font &font)
{
    // The default format's slot keeps its index 0; rebuild the index map for the new key.
    FFormatIndex.erase(Key(FFormats[0]));
    // Editing slot 0 in place changes the font of every cell still on format 0.
    FFormats[0].font = font;
    FFormatIndex[Key(FFormats[0])] = 0;
}

void Worksheet::SetFormat(int row, int col, const CellFormat &format) { MutableCell(row, col).format = Intern(format); }
void Worksheet::SetHorAlign(int row, int col, HorAlign a)
{
    Modify(row, col, [&](CellFormat &f) { f.horAlign = a; });
}
void Worksheet::SetVertAlign(int row, int col, VertAlign a)
{
    Modify(row, col, [&](CellFormat &f) { f.vertAlign = a; });
}
void Worksheet::SetWrap(int row, int col, bool wrap)
{
    Modify(row, col, [&](CellFormat &f) { f.wrap = wrap; });
}
void Worksheet::SetBackground(int row, int col, Color c)
{
    Modify(row, col, [&](CellFormat &f) { f.background = c; });
}
void Worksheet::SetBorders(int row, int col, std::uint8_t borders)
{
    Modify(row, col, [&](CellFormat &f) { f.borders = borders; });
}
void Worksheet::SetBorderStyle(int row, int col, Side side, const BorderStyle &style)
{
    // The style is stored apart from the borders bit set, so a side keeps its style while its bit
    // is off.
    Modify(row, col, [&](CellFormat &f) { f.borderStyles[static_cast<int>(side)] = style; });
}
void Worksheet::SetFont(int row, int col, const Font &font)
{
    Modify(row, col, [&](CellFormat &f) { f.font = font; });
}
void Worksheet::SetFontColor(int row, int col, Color c)
{
    Modify(row, col, [&](CellFormat &f) { f.font.color = c; });
}
void Worksheet::SetFontName(int row, int col, const std::string &name)
{
    Modify(row, col, [&](CellFormat &f) { f.font.name = name; });
}
void Worksheet::SetFontSize(int row, int col, double size)
{
    Modify(row, col, [&](CellFormat &f) { f.font.size = size; });
}
void Worksheet::SetFontStyle(int row, int col, bool bold, bool italic, bool underline, bool strikeout)
{
    Modify(row, col, [&](CellFormat &f) {
        f.font.bold = bold;
        f.font.italic = italic;
        f.font.underline = underline;
        f.font.strikeout = strikeout;
    });
}
void Worksheet::SetNumberFormat(int row, int col, const std::string &numberFormat)
{
    Modify(row, col, [&](CellFormat &f) { f.numberFormat = numberFormat; });
}

void Worksheet::Merge(int rowA, int colA, int rowB, int colB)
{
    // Corners clamp to 0 and are ordered, and the sheet grows to hold the far corner.
    const Range r = Range::Ordered(std::max(rowA, 0), std::max(colA, 0), std::max(rowB, 0), std::max(colB, 0));
    if (r.row2 >= FRows || r.col2 >= FCols)
        Resize(std::max(FRows, r.row2 + 1), std::max(FCols, r.col2 + 1));
    // Removing every overlapped merge before appending keeps merges disjoint. For example, merging
    // (1,1)-(2,2) drops an existing (0,0)-(1,1).
    std::erase_if(FMerges, [&](const Range &m) { return m.Intersects(r); });
    FMerges.push_back(r);
}

void Worksheet::Unmerge(int row, int col)
{
    // Because merges never overlap, this removes at most one range.
    std::erase_if(FMerges, [&](const Range &m) { return m.Contains(row, col); });
}

const Range *Worksheet::MergeAt(int row, int col) const
{
    for (const Range &m : FMerges)
        if (m.Contains(row, col))
            return &m;
    return nullptr;
}

double Worksheet::ColWidth(int col) const
{
    // A negative stored width means the column has none of its own, so a later SetDefaultColWidth
    // also changes it.
    if (col < 0 || col >= FCols || FColWidths[static_cast<std::size_t>(col)] < 0)
        return FDefaultColWidth;
    return FColWidths[static_cast<std::size_t>(col)];
}

void Worksheet::SetColWidth(int col, double px)
{
    if (col < 0)
        return;
    // Growing the columns also grows every row of cells.
    if (col >= FCols)
        Resize(FRows, col + 1);
    FColWidths[static_cast<std::size_t>(col)] = std::max(px, 0.0);
}

double Worksheet::RowHeight(int row) const
{
    if (row < 0 || row >= FRows || FRowHeights[static_cast<std::size_t>(row)] < 0)
        return FDefaultRowHeight;
    return FRowHeights[static_cast<std::size_t>(row)];
}

void Worksheet::SetRowHeight(int row, double px)
{
    if (row < 0)
        return;
    if (row >= FRows)
        Resize(row + 1, FCols);
    FRowHeights[static_cast<std::size_t>(row)] = std::max(px, 0.0);
}

bool Worksheet::ColHidden(int col) const
{
    // Columns outside the sheet report as not hidden.
    return col >= 0 && col < FCols && FHiddenCols[static_cast<std::size_t>(col)];
}

void Worksheet::SetColHidden(int col, bool hidden)
{
    if (col < 0)
        return;
    if (col >= FCols)
        Resize(FRows, col + 1);
    FHiddenCols[static_cast<std::size_t>(col)] = hidden;
}

void Worksheet::Clear()
{
    for (Cell &c : FCells)
        c = Cell{};
    // The default format survives, including a font set by SetDefaultFont. Every cell is back on
    // index 0, so the pool is rebuilt with only that slot; the default sizes stay.
    CellFormat def = FFormats[0];
    FFormats.assign(1, def);
    FFormatIndex.clear();
    FFormatIndex.emplace(Key(def), 0);
    FMerges.clear();
    std::fill(FColWidths.begin(), FColWidths.end(), -1);
    std::fill(FRowHeights.begin(), FRowHeights.end(), -1);
    std::fill(FHiddenCols.begin(), FHiddenCols.end(), false);
}

int Worksheet::LastUsedRow() const
{
    // Scans from the bottom row up and returns the first row with a value or a format index other
    // than 0.
    for (int r = FRows - 1; r >= 0; --r)
        for (int c = 0; c < FCols; ++c) {
            const Cell &cell = FCells[static_cast<std::size_t>(r) * FCols + c];
            if (cell.kind != CellKind::Empty || cell.format != 0)
                return r;
        }
    return -1;
}

int LastUsedColImpl(const std::vector<Cell> &cells, int rows, int cols)
{
    int last = -1;
    for (int r = 0; r < rows; ++r)
        for (int c = cols - 1; c > last; --c) {
            const Cell &cell = cells[static_cast<std::size_t>(r) * cols + c];
            if (cell.kind != CellKind::Empty || cell.format != 0) {
                last = c;
                break;
            }
        }
    return last;
}

int Worksheet::LastUsedCol() const { return LastUsedColImpl(FCells, FRows, FCols); }

std::string FormatNumber(double value, const std::string &numberFormat)
{
    // General returns the shortest text that reads back as the same double.
    if (numberFormat.empty() || numberFormat == "General") {
        if (!std::isfinite(value))
            return FormatFixed(value, 0);
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, value);
        return std::string(buf, r.ptr);
    }
    // Decimals are the run of '0' or '#' after the first '.': "#,##0.00" gives 2.
    const std::size_t point = numberFormat.find('.');
    int decimals = 0;
    if (point != std::string::npos)
        for (std::size_t i = point + 1; i < numberFormat.size() && (numberFormat[i] == '0' || numberFormat[i] == '#');
             ++i)
            ++decimals;
    // When there is no '.', point is npos, so any ',' turns grouping on: "#,##0" groups with 0
    // decimals.
    const bool grouping = numberFormat.find(',') != std::string::npos && numberFormat.find(',') < point;
    return grouping ? FormatFixedThousands(value, decimals) : FormatFixed(value, decimals);
}

std::string DisplayText(const Worksheet &ws, int row, int col)
{
    // Goes through CellAt, so a cell outside the sheet, like an empty one, shows an empty string.
    const Cell &c = ws.CellAt(row, col);
    switch (c.kind) {
    case CellKind::Text: return c.text;
    case CellKind::Number: return FormatNumber(c.number, ws.Format(c.format).numberFormat);
    default: return {};
    }
}

} // namespace sheet
