// Every writer's file of the formatted sheet, read back by programs no one here wrote:
// openpyxl for xlsx, LibreOffice for xlsx, ods and csv, mwparserfromhell for the wiki table.
#include "sheet/io/writers.h"
#include "tests/sheet/io/readers.h"
#include "tests/sheet/io/sheet_fixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

using namespace sheet;
using namespace sheet::io;
using namespace sheettest;

namespace {

// Names as the dump reports alignments; Default maps to "", which matches a reader that reports no
// alignment.
const char *HorName(HorAlign a)
{
    switch (a) {
    case HorAlign::Left: return "left";
    case HorAlign::Center: return "center";
    case HorAlign::Right: return "right";
    default: return "";
    }
}

const char *VertName(VertAlign a)
{
    switch (a) {
    case VertAlign::Top: return "top";
    case VertAlign::Center: return "center";
    case VertAlign::Bottom: return "bottom";
    default: return "";
    }
}

// Who wrote the xlsx file that openpyxl read: our writer, or LibreOffice converting our file
// (which writes black border lines as automatic, and the default alignments by name).
enum class XlsxFrom { Us, LibreOffice };

// Compares values, number formats and cell formats of every cell a reader of an xlsx file gave.
std::vector<std::string> CellDifferences(const Worksheet &ws, const QJsonArray &cells, XlsxFrom from = XlsxFrom::Us)
{
    // LibreOffice's own xlsx is judged more loosely in two places: black border lines may come
    // without a colour, and default alignments may be named "general" and "bottom".
    const bool lo = from == XlsxFrom::LibreOffice;
    std::vector<std::string> diffs;
    // The reader's cells indexed by 0-based row and column; a later entry for the same cell
    // replaces an earlier one.
    std::map<std::pair<int, int>, QJsonObject> byCell;
    for (const QJsonValue &v : cells) {
        const QJsonObject o = v.toObject();
        byCell[{o["r"].toInt(), o["c"].toInt()}] = o;
    }
    for (int r = 0; r < ws.RowCount(); ++r)
        for (int c = 0; c < ws.ColCount(); ++c) {
            const Cell &cell = ws.CellAt(r, c);
            const std::string where = "cell " + std::to_string(r + 1) + "," + std::to_string(c + 1) + ": ";
            const Range *m = ws.MergeAt(r, c);
            // Only a merge's top-left cell is checked; the cells it covers are skipped whatever
            // the reader lists for them.
            if (m && !m->IsSingleCell() && (m->row1 != r || m->col1 != c)) {
                continue; // covered by a merge
            }
            auto it = byCell.find({r, c});
            if (it == byCell.end()) {
                // A cell absent from the file is accepted only when it is empty and has format 0.
                if (cell.kind != CellKind::Empty || cell.format != 0)
                    diffs.push_back(where + "not in the file");
                continue;
            }
            const QJsonObject &o = it->second;
            const CellFormat &f = ws.Format(cell.format);
            if (cell.kind == CellKind::Text) {
                std::string want = cell.text;
                // Readers give "\r\n" as "\n", so each "\r" before "\n" is erased:
                // "Observed\r\nAngle" is expected as "Observed\nAngle".
                for (std::size_t p; (p = want.find("\r\n")) != std::string::npos;)
                    want.erase(p, 1);
                if (Str(o["type"]) != "s" || Str(o["v"]) != want)
                    diffs.push_back(where + "text \"" + want + "\" read as \"" + Str(o["v"]) + "\"");
            } else if (cell.kind == CellKind::Number) {
                // Relative tolerance of 1e-9 with a floor of 1: a northing near 1,523,558 may
                // differ by about 0.0015, while -1.2437 may differ by only 1e-9.
                if (Str(o["type"]) != "n" ||
                    std::fabs(o["v"].toDouble() - cell.number) > 1e-9 * std::max(1.0, std::fabs(cell.number)))
                    diffs.push_back(where + "number " + std::to_string(cell.number) + " read as " + Str(o["v"]));
            }
            // An empty cell with the default format has nothing more to compare even when the
            // reader lists it.
            if (cell.kind == CellKind::Empty && cell.format == 0)
                continue;
            // An empty number format is expected back as "General".
            const std::string fmt = f.numberFormat.empty() ? "General" : f.numberFormat;
            if (Str(o["fmt"]) != fmt)
                diffs.push_back(where + "number format \"" + fmt + "\" read as \"" + Str(o["fmt"]) + "\"");
            const QJsonObject font = o["font"].toObject();
            if (Str(font["name"]) != f.font.name || font["size"].toDouble() != f.font.size ||
                font["b"].toBool() != f.font.bold || font["i"].toBool() != f.font.italic ||
                font["u"].toBool() != f.font.underline)
                diffs.push_back(where + "font differs");
            // Colours are compared only where the sheet sets one; a sheet without a background
            // requires a null fill.
            if (!f.font.color.none && Str(font["color"]) != Hex(f.font.color))
                diffs.push_back(where + "font colour " + Hex(f.font.color) + " read as " + Str(font["color"]));
            if (!f.background.none && Str(o["fill"]) != Hex(f.background))
                diffs.push_back(where + "background " + Hex(f.background) + " read as " + Str(o["fill"]));
            if (f.background.none && !o["fill"].isNull())
                diffs.push_back(where + "background where the sheet has none");
            const QJsonObject border = o["border"].toObject(), bcolor = o["bcolor"].toObject();
            // The order North, West, East, South must follow the index order of borderStyles,
            // since s indexes both.
            const std::pair<Border, const char *> sides[] = {
                {North, "top"}, {West, "left"}, {East, "right"}, {South, "bottom"}};
            for (int s = 0; s < 4; ++s) {
                const auto [bit, side] = sides[s];
                const bool set = f.borders & bit;
                // A side that is not set must come back with no style at all.
                const std::string want = set ? StyleName(f.borderStyles[s].line) : "";
                if (Str(border[side]) != want)
                    diffs.push_back(where + side + " border \"" + want + "\" read as \"" + Str(border[side]) + "\"");
                // A black line with no colour passes only for LibreOffice's file; anywhere else
                // the colour must match.
                const bool automatic = lo && f.borderStyles[s].color == Black && Str(bcolor[side]).empty();
                if (set && !automatic && Str(bcolor[side]) != Hex(f.borderStyles[s].color))
                    diffs.push_back(where + side + " border colour " + Hex(f.borderStyles[s].color) + " read as " +
                                    Str(bcolor[side]));
            }
            std::string h = Str(o["h"]), v = Str(o["vert"]);
            // LibreOffice's names for the default alignments are cleared so they compare equal to
            // the "" of Default.
            if (lo && h == "general" && f.horAlign == HorAlign::Default)
                h.clear();
            if (lo && v == "bottom" && f.vertAlign == VertAlign::Default)
                v.clear();
            if (h != HorName(f.horAlign) || v != VertName(f.vertAlign) || o["wrap"].toBool() != f.wrap)
                diffs.push_back(where + "alignment or wrap differs");
        }
    return diffs;
}

// Everything but the cells: sizes, hidden columns and the page layout.
void ExpectLayout(const Worksheet &ws, const QJsonObject &book, XlsxFrom from = XlsxFrom::Us)
{
    const bool lo = from == XlsxFrom::LibreOffice;
    const QJsonObject cols = book["cols"].toObject();
    // The width ratio of LibreOffice's file, taken from the first column at least 20 px wide.
    double ratio = 0;
    for (int c = 0; c < ws.ColCount(); ++c) {
        const QJsonObject col = cols[QString::number(c)].toObject();
        // A column with no entry is accepted only in LibreOffice's file.
        if (col.isEmpty()) {
            EXPECT_TRUE(lo) << "column " << c + 1 << " has no width";
            continue;
        }
        EXPECT_EQ(col["hidden"].toBool(), ws.ColHidden(c)) << "column " << c + 1;
        const double w = col["width"].toDouble();
        if (!lo) {
            // Office Open XML: the width is in widths of the default font's digit (7 px here).
            const double px = std::trunc((256 * w + std::trunc(128.0 / 7)) / 256 * 7);
            EXPECT_NEAR(px, ws.ColWidth(c), 1.0) << "column " << c + 1;
        } else if (ws.ColWidth(c) >= 20) {
            // LibreOffice measures in its own default font's digit: the widths keep their proportions.
            if (ratio == 0)
                ratio = w / ws.ColWidth(c);
            // Each column must keep the first column's ratio within 3%; columns narrower than 20
            // px, such as the spacer, are skipped.
            EXPECT_NEAR(w / ws.ColWidth(c), ratio, ratio * 0.03) << "column " << c + 1;
        }
    }
    const QJsonObject rows = book["rows"].toObject();
    for (int r = 0; r < ws.RowCount(); ++r) {
        // Only heights other than the default are checked, in points at 0.75 per pixel: 26 px is
        // 19.5 pt.
        if (ws.RowHeight(r) != ws.DefaultRowHeightPx()) {
            EXPECT_NEAR(rows[QString::number(r)].toDouble(), ws.RowHeight(r) * 0.75, 0.01) << "row " << r + 1;
        }
    }
    if (!lo) {
        // Only our own xlsx is checked for the default row height.
        EXPECT_NEAR(book["default_row"].toDouble(), ws.DefaultRowHeightPx() * 0.75, 0.01);
    }

    const PageLayout &p = ws.pageLayout;
    const QJsonObject page = book["page"].toObject();
    EXPECT_EQ(Str(page["orientation"]), p.orientation == Orientation::Landscape ? "landscape" : "portrait");
    EXPECT_TRUE(page["fitToPage"].toBool());
    EXPECT_EQ(page["fitToWidth"].toInt(), p.fitWidth);
    EXPECT_EQ(page["fitToHeight"].toInt(), p.fitHeight);
    const QJsonObject margins = page["margins"].toObject();
    // LibreOffice works out the margin beyond a footer from the footer text's height.
    const double mm = lo ? 0.5 : 0.01;
    EXPECT_NEAR(margins["left"].toDouble() * 25.4, p.leftMargin, mm);
    EXPECT_NEAR(margins["right"].toDouble() * 25.4, p.rightMargin, mm);
    EXPECT_NEAR(margins["top"].toDouble() * 25.4, p.topMargin, mm);
    EXPECT_NEAR(margins["bottom"].toDouble() * 25.4, p.bottomMargin, mm);
    // The fixture leaves footerMargin as it is, so this compares against the value PageLayout
    // starts with.
    EXPECT_NEAR(margins["footer"].toDouble() * 25.4, p.footerMargin, mm);
    const Range pr = *p.printRange;
    // The letter 'A' + col2 serves only for col2 below 26; the fixture's 14 gives "$A$1:$O$25".
    const std::string area =
        "$A$1:$" + std::string(1, static_cast<char>('A' + pr.col2)) + "$" + std::to_string(pr.row2 + 1);
    // find instead of equality lets a sheet-name prefix in the reader's text pass.
    EXPECT_NE(Str(page["print_area"]).find(area), std::string::npos) << Str(page["print_area"]);
    const std::string titles = "$" + std::to_string(p.repeatFirstRow + 1) + ":$" + std::to_string(p.repeatLastRow + 1);
    // For the fixture this looks for "$12:$13".
    EXPECT_NE(Str(page["print_title_rows"]).find(titles), std::string::npos) << Str(page["print_title_rows"]);
    const std::string right = Str(page["footer"].toObject()["right"]);
    EXPECT_NE(right.find("Page &P of &N"), std::string::npos) << right;
}

bool Write(FileFormat format, const Worksheet &ws, const std::string &path)
{
    std::string error;
    std::vector<std::string> warnings;
    // The formatted sheet must go through without an error and without any warning; returning ok
    // lets callers stop with ASSERT_TRUE.
    const bool ok = WriterRegistry::Default().Find(format)->Write(ws, path, error, &warnings);
    EXPECT_TRUE(ok) << error;
    EXPECT_TRUE(warnings.empty()) << Lines(warnings);
    return ok;
}

} // namespace

TEST(ReaderCheck, XlsxReadByOpenpyxl)
{
    if (!HavePythonModule("openpyxl"))
        GTEST_SKIP() << "openpyxl is not installed for the system's Python 3 (Debian package python3-openpyxl)";
    const Worksheet ws = MakeFormattedSheet();
    TempDir dir;
    const std::string path = dir.File("sheet.xlsx");
    ASSERT_TRUE(Write(FileFormat::Xlsx, ws, path));
    QJsonObject dump;
    std::string error;
    ASSERT_TRUE(DumpSheets({path}, dump, error)) << error;
    const QJsonObject book = dump[QString::fromStdString(path)].toObject();
    EXPECT_EQ(Str(book["sheet"]), ws.name);
    EXPECT_EQ(Lines(CellDifferences(ws, book["cells"].toArray())), "");
    EXPECT_EQ(Lines(MergeDifferences(ws, book["merges"].toArray())), "");
    ExpectLayout(ws, book);
}

namespace {

// The export target for ConvertWithLibreOffice; its options equal the first four of the import
// filter built in CsvReadByLibreOffice.
const char *const CsvExport = "csv:Text - txt - csv (StarCalc):44,34,76,1";

// Reads every converted csv file of the batch and compares it with the sheet.
void ExpectShownValues(const Worksheet &ws, const std::vector<std::string> &converted, Shown shown)
{
    QJsonObject dump;
    std::string error;
    // One dump_sheet.py run for all files; each file's rows are then found under its own path.
    ASSERT_TRUE(DumpSheets(converted, dump, error)) << error;
    for (const std::string &path : converted) {
        const QJsonArray rows = dump[QString::fromStdString(path)].toObject()["rows"].toArray();
        EXPECT_EQ(Lines(ValueDifferences(ws, rows, shown)), "") << path;
    }
}

} // namespace

TEST(ReaderCheck, XlsxAndOdsReadByLibreOffice)
{
    if (LibreOfficeProgram().empty())
        GTEST_SKIP() << "LibreOffice is not installed (Debian package libreoffice-calc-nogui)";
    const Worksheet ws = MakeFormattedSheet();
    TempDir dir;
    std::vector<std::string> files;
    for (FileFormat f : {FileFormat::Xlsx, FileFormat::Ods}) {
        files.push_back(dir.File(std::string("sheet.") + DefaultExtension(f)));
        ASSERT_TRUE(Write(f, ws, files.back()));
    }
    // The output folder is created before the conversion writes into it.
    const std::string out = dir.File("csv");
    std::filesystem::create_directory(out);
    std::string error;
    // Both written files go through one LibreOffice call.
    ASSERT_TRUE(ConvertWithLibreOffice(files, CsvExport, out, error)) << error;
    std::vector<std::string> converted;
    for (const std::string &f : files)
        converted.push_back(ConvertedPath(f, out, "csv"));
    // Numbers are expected as their formats show them, such as "1,523,558.039".
    ExpectShownValues(ws, converted, Shown::AsDisplayed);
}

// LibreOffice reads our ods and our xlsx file and saves each as an xlsx file of its own, which
// openpyxl reads: merges, number formats, fonts, colours, borders, sizes and page layout as
// LibreOffice understood them.
TEST(ReaderCheck, XlsxAndOdsReadByLibreOfficeAndSavedAsXlsx)
{
    if (LibreOfficeProgram().empty())
        GTEST_SKIP() << "LibreOffice is not installed (Debian package libreoffice-calc-nogui)";
    if (!HavePythonModule("openpyxl"))
        GTEST_SKIP() << "openpyxl is not installed for the system's Python 3 (Debian package python3-openpyxl)";
    const Worksheet ws = MakeFormattedSheet();
    TempDir dir;
    // Different base names, since ConvertedPath keeps only the base name and both outputs take the
    // xlsx extension.
    const std::vector<std::string> files = {dir.File("from-ods.ods"), dir.File("from-xlsx.xlsx")};
    ASSERT_TRUE(Write(FileFormat::Ods, ws, files[0]));
    ASSERT_TRUE(Write(FileFormat::Xlsx, ws, files[1]));
    const std::string out = dir.File("xlsx");
    std::filesystem::create_directory(out);
    std::string error;
    ASSERT_TRUE(ConvertWithLibreOffice(files, "xlsx", out, error)) << error;
    std::vector<std::string> converted;
    for (const std::string &f : files)
        converted.push_back(ConvertedPath(f, out, "xlsx"));
    QJsonObject dump;
    ASSERT_TRUE(DumpSheets(converted, dump, error)) << error;
    for (const std::string &path : converted) {
        SCOPED_TRACE(path);
        const QJsonObject book = dump[QString::fromStdString(path)].toObject();
        EXPECT_EQ(Str(book["sheet"]), ws.name);
        // Read with the relaxed rules for border colours, missing widths and default alignments.
        EXPECT_EQ(Lines(CellDifferences(ws, book["cells"].toArray(), XlsxFrom::LibreOffice)), "");
        EXPECT_EQ(Lines(MergeDifferences(ws, book["merges"].toArray())), "");
        ExpectLayout(ws, book, XlsxFrom::LibreOffice);
    }
}

TEST(ReaderCheck, CsvReadByLibreOffice)
{
    if (LibreOfficeProgram().empty())
        GTEST_SKIP() << "LibreOffice is not installed (Debian package libreoffice-calc-nogui)";
    const Worksheet ws = MakeFormattedSheet();
    TempDir dir;
    const std::string csv = dir.File("sheet.csv");
    ASSERT_TRUE(Write(FileFormat::Csv, ws, csv));
    // Comma, double quote, UTF-8, from line 1, every column as text: LibreOffice keeps each
    // field exactly as it parsed it, and writes it back as a csv file of its own.
    std::string columns;
    // One "n/2" pair per column joined by "/": "1/2" for the first column, then "/2/2", "/3/2", up
    // to "/16/2" for 16 columns.
    for (int c = 1; c <= ws.ColCount(); ++c)
        columns += (c > 1 ? "/" : "") + std::to_string(c) + "/2";
    const std::string inFilter = "Text - txt - csv (StarCalc):44,34,76,1," + columns;
    const std::string out = dir.File("out");
    std::filesystem::create_directory(out);
    std::string error;
    ASSERT_TRUE(ConvertWithLibreOffice({csv}, CsvExport, out, error, inFilter)) << error;
    // Compared without thousands separators, as the csv writer gives numbers.
    ExpectShownValues(ws, {ConvertedPath(csv, out, "csv")}, Shown::Plain);
}

TEST(ReaderCheck, WikiTableReadByMwparserfromhell)
{
    if (!HavePythonModule("mwparserfromhell"))
        GTEST_SKIP()
            << "mwparserfromhell is not installed for the system's Python 3 (Debian package python3-mwparserfromhell)";
    const Worksheet ws = MakeFormattedSheet();
    TempDir dir;
    const std::string path = dir.File("sheet.wikitable_wikimedia");
    ASSERT_TRUE(Write(FileFormat::WikiTable, ws, path));
    QJsonObject dump;
    std::string error;
    ASSERT_TRUE(DumpSheets({path}, dump, error)) << error;
    const QJsonObject table = dump[QString::fromStdString(path)].toObject();
    // The writer must produce exactly one table.
    ASSERT_EQ(table["tables"].toInt(), 1);
    // Lay the cells out on the grid the spans make, as a browser would.
    QJsonArray grid, merges;
    std::vector<std::vector<bool>> taken;
    const QJsonArray rows = table["rows"].toArray();
    // taken[r][c] marks grid slots already filled, including by rowspans from rows above; each
    // cell goes to the next free column, as HTML table layout places it.
    for (int r = 0; r < rows.size(); ++r) {
        if (static_cast<int>(taken.size()) <= r)
            taken.resize(static_cast<std::size_t>(r) + 1);
        QJsonArray line;
        int c = 0;
        for (const QJsonValue &v : rows[r].toArray()) {
            const QJsonObject cell = v.toObject();
            // Skips columns that a rowspan from an earlier row already holds.
            while (c < static_cast<int>(taken[r].size()) && taken[r][c])
                ++c;
            // For example "No." with rowspan 2 at (11, 0) marks (12, 0) as well; row 12's first
            // cell "Lat." then skips columns 0 to 9 and lands in column 10.
            const int cs = cell["colspan"].toInt(), rs = cell["rowspan"].toInt();
            for (int rr = r; rr < r + rs; ++rr) {
                if (static_cast<int>(taken.size()) <= rr)
                    taken.resize(static_cast<std::size_t>(rr) + 1);
                if (static_cast<int>(taken[rr].size()) < c + cs)
                    taken[rr].resize(static_cast<std::size_t>(c + cs), false);
                for (int cc = c; cc < c + cs; ++cc)
                    taken[rr][cc] = true;
            }
            // Empty texts fill the gaps left by spans so that a cell's index in line equals its
            // column.
            while (line.size() < c)
                line.append(QString());
            line.append(cell["text"]);
            if (cs > 1 || rs > 1)
                merges.append(QJsonArray{r, c, r + rs - 1, c + cs - 1});
            c += cs;
        }
        grid.append(line);
    }
    EXPECT_EQ(Lines(ValueDifferences(ws, grid, Shown::AsDisplayed)), "");
    EXPECT_EQ(Lines(MergeDifferences(ws, merges)), "");
}

TEST(ReaderCheck, OdsPackageStartsWithItsStoredMimetype)
{
    // Checks this fixed path before running the package script.
    if (!std::filesystem::exists("/usr/bin/python3"))
        GTEST_SKIP() << "/usr/bin/python3 is not installed";
    TempDir dir;
    const std::string path = dir.File("sheet.ods");
    // Two body rows are enough; only the package structure is checked.
    ASSERT_TRUE(Write(FileFormat::Ods, MakeFormattedSheet(2), path));
    std::string out, error;
    ASSERT_TRUE(RunPython(ScriptPath("ods_package.py"), {path}, out, error)) << error;
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
    EXPECT_EQ(Str(o["first"]), "mimetype");
    EXPECT_TRUE(o["stored"].toBool());
    EXPECT_EQ(o["extra"].toInt(), 0);
    // Offset 30 is the end of a zip local file header, so the file must begin with the member name
    // "mimetype" followed directly by its uncompressed content.
    EXPECT_EQ(Str(o["at30"]), "mimetypeapplication/vnd.oasis.opendocument.spreadsheet");
    // A null "test" means no member was reported as damaged.
    EXPECT_TRUE(o["test"].isNull()) << "damaged member " << Str(o["test"]);
    QStringList names;
    for (const QJsonValue &v : o["names"].toArray())
        names << v.toString();
    // The exact member names and their order in the package.
    EXPECT_EQ(names, QStringList({"mimetype", "META-INF/manifest.xml", "content.xml", "styles.xml"}));
}
