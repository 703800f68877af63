#include "sheet/io/writerutil.h"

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
        if (m.IsSingleCell() || m.row1 < 0 || m.col1 < 0 || m.row2 >= ws.RowCount() || m.col2 >= ws.ColCount())
            continue;
        bool covered = false;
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
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        std::size_t len = 0;
        std::uint32_t cp = 0, min = 0;
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            len = 2, cp = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3, cp = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4, cp = b & 0x07, min = 0x10000;
        }
        bool ok = len != 0 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (ok) {
            out.append(text.data() + i, len);
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            bad = true;
            ++i;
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
    if (!std::isfinite(value))
        return "0";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::string WriteError(const std::string &path, const std::string &reason)
{
    return "Cannot write \"" + path + "\": " + reason;
}

} // namespace sheet::io
