/*
 * Small helpers that the spreadsheet writers share. They produce A1-style cell names, pick the
 * merges and the value extent a sheet is written with, clean up text (UTF-8 repair, line-break
 * normalisation) and give number text that reads back as a number. None of the functions keep
 * state. Warnings go through Warn to an optional list, and a null list drops them.
 */
#include "sheet/io/writerutil.h"

#include "base/utf.h"

#include <charconv>
#include <cmath>

namespace sheet::io {

void Warn(std::vector<std::string> *warnings, std::string text)
{
    if (warnings)
        warnings->push_back(std::move(text));
}

std::string ColumnName(int col)
{
    // Works like bijective base 26 on col + 1. For col 27: c = 28 gives 'B', then c = 1 gives 'A',
    // so the result is "AB". For col 0 the result is "A", and for col 26 it is "AA".
    std::string s;
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        s.insert(s.begin(), static_cast<char>('A' + (c - 1) % 26));
    return s;
}

std::string CellName(int row, int col) { return ColumnName(col) + std::to_string(row + 1); }

std::vector<Range> WritableMerges(const Worksheet &ws, std::vector<std::string> *warnings)
{
    std::vector<Range> out;
    for (const Range &m : ws.Merges()) {
        // Ranges of one cell and ranges reaching outside the sheet are dropped without a warning.
        if (m.IsSingleCell() || m.row1 < 0 || m.col1 < 0 || m.row2 >= ws.RowCount() || m.col2 >= ws.ColCount())
            continue;
        bool covered = false;
        // The outer condition stops the scan once the inner loop has found a covered value, so
        // each range is checked at most up to its first hidden value.
        for (int r = m.row1; r <= m.row2 && !covered; ++r)
            for (int c = m.col1; c <= m.col2; ++c)
                if ((r != m.row1 || c != m.col1) && ws.CellAt(r, c).kind != CellKind::Empty) {
                    covered = true;
                    break;
                }
        if (covered) {
            Warn(warnings, "Cells " + CellName(m.row1, m.col1) + ":" + CellName(m.row2, m.col2) +
                               " are not merged in the file: cells under the merge hold values.");
            continue;
        }
        out.push_back(m);
    }
    return out;
}

Extent ValueExtent(const Worksheet &ws)
{
    Extent e;
    // Rows are scanned in ascending order, so rows ends as the last row holding a value plus one.
    // Cols keeps the largest column plus one seen in any row.
    for (int r = 0; r < ws.RowCount(); ++r)
        for (int c = 0; c < ws.ColCount(); ++c)
            if (ws.CellAt(r, c).kind != CellKind::Empty) {
                e.rows = r + 1;
                if (c + 1 > e.cols)
                    e.cols = c + 1;
            }
    return e;
}

std::string ValidUtf8(std::string_view text, bool *changed)
{
    std::string out;
    out.reserve(text.size());
    bool bad = false;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        // DecodeUtf8 moves i past what it read, so the loop has no increment of its own. A
        // negative result puts one U+FFFD in place of each failed decode; a good sequence is
        // copied byte for byte.
        if (DecodeUtf8(text, i) < 0) {
            out += "\xEF\xBF\xBD";
            bad = true;
        } else {
            out.append(text.data() + start, i - start);
        }
    }
    if (changed)
        *changed = bad;
    return out;
}

std::string LfLineBreaks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR followed by LF is consumed as one break, so "a\r\nb" becomes "a\nb", and "\r\r\n"
        // becomes two breaks.
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string PlainNumberText(double value, const std::string &numberFormat)
{
    // Every comma is removed from the code before formatting. For example "#,##0.00" becomes
    // "###0.00", so 1234.5 is shown without a separator.
    if (numberFormat.find(',') == std::string::npos)
        return FormatNumber(value, numberFormat);
    std::string plain;
    for (char ch : numberFormat)
        if (ch != ',')
            plain += ch;
    return FormatNumber(value, plain);
}

std::string ExactNumberText(double value)
{
    // Infinity and NaN have no plain number text, so they come out as "0".
    if (!std::isfinite(value))
        return "0";
    char buf[64];
    // std::to_chars with no format gives the shortest round-trip form, independent of the locale.
    // 64 bytes hold any double.
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::string WriteError(const std::string &path, const std::string &reason)
{
    return "Cannot write \"" + path + "\": " + reason;
}

} // namespace sheet::io
