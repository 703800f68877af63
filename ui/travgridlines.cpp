#include "ui/travgridlines.h"

#include "base/fields.h"
#include "base/numtext.h"

#include "engine/surveyutils.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace travgrid {

namespace {

constexpr char Tab = '\t';

bool InSheet(const sheet::Worksheet &ws, int row, int col)
{
    return row >= 0 && col >= 0 && row < ws.RowCount() && col < ws.ColCount();
}

bool IsRowEnd(char ch) { return ch == '\r' || ch == '\n'; }

// A cell's text as one field of a line or of the clipboard text: a row end inside it (which
// no cell written by the grid holds) becomes a blank, so the field never splits its row.
std::string FieldText(std::string text)
{
    std::replace_if(text.begin(), text.end(), IsRowEnd, ' ');
    return text;
}

// A text that is one of the markers, blanks around it aside.
bool IsMarkerText(std::string_view text)
{
    const std::string trimmed = TrimBlanks(text);
    return trimmed == BlockedCellText || trimmed == OldBlockedCellText;
}

// The rows of a pasted text, at most maxRows of them. A row ends at CR LF, LF or CR; an empty
// line is a row of its own, so every line keeps its place. The line end after the last row
// starts no further row.
std::vector<std::string> PastedRows(std::string_view text, int maxRows)
{
    std::vector<std::string> rows;
    std::size_t start = 0;
    while (start < text.size() && static_cast<int>(rows.size()) < maxRows) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            rows.emplace_back(text.substr(start));
            break;
        }
        rows.emplace_back(text.substr(start, end - start));
        const bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        start = end + (crLf ? 2 : 1);
    }
    return rows;
}

} // namespace

bool IsBlockedCell(const sheet::Worksheet &ws, int row, int col)
{
    const sheet::Cell &c = ws.CellAt(row, col);
    return c.kind == sheet::CellKind::Text && c.text == BlockedCellText;
}

bool BlockedInEmptyGrid(int row, int col)
{
    if (row < 1 || row > DataRowCount - 2 || col < StationColumn || col > EastingColumn)
        return false;
    if (row == 1 && col == AngleColumn)
        return true;
    const bool legRow = row % 2 == 0;
    const bool legColumn = col == AzimuthColumn || col == DistanceColumn;
    return legRow != legColumn;
}

std::string CellValueText(const sheet::Worksheet &ws, int row, int col)
{
    const sheet::Cell &c = ws.CellAt(row, col);
    switch (c.kind) {
    case sheet::CellKind::Empty: return {};
    case sheet::CellKind::Text: return c.text;
    case sheet::CellKind::Number: return GeneralNumberText(c.number);
    }
    return {};
}

void WriteCellText(sheet::Worksheet &ws, int row, int col, const std::string &text)
{
    if (!InSheet(ws, row, col))
        return;
    // A cell holds one line; the marker would block the cell for good, while only the pattern
    // decides which cells are blocked.
    const std::size_t lastRowEnd = text.find_last_of("\r\n");
    const std::string kept = lastRowEnd == std::string::npos ? text : text.substr(lastRowEnd + 1);
    if (kept.empty() || IsMarkerText(kept)) {
        ws.EraseCell(row, col);
        return;
    }
    double value = 0;
    if (col != StationColumn && TryParseDouble(kept, value))
        ws.WriteNumber(row, col, value);
    else
        ws.WriteText(row, col, kept);
}

std::string CutField(char delimiter, std::string &rest)
{
    if (rest.size() == 1 && rest[0] == delimiter)
        return {};
    std::string_view line = rest;
    std::string field(::CutField(line, delimiter));
    rest.erase(0, rest.size() - line.size());
    return field;
}

std::string DropThroughLineFeed(std::string_view text)
{
    const std::size_t p = text.find('\n');
    if (p == std::string_view::npos)
        return std::string(text);
    return std::string(text.substr(p + 1));
}

TTextLines GridToStrings(const sheet::Worksheet &ws)
{
    TTextLines lines;
    lines.reserve(DataRowCount - 1);
    for (int row = 1; row < DataRowCount; ++row) {
        std::string line;
        for (int col = 1; col < DataColCount; ++col) {
            if (col > 1)
                line += Tab;
            line += IsBlockedCell(ws, row, col) ? std::string(BlockedCellText)
                                                : FieldText(TrimBlanks(CellValueText(ws, row, col)));
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

int StringsToGrid(sheet::Worksheet &ws, const TTextLines &lines)
{
    const int rowsAvailable = std::max(0, ws.RowCount() - 1);
    const int count = static_cast<int>(lines.size());
    const int used = std::min(count, rowsAvailable);
    for (int i = 0; i < used; ++i) {
        const int row = i + 1;
        std::string rest = lines[static_cast<std::size_t>(i)];
        int c = 0;
        std::string field;
        do {
            field = CutField(Tab, rest);
            if (!field.empty()) {
                const int col = c + 1;
                if (!IsBlockedCell(ws, row, col)) {
                    if (field.size() == 1 && field[0] == Tab)
                        WriteCellText(ws, row, col, {});
                    else
                        WriteCellText(ws, row, col, DropThroughLineFeed(field));
                }
                ++c;
            }
        } while (!field.empty() && c <= DataColCount);
        if (!(rest.size() == 1 && rest[0] == Tab)) {
            const int col = c + 1;
            // The last field follows the line-feed rule of the others, after the line's own
            // trailing blanks and line end are trimmed off.
            if (!IsBlockedCell(ws, row, col))
                WriteCellText(ws, row, col, TrimBlanks(DropThroughLineFeed(TrimBlanks(rest))));
        }
    }
    return count - used;
}

std::string LinesLeftOutMessage(int count)
{
    return "The traverse file holds " + std::to_string(count) + (count == 1 ? " line" : " lines") +
           " more than the input table has rows; " + (count == 1 ? "it was" : "they were") + " left out.";
}

std::string GridToText(const sheet::Worksheet &ws)
{
    std::string text;
    for (int row = 1; row < ws.RowCount(); ++row) {
        for (int col = 1; col < ws.ColCount(); ++col) {
            if (col > 1)
                text += Tab;
            if (!IsBlockedCell(ws, row, col))
                text += FieldText(CellValueText(ws, row, col));
        }
        text += '\r';
    }
    return text;
}

bool PasteText(sheet::Worksheet &ws, const std::string &clipText)
{
    const int rowCount = ws.RowCount();
    const int colCount = ws.ColCount();
    const std::vector<std::string> rows = PastedRows(clipText, std::max(0, rowCount - 1));

    bool written = false;
    const int used = static_cast<int>(rows.size());
    for (int i = 0; i < used; ++i) {
        const int row = i + 1;
        std::string rest = rows[static_cast<std::size_t>(i)];
        int c = 1;
        while (c < colCount) {
            const std::string field = CutField(Tab, rest);
            if (field.empty())
                break;
            if (!IsBlockedCell(ws, row, c)) {
                WriteCellText(ws, row, c, field.size() == 1 && field[0] == Tab ? std::string() : field);
                written = true;
            }
            ++c;
        }
        if (c < colCount && !(rest.size() == 1 && rest[0] == Tab) && !IsBlockedCell(ws, row, c)) {
            WriteCellText(ws, row, c, rest);
            written = true;
        }
    }
    return written;
}

std::string ClipboardText()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return {};
    return clipboard->text().toStdString();
}

void SetClipboardText(const std::string &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard != nullptr)
        clipboard->setText(QString::fromStdString(text));
}

} // namespace travgrid
