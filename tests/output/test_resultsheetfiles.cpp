// The result worksheet saved through every registered spreadsheet format and read back by
// outside readers: LibreOffice for the formats it opens, the wiki-table parser for the
// MediaWiki table.
#include "output/resultsheet.h"

#include "engine/surveyutils.h"
#include "sheet/io/registry.h"
#include "tests/output/resultfixture.h"
#include "tests/sheet/io/readers.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QProcess>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace sheettest;
using sheet::io::FileFormat;

const char *const CsvExport = "csv:Text - txt - csv (StarCalc):44,34,76,1";

// The program's csv files read as UTF-8 with every column as text, so the numbers come back
// as the file holds them.
std::string CsvImportFilter()
{
    std::string columns;
    for (int c = 1; c <= 20; ++c)
        columns += (c > 1 ? "/" : "") + std::to_string(c) + "/2";
    return "CSV:44,34,76,1," + columns;
}

// A wiki table's rows of cells with spans, laid out on a grid as a browser places them: each
// cell takes the first free position of its row; spans cover the positions below and right.
struct WikiGrid {
    QJsonArray rows;   // rows of cell texts
    QJsonArray merges; // [r1, c1, r2, c2] of every spanned cell
};

WikiGrid ExpandWikiRows(const QJsonArray &wikiRows)
{
    std::vector<std::vector<QString>> texts;
    std::vector<std::vector<bool>> taken;
    auto grow = [&](int r, int c) {
        if (static_cast<int>(texts.size()) <= r) {
            texts.resize(static_cast<std::size_t>(r) + 1);
            taken.resize(static_cast<std::size_t>(r) + 1);
        }
        if (static_cast<int>(texts[r].size()) <= c) {
            texts[r].resize(static_cast<std::size_t>(c) + 1);
            taken[r].resize(static_cast<std::size_t>(c) + 1, false);
        }
    };
    WikiGrid grid;
    for (int r = 0; r < wikiRows.size(); ++r) {
        int c = 0;
        for (const QJsonValue &v : wikiRows[r].toArray()) {
            const QJsonObject cell = v.toObject();
            for (grow(r, c); taken[r][c]; grow(r, ++c)) {}
            const int colspan = cell["colspan"].toInt(1), rowspan = cell["rowspan"].toInt(1);
            texts[r][c] = cell["text"].toString();
            for (int rr = r; rr < r + rowspan; ++rr)
                for (int cc = c; cc < c + colspan; ++cc) {
                    grow(rr, cc);
                    taken[rr][cc] = true;
                }
            if (colspan > 1 || rowspan > 1)
                grid.merges.append(QJsonArray{r, c, r + rowspan - 1, c + colspan - 1});
            c += colspan;
        }
    }
    for (const auto &row : texts) {
        QJsonArray a;
        for (const QString &t : row)
            a.append(t);
        grid.rows.append(a);
    }
    return grid;
}

struct Saved {
    std::string path;
    const sheet::Worksheet *sheet; // as the file should read back
};

// The sheet as an 8-bit Thai code page (Windows-874) holds it: characters other than ASCII
// and Thai become "?" (the degree sign of the angles, here).
sheet::Worksheet InThaiCodePage(const sheet::Worksheet &ws)
{
    sheet::Worksheet out = ws;
    for (int r = 0; r < ws.RowCount(); ++r)
        for (int c = 0; c < ws.ColCount(); ++c) {
            const sheet::Cell &cell = ws.CellAt(r, c);
            if (cell.kind != sheet::CellKind::Text)
                continue;
            std::u16string text = Utf8ToUtf16(cell.text);
            for (char16_t &ch : text)
                if (ch >= 0x80 && !(ch >= 0x0E01 && ch <= 0x0E5B))
                    ch = u'?';
            out.WriteText(r, c, Utf16ToUtf8(text));
        }
    return out;
}

// Both layouts saved through every registered format; LibreOffice converts them to csv (the
// csv files in a call of their own, which needs an import filter) and the wiki tables are
// parsed by mwparserfromhell. Every cell must read back as it shows in the sheet.
TEST(ResultSheetFiles, SavedInEveryFormatAndReadBack)
{
    if (LibreOfficeProgram().empty())
        GTEST_SKIP() << "LibreOffice is not installed (Debian package libreoffice-calc-nogui)";
    const sheet::io::WriterRegistry &registry = sheet::io::WriterRegistry::Default();
    ASSERT_GT(registry.Count(), 0);
    TempDir dir;
    sheet::Worksheet sheets[2], eightBit[2];
    std::vector<Saved> office, csv, wiki;
    for (int mode : {0, 1}) {
        const resultfixture::Result result = resultfixture::Computed(mode);
        TResultSheetLayout layout(sheets[mode], 1.0);
        resultfixture::Build(layout, mode, result);
        eightBit[mode] = InThaiCodePage(sheets[mode]);
        for (int i = 0; i < registry.Count(); ++i) {
            const sheet::io::SpreadsheetWriter *writer = registry.At(i);
            // One file per format and layout (three formats share "xls").
            const std::string path =
                dir.File((mode ? "full" : "simple") + std::to_string(i) + "." + writer->DefaultExtension());
            std::string error;
            std::vector<std::string> warnings;
            ASSERT_TRUE(writer->Write(sheets[mode], path, error, &warnings)) << writer->FilterText() << ": " << error;
            ASSERT_TRUE(std::filesystem::exists(path)) << path;
            const bool thaiCodePage = writer->Format() == FileFormat::Excel5 || writer->Format() == FileFormat::Excel21;
            if (thaiCodePage) {
                EXPECT_FALSE(warnings.empty()) << writer->FilterText() << " did not report the lost degree signs";
            }
            const Saved saved{path, thaiCodePage ? &eightBit[mode] : &sheets[mode]};
            switch (writer->Format()) {
            case FileFormat::WikiTable: wiki.push_back(saved); break;
            case FileFormat::Csv: csv.push_back(saved); break;
            default: office.push_back(saved);
            }
        }
    }

    auto check = [&](const std::vector<Saved> &files, const std::string &inFilter, Shown shown) {
        if (files.empty())
            return;
        const std::string out = dir.File("converted" + std::to_string(static_cast<int>(shown)));
        std::filesystem::create_directory(out);
        std::vector<std::string> inputs, converted;
        for (const Saved &f : files) {
            inputs.push_back(f.path);
            converted.push_back(ConvertedPath(f.path, out, "csv"));
        }
        std::string error;
        ASSERT_TRUE(ConvertWithLibreOffice(inputs, CsvExport, out, error, inFilter)) << error;
        QJsonObject dump;
        ASSERT_TRUE(DumpSheets(converted, dump, error)) << error;
        for (std::size_t i = 0; i < files.size(); ++i) {
            const QJsonArray rows = dump[QString::fromStdString(converted[i])].toObject()["rows"].toArray();
            EXPECT_EQ(Lines(ValueDifferences(*files[i].sheet, rows, shown)), "") << files[i].path;
        }
    };
    check(office, {}, Shown::AsDisplayed);
    check(csv, CsvImportFilter(), Shown::Plain);

    // The csv files separate the fields with commas.
    for (const Saved &f : csv) {
        std::ifstream in(f.path);
        std::string first;
        std::getline(in, first);
        EXPECT_EQ(first.rfind("TRAVERSE COMPUTATION ON UTM,", 0), 0u) << first;
    }

    for (const Saved &f : wiki) {
        QJsonObject dump;
        std::string error;
        ASSERT_TRUE(DumpSheets({f.path}, dump, error)) << error;
        const WikiGrid grid = ExpandWikiRows(dump[QString::fromStdString(f.path)].toObject()["rows"].toArray());
        EXPECT_EQ(Lines(ValueDifferences(*f.sheet, grid.rows, Shown::AsDisplayed)), "") << f.path;
        EXPECT_EQ(Lines(MergeDifferences(*f.sheet, grid.merges)), "") << f.path;
    }
}

} // namespace

// The paper and the default font of every format that can name them: A4 and the grid's font
// (Tahoma 10). Read from the files themselves (openpyxl, the records of the xls files) and as
// LibreOffice takes them: the paper of the pages it prints, the font of its default cell style.
// An Excel 2.1 file names neither; csv and wiki tables have no page and no font.
TEST(ResultSheetFiles, EveryFormatNamesA4AndTheGridsFont)
{
    if (!HavePythonModule("openpyxl") || !HavePythonModule("xlrd"))
        GTEST_SKIP() << "openpyxl and xlrd are not installed for /usr/bin/python3 (Debian packages python3-openpyxl, "
                        "python3-xlrd)";
    const sheet::io::WriterRegistry &registry = sheet::io::WriterRegistry::Default();
    TempDir dir;
    struct File {
        std::string path;
        FileFormat format;
        bool landscape;
    };
    std::vector<File> files;
    for (int mode : {0, 1}) {
        sheet::Worksheet ws;
        TResultSheetLayout layout(ws, 1.0);
        resultfixture::Build(layout, mode, resultfixture::Computed(mode));
        for (FileFormat format : {FileFormat::Xlsx, FileFormat::Excel97, FileFormat::Excel5, FileFormat::Ods}) {
            const sheet::io::SpreadsheetWriter *writer = registry.Find(format);
            files.push_back({dir.File((mode ? "full" : "simple") + std::to_string(static_cast<int>(format)) + "." +
                                      writer->DefaultExtension()),
                             format, mode == 1});
            std::string error;
            ASSERT_TRUE(writer->Write(ws, files.back().path, error)) << error;
        }
    }

    // The files themselves.
    for (const File &f : files) {
        SCOPED_TRACE(f.path);
        std::string json, error;
        if (f.format == FileFormat::Xlsx) {
            QJsonObject dump;
            ASSERT_TRUE(DumpSheets({f.path}, dump, error)) << error;
            const QJsonObject book = dump[QString::fromStdString(f.path)].toObject();
            EXPECT_EQ(book["page"].toObject()["paper"].toInt(), 9); // A4
            EXPECT_EQ(book["default_font"].toObject()["name"].toString().toStdString(), "Tahoma");
            EXPECT_DOUBLE_EQ(book["default_font"].toObject()["size"].toDouble(), 10);
        } else if (f.format != FileFormat::Ods) {
            ASSERT_TRUE(RunPython(ScriptPath("read_xls.py"), {f.path}, json, error)) << error;
            const QJsonObject book = QJsonDocument::fromJson(QByteArray::fromStdString(json))
                                         .object()[QString::fromStdString(f.path)]
                                         .toObject();
            EXPECT_EQ(book["page"].toObject()["setup"].toObject()["paper"].toInt(), 9); // A4
        }
    }

    if (LibreOfficeProgram().empty())
        GTEST_SKIP() << "LibreOffice is not installed (Debian package libreoffice-calc-nogui)";
    std::vector<std::string> inputs;
    for (const File &f : files)
        inputs.push_back(f.path);
    // The default cell style, from the files converted to OpenDocument.
    const std::string asOds = dir.File("ods");
    std::filesystem::create_directory(asOds);
    std::string error, json;
    ASSERT_TRUE(ConvertWithLibreOffice(inputs, "ods", asOds, error)) << error;
    std::vector<std::string> converted;
    for (const File &f : files)
        converted.push_back(ConvertedPath(f.path, asOds, "ods"));
    ASSERT_TRUE(RunPython(ScriptPath("ods_look.py"), converted, json, error)) << error;
    const QJsonObject looks = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].path);
        const QJsonObject look = looks[QString::fromStdString(converted[i])].toObject();
        EXPECT_EQ(look["font"].toObject()["name"].toString().toStdString(), "Tahoma");
        EXPECT_DOUBLE_EQ(look["font"].toObject()["size"].toDouble(), 10);
        // Column widths in the Excel formats are counted in digits of the default font: with
        // the same font, LibreOffice gives an xlsx file the widths of the xls files.
        if (files[i].format == FileFormat::Excel97) {
            const QJsonArray xls = look["columns"].toArray();
            const QJsonArray xlsx = looks[QString::fromStdString(converted[i - 1])].toObject()["columns"].toArray();
            ASSERT_EQ(files[i - 1].format, FileFormat::Xlsx);
            for (int c = 0; c < (files[i].landscape ? 18 : 15); ++c)
                EXPECT_NEAR(xlsx[c].toDouble(), xls[c].toDouble(), xls[c].toDouble() * 0.01 + 0.05)
                    << "column " << c + 1;
        }
    }

    // The paper of the pages LibreOffice prints, from the files converted to PDF.
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdfinfo.isEmpty())
        GTEST_SKIP() << "pdfinfo is not installed (Debian package poppler-utils)";
    const std::string asPdf = dir.File("pdf");
    std::filesystem::create_directory(asPdf);
    ASSERT_TRUE(ConvertWithLibreOffice(inputs, "pdf", asPdf, error)) << error;
    for (const File &f : files) {
        SCOPED_TRACE(f.path);
        QProcess info;
        info.start(pdfinfo, {QString::fromStdString(ConvertedPath(f.path, asPdf, "pdf"))});
        ASSERT_TRUE(info.waitForFinished(30000));
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(out);
        ASSERT_TRUE(size.hasMatch()) << out.toStdString();
        // A4 is 595.28 x 841.89 points.
        const double width = size.captured(1).toDouble(), height = size.captured(2).toDouble();
        EXPECT_NEAR(width, f.landscape ? 841.89 : 595.28, 1.0);
        EXPECT_NEAR(height, f.landscape ? 595.28 : 841.89, 1.0);
    }
}

namespace {

// The page layout as openpyxl reads it from the xlsx files: what a spreadsheet program prints.
TEST(ResultSheetFiles, XlsxKeepsThePageLayout)
{
    if (!HavePythonModule("openpyxl"))
        GTEST_SKIP() << "openpyxl is not installed for /usr/bin/python3 (Debian package python3-openpyxl)";
    TempDir dir;
    std::vector<std::string> paths;
    for (int mode : {0, 1}) {
        sheet::Worksheet ws;
        TResultSheetLayout layout(ws, 1.0);
        resultfixture::Build(layout, mode, resultfixture::Computed(mode));
        paths.push_back(dir.File(mode ? "full.xlsx" : "simple.xlsx"));
        std::string error;
        ASSERT_TRUE(sheet::io::WriterRegistry::Default().Find(FileFormat::Xlsx)->Write(ws, paths.back(), error))
            << error;
    }
    QJsonObject dump;
    std::string error;
    ASSERT_TRUE(DumpSheets(paths, dump, error)) << error;
    struct Expect {
        const char *orientation, *area;
    };
    const Expect expected[] = {{"portrait", "$A$1:$O$29"}, {"landscape", "$A$1:$R$29"}};
    for (int mode : {0, 1}) {
        SCOPED_TRACE(paths[static_cast<std::size_t>(mode)]);
        const QJsonObject book = dump[QString::fromStdString(paths[static_cast<std::size_t>(mode)])].toObject();
        const QJsonObject page = book["page"].toObject();
        EXPECT_EQ(page["orientation"].toString().toStdString(), expected[mode].orientation);
        EXPECT_TRUE(page["fitToPage"].toBool());
        EXPECT_EQ(page["fitToWidth"].toInt(), 1);
        EXPECT_EQ(page["fitToHeight"].toInt(), 0);
        const QJsonObject margins = page["margins"].toObject();
        EXPECT_NEAR(margins["left"].toDouble() * 25.4, 18, 0.01);
        EXPECT_NEAR(margins["right"].toDouble() * 25.4, 5, 0.01);
        EXPECT_NE(page["print_area"].toString().toStdString().find(expected[mode].area), std::string::npos)
            << page["print_area"].toString().toStdString();
        EXPECT_NE(page["print_title_rows"].toString().toStdString().find("$12:$13"), std::string::npos)
            << page["print_title_rows"].toString().toStdString();
        EXPECT_EQ(page["footer"].toObject()["right"].toString().toStdString(), "Page &P of &N");
        // The number formats and colours of a station row and the header.
        bool sawCoordinate = false, sawHeader = false;
        for (const QJsonValue &v : book["cells"].toArray()) {
            const QJsonObject cell = v.toObject();
            if (cell["r"].toInt() == 13 && cell["c"].toInt() == (mode ? 16 : 13)) {
                sawCoordinate = true;
                EXPECT_EQ(cell["v"].toDouble(), 649800);
                EXPECT_EQ(cell["fmt"].toString().toStdString(), "#,##0.000");
                EXPECT_EQ(cell["fill"].toString().toStdString(), "DAEFE2");
            }
            if (cell["r"].toInt() == 11 && cell["c"].toInt() == 2) {
                sawHeader = true;
                EXPECT_EQ(cell["fill"].toString().toStdString(), "235637");
                EXPECT_EQ(cell["font"].toObject()["color"].toString().toStdString(), "FFFFFF");
                EXPECT_TRUE(cell["wrap"].toBool());
            }
        }
        EXPECT_TRUE(sawCoordinate);
        EXPECT_TRUE(sawHeader);
    }
}

} // namespace
