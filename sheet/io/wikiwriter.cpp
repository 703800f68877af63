// MediaWiki table: one "|" line per cell, merged ranges as colspan/rowspan, the cell's colours,
// weight, slant and alignment as a style attribute. Characters that are markup in a table
// cell are written as character references, line breaks as <br />.
#include "base/atomicfile.h"
#include "sheet/io/writers.h"
#include "sheet/io/writerutil.h"

#include <cstdio>

namespace sheet::io {

namespace {

// Copies text into out with each markup character replaced by a character reference, e.g. "a|b"
// becomes "a&#124;b" and "R&D" becomes "R&amp;D".
void AppendEscaped(std::string &out, const std::string &text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '|': out += "&#124;"; break;
        case '!': out += "&#33;"; break;
        case '[': out += "&#91;"; break;
        case ']': out += "&#93;"; break;
        case '{': out += "&#123;"; break;
        case '}': out += "&#125;"; break;
        case '\'': out += "&#39;"; break;
        case '~': out += "&#126;"; break;
        case '_': out += "&#95;"; break;
        case '=': out += "&#61;"; break;
        case '\t': out += "&#9;"; break;
        // A CR LF pair gives one <br />, as does a lone CR or LF: "x\r\ny" becomes "x<br />y".
        case '\r':
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += "<br />";
            break;
        case '\n': out += "<br />"; break;
        // Only the first and last characters are escaped: "  a " becomes "&#32; a&#32;".
        case ' ':
            // The wiki trims a cell's text: keep its leading and trailing spaces.
            if (i == 0 || i + 1 == text.size())
                out += "&#32;";
            else
                out += ' ';
            break;
        default: out += ch;
        }
    }
}

std::string Hex(const Color &c)
{
    char buf[8];
    // Lowercase hex of the red, green and blue parts, e.g. 255, 128, 0 gives "#ff8000"; the buffer
    // fits the hash, six digits and the terminator.
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

// Builds the CSS of a style attribute, each declaration ending in ";"; an empty result means no
// style attribute. Black or unset text colour, the default font size and alignments not listed add
// nothing.
std::string Style(const CellFormat &f, const CellFormat &def)
{
    std::string s;
    if (!f.background.none)
        s += "background-color:" + Hex(f.background) + ";";
    if (!f.font.color.none && !(f.font.color == Black))
        s += "color:" + Hex(f.font.color) + ";";
    if (f.font.bold)
        s += "font-weight:bold;";
    if (f.font.italic)
        s += "font-style:italic;";
    // Both flags give "text-decoration: underline line-through;".
    if (f.font.underline || f.font.strikeout)
        s += std::string("text-decoration:") + (f.font.underline ? " underline" : "") +
             (f.font.strikeout ? " line-through" : "") + ";";
    if (f.font.size != def.font.size) {
        s += "font-size:" + ExactNumberText(f.font.size) + "pt;";
    }
    switch (f.horAlign) {
    case HorAlign::Left: s += "text-align:left;"; break;
    case HorAlign::Center:
    // CenterAcross is written as plain centring.
    case HorAlign::CenterAcross: s += "text-align:center;"; break;
    case HorAlign::Right: s += "text-align:right;"; break;
    default: break;
    }
    switch (f.vertAlign) {
    case VertAlign::Top: s += "vertical-align:top;"; break;
    case VertAlign::Center: s += "vertical-align:middle;"; break;
    case VertAlign::Bottom: s += "vertical-align:bottom;"; break;
    default: break;
    }
    return s;
}

class WikiTableWriter final : public SpreadsheetWriter {
public:
    FileFormat Format() const override { return FileFormat::WikiTable; }
    bool Write(const Worksheet &ws, const std::string &path, std::string &error,
               std::vector<std::string> *warnings) const override
    {
        std::string reason;
        // The whole table is built in memory, then written by WriteFileAtomically; its reason is
        // wrapped by WriteError into error.
        if (!WriteFileAtomically(path, WikiTableText(ws, warnings), reason)) {
            error = WriteError(path, reason);
            return false;
        }
        return true;
    }
};

} // namespace

std::string WikiTableText(const Worksheet &ws, std::vector<std::string> *warnings)
{
    Extent e = ValueExtent(ws);
    const std::vector<Range> merges = WritableMerges(ws, warnings);
    // A merge that starts inside the written area is written whole.
    for (const Range &m : merges)
        if (m.row1 < e.rows && m.col1 < e.cols) {
            // E.g. a 3-by-3 area with a merge over rows 2 to 4 grows to 5 rows, so the rowspan
            // stays inside the table.
            e.rows = std::max(e.rows, m.row2 + 1);
            e.cols = std::max(e.cols, m.col2 + 1);
        }
    // Per cell: -1 covered by a merge, otherwise the index of the merge it starts, or -2.
    std::vector<int> role(static_cast<std::size_t>(e.rows) * static_cast<std::size_t>(e.cols), -2);
    for (std::size_t i = 0; i < merges.size(); ++i) {
        const Range &m = merges[i];
        if (m.row1 >= e.rows || m.col1 >= e.cols)
            continue;
        for (int r = m.row1; r <= m.row2; ++r)
            for (int c = m.col1; c <= m.col2; ++c)
                role[static_cast<std::size_t>(r) * e.cols + c] = -1;
        // Set after the range is marked covered, so the anchor overwrites its own -1 and is the
        // merge's one written cell.
        role[static_cast<std::size_t>(m.row1) * e.cols + m.col1] = static_cast<int>(i);
    }

    std::string out = "{| class=\"wikitable\"\n";
    // Reserves about 40 bytes per cell so appending rarely reallocates.
    out.reserve(static_cast<std::size_t>(e.rows) * static_cast<std::size_t>(e.cols) * 40);
    // Style text is cached per format index and computed on first use, since many cells share a
    // format; cell.format must be below FormatCount.
    std::vector<std::string> styles(static_cast<std::size_t>(ws.FormatCount()));
    std::vector<bool> styled(styles.size(), false);
    for (int r = 0; r < e.rows; ++r) {
        // Every row, the first too, opens with "|-".
        out += "|-\n";
        for (int c = 0; c < e.cols; ++c) {
            const int k = role[static_cast<std::size_t>(r) * e.cols + c];
            // Covered cells emit nothing; the anchor's span attributes stand for them.
            if (k == -1)
                continue;
            const Cell &cell = ws.CellAt(r, c);
            const auto fi = static_cast<std::size_t>(cell.format);
            if (!styled[fi]) {
                styles[fi] = Style(ws.Format(cell.format), ws.DefaultFormat());
                styled[fi] = true;
            }
            std::string attrs;
            if (k >= 0) {
                const Range &m = merges[static_cast<std::size_t>(k)];
                if (m.col2 > m.col1)
                    attrs += " colspan=\"" + std::to_string(m.col2 - m.col1 + 1) + "\"";
                if (m.row2 > m.row1)
                    attrs += " rowspan=\"" + std::to_string(m.row2 - m.row1 + 1) + "\"";
            }
            if (!styles[fi].empty())
                attrs += " style=\"" + styles[fi] + "\"";
            // Gives "| text", "| colspan="2" | text", or a bare "|" for an empty unstyled cell.
            out += '|';
            if (!attrs.empty()) {
                out += attrs;
                out += " |";
            }
            if (cell.kind != CellKind::Empty) {
                out += ' ';
                // Text cells write their own text, other kinds their DisplayText; ValidUtf8 runs
                // before escaping.
                AppendEscaped(out, ValidUtf8(cell.kind == CellKind::Text ? cell.text : DisplayText(ws, r, c)));
            }
            out += '\n';
        }
    }
    // Closes the table opened with "{|".
    out += "|}\n";
    return out;
}

std::unique_ptr<SpreadsheetWriter> MakeWikiTableWriter() { return std::make_unique<WikiTableWriter>(); }

} // namespace sheet::io
