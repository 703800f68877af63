// OpenDocument spreadsheet (.ods, OpenDocument 1.3): a zip package (libzip) with "mimetype"
// stored first and uncompressed, the manifest, content.xml (cells, cell styles, number styles,
// column and row styles) and styles.xml (the page layout with its header and footer).
#include "base/atomicfile.h"
#include "base/numtext.h"
#include "sheet/io/writers.h"
#include "sheet/io/writerutil.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamWriter>

#include <zip.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace sheet::io {

namespace {

// Written both as the uncompressed "mimetype" entry and as the media type of the manifest's root
// entry.
const char *const MimeType = "application/vnd.oasis.opendocument.spreadsheet";

// Bound to their prefixes on each XML part's root element by DeclareNamespaces. Several writers
// below use qualified names such as "table:table-row" and rely on those prefixes.
const char *const NsOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
const char *const NsStyle = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
const char *const NsText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
const char *const NsTable = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
const char *const NsFo = "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0";
const char *const NsNumber = "urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0";
const char *const NsSvg = "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0";

// Converts with an explicit length, so the text need not be NUL-terminated; invalid UTF-8 turns
// into U+FFFD.
QString Q(const std::string &s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The value with four decimal places as FormatFixed gives them, followed by the unit, as in "cm"
// or "pt".
QString Num(double v, const char *unit) { return QString::fromLatin1(FormatFixed(v, 4).c_str()) + QLatin1String(unit); }

QString Hex(const Color &c)
{
    // Eight bytes hold "#rrggbb" in lower-case hex plus the terminator.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return QString::fromLatin1(buf);
}

// 96 pixels per inch, so 144 px gives 1.5 in.
QString Inches(double px96) { return Num(px96 / 96.0, "in"); }

// Must run before the root element is started, so the declarations land on that element.
void DeclareNamespaces(QXmlStreamWriter &x)
{
    x.writeNamespace(NsOffice, "office");
    x.writeNamespace(NsStyle, "style");
    x.writeNamespace(NsText, "text");
    x.writeNamespace(NsTable, "table");
    x.writeNamespace(NsFo, "fo");
    x.writeNamespace(NsNumber, "number");
    x.writeNamespace(NsSvg, "svg");
}

// A number format code such as "0.000" or "#,##0.000" as OpenDocument number style attributes.
struct NumberStyle {
    // decimals counts the '0' and '#' places after the point, minDecimals those up to the last
    // '0', and minIntDigits the '0's before the point.
    int decimals = 0, minDecimals = 0, minIntDigits = 1;
    bool grouping = false;
};

// "#,##0.00#" traces as: integer part "#,##0" gives one zero and grouping; then '0','0','#' give
// decimals 3 and minDecimals 2. A code with no point has no decimals, and "#.##" gives
// minIntDigits 0. Scanning after the point stops at the first character that is neither '0' nor
// '#'.
NumberStyle ParseNumberFormat(const std::string &code)
{
    NumberStyle s;
    const std::size_t point = code.find('.');
    const std::string intPart = code.substr(0, point);
    int zeros = 0;
    for (char ch : intPart) {
        if (ch == '0')
            ++zeros;
        if (ch == ',')
            s.grouping = true;
    }
    s.minIntDigits = zeros;
    if (point != std::string::npos)
        for (std::size_t i = point + 1; i < code.size() && (code[i] == '0' || code[i] == '#'); ++i) {
            ++s.decimals;
            if (code[i] == '0')
                s.minDecimals = s.decimals;
        }
    return s;
}

QString BorderText(const BorderStyle &b)
{
    // A border with no colour is drawn black. A line style outside the switch falls back to a thin
    // solid line.
    const QString color = b.color.none ? QStringLiteral("#000000") : Hex(b.color);
    switch (b.line) {
    case LineStyle::Thin: return "0.74pt solid " + color;
    case LineStyle::Medium: return "1.76pt solid " + color;
    case LineStyle::Thick: return "2.49pt solid " + color;
    case LineStyle::Dashed: return "0.74pt dashed " + color;
    case LineStyle::Dotted: return "0.74pt dotted " + color;
    case LineStyle::Double: return "1.76pt double " + color;
    case LineStyle::Hair: return "0.06pt solid " + color;
    }
    return "0.74pt solid " + color;
}

// A sheet name the spreadsheet programs accept: none of []*?:/\ and no ' at its ends.
std::string TableName(const std::string &name)
{
    // The scan is bytewise, but every character replaced is ASCII, so multibyte UTF-8 characters
    // pass through intact. "Q1/Q2" becomes "Q1_Q2".
    std::string s;
    for (char ch : ValidUtf8(name))
        s += (ch == '[' || ch == ']' || ch == '*' || ch == '?' || ch == ':' || ch == '/' || ch == '\\') ? '_' : ch;
    while (!s.empty() && s.front() == '\'')
        s.erase(s.begin());
    while (!s.empty() && s.back() == '\'')
        s.pop_back();
    // A name that is empty after the quotes are stripped becomes "Sheet1".
    return s.empty() ? std::string("Sheet1") : s;
}

// The table name as a cell address takes it: quoted unless letters, digits and '_' only.
std::string AddressName(const std::string &name)
{
    // Bytes at or above 0x80 count as plain, so names in non-Latin scripts stay unquoted. A name
    // with a space, such as "My Sheet", becomes "'My Sheet'", and an inner quote is doubled.
    bool plain = true;
    for (unsigned char ch : name)
        if (!(std::isalnum(ch) || ch == '_' || ch >= 0x80))
            plain = false;
    if (plain)
        return name;
    std::string q = "'";
    for (char ch : name) {
        if (ch == '\'')
            q += '\'';
        q += ch;
    }
    return q + "'";
}

// Writes a line of text as the content of a <text:p>, spaces beyond the first and tabs as elements.
void WriteLine(QXmlStreamWriter &x, const QString &line)
{
    // OpenDocument collapses runs of white space in text content. So the first space after other
    // text stays literal, and each further space, or a space at the start or after a tab, goes
    // into one <text:s> with its count. "a   b" traces to "a ", <text:s text:c="2"/>, "b".
    QString run;
    int i = 0;
    const int n = static_cast<int>(line.size());
    while (i < n) {
        const QChar ch = line[i];
        if (ch == u'\t') {
            x.writeCharacters(run);
            run.clear();
            x.writeEmptyElement(QStringLiteral("text:tab"));
            ++i;
        } else if (ch == u' ' && (i == 0 || line[i - 1] == u' ' || line[i - 1] == u'\t')) {
            // The whole run of spaces is consumed here, so count is at least 1 and text:c is
            // written only above 1.
            int count = 0;
            while (i < n && line[i] == u' ') {
                ++count;
                ++i;
            }
            x.writeCharacters(run);
            run.clear();
            x.writeEmptyElement(QStringLiteral("text:s"));
            if (count > 1)
                x.writeAttribute(QStringLiteral("text:c"), QString::number(count));
        } else if (ch == u' ' && i + 1 < n && line[i + 1] == u' ') {
            run += ch;
            ++i;
        } else {
            run += ch;
            ++i;
        }
    }
    x.writeCharacters(run);
}

// Control characters other than tab and line breaks cannot be written to XML.
bool ReplaceControls(QString &s)
{
    // Works on UTF-16 units. Carriage returns were already turned into line feeds by the caller,
    // so only tab and line feed survive.
    bool changed = false;
    for (QChar &ch : s)
        if (ch.unicode() < 0x20 && ch != u'\t' && ch != u'\n') {
            ch = QChar(0xFFFD);
            changed = true;
        }
    return changed;
}

void WriteParagraphs(QXmlStreamWriter &x, const std::string &utf8Text, bool &controlsReplaced)
{
    // Invalid UTF-8 becomes U+FFFD in the conversion.
    QString text = Q(utf8Text);
    // Most texts are one line of single spaces: written as they are.
    bool plain = !text.startsWith(u' ');
    for (qsizetype i = 0; plain && i < text.size(); ++i)
        if (text[i].unicode() < 0x20 || (text[i] == u' ' && i + 1 < text.size() && text[i + 1] == u' '))
            plain = false;
    if (plain) {
        x.writeStartElement(QStringLiteral("text:p"));
        x.writeCharacters(text);
        x.writeEndElement();
        return;
    }
    // CR LF and lone CR both become LF first, so every line break splits paragraphs the same way.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    if (ReplaceControls(text))
        controlsReplaced = true;
    qsizetype start = 0;
    while (true) {
        // Each line becomes its own <text:p>. A trailing line break gives a last empty paragraph.
        const qsizetype nl = text.indexOf(u'\n', start);
        x.writeStartElement(QStringLiteral("text:p"));
        WriteLine(x, text.mid(start, nl < 0 ? -1 : nl - start));
        x.writeEndElement();
        if (nl < 0)
            break;
        start = nl + 1;
    }
}

// The header or footer code ("&L", "&C", "&R" sections, "&P" page, "&N" pages, "&&") as regions.
void WriteHeaderFooter(QXmlStreamWriter &x, const char *element, const std::string &code)
{
    // The first pass sorts the bytes into sections. Only "&L", "&C" and "&R" are consumed here;
    // every other '&' sequence is kept for the second pass.
    std::string sections[3]; // left, centre, right
    int current = 1;         // text before any section code is centred
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (code[i] == '&' && i + 1 < code.size()) {
            const char k = code[i + 1];
            if (k == 'L' || k == 'C' || k == 'R') {
                current = k == 'L' ? 0 : k == 'C' ? 1 : 2;
                ++i;
                continue;
            }
        }
        sections[current] += code[i];
    }
    x.writeStartElement(NsStyle, element);
    const char *regions[3] = {"region-left", "region-center", "region-right"};
    // All three regions are always written, even empty ones. "&LReport&RPage &P of &N" gives
    // "Report" on the left, an empty centre, and on the right "Page ", a page number, " of " and a
    // page count.
    for (int s = 0; s < 3; ++s) {
        x.writeStartElement(NsStyle, regions[s]);
        x.writeStartElement(NsText, "p");
        const QString text = Q(ValidUtf8(sections[s]));
        QString run;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u'&' && i + 1 < text.size()) {
                const QChar k = text[i + 1];
                if (k == u'P' || k == u'N') {
                    x.writeCharacters(run);
                    run.clear();
                    // The "1" is placeholder content that the reading program replaces with the
                    // real number.
                    x.writeTextElement(NsText, k == u'P' ? "page-number" : "page-count", "1");
                    ++i;
                    continue;
                }
                // "&&" gives a literal '&'. Any other '&' pair is written unchanged.
                if (k == u'&') {
                    run += u'&';
                    ++i;
                    continue;
                }
            }
            run += text[i];
        }
        x.writeCharacters(run);
        x.writeEndElement(); // p
        x.writeEndElement(); // region
    }
    x.writeEndElement();
}

struct Package {
    QByteArray manifest, content, styles;
};

QByteArray Manifest()
{
    QByteArray out;
    QXmlStreamWriter x(&out);
    const char *ns = "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0";
    x.writeStartDocument();
    x.writeNamespace(ns, "manifest");
    x.writeStartElement(ns, "manifest");
    x.writeAttribute(ns, "version", "1.3");
    // Only the root entry "/" carries a version. The two XML parts are listed as text/xml.
    auto entry = [&](const char *path, const char *type, bool version) {
        x.writeEmptyElement(ns, "file-entry");
        x.writeAttribute(ns, "full-path", path);
        if (version)
            x.writeAttribute(ns, "version", "1.3");
        x.writeAttribute(ns, "media-type", type);
    };
    entry("/", MimeType, true);
    entry("content.xml", "text/xml", false);
    entry("styles.xml", "text/xml", false);
    x.writeEndElement();
    x.writeEndDocument();
    return out;
}

void WriteFontFaces(QXmlStreamWriter &x, const Worksheet &ws)
{
    // The map removes duplicate names and sorts them. The names come from every format, used by a
    // cell or not.
    std::map<std::string, bool> names;
    for (int i = 0; i < ws.FormatCount(); ++i)
        names[ValidUtf8(ws.Format(i).font.name)] = true;
    x.writeStartElement(NsOffice, "font-face-decls");
    for (const auto &[name, unused] : names) {
        x.writeEmptyElement(NsStyle, "font-face");
        x.writeAttribute(NsStyle, "name", Q(name));
        const bool quote = name.find(' ') != std::string::npos;
        // A family name with a space is wrapped in single quotes in svg:font-family.
        x.writeAttribute(NsSvg, "font-family", quote ? "'" + Q(name) + "'" : Q(name));
    }
    x.writeEndElement();
}

void WriteTextProperties(QXmlStreamWriter &x, const Font &f)
{
    // The attributes below all land on this empty element, so nothing else may be written between
    // them.
    x.writeEmptyElement(NsStyle, "text-properties");
    const QString name = Q(ValidUtf8(f.name));
    const QString size = Num(f.size, "pt");
    // Latin, Asian and complex (Thai) scripts alike.
    for (const char *suffix : {"", "-asian", "-complex"}) {
        // Western text uses the fo: attributes; the Asian and complex variants use style:
        // attributes with the suffix.
        x.writeAttribute(NsStyle, QString("font-name") + suffix, name);
        if (*suffix == '\0') {
            x.writeAttribute(NsFo, "font-size", size);
            x.writeAttribute(NsFo, "font-weight", f.bold ? "bold" : "normal");
            x.writeAttribute(NsFo, "font-style", f.italic ? "italic" : "normal");
        } else {
            x.writeAttribute(NsStyle, QString("font-size") + suffix, size);
            x.writeAttribute(NsStyle, QString("font-weight") + suffix, f.bold ? "bold" : "normal");
            x.writeAttribute(NsStyle, QString("font-style") + suffix, f.italic ? "italic" : "normal");
        }
    }
    if (f.underline) {
        x.writeAttribute(NsStyle, "text-underline-style", "solid");
        x.writeAttribute(NsStyle, "text-underline-width", "auto");
        // The underline takes the font's colour.
        x.writeAttribute(NsStyle, "text-underline-color", "font-color");
    }
    if (f.strikeout)
        x.writeAttribute(NsStyle, "text-line-through-style", "solid");
    // A font with no colour gets no fo:color, so the program's default text colour applies.
    if (!f.color.none)
        x.writeAttribute(NsFo, "color", Hex(f.color));
}

// Builds styles.xml: the font faces, a default cell style and the "Default" cell style that
// content.xml's cell styles name as parent, the page layout "pm1", and the master page "Default"
// that content.xml's table style "ta1" refers to.
QByteArray Styles(const Worksheet &ws)
{
    const PageLayout &p = ws.pageLayout;
    QByteArray out;
    QXmlStreamWriter x(&out);
    x.writeStartDocument();
    DeclareNamespaces(x);
    x.writeStartElement(NsOffice, "document-styles");
    x.writeAttribute(NsOffice, "version", "1.3");
    WriteFontFaces(x, ws);

    x.writeStartElement(NsOffice, "styles");
    x.writeStartElement(NsStyle, "default-style");
    x.writeAttribute(NsStyle, "family", "table-cell");
    WriteTextProperties(x, ws.DefaultFormat().font);
    x.writeEndElement();
    x.writeStartElement(NsStyle, "style");
    x.writeAttribute(NsStyle, "name", "Default");
    x.writeAttribute(NsStyle, "family", "table-cell");
    WriteTextProperties(x, ws.DefaultFormat().font);
    x.writeEndElement();
    x.writeEndElement(); // styles

    // Page layout: A4. The page margins reach the header and footer, whose own height makes up
    // the rest of the top and bottom margins.
    const bool landscape = p.orientation == Orientation::Landscape;
    const bool hasHeader = !p.header.empty(), hasFooter = !p.footer.empty();
    // The layout's margins are in millimetres, as the division by 10 for centimetres shows. With
    // topMargin 20 and headerMargin 8, the page gets margin-top 0.8 cm and the header 12 mm. When
    // headerMargin is larger, the header's height comes out zero.
    const double top = hasHeader ? std::min(p.headerMargin, p.topMargin) : p.topMargin;
    const double bottom = hasFooter ? std::min(p.footerMargin, p.bottomMargin) : p.bottomMargin;
    x.writeStartElement(NsOffice, "automatic-styles");
    x.writeStartElement(NsStyle, "page-layout");
    x.writeAttribute(NsStyle, "name", "pm1");
    x.writeEmptyElement(NsStyle, "page-layout-properties");
    x.writeAttribute(NsFo, "page-width", Num(landscape ? 29.7 : 21.0, "cm"));
    x.writeAttribute(NsFo, "page-height", Num(landscape ? 21.0 : 29.7, "cm"));
    x.writeAttribute(NsStyle, "print-orientation", landscape ? "landscape" : "portrait");
    x.writeAttribute(NsFo, "margin-left", Num(p.leftMargin / 10, "cm"));
    x.writeAttribute(NsFo, "margin-right", Num(p.rightMargin / 10, "cm"));
    x.writeAttribute(NsFo, "margin-top", Num(top / 10, "cm"));
    x.writeAttribute(NsFo, "margin-bottom", Num(bottom / 10, "cm"));
    if (p.fitToPages) {
        // Negative page counts are written as 0.
        x.writeAttribute(NsStyle, "scale-to-X", QString::number(std::max(p.fitWidth, 0)));
        x.writeAttribute(NsStyle, "scale-to-Y", QString::number(std::max(p.fitHeight, 0)));
    }
    // The header's height includes its spacing to the body; one line of 11 pt is kept for the
    // text and the rest is spacing, as spreadsheet programs split a margin.
    auto headerFooterStyle = [&](const char *element, bool present, double height, bool isHeader) {
        x.writeStartElement(NsStyle, element);
        if (present) {
            // 11 pt is about 3.88 mm. A 12 mm header thus keeps min-height 1.2 cm and about 0.81
            // cm of spacing toward the body.
            constexpr double lineMm = 11 * 25.4 / 72;
            height = std::max(height, 0.0);
            x.writeEmptyElement(NsStyle, "header-footer-properties");
            x.writeAttribute(NsFo, "min-height", Num(height / 10, "cm"));
            x.writeAttribute(NsFo, isHeader ? "margin-bottom" : "margin-top",
                             Num(std::max(height - lineMm, 0.0) / 10, "cm"));
        }
        x.writeEndElement();
    };
    headerFooterStyle("header-style", hasHeader, p.topMargin - top, true);
    headerFooterStyle("footer-style", hasFooter, p.bottomMargin - bottom, false);
    x.writeEndElement(); // page-layout
    x.writeEndElement(); // automatic-styles

    x.writeStartElement(NsOffice, "master-styles");
    x.writeStartElement(NsStyle, "master-page");
    x.writeAttribute(NsStyle, "name", "Default");
    x.writeAttribute(NsStyle, "page-layout-name", "pm1");
    // A layout without header text gets an empty header element with display="false", and likewise
    // for the footer.
    if (hasHeader)
        WriteHeaderFooter(x, "header", p.header);
    else {
        x.writeEmptyElement(NsStyle, "header");
        x.writeAttribute(NsStyle, "display", "false");
    }
    if (hasFooter)
        WriteHeaderFooter(x, "footer", p.footer);
    else {
        x.writeEmptyElement(NsStyle, "footer");
        x.writeAttribute(NsStyle, "display", "false");
    }
    x.writeEndElement(); // master-page
    x.writeEndElement(); // master-styles
    x.writeEndElement(); // document-styles
    x.writeEndDocument();
    return out;
}

// Builds content.xml. Write first derives the merge roles, the last row to write and the used
// formats. WriteStyles then fills the column, row and cell style tables that the column and row
// writing reads, so it must run before them and after FLastRow is known.
class ContentWriter {
public:
    ContentWriter(const Worksheet &ws, std::vector<std::string> *warnings) : FWs(ws), FWarnings(warnings) {}
    QByteArray Write();

private:
    void WriteStyles();
    void WriteCellStyle(int index);
    void WriteRow(int r);
    void WriteCell(int r, int c, int repeat);
    bool SameEmptyCell(int r, int a, int b) const;
    bool RowIsEmpty(int r) const;
    // FRole is row-major over all rows and columns, so r and c must lie within the worksheet.
    int Role(int r, int c) const { return FRole[static_cast<std::size_t>(r) * FWs.ColCount() + c]; }

    const Worksheet &FWs;
    std::vector<std::string> *FWarnings;
    QString FOut; // appending to a string is much faster than writing to a device
    QXmlStreamWriter FX{&FOut};
    std::vector<Range> FMerges;
    std::vector<int> FRole;      // per cell: -2 plain, -1 covered, >= 0 the merge it starts
    std::vector<int> FColStyle;  // per column: index of its column style
    std::vector<int> FRowStyle;  // per row: index of its row style
    std::vector<int> FDataStyle; // per cell format: index of its number style, -1 none
    // Per cell format: whether any cell uses it. Only used formats get number and cell styles.
    std::vector<bool> FUsedFormat;
    std::vector<QString> FCellStyleName; // per cell format
    std::vector<QString> FRowStyleName;  // per row style
    // Index of the last row written, or -1 when there is none. It is set before WriteStyles, which
    // makes row styles only up to it.
    int FLastRow = -1;
    // Set by WriteParagraphs; Write turns it into a single warning.
    bool FControlsReplaced = false;
};

QByteArray ContentWriter::Write()
{
    const int rows = FWs.RowCount(), cols = FWs.ColCount();
    // WritableMerges may report merges through the warnings.
    FMerges = WritableMerges(FWs, FWarnings);
    FRole.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), -2);
    // Every cell of a merge is first marked covered, then its top-left cell is set to the merge's
    // index.
    for (std::size_t i = 0; i < FMerges.size(); ++i) {
        const Range &m = FMerges[i];
        for (int r = m.row1; r <= m.row2; ++r)
            for (int c = m.col1; c <= m.col2; ++c)
                FRole[static_cast<std::size_t>(r) * cols + c] = -1;
        FRole[static_cast<std::size_t>(m.row1) * cols + m.col1] = static_cast<int>(i);
    }
    // Rows to write: every row with content, a format or its own height, the print range and
    // the repeated rows.
    FLastRow = FWs.LastUsedRow();
    for (int r = 0; r < rows; ++r)
        if (FWs.RowHeight(r) != FWs.DefaultRowHeightPx())
            FLastRow = std::max(FLastRow, r);
    const PageLayout &p = FWs.pageLayout;
    if (p.repeatFirstRow >= 0)
        FLastRow = std::max(FLastRow, std::max(p.repeatFirstRow, p.repeatLastRow));
    FUsedFormat.assign(static_cast<std::size_t>(FWs.FormatCount()), false);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            FUsedFormat[static_cast<std::size_t>(FWs.CellAt(r, c).format)] = true;
    // Format 0 is always used, because WriteCell names its style "ce0" for merged cells without a
    // format of their own.
    FUsedFormat[0] = true;

    FX.writeStartDocument();
    DeclareNamespaces(FX);
    FX.writeStartElement(NsOffice, "document-content");
    FX.writeAttribute(NsOffice, "version", "1.3");
    WriteFontFaces(FX, FWs);
    WriteStyles();

    FX.writeStartElement(NsOffice, "body");
    FX.writeStartElement(NsOffice, "spreadsheet");
    FX.writeStartElement(NsTable, "table");
    // A renamed sheet is reported, and the changed name is used in both the table name and the
    // print range.
    const std::string name = TableName(FWs.name);
    if (name != FWs.name)
        Warn(FWarnings, "The sheet name \"" + FWs.name + "\" is written as \"" + name + "\".");
    FX.writeAttribute(NsTable, "name", Q(name));
    FX.writeAttribute(NsTable, "style-name", "ta1");
    if (p.printRange) {
        const Range &pr = *p.printRange;
        const std::string a = AddressName(name);
        // Each corner is written as the quoted table name, a dot and CellName of its row and
        // column, with negative coordinates clamped to 0.
        FX.writeAttribute(NsTable, "print-ranges",
                          Q(a + "." + CellName(std::max(pr.row1, 0), std::max(pr.col1, 0)) + ":" + a + "." +
                            CellName(std::max(pr.row2, 0), std::max(pr.col2, 0))));
    }

    for (int c = 0; c < cols;) {
        int n = 1;
        // Adjacent columns with the same width style and hidden flag share one element. Widths 64,
        // 64 and 80 give co0 repeated twice, then co1.
        while (c + n < cols && FColStyle[static_cast<std::size_t>(c + n)] == FColStyle[static_cast<std::size_t>(c)] &&
               FWs.ColHidden(c + n) == FWs.ColHidden(c))
            ++n;
        FX.writeEmptyElement(NsTable, "table-column");
        FX.writeAttribute(NsTable, "style-name", "co" + QString::number(FColStyle[static_cast<std::size_t>(c)]));
        if (n > 1)
            FX.writeAttribute(NsTable, "number-columns-repeated", QString::number(n));
        if (FWs.ColHidden(c))
            FX.writeAttribute(NsTable, "visibility", "collapse");
        FX.writeAttribute(NsTable, "default-cell-style-name", "Default");
        c += n;
    }

    // headLast is never below headFirst. With no repeated rows both are negative, so r never
    // equals headFirst.
    const int headFirst = p.repeatFirstRow,
              headLast = p.repeatFirstRow >= 0 ? std::max(p.repeatFirstRow, p.repeatLastRow) : -1;
    for (int r = 0; r <= FLastRow;) {
        if (r == headFirst) {
            FX.writeStartElement(NsTable, "table-header-rows");
            // The header rows are written inside <table-header-rows>, and the outer loop goes on
            // after headLast.
            for (; r <= headLast; ++r)
                WriteRow(r);
            FX.writeEndElement();
            continue;
        }
        // Empty rows of one height in a run, up to the header rows.
        if (RowIsEmpty(r)) {
            int n = 1;
            // A run stops before the header rows and where the row height changes. It becomes one
            // row element holding one empty cell repeated across all columns.
            while (r + n <= FLastRow && r + n != headFirst && RowIsEmpty(r + n) &&
                   FRowStyle[static_cast<std::size_t>(r + n)] == FRowStyle[static_cast<std::size_t>(r)])
                ++n;
            FX.writeStartElement(NsTable, "table-row");
            FX.writeAttribute(NsTable, "style-name", "ro" + QString::number(FRowStyle[static_cast<std::size_t>(r)]));
            if (n > 1)
                FX.writeAttribute(NsTable, "number-rows-repeated", QString::number(n));
            FX.writeEmptyElement(NsTable, "table-cell");
            if (cols > 1)
                FX.writeAttribute(NsTable, "number-columns-repeated", QString::number(cols));
            FX.writeEndElement();
            r += n;
            continue;
        }
        WriteRow(r);
        ++r;
    }
    FX.writeEndElement(); // table
    FX.writeEndElement(); // spreadsheet
    FX.writeEndElement(); // body
    FX.writeEndElement(); // document-content
    FX.writeEndDocument();
    if (FControlsReplaced)
        Warn(FWarnings, "Control characters in texts are written as \xEF\xBF\xBD.");
    // The document is built in a QString and converted to UTF-8 once at the end.
    return FOut.toUtf8();
}

bool ContentWriter::RowIsEmpty(int r) const
{
    for (int c = 0; c < FWs.ColCount(); ++c) {
        const Cell &cell = FWs.CellAt(r, c);
        // A row counts as empty only when no cell has a value, a format other than 0, or any part
        // in a merge.
        if (cell.kind != CellKind::Empty || cell.format != 0 || Role(r, c) != -2)
            return false;
    }
    return true;
}

void ContentWriter::WriteStyles()
{
    FX.writeStartElement(NsOffice, "automatic-styles");
    // Number styles, one per distinct code.
    std::map<std::string, int> codes;
    FDataStyle.assign(static_cast<std::size_t>(FWs.FormatCount()), -1);
    for (int i = 0; i < FWs.FormatCount(); ++i) {
        const std::string &code = FWs.Format(i).numberFormat;
        // Empty and "General" codes get no number style; the format's FDataStyle stays -1.
        if (!FUsedFormat[static_cast<std::size_t>(i)] || code.empty() || code == "General")
            continue;
        // codes.size() is taken before the insert, so the first new code gets N0, the next N1, and
        // so on. A format that repeats a code shares its style.
        auto [it, added] = codes.emplace(code, static_cast<int>(codes.size()));
        FDataStyle[static_cast<std::size_t>(i)] = it->second;
        if (!added)
            continue;
        const NumberStyle ns = ParseNumberFormat(code);
        FX.writeStartElement(NsNumber, "number-style");
        FX.writeAttribute(NsStyle, "name", "N" + QString::number(it->second));
        FX.writeEmptyElement(NsNumber, "number");
        FX.writeAttribute(NsNumber, "decimal-places", QString::number(ns.decimals));
        FX.writeAttribute(NsNumber, "min-decimal-places", QString::number(ns.minDecimals));
        FX.writeAttribute(NsNumber, "min-integer-digits", QString::number(ns.minIntDigits));
        if (ns.grouping)
            FX.writeAttribute(NsNumber, "grouping", "true");
        FX.writeEndElement();
    }
    // Column styles by width, row styles by height.
    std::map<long, int> widths, heights;
    FColStyle.resize(static_cast<std::size_t>(FWs.ColCount()));
    for (int c = 0; c < FWs.ColCount(); ++c) {
        // Widths are keyed in hundredths of a pixel, so widths differing by less than that round
        // to one style. The style number is the order of first appearance.
        const long w = std::lround(FWs.ColWidth(c) * 100);
        auto [it, added] = widths.emplace(w, static_cast<int>(widths.size()));
        FColStyle[static_cast<std::size_t>(c)] = it->second;
        if (added) {
            FX.writeStartElement(NsStyle, "style");
            FX.writeAttribute(NsStyle, "name", "co" + QString::number(it->second));
            FX.writeAttribute(NsStyle, "family", "table-column");
            FX.writeEmptyElement(NsStyle, "table-column-properties");
            FX.writeAttribute(NsFo, "break-before", "auto");
            FX.writeAttribute(NsStyle, "column-width", Inches(FWs.ColWidth(c)));
            FX.writeEndElement();
        }
    }
    // max keeps the size at 0 when FLastRow is -1.
    FRowStyle.resize(static_cast<std::size_t>(std::max(FLastRow + 1, 0)));
    for (int r = 0; r <= FLastRow; ++r) {
        const long h = std::lround(FWs.RowHeight(r) * 100);
        auto [it, added] = heights.emplace(h, static_cast<int>(heights.size()));
        FRowStyle[static_cast<std::size_t>(r)] = it->second;
        if (added) {
            // Names are pushed in creation order, so FRowStyleName is indexed by style number, as
            // WriteRow looks it up.
            FRowStyleName.push_back("ro" + QString::number(it->second));
            FX.writeStartElement(NsStyle, "style");
            FX.writeAttribute(NsStyle, "name", "ro" + QString::number(it->second));
            FX.writeAttribute(NsStyle, "family", "table-row");
            FX.writeEmptyElement(NsStyle, "table-row-properties");
            FX.writeAttribute(NsStyle, "row-height", Inches(FWs.RowHeight(r)));
            FX.writeAttribute(NsFo, "break-before", "auto");
            FX.writeAttribute(NsStyle, "use-optimal-row-height", "false");
            FX.writeEndElement();
        }
    }
    FX.writeStartElement(NsStyle, "style");
    FX.writeAttribute(NsStyle, "name", "ta1");
    FX.writeAttribute(NsStyle, "family", "table");
    FX.writeAttribute(NsStyle, "master-page-name", "Default");
    FX.writeEmptyElement(NsStyle, "table-properties");
    FX.writeAttribute(NsTable, "display", "true");
    FX.writeAttribute(NsStyle, "writing-mode", "lr-tb");
    FX.writeEndElement();
    // Every format gets a name, but styles are written only for used ones. Cells refer only to
    // formats that occur in cells, plus format 0.
    FCellStyleName.resize(static_cast<std::size_t>(FWs.FormatCount()));
    for (int i = 0; i < FWs.FormatCount(); ++i) {
        FCellStyleName[static_cast<std::size_t>(i)] = "ce" + QString::number(i);
        if (FUsedFormat[static_cast<std::size_t>(i)])
            WriteCellStyle(i);
    }
    FX.writeEndElement(); // automatic-styles
}

void ContentWriter::WriteCellStyle(int index)
{
    const CellFormat &f = FWs.Format(index);
    FX.writeStartElement(NsStyle, "style");
    FX.writeAttribute(NsStyle, "name", "ce" + QString::number(index));
    FX.writeAttribute(NsStyle, "family", "table-cell");
    FX.writeAttribute(NsStyle, "parent-style-name", "Default");
    // Links the cell style to the number style of the format's code, if it has one.
    if (FDataStyle[static_cast<std::size_t>(index)] >= 0)
        FX.writeAttribute(NsStyle, "data-style-name",
                          "N" + QString::number(FDataStyle[static_cast<std::size_t>(index)]));

    FX.writeEmptyElement(NsStyle, "table-cell-properties");
    FX.writeAttribute(NsFo, "background-color", f.background.none ? QStringLiteral("transparent") : Hex(f.background));
    const std::pair<Border, const char *> sides[] = {
        {North, "border-top"}, {West, "border-left"}, {East, "border-right"}, {South, "border-bottom"}};
    for (int s = 0; s < 4; ++s) {
        const auto [bit, attr] = sides[s];
        const BorderStyle &b = f.borderStyles[s];
        // A side whose bit is clear in f.borders is written as "none".
        FX.writeAttribute(NsFo, attr, (f.borders & bit) ? BorderText(b) : QStringLiteral("none"));
        if ((f.borders & bit) && b.line == LineStyle::Double)
            FX.writeAttribute(NsStyle, QString(attr).replace("border-", "border-line-width-"), "0.51pt 0.73pt 0.51pt");
    }
    if (f.wrap)
        FX.writeAttribute(NsFo, "wrap-option", "wrap");
    // A vertical alignment outside the three cases writes nothing, leaving the program's default.
    switch (f.vertAlign) {
    case VertAlign::Top: FX.writeAttribute(NsStyle, "vertical-align", "top"); break;
    case VertAlign::Center: FX.writeAttribute(NsStyle, "vertical-align", "middle"); break;
    case VertAlign::Bottom: FX.writeAttribute(NsStyle, "vertical-align", "bottom"); break;
    default: break;
    }
    if (f.horAlign != HorAlign::Default) {
        // Left maps to "start", Right to "end", and every other non-default alignment to "center".
        // These paragraph properties follow the cell properties within the same style.
        FX.writeAttribute(NsStyle, "text-align-source", "fix");
        FX.writeAttribute(NsStyle, "repeat-content", "false");
        FX.writeEmptyElement(NsStyle, "paragraph-properties");
        FX.writeAttribute(NsFo, "text-align",
                          f.horAlign == HorAlign::Left    ? "start"
                          : f.horAlign == HorAlign::Right ? "end"
                                                          : "center");
    }
    WriteTextProperties(FX, f.font);
    FX.writeEndElement();
}

bool ContentWriter::SameEmptyCell(int r, int a, int b) const
{
    const Cell &x = FWs.CellAt(r, a), &y = FWs.CellAt(r, b);
    // Merge anchors, with role 0 or more, never repeat. Runs are made only of plain cells or only
    // of covered cells with the same format.
    return x.kind == CellKind::Empty && y.kind == CellKind::Empty && x.format == y.format && Role(r, a) == Role(r, b) &&
           Role(r, a) < 0;
}

void ContentWriter::WriteRow(int r)
{
    FX.writeStartElement(QStringLiteral("table:table-row"));
    FX.writeAttribute(QStringLiteral("table:style-name"),
                      FRowStyleName[static_cast<std::size_t>(FRowStyle[static_cast<std::size_t>(r)])]);
    const int cols = FWs.ColCount();
    // Cells after the last one with content, format or merge are left out.
    int last = cols - 1;
    // Trailing plain empty cells are trimmed, and one empty cell repeated fills the gap. With 10
    // columns and last = 3, cells 0 to 3 are written, then one cell repeated 6 times, so every row
    // spans all columns.
    while (last >= 0 && FWs.CellAt(r, last).kind == CellKind::Empty && FWs.CellAt(r, last).format == 0 &&
           Role(r, last) == -2)
        --last;
    for (int c = 0; c <= last;) {
        int n = 1;
        while (c + n <= last && SameEmptyCell(r, c, c + n))
            ++n;
        WriteCell(r, c, n);
        c += n;
    }
    if (last < cols - 1) {
        FX.writeEmptyElement(QStringLiteral("table:table-cell"));
        if (cols - 1 - last > 1)
            FX.writeAttribute(QStringLiteral("table:number-columns-repeated"), QString::number(cols - 1 - last));
    }
    FX.writeEndElement();
}

void ContentWriter::WriteCell(int r, int c, int repeat)
{
    const Cell &cell = FWs.CellAt(r, c);
    const int role = Role(r, c);
    // Cells inside a merge other than its top-left become covered cells.
    FX.writeStartElement(role == -1 ? QStringLiteral("table:covered-table-cell") : QStringLiteral("table:table-cell"));
    // Plain cells with format 0 carry no style name, so the column's default "Default" applies.
    if (cell.format != 0 || role != -2)
        FX.writeAttribute(QStringLiteral("table:style-name"), FCellStyleName[static_cast<std::size_t>(cell.format)]);
    if (repeat > 1)
        FX.writeAttribute(QStringLiteral("table:number-columns-repeated"), QString::number(repeat));
    if (role >= 0) {
        const Range &m = FMerges[static_cast<std::size_t>(role)];
        FX.writeAttribute(QStringLiteral("table:number-columns-spanned"), QString::number(m.col2 - m.col1 + 1));
        FX.writeAttribute(QStringLiteral("table:number-rows-spanned"), QString::number(m.row2 - m.row1 + 1));
    }
    // A finite number is stored exactly by ExactNumberText, and its paragraph shows the text
    // DisplayText gives for the cell's format.
    if (cell.kind == CellKind::Number && std::isfinite(cell.number)) {
        FX.writeAttribute(QStringLiteral("office:value-type"), QStringLiteral("float"));
        FX.writeAttribute(QStringLiteral("office:value"), QString::fromLatin1(ExactNumberText(cell.number).c_str()));
        WriteParagraphs(FX, DisplayText(FWs, r, c), FControlsReplaced);
    } else if (cell.kind == CellKind::Number) {
        Warn(FWarnings, "Cell " + CellName(r, c) + " holds no finite number; it is written as a text.");
        FX.writeAttribute(QStringLiteral("office:value-type"), QStringLiteral("string"));
        WriteParagraphs(FX, FormatNumber(cell.number, ""), FControlsReplaced);
    } else if (cell.kind == CellKind::Text) {
        FX.writeAttribute(QStringLiteral("office:value-type"), QStringLiteral("string"));
        WriteParagraphs(FX, cell.text, FControlsReplaced);
    }
    FX.writeEndElement();
}

class OdsWriter final : public SpreadsheetWriter {
public:
    FileFormat Format() const override { return FileFormat::Ods; }
    bool Write(const Worksheet &ws, const std::string &path, std::string &error,
               std::vector<std::string> *warnings) const override;
};

bool OdsWriter::Write(const Worksheet &ws, const std::string &path, std::string &error,
                      std::vector<std::string> *warnings) const
{
    // All three parts are built in memory before any file is touched.
    const QByteArray manifest = Manifest();
    const QByteArray content = ContentWriter(ws, warnings).Write();
    const QByteArray styles = Styles(ws);

    TAtomicFile file(path);
    // Creating the file first gives the system's own reason when the folder is not writable.
    if (!file.Write({})) {
        error = WriteError(path, file.Error());
        return false;
    }
    int zerr = 0;
    zip_t *zip = zip_open(file.TempPath().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &zerr);
    if (!zip) {
        zip_error_t e;
        zip_error_init_with_code(&e, zerr);
        error = WriteError(path, zip_error_strerror(&e));
        zip_error_fini(&e);
        return false;
    }
    auto add = [&](const char *name, const char *data, std::size_t size, bool store) {
        // With freep 0, libzip does not take ownership of the buffer. The QByteArrays and MimeType
        // must stay alive until zip_close, which they do in this function.
        zip_source_t *src = zip_source_buffer(zip, data, size, 0);
        if (!src)
            return false;
        const zip_int64_t index = zip_file_add(zip, name, src, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // A source that zip_file_add rejects is not owned by the archive, so it is freed here.
            zip_source_free(src);
            return false;
        }
        // The mimetype entry is stored uncompressed; the other entries use deflate at level 1.
        return zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                        store ? 0 : 1) == 0;
    };
    // Entries are added in this order so that "mimetype" comes first in the package. The && stops
    // at the first failure.
    const bool added =
        add("mimetype", MimeType, std::strlen(MimeType), true) &&
        add("META-INF/manifest.xml", manifest.constData(), static_cast<std::size_t>(manifest.size()), false) &&
        add("content.xml", content.constData(), static_cast<std::size_t>(content.size()), false) &&
        add("styles.xml", styles.constData(), static_cast<std::size_t>(styles.size()), false);
    // When an add fails, zip_close is skipped. In both cases zip_discard drops the unfinished
    // archive.
    if (!added || zip_close(zip) != 0) {
        error = WriteError(path, zip_strerror(zip));
        zip_discard(zip);
        return false;
    }
    // Only after Commit succeeds is the write reported as done; every earlier failure returns
    // before it.
    if (!file.Commit()) {
        error = WriteError(path, file.Error());
        return false;
    }
    return true;
}

} // namespace

std::unique_ptr<SpreadsheetWriter> MakeOdsWriter() { return std::make_unique<OdsWriter>(); }

} // namespace sheet::io
