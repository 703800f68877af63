// The binary Excel writers (Excel 97-2003, Excel 5, Excel 2.1): the formatted sheet written
// by each and read back by xlrd, LibreOffice and gnumeric; texts at the versions' limits;
// the compound file container; failed writes.
#include "base/utf.h"
#include "sheet/io/cfbwriter.h"
#include "sheet/io/writers.h"
#include "sheet/io/xlswriter.h"
#include "tests/sheet/io/readers.h"
#include "tests/sheet/io/sheet_fixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

using namespace sheet;
using namespace sheet::io;
using namespace sheettest;

namespace {

// One binary Excel version and what it can hold; the tests use these flags to work out what a
// reader should find.
struct VersionCase {
    FileFormat format;
    const char *file;
    int biff;            // the version xlrd reports
    const char *stream;  // compound file stream; empty for the bare BIFF2 stream
    bool merges;         // merged cells exist in the format
    bool eightBit;       // texts in the Thai code page, at most 255 characters
    bool fullFormatting; // fonts, colours, fills, border styles, vertical alignment, wrap
    bool pageSetup;      // orientation, fitting, print range and repeated rows
};

// The tests push files in this order and read them back by the same index, so each entry lines up
// with its file.
const VersionCase Versions[] = {
    {FileFormat::Excel97, "sheet97.xls", 80, "Workbook", true, false, true, true},
    {FileFormat::Excel5, "sheet5.xls", 50, "Book", false, true, true, true},
    {FileFormat::Excel21, "sheet21.xls", 21, "", false, true, false, false},
};

// Column letter from 'A' plus the 0-based index, so it names only the first 26 columns; rows are
// 1-based. For example, (2, 1) gives "B3".
std::string CellName(int r, int c) { return std::string(1, static_cast<char>('A' + c)) + std::to_string(r + 1); }

// What an 8-bit version keeps of a text: ASCII and the Thai letters of code page 874;
// anything else reads back as "?", and at most 255 characters stay.
std::string AsThaiCodePage(const std::string &utf8)
{
    // The limit counts characters, not bytes: each DecodeUtf8 call reads one character and moves i
    // past it. For example "12°30'" becomes "12?30'", because the degree sign is not in the kept
    // ranges. A negative result from DecodeUtf8 also gives "?".
    std::string out;
    int kept = 0;
    for (std::size_t i = 0; i < utf8.size() && kept < 255; ++kept) {
        const std::size_t start = i;
        const long cp = DecodeUtf8(utf8, i);
        if (cp >= 0 && (cp < 0x80 || (cp >= 0x0E01 && cp <= 0x0E3A) || (cp >= 0x0E3F && cp <= 0x0E5B)))
            out.append(utf8, start, i - start);
        else
            out += '?';
    }
    return out;
}

// Removes the CR of each CRLF, so "a\r\nb" becomes "a\nb", the line breaks the readers report.
std::string Lf(std::string s)
{
    for (std::size_t p; (p = s.find("\r\n")) != std::string::npos;)
        s.erase(p, 1);
    return s;
}

// The sheet as a version holds its values.
Worksheet ExpectedSheet(const Worksheet &ws, const VersionCase &v)
{
    // A copy of the sheet; only the 8-bit versions rewrite their texts, and formats and numbers
    // are kept.
    Worksheet e = ws;
    if (v.eightBit)
        for (int r = 0; r < e.RowCount(); ++r)
            for (int c = 0; c < e.ColCount(); ++c)
                if (e.CellAt(r, c).kind == CellKind::Text)
                    e.WriteText(r, c, AsThaiCodePage(e.CellAt(r, c).text));
    return e;
}

// Cells whose text an 8-bit version cannot hold as it is.
std::vector<std::string> LossyCells(const Worksheet &ws)
{
    // Listed in row-major order, the same order the writer is expected to name cells in its
    // message.
    std::vector<std::string> cells;
    for (int r = 0; r < ws.RowCount(); ++r)
        for (int c = 0; c < ws.ColCount(); ++c)
            if (ws.CellAt(r, c).kind == CellKind::Text && AsThaiCodePage(ws.CellAt(r, c).text) != ws.CellAt(r, c).text)
                cells.push_back(CellName(r, c));
    return cells;
}

// The cells a loss message names: "Cell B3: ..." or "Cells B3, C5 (2 cells): ...".
std::vector<std::string> ReportedCells(const std::string &message)
{
    // rfind(x, 0) == 0 tests for a prefix, and "Cells " is tried first because "Cell " is its
    // prefix. For "Cells B3, C5 (2 cells): x", "B3" ends at ',' and ", " leads on to "C5", which
    // ends at the space; no ", " follows, so the result is {"B3", "C5"}. A "..." entry ends the
    // list, and a message with neither prefix gives no cells.
    std::vector<std::string> cells;
    std::size_t p = message.rfind("Cells ", 0) == 0 ? 6 : message.rfind("Cell ", 0) == 0 ? 5 : std::string::npos;
    while (p != std::string::npos) {
        const std::size_t end = message.find_first_of(",:( ", p);
        const std::string name = message.substr(p, end - p);
        if (name.empty() || name == "...")
            break;
        cells.push_back(name);
        p = message.compare(end, 2, ", ") == 0 ? end + 2 : std::string::npos;
    }
    return cells;
}

// Writes through the default registry, as the application does. A failure is recorded with EXPECT
// so the error text shows, and false is returned so the caller can stop with ASSERT.
bool WriteVersion(const VersionCase &v, const Worksheet &ws, const std::string &path,
                  std::vector<std::string> &warnings)
{
    std::string error;
    const SpreadsheetWriter *w = WriterRegistry::Default().Find(v.format);
    EXPECT_NE(w, nullptr);
    if (!w)
        return false;
    const bool ok = w->Write(ws, path, error, &warnings);
    EXPECT_TRUE(ok) << error;
    return ok;
}

// One script run reads all the files; the printed JSON object holds one book per path, and callers
// index it with that same path.
bool ReadXls(const std::vector<std::string> &files, QJsonObject &result, std::string &error)
{
    std::string out;
    if (!RunPython(ScriptPath("read_xls.py"), files, out, error))
        return false;
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(out), &pe);
    if (pe.error != QJsonParseError::NoError) {
        error = "read_xls.py printed no JSON: " + pe.errorString().toStdString();
        return false;
    }
    result = doc.object();
    return true;
}

// The horizontal codes xlrd reports; any alignment other than left, centre or right gives 0.
int HorCode(HorAlign a) { return a == HorAlign::Left ? 1 : a == HorAlign::Center ? 2 : a == HorAlign::Right ? 3 : 0; }
// Any alignment other than top or centre gives 2.
int VertCode(VertAlign a) { return a == VertAlign::Top ? 0 : a == VertAlign::Center ? 1 : 2; }

// The horizontal alignment code a cell reads back with. Without merged cells, a centred
// block over several columns is centred across them (6) in Excel 5 and left-aligned (1) in
// Excel 2.1, so its text is not cut off at the top-left cell.
int ExpectedHor(const Worksheet &ws, const VersionCase &v, int r, int c)
{
    // The special case needs all of these: a version without merges, a cell in the first row of a
    // merge that is more than one column wide, and a merge whose top-left cell is centred. In
    // Excel 5 every cell of that row reads 6; in Excel 2.1 only the top-left cell reads 1, and the
    // rest keep their own code.
    const Range *m = ws.MergeAt(r, c);
    if (!v.merges && m && m->row1 == r && m->col2 > m->col1 &&
        ws.FormatAt(m->row1, m->col1).horAlign == HorAlign::Center) {
        if (v.format == FileFormat::Excel5)
            return 6;
        if (c == m->col1)
            return 1;
    }
    return HorCode(ws.FormatAt(r, c).horAlign);
}

// Values, number formats and what the version keeps of the cell formats, as xlrd read them.
std::vector<std::string> XlrdCellDifferences(const Worksheet &ws, const VersionCase &v, const QJsonArray &cells)
{
    std::vector<std::string> diffs;
    // xlrd lists only the cells it found, so they are indexed by (row, column) for lookup.
    std::map<std::pair<int, int>, QJsonObject> byCell;
    for (const QJsonValue &c : cells)
        byCell[{c["r"].toInt(), c["c"].toInt()}] = c.toObject();
    const Worksheet e = ExpectedSheet(ws, v);
    for (int r = 0; r < e.RowCount(); ++r)
        for (int c = 0; c < e.ColCount(); ++c) {
            const Cell &cell = e.CellAt(r, c);
            // A cell with no value and the default format need not be in the file; an empty cell
            // with a format must appear as a blank ("e").
            if (cell.kind == CellKind::Empty && cell.format == 0)
                continue;
            const std::string where = CellName(r, c) + ": ";
            auto it = byCell.find({r, c});
            if (it == byCell.end()) {
                diffs.push_back(where + "not in the file");
                continue;
            }
            const QJsonObject &o = it->second;
            if (cell.kind == CellKind::Text && (Str(o["type"]) != "s" || Str(o["v"]) != Lf(cell.text)))
                diffs.push_back(where + "text \"" + Lf(cell.text) + "\" read as \"" + Str(o["v"]) + "\"");
            // Numbers are compared exactly, since the binary formats store doubles.
            if (cell.kind == CellKind::Number && (Str(o["type"]) != "n" || o["v"].toDouble() != cell.number))
                diffs.push_back(where + "number " + std::to_string(cell.number) + " read as " +
                                std::to_string(o["v"].toDouble()));
            if (cell.kind == CellKind::Empty && Str(o["type"]) != "e")
                diffs.push_back(where + "blank cell read as a value");
            const CellFormat &f = e.Format(cell.format);
            const std::string fmt = f.numberFormat.empty() ? "General" : f.numberFormat;
            if (Str(o["fmt"]) != fmt)
                diffs.push_back(where + "number format \"" + fmt + "\" read as \"" + Str(o["fmt"]) + "\"");
            if (o["h"].toInt() != ExpectedHor(e, v, r, c))
                diffs.push_back(where + "horizontal alignment " + std::to_string(ExpectedHor(e, v, r, c)) +
                                " read as " + std::to_string(o["h"].toInt()));
            const QJsonObject border = o["border"].toObject(), bcolor = o["bcolor"].toObject();
            const char *sides[] = {"top", "left", "right", "bottom"}; // by Side
            for (int s = 0; s < 4; ++s) {
                // Bit s of the borders mask is side s, in the order of the sides array.
                const bool set = f.borders & (1 << s);
                // Excel 2.1 borders are thin and black.
                const std::string want = !set ? "" : v.fullFormatting ? StyleName(f.borderStyles[s].line) : "thin";
                if (Str(border[sides[s]]) != want)
                    diffs.push_back(where + sides[s] + " border \"" + want + "\" read as \"" + Str(border[sides[s]]) +
                                    "\"");
                if (set && v.fullFormatting && Str(bcolor[sides[s]]) != Hex(f.borderStyles[s].color))
                    diffs.push_back(where + sides[s] + " border colour differs");
            }
            // Fonts, colours, fills, vertical alignment and wrap are checked only where the
            // version keeps them.
            if (!v.fullFormatting)
                continue;
            const QJsonObject font = o["font"].toObject();
            if (Str(font["name"]) != f.font.name || font["size"].toDouble() != f.font.size ||
                font["b"].toBool() != f.font.bold || font["i"].toBool() != f.font.italic ||
                font["u"].toBool() != f.font.underline || font["strike"].toBool() != f.font.strikeout)
                diffs.push_back(where + "font differs");
            if (!f.font.color.none && Str(font["color"]) != Hex(f.font.color))
                diffs.push_back(where + "font colour " + Hex(f.font.color) + " read as " + Str(font["color"]));
            // A cell with no background must read with a null fill; otherwise the fill must match
            // the colour's hex form.
            if (f.background.none ? !o["fill"].isNull() : Str(o["fill"]) != Hex(f.background))
                diffs.push_back(where + "background read as " + Str(o["fill"]));
            if (o["vert"].toInt() != VertCode(f.vertAlign) || o["wrap"].toBool() != f.wrap)
                diffs.push_back(where + "vertical alignment or wrap differs");
        }
    return diffs;
}

void ExpectLayout(const Worksheet &ws, const VersionCase &v, const QJsonObject &book)
{
    const QJsonObject cols = book["cols"].toObject();
    for (int c = 0; c < ws.ColCount(); ++c) {
        const QJsonObject col = cols[QString::number(c)].toObject();
        ASSERT_FALSE(col.isEmpty()) << "column " << c + 1;
        // In 1/256 of the default font's digit width, 7 px, padding included.
        const double px = col["width"].toDouble() / 256 * 7;
        if (v.format == FileFormat::Excel21 && ws.ColHidden(c)) {
            EXPECT_EQ(col["width"].toInt(), 0) << "Excel 2.1 hides a column by its zero width";
            continue;
        }
        EXPECT_NEAR(px, ws.ColWidth(c), 1.0) << "column " << c + 1;
        EXPECT_EQ(col["hidden"].toBool(), ws.ColHidden(c)) << "column " << c + 1;
    }
    const QJsonObject rows = book["rows"].toObject();
    for (int r = 0; r < ws.RowCount(); ++r)
        if (ws.RowHeight(r) != ws.DefaultRowHeightPx()) {
            // Heights are read in twentieths of a point, and one pixel is 0.75 pt. So px * 15 is
            // the expected value, and 20 px gives 300. Rows at the default height are not checked.
            EXPECT_EQ(rows[QString::number(r)].toInt(), std::lround(ws.RowHeight(r) * 15)) << "row " << r + 1;
        }

    const PageLayout &p = ws.pageLayout;
    const QJsonObject page = book["page"].toObject();
    EXPECT_EQ(Str(page["footer"]), p.footer);
    // Margins are read in inches and compared in millimetres (25.4 mm to the inch).
    EXPECT_NEAR(page["left"].toDouble() * 25.4, p.leftMargin, 1e-9);
    EXPECT_NEAR(page["right"].toDouble() * 25.4, p.rightMargin, 1e-9);
    EXPECT_NEAR(page["top"].toDouble() * 25.4, p.topMargin, 1e-9);
    EXPECT_NEAR(page["bottom"].toDouble() * 25.4, p.bottomMargin, 1e-9);
    const QJsonObject names = book["names"].toObject();
    // A version without page setup must have no setup record and no defined names.
    if (!v.pageSetup) {
        EXPECT_FALSE(page.contains("setup"));
        EXPECT_TRUE(names.isEmpty());
        return;
    }
    const QJsonObject setup = page["setup"].toObject();
    EXPECT_EQ(setup["portrait"].toBool(), p.orientation == Orientation::Portrait);
    EXPECT_EQ(setup["fitWidth"].toInt(), p.fitWidth);
    EXPECT_EQ(setup["fitHeight"].toInt(), p.fitHeight);
    EXPECT_NEAR(setup["footerMargin"].toDouble() * 25.4, p.footerMargin, 1e-9);
    EXPECT_EQ(page["fitToPage"].toBool(), p.fitToPages);
    const Range pr = *p.printRange;
    EXPECT_EQ(names["Print_Area"].toArray(), (QJsonArray{pr.row1, pr.col1, pr.row2, pr.col2}));
    // Print titles span columns 0 to 255, so only the repeated rows vary.
    EXPECT_EQ(names["Print_Titles"].toArray(), (QJsonArray{p.repeatFirstRow, 0, p.repeatLastRow, 255}));
}

} // namespace

// Writes the formatted sheet in each version and reads all three files with one xlrd run. It
// checks the version, stream, sheet name, cells, merges and layout.
TEST(XlsWriter, EveryVersionReadByXlrd)
{
    if (!HavePythonModule("xlrd"))
        GTEST_SKIP() << "xlrd is not installed for the system's Python 3 (Debian package python3-xlrd)";
    const Worksheet ws = MakeFormattedSheet();
    TempDir dir;
    std::vector<std::string> files;
    for (const VersionCase &v : Versions) {
        files.push_back(dir.File(v.file));
        std::vector<std::string> warnings;
        ASSERT_TRUE(WriteVersion(v, ws, files.back(), warnings));
        if (!v.eightBit) {
            EXPECT_TRUE(warnings.empty()) << Lines(warnings);
            continue;
        }
        // The texts with a character outside the Thai code page (the degree sign of the
        // angles) are reported together, and nothing else.
        const std::vector<std::string> lossy = LossyCells(ws);
        ASSERT_GT(lossy.size(), 10u);
        ASSERT_EQ(warnings.size(), 1u) << Lines(warnings);
        // The message names only the first ten lossy cells, and then gives the full count in
        // brackets.
        EXPECT_EQ(ReportedCells(warnings[0]), std::vector<std::string>(lossy.begin(), lossy.begin() + 10));
        EXPECT_NE(
            warnings[0].find("(" + std::to_string(lossy.size()) + " cells): characters outside the Thai code page"),
            std::string::npos)
            << warnings[0];
    }
    QJsonObject dump;
    std::string error;
    ASSERT_TRUE(ReadXls(files, dump, error)) << error;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const VersionCase &v = Versions[i];
        SCOPED_TRACE(v.file);
        const QJsonObject book = dump[QString::fromStdString(files[i])].toObject();
        EXPECT_EQ(book["biff"].toInt(), v.biff);
        EXPECT_EQ(Str(book["stream"]), v.stream);
        // Only the BIFF2 file has no sheet name to compare.
        if (v.format != FileFormat::Excel21) { // BIFF2 files hold one unnamed sheet
            EXPECT_EQ(Str(book["sheet"]), ws.name);
        }
        EXPECT_EQ(Lines(XlrdCellDifferences(ws, v, book["cells"].toArray())), "");
        if (v.merges) {
            EXPECT_EQ(Lines(MergeDifferences(ws, book["merges"].toArray())), "");
        } else {
            EXPECT_TRUE(book["merges"].toArray().isEmpty());
        }
        ExpectLayout(ws, v, book);
    }
}

TEST(XlsWriter, EveryVersionReadByLibreOffice)
{
    // The files are converted to CSV and compared as displayed, so number formats are checked
    // through the shown text.
    if (LibreOfficeProgram().empty())
        GTEST_SKIP() << "LibreOffice is not installed (Debian package libreoffice-calc-nogui)";
    const Worksheet ws = MakeFormattedSheet();
    TempDir dir;
    std::vector<std::string> files;
    for (const VersionCase &v : Versions) {
        files.push_back(dir.File(v.file));
        std::vector<std::string> warnings;
        ASSERT_TRUE(WriteVersion(v, ws, files.back(), warnings));
    }
    const std::string out = dir.File("csv");
    std::filesystem::create_directory(out);
    std::string error;
    // All three files are converted in one LibreOffice call, and ConvertedPath works out where
    // each result went.
    ASSERT_TRUE(ConvertWithLibreOffice(files, "csv:Text - txt - csv (StarCalc):44,34,76,1", out, error)) << error;
    std::vector<std::string> converted;
    for (const std::string &f : files)
        converted.push_back(ConvertedPath(f, out, "csv"));
    QJsonObject dump;
    ASSERT_TRUE(DumpSheets(converted, dump, error)) << error;
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(Versions[i].file);
        const QJsonArray rows = dump[QString::fromStdString(converted[i])].toObject()["rows"].toArray();
        EXPECT_EQ(Lines(ValueDifferences(ExpectedSheet(ws, Versions[i]), rows, Shown::AsDisplayed)), "");
    }

    // The page layout survives LibreOffice's reading where the version has it.
    if (!HavePythonModule("openpyxl"))
        return;
    const std::string xout = dir.File("xlsx");
    std::filesystem::create_directory(xout);
    ASSERT_TRUE(ConvertWithLibreOffice(files, "xlsx", xout, error)) << error;
    std::vector<std::string> xlsx;
    for (const std::string &f : files)
        xlsx.push_back(ConvertedPath(f, xout, "xlsx"));
    ASSERT_TRUE(DumpSheets(xlsx, dump, error)) << error;
    const PageLayout &p = ws.pageLayout;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const VersionCase &v = Versions[i];
        SCOPED_TRACE(v.file);
        const QJsonObject book = dump[QString::fromStdString(xlsx[i])].toObject();
        const QJsonObject page = book["page"].toObject();
        EXPECT_EQ(Str(page["footer"].toObject()["right"]), "Page &P of &N");
        EXPECT_NEAR(page["margins"].toObject()["left"].toDouble() * 25.4, p.leftMargin, 0.1);
        EXPECT_NEAR(page["margins"].toObject()["right"].toDouble() * 25.4, p.rightMargin, 0.1);
        if (v.format != FileFormat::Excel21) {
            // The default row height is read in points, 0.75 of the pixel height; the Excel 2.1
            // file is not checked here.
            EXPECT_NEAR(book["default_row"].toDouble(), ws.DefaultRowHeightPx() * 0.75, 0.01);
        }
        if (v.merges) {
            EXPECT_EQ(Lines(MergeDifferences(ws, book["merges"].toArray())), "");
        }
        if (!v.pageSetup)
            continue;
        EXPECT_EQ(Str(page["orientation"]), "landscape");
        EXPECT_TRUE(page["fitToPage"].toBool());
        EXPECT_EQ(page["fitToWidth"].toInt(), p.fitWidth);
        EXPECT_EQ(page["fitToHeight"].toInt(), p.fitHeight);
        // The area is matched as a substring: columns A to O, down to the print range's 0-based
        // last row plus one.
        const std::string area = "$A$1:$O$" + std::to_string(p.printRange->row2 + 1);
        EXPECT_NE(Str(page["print_area"]).find(area), std::string::npos) << Str(page["print_area"]);
        const std::string titles =
            "$" + std::to_string(p.repeatFirstRow + 1) + ":$" + std::to_string(p.repeatLastRow + 1);
        EXPECT_EQ(Str(page["print_title_rows"]), titles);
    }
}

namespace {

// Runs ssconvert on one file; false with its messages when it fails or complains.
bool Ssconvert(const std::string &in, const std::string &out, std::string &error)
{
    QProcess p;
    // timeout ends ssconvert after 60 s and kills it 5 s later if it is still running. That is why
    // waitForFinished waits with no limit of its own.
    p.start("timeout", {"-k", "5", "60", "ssconvert", QString::fromStdString(in), QString::fromStdString(out)});
    p.waitForFinished(-1);
    const std::string messages = (p.readAllStandardError() + p.readAllStandardOutput()).toStdString();
    // A crash, a nonzero exit code or a missing output file each count as failure, and the
    // messages are kept for the report.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !std::filesystem::exists(out)) {
        error = "ssconvert failed on " + in + ": " + messages;
        return false;
    }
    // Gnumeric reports records it cannot make sense of (missing XF records, bad lengths) as
    // "Condition ... failed" or warnings but converts anyway.
    if (messages.find("failed") != std::string::npos || messages.find("WARNING") != std::string::npos ||
        messages.find("CRITICAL") != std::string::npos) {
        error = "ssconvert complained about " + in + ": " + messages;
        return false;
    }
    return true;
}

} // namespace

// Each file is converted to xlsx by gnumeric, and the values and number formats are compared cell
// by cell.
TEST(XlsWriter, EveryVersionReadByGnumeric)
{
    if (QStandardPaths::findExecutable("ssconvert").isEmpty())
        GTEST_SKIP() << "ssconvert is not installed (Debian package gnumeric)";
    if (!HavePythonModule("openpyxl"))
        GTEST_SKIP() << "openpyxl is not installed for the system's Python 3 (Debian package python3-openpyxl)";
    const Worksheet ws = MakeFormattedSheet();
    TempDir dir;
    std::vector<std::string> converted;
    for (const VersionCase &v : Versions) {
        std::vector<std::string> warnings;
        ASSERT_TRUE(WriteVersion(v, ws, dir.File(v.file), warnings));
        converted.push_back(dir.File(std::string(v.file) + ".xlsx"));
        std::string error;
        ASSERT_TRUE(Ssconvert(dir.File(v.file), converted.back(), error)) << error;
    }
    QJsonObject dump;
    std::string error;
    ASSERT_TRUE(DumpSheets(converted, dump, error)) << error;
    for (std::size_t i = 0; i < converted.size(); ++i) {
        const VersionCase &v = Versions[i];
        SCOPED_TRACE(v.file);
        const Worksheet e = ExpectedSheet(ws, v);
        const QJsonObject book = dump[QString::fromStdString(converted[i])].toObject();
        std::map<std::pair<int, int>, QJsonObject> byCell;
        for (const QJsonValue &c : book["cells"].toArray())
            byCell[{c["r"].toInt(), c["c"].toInt()}] = c.toObject();
        std::vector<std::string> diffs;
        for (int r = 0; r < e.RowCount(); ++r)
            for (int c = 0; c < e.ColCount(); ++c) {
                const Cell &cell = e.CellAt(r, c);
                if (cell.kind == CellKind::Empty)
                    continue;
                // operator[] gives an empty object for a cell gnumeric left out, so that cell
                // shows up as a mismatch instead of being skipped.
                const QJsonObject o = byCell[{r, c}];
                const std::string where = CellName(r, c) + ": ";
                if (cell.kind == CellKind::Text) {
                    // Gnumeric takes the text of Excel 2.1 files as Latin-1 whatever their code
                    // page says, so only its ASCII texts can be compared.
                    const std::string want = Lf(cell.text);
                    const bool ascii = std::all_of(want.begin(), want.end(), [](char ch) { return (ch & 0x80) == 0; });
                    if ((ascii || v.format != FileFormat::Excel21) && Str(o["v"]) != want)
                        diffs.push_back(where + "text \"" + want + "\" read as \"" + Str(o["v"]) + "\"");
                } else if (o["v"].toDouble() != cell.number) {
                    diffs.push_back(where + "number read as " + std::to_string(o["v"].toDouble()));
                }
                const std::string fmt =
                    e.Format(cell.format).numberFormat.empty() ? "General" : e.Format(cell.format).numberFormat;
                if (Str(o["fmt"]) != fmt)
                    diffs.push_back(where + "number format \"" + fmt + "\" read as \"" + Str(o["fmt"]) + "\"");
            }
        EXPECT_EQ(Lines(diffs), "");
        if (v.merges) {
            EXPECT_EQ(Lines(MergeDifferences(ws, book["merges"].toArray())), "");
        }
    }
}

// Texts at and over the versions' limits: BIFF8 cells hold 32767 UTF-16 characters in the
// shared string table (whose records continue at 8224 bytes, splitting long strings); the
// 8-bit versions hold 255 characters of the Thai code page. Longer texts are cut, others
// become "?", and every loss is reported.
TEST(XlsWriter, TextsAtTheVersionLimits)
{
    if (!HavePythonModule("xlrd"))
        GTEST_SKIP() << "xlrd is not installed for the system's Python 3 (Debian package python3-xlrd)";
    const std::string thai = "\xE0\xB8\x81\xE0\xB8\xA3\xE0\xB8\xA1"; // "กรม"
    const std::string han = "\xE6\xB8\xAC";                          // a CJK character, outside code page 874
    Worksheet ws(40, 3);
    // 300 characters passes the 255 limit of the 8-bit versions; C1's 255 characters are exactly
    // at that limit and must not be reported.
    ws.WriteText(0, 0, std::string(300, 'a'));
    ws.WriteText(0, 1, han + " " + thai);
    ws.WriteText(0, 2, std::string(255, 'b'));
    // 40000 characters passes the 32767 that BIFF8 keeps.
    ws.WriteText(1, 0, std::string(40000, 'c'));
    std::string longThai;
    for (int i = 0; i < 3000; ++i)
        longThai += thai; // 9000 UTF-16 characters: splits across CONTINUE records
    ws.WriteText(1, 1, longThai);
    ws.WriteText(1, 2, "\xF0\x9F\x98\x80 outside the basic plane"); // a surrogate pair in UTF-16
    // Grows the sheet by one row without losing the cells already written.
    ws.Resize(41, 3);
    ws.WriteText(40, 0, std::string(40000, 'c')); // the same cut text again: reported for this cell too
    for (int r = 2; r < 40; ++r)
        for (int c = 0; c < 3; ++c) // many distinct strings, crossing record boundaries mid-string
            ws.WriteText(r, c,
                         std::string(200 + r, static_cast<char>('d' + c)) + (c == 1 ? thai : std::string()) +
                             std::to_string(r));

    struct Want {
        XlsVersion version;
        const char *file;
        std::vector<std::string> reported; // cells with a loss
    };
    // BIFF8 loses only the two 40000-character texts. The 8-bit versions also lose A1 (too long),
    // B1 (CJK), B2 (9000 characters), C2 (emoji) and the two long texts.
    const Want wants[] = {
        {XlsVersion::Excel97, "t97.xls", {"A2", "A41"}},
        {XlsVersion::Excel5, "t5.xls", {"A1", "B1", "A2", "B2", "C2", "A41"}},
        {XlsVersion::Excel21, "t21.xls", {"A1", "B1", "A2", "B2", "C2", "A41"}},
    };
    TempDir dir;
    std::vector<std::string> files;
    for (const Want &w : wants) {
        files.push_back(dir.File(w.file));
        std::vector<std::string> losses;
        std::string error;
        ASSERT_TRUE(WriteXls(ws, files.back(), w.version, error, losses)) << error;
        std::vector<std::string> cells;
        // Losses may come in several messages and name a cell more than once, so the cells are
        // collected, sorted and made unique before comparing.
        for (const std::string &l : losses)
            for (const std::string &c : ReportedCells(l))
                cells.push_back(c);
        std::sort(cells.begin(), cells.end());
        cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
        std::vector<std::string> want = w.reported;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(cells, want) << w.file << "\n" << Lines(losses);
    }
    QJsonObject dump;
    std::string error;
    ASSERT_TRUE(ReadXls(files, dump, error)) << error;
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(wants[i].file);
        const bool eightBit = wants[i].version != XlsVersion::Excel97;
        std::map<std::pair<int, int>, std::string> got;
        for (const QJsonValue &c : dump[QString::fromStdString(files[i])].toObject()["cells"].toArray())
            got[{c["r"].toInt(), c["c"].toInt()}] = Str(c["v"]);
        for (int r = 0; r < ws.RowCount(); ++r)
            for (int c = 0; c < ws.ColCount(); ++c) {
                std::string want = ws.CellAt(r, c).text;
                if (eightBit)
                    want = AsThaiCodePage(want);
                else if (want.size() == 40000)
                    want.resize(32767);
                const std::string &read = got[{r, c}];
                EXPECT_EQ(read, want) << CellName(r, c);
            }
    }
}

// Sheets at the edges of what the versions hold: nothing at all; more number formats and
// fonts than Excel 2.1 addresses (64 formats, 4 fonts: the rest fall back to General and a
// kept font); a number that is not finite; a sheet name with characters sheets cannot have.
TEST(XlsWriter, EdgeSheetsReadByXlrd)
{
    if (!HavePythonModule("xlrd"))
        GTEST_SKIP() << "xlrd is not installed for the system's Python 3 (Debian package python3-xlrd)";
    Worksheet empty;
    Worksheet many(80, 2);
    many.name = "Loop 1/2: [draft]";
    for (int r = 0; r < 80; ++r) {
        // Row r's format has r % 35 + 1 decimal zeros, and rows from 35 on add ";-0.0". Rows 0 to
        // 69 give 70 distinct codes, and rows 70 to 79 repeat the codes of rows 35 to 44.
        many.WriteNumber(r, 0, r + 0.5,
                         "0." + std::string(static_cast<std::size_t>(r % 35 + 1), '0') + (r < 35 ? "" : ";-0.0"));
        many.WriteText(r, 1, "row " + std::to_string(r));
        Font f;
        // Sizes 8 to 13 with bold on odd rows give 12 distinct fonts, more than the 4 of Excel
        // 2.1.
        f.size = 8 + r % 6;
        f.bold = r % 2 == 1;
        many.SetFont(r, 1, f);
    }
    // Replaces the text of B1 with NaN, which must be reported as not finite.
    many.WriteNumber(0, 1, std::nan(""));

    TempDir dir;
    std::vector<std::string> files;
    for (const VersionCase &v : Versions) {
        for (const Worksheet *ws : {&empty, &many}) {
            files.push_back(dir.File(std::string(ws == &empty ? "empty" : "many") + v.file));
            std::vector<std::string> warnings;
            ASSERT_TRUE(WriteVersion(v, *ws, files.back(), warnings));
            if (ws == &empty) {
                EXPECT_TRUE(warnings.empty()) << Lines(warnings);
                continue;
            }
            const std::string all = Lines(warnings);
            EXPECT_NE(all.find("Cell B1: the number is not finite"), std::string::npos) << all;
            // The '/', ':', '[' and ']' in the name must be reported in versions that store a
            // sheet name; Excel 2.1 stores none, so nothing is reported there.
            EXPECT_EQ(all.find("Sheet name") != std::string::npos, v.format != FileFormat::Excel21) << all;
        }
    }
    QJsonObject dump;
    std::string error;
    ASSERT_TRUE(ReadXls(files, dump, error)) << error;
    // Files were pushed as empty, then many, for each version, so the index moves by two per
    // version.
    std::size_t i = 0;
    for (const VersionCase &v : Versions) {
        SCOPED_TRACE(v.file);
        const QJsonObject e = dump[QString::fromStdString(files[i++])].toObject();
        EXPECT_TRUE(e["cells"].toArray().isEmpty());
        const QJsonObject m = dump[QString::fromStdString(files[i++])].toObject();
        if (v.format != FileFormat::Excel21) {
            EXPECT_EQ(Str(m["sheet"]), "Loop 1_2_ _draft_");
        } else {
            EXPECT_LE(m["fonts"].toInt(), 4);
        }
        int general = 0;
        for (const QJsonValue &c : m["cells"].toArray()) {
            const int r = c["r"].toInt();
            if (c["c"].toInt() == 1) {
                EXPECT_EQ(Str(c["type"]), "s") << "row " << r + 1;
                continue;
            }
            EXPECT_EQ(c["v"].toDouble(), r + 0.5);
            const std::string want = many.FormatAt(r, 0).numberFormat;
            // Only Excel 2.1 rows from 63 on may read as General; every other cell must keep its
            // own code.
            if (Str(c["fmt"]) == "General" && v.format == FileFormat::Excel21 && r >= 63) {
                ++general;
            } else {
                EXPECT_EQ(Str(c["fmt"]), want) << "row " << r + 1;
            }
        }
        // Excel 2.1 has room for "General" and 63 further formats: the last 7 of the 70
        // distinct codes (rows 64-70) fall back to General.
        EXPECT_EQ(general, v.format == FileFormat::Excel21 ? 7 : 0);
    }
}

TEST(XlsWriter, CellsBeyondTheSheetSizeAreReported)
{
    // BuildXls makes the bytes in memory, so this test needs no file and no reader.
    Worksheet ws(16386, 2);
    ws.WriteNumber(0, 0, 1);
    ws.WriteNumber(16385, 1, 2); // row 16386: past the 16384 rows of Excel 5 and 2.1
    for (XlsVersion v : {XlsVersion::Excel97, XlsVersion::Excel5, XlsVersion::Excel21}) {
        std::vector<std::string> losses;
        const std::string bytes = BuildXls(ws, v, losses);
        EXPECT_FALSE(bytes.empty());
        if (v == XlsVersion::Excel97) {
            EXPECT_TRUE(losses.empty()) << Lines(losses);
        } else {
            ASSERT_EQ(losses.size(), 1u);
            // The single loss message must name the 16384-row limit.
            EXPECT_NE(losses[0].find("16384"), std::string::npos) << losses[0];
        }
    }
}

TEST(XlsWriter, FailedWriteLeavesNoFileAndSaysWhy)
{
    TempDir dir;
    const std::string path = dir.File("missing-folder/sheet.xls");
    const Worksheet ws = MakeFormattedSheet(2);
    for (const VersionCase &v : Versions) {
        std::string error;
        std::vector<std::string> warnings;
        // A folder that does not exist makes each version fail with a reason, and no file appears
        // at the path.
        EXPECT_FALSE(WriterRegistry::Default().Find(v.format)->Write(ws, path, error, &warnings));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

// A stream too large for the 109 FAT sector numbers of the header needs DIFAT sectors.
TEST(CompoundFile, LargeStreamReadBack)
{
    if (!HavePythonModule("xlrd"))
        GTEST_SKIP() << "xlrd is not installed for the system's Python 3 (Debian package python3-xlrd)";
    struct Case {
        std::size_t size;
        const char *name;
    };
    // 100 bytes lies below the 4096 the stream is padded to; 4096 is exactly at it and 4097 just
    // over. 109 * 128 * 512 = 7143424 bytes is all the header's 109 FAT sectors can map with 128
    // sector numbers each, so 70000 more bytes need DIFAT.
    const Case cases[] = {{100, "Book"}, {4096, "Workbook"}, {4097, "Workbook"}, {109 * 128 * 512 + 70000, "Workbook"}};
    TempDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        std::string data(c.size, '\0');
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<char>((i * 7919) >> 5);
        const std::string file = BuildCompoundFile(c.name, data);
        // The container consists of whole 512-byte sectors.
        EXPECT_EQ(file.size() % 512, 0u);
        const std::string path = dir.File("c.cfb");
        std::ofstream(path, std::ios::binary) << file;
        std::string out, error;
        ASSERT_TRUE(RunPython(ScriptPath("read_xls.py"), {"--stream", path, c.name}, out, error)) << error;
        // Streams below 4096 bytes are padded to it with zero bytes.
        std::string padded = data;
        padded.resize(std::max<std::size_t>(data.size(), 4096), '\0');
        char expect[64];
        // The script's output starts with the stream size and a space, so the 100-byte stream must
        // read as "4096 ".
        std::snprintf(expect, sizeof expect, "%zu ", padded.size());
        ASSERT_EQ(out.substr(0, out.find(' ') + 1), expect);
        // The script prints the stream's bytes summed with their positions, to compare content.
        unsigned long long sum = 0;
        for (std::size_t i = 0; i < padded.size(); ++i)
            sum += static_cast<unsigned char>(padded[i]) * (i % 251 + 1);
        EXPECT_EQ(std::stoull(out.substr(out.find(' ') + 1)), sum);
    }
}
