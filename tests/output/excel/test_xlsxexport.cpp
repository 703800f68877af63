// The export through the xlsx-file connector (the program's connector off Windows): the file it
// saves and hands to the opener, read back by openpyxl and by LibreOffice, and the messages
// when the file cannot be written or opened.
#include "output/excel/excelautomation.h"

#include "base/utf.h"
#include "sheet/io/writerutil.h"
#include "tests/output/excel/excelfixture.h"
#include "tests/sheet/io/readers.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <stdexcept>
#include <variant>

namespace {

using namespace excelfixture;
using namespace sheettest;
namespace fs = std::filesystem;

// Exports the synthetic result into folder; the opener's path goes to *opened.
TExcelResult ExportTo(const std::string &folder, excel::FileOpener opener, const std::string &fileName,
                      std::string *lastPath = nullptr)
{
    const Records r = Synthetic();
    auto connector = std::make_unique<excel::XlsxFileConnector>(folder, std::move(opener));
    const excel::XlsxFileConnector *c = connector.get();
    TExcelAutomation x(std::move(connector));
    Load(x, r, r.lines, fileName);
    TExcelResult result = x.SendToExcel();
    if (lastPath)
        *lastPath = c->LastPath();
    return result;
}

// Saves the workbook and returns its path (empty with a failure recorded).
std::string SavedWorkbook(const TempDir &dir)
{
    std::string opened;
    const TExcelResult result = ExportTo(
        dir.Path(),
        [&](const std::string &p) {
            opened = p;
            return true;
        },
        "TRAV1.XLS");
    EXPECT_TRUE(result.Done) << result.Message;
    EXPECT_TRUE(fs::is_regular_file(opened)) << opened;
    EXPECT_EQ(fs::path(opened).parent_path(), fs::path(dir.Path()));
    EXPECT_TRUE(std::regex_match(fs::path(opened).filename().string(), std::regex("TRAV1-[A-Za-z0-9]{6}\\.xlsx")))
        << opened;
    return opened;
}

// Every value of the sheet: texts, and numbers where the column's format asks for one.
using Expected = std::variant<const char *, double>;
const std::map<std::string, Expected> &ExpectedValues()
{
    static const std::map<std::string, Expected> values = {
        {"A1", "TRAVERSE COMPUTATION"},
        {"A2", "ORG"},
        {"B3", "PROJECT : P1"},
        {"I3", "LOCATION : ลพบุรี"},
        {"B4", "LOOP NO. : 1"},
        {"I4", "OBSERVED DATE : 2024-01-02"},
        {"B5", "FROM STATION : A"},
        {"I5", "TO STATION : B"},
        {"B6", "Error angle = 1.44 second."},
        {"I6", "Correction angle = -1.44 second."},
        {"B7", "Mean Latitude =   -"},
        {"I7", "Mean Elevation =    -"},
        {"B8", "Sum observed distance = 1,234.568 m."},
        {"I8", "Sum Grid distance =    0.000 m."},
        {"B9", "Error in Northing =   0.030 m."},
        {"I9", "Error in Easting =   -0.040 m."},
        {"B10", "Linear Closure =   0.050 m."},
        {"I10", "Closing Ratio = 1 :   24,691"},
        {"A11", "No."},
        {"B11", "Station"},
        {"C11", "Observed"},
        {"C12", "Angle"},
        {"D11", "Corr."},
        {"D12", "(sec)"},
        {"E11", "Adjusted"},
        {"E12", "Angle"},
        {"F11", "Adjusted"},
        {"F12", "Azimuth"},
        {"G11", "Observed"},
        {"G12", "Distance"},
        {"H11", "Grid"},
        {"H12", "Distance"},
        {"I11", "Lat."},
        {"J11", "Dep."},
        {"K11", "Correction"},
        {"K12", "Lat."},
        {"L12", "Dep."},
        {"M11", "Adjusted Coordinate"},
        {"M12", "Northing"},
        {"N12", "Easting"},
        {"A13", "1"},
        {"B13", "A"},
        {"M13", 1000.0},
        {"N13", 5000.0},
        {"F14", "45°00'00.0\""},
        {"G14", 141.421},
        {"I14", 100.0},
        {"J14", 100.0},
        {"K14", 0.001},
        {"L14", -0.001},
        {"A15", "2"},
        {"B15", "B"},
        {"C15", "90°00'00.0\""},
        {"D15", -1.44},
        {"E15", "89°59'58.6\""},
        {"M15", 1100.001},
        {"N15", 5099.999},
    };
    return values;
}

// The dump's cells by name ("A1").
std::map<std::string, QJsonObject> CellsByName(const QJsonObject &sheet)
{
    std::map<std::string, QJsonObject> cells;
    for (const QJsonValue &v : sheet["cells"].toArray()) {
        const QJsonObject c = v.toObject();
        cells[sheet::io::CellName(c["r"].toInt(), c["c"].toInt())] = c;
    }
    return cells;
}

// What both readers must find in the file. libreOffice: LibreOffice shows text centred across
// a selection as a merged, centred block, so rows 1 and 2 read back as merges.
void CheckWorkbook(const QJsonObject &sheet, bool libreOffice)
{
    const std::map<std::string, QJsonObject> cells = CellsByName(sheet);

    // Every value, and nothing else.
    for (const auto &[name, expected] : ExpectedValues()) {
        const auto it = cells.find(name);
        ASSERT_NE(it, cells.end()) << name;
        const QJsonObject &c = it->second;
        if (const auto *text = std::get_if<const char *>(&expected)) {
            EXPECT_EQ(c["type"].toString().toStdString(), "s") << name;
            EXPECT_EQ(c["v"].toString().toStdString(), *text) << name;
        } else {
            EXPECT_EQ(c["type"].toString().toStdString(), "n") << name;
            EXPECT_NEAR(c["v"].toDouble(), std::get<double>(expected), 1e-9) << name;
        }
    }
    for (const auto &[name, c] : cells) {
        if (c["type"].toString() != "e") {
            EXPECT_TRUE(ExpectedValues().count(name)) << name << " holds " << Str(c["v"]);
        }
    }

    std::set<std::vector<int>> merges;
    for (const QJsonValue &m : sheet["merges"].toArray()) {
        std::vector<int> area;
        for (const QJsonValue &x : m.toArray())
            area.push_back(x.toInt());
        merges.insert(area);
    }
    std::set<std::vector<int>> expectedMerges = {{10, 0, 11, 0}, {10, 1, 11, 1},   {10, 8, 11, 8},
                                                 {10, 9, 11, 9}, {10, 10, 10, 11}, {10, 12, 10, 13}};
    if (libreOffice) {
        expectedMerges.insert({0, 0, 0, 13});
        expectedMerges.insert({1, 0, 1, 13});
    }
    EXPECT_EQ(merges, expectedMerges);

    // Number formats of the body's columns.
    const std::map<std::string, const char *> formats = {
        {"A13", "General"},       {"B13", "General"},       {"C13", "#0.000000"}, {"D13", "#0.00"},
        {"E13", "#0.000000"},     {"F13", "#0.000000"},     {"G13", "#0.000"},    {"L13", "#0.000"},
        {"M13", "#,###,##0.000"}, {"N15", "#,###,##0.000"},
    };
    for (const auto &[name, fmt] : formats)
        EXPECT_EQ(Str(cells.at(name)["fmt"]), fmt) << name;

    // Fonts, bold and borders of the header block; "-" is no border.
    struct Look {
        const char *cell, *font;
        double size;
        bool bold;
        const char *left, *top, *bottom, *right;
        bool white;
    };
    const Look looks[] = {
        {"A1", "Cordia New", 20, true, "medium", "medium", "-", "", true},
        {"A2", "Cordia New", 20, true, "medium", "-", "medium", "", true},
        {"B3", "Cordia New", 18, true, "-", "medium", "-", "-", true},
        {"B5", "Cordia New", 18, true, "-", "-", "medium", "-", true},
        {"I6", "Arial", 10, true, "-", "medium", "-", "-", true},
        {"B10", "Arial", 10, true, "-", "-", "medium", "-", true},
        {"A11", "Cordia New", 14, true, "medium", "medium", "medium", "medium", true}, // merged over A12
        {"C11", "Cordia New", 14, true, "medium", "medium", "-", "medium", true},
        {"C12", "Cordia New", 14, true, "medium", "-", "medium", "medium", true},
        {"K12", "Cordia New", 14, true, "medium", "medium", "medium", "medium", true},
        {"A13", "Cordia New", 14, false, "medium", "-", "thin", "medium", false},
        {"G14", "Tahoma", 10, false, "medium", "-", "thin", "medium", false},
        {"N15", "Tahoma", 10, false, "medium", "-", "medium", "medium", false},
    };
    auto border = [](const QJsonObject &c, const char *side) {
        const QJsonValue v = c["border"].toObject()[side];
        return v.isNull() ? std::string("-") : v.toString().toStdString();
    };
    for (const Look &l : looks) {
        const QJsonObject &c = cells.at(l.cell);
        const QJsonObject font = c["font"].toObject();
        EXPECT_EQ(font["name"].toString().toStdString(), l.font) << l.cell;
        EXPECT_EQ(font["size"].toDouble(), l.size) << l.cell;
        EXPECT_EQ(font["b"].toBool(), l.bold) << l.cell;
        const std::pair<const char *, const char *> sides[] = {
            {"left", l.left}, {"top", l.top}, {"bottom", l.bottom}, {"right", l.right}};
        for (const auto &[side, expected] : sides) {
            if (*expected) { // "" where the readers differ (the right edge of a row merged by LibreOffice)
                EXPECT_EQ(border(c, side), expected) << l.cell << " " << side;
            }
        }
        EXPECT_EQ(Str(c["fill"]) == "FFFFFF", l.white) << l.cell;
    }
    if (!libreOffice) {
        EXPECT_EQ(Str(cells.at("A1")["h"]), "centerContinuous");
        EXPECT_EQ(border(cells.at("N2"), "right"), "medium");
        EXPECT_EQ(border(cells.at("N2"), "bottom"), "medium");
    }

    // Column widths as whole pixels of the standard font (7-pixel digits): 6, 10, 11, 11, 11,
    // 11, 11 and 12.2 characters (which the program snaps to 90 pixels); the columns whose
    // header words are short keep the standard width. "Observed Distance" and "Grid Distance"
    // (G and H) are as wide as "Observed Angle" (C).
    const int pixels[] = {47, 75, 82, 64, 82, 82, 82, 82, 64, 64, 64, 64, 90, 90};
    const QJsonObject cols = sheet["cols"].toObject();
    for (int c = 0; c < 14; ++c) {
        const QJsonValue w = cols[QString::number(c)].toObject()["width"];
        ASSERT_TRUE(w.isDouble()) << "column " << c;
        EXPECT_EQ(std::lround(w.toDouble() * 7), pixels[c]) << "column " << c;
    }
    // Rows grow with their largest font (points): 20-point title rows, 14-point header and body.
    const QJsonObject rows = sheet["rows"].toObject();
    EXPECT_EQ(rows["0"].toDouble(), 27.0);
    EXPECT_EQ(rows["10"].toDouble(), 18.75);
    EXPECT_EQ(rows["14"].toDouble(), 18.75);
}

TEST(XlsxExport, OpenpyxlReadsTheWorkbook)
{
    if (!HavePythonModule("openpyxl"))
        GTEST_SKIP() << "openpyxl is not importable by /usr/bin/python3 (Debian package python3-openpyxl)";
    TempDir dir;
    const std::string path = SavedWorkbook(dir);
    ASSERT_FALSE(path.empty());
    QJsonObject dump;
    std::string error;
    ASSERT_TRUE(DumpSheets({path}, dump, error)) << error;
    CheckWorkbook(dump[QString::fromStdString(path)].toObject(), false);
}

TEST(XlsxExport, LibreOfficeReadsTheWorkbook)
{
    if (LibreOfficeProgram().empty())
        GTEST_SKIP() << "LibreOffice is not installed (Debian package libreoffice-calc-nogui)";
    if (!HavePythonModule("openpyxl"))
        GTEST_SKIP() << "openpyxl is not importable by /usr/bin/python3 (Debian package python3-openpyxl)";
    TempDir dir;
    const std::string path = SavedWorkbook(dir);
    ASSERT_FALSE(path.empty());
    // LibreOffice opens the file and saves what it read as a workbook of its own.
    const std::string out = dir.File("libreoffice");
    fs::create_directory(out);
    std::string error;
    ASSERT_TRUE(ConvertWithLibreOffice({path}, "xlsx", out, error)) << error;
    const std::string converted = ConvertedPath(path, out, "xlsx");
    QJsonObject dump;
    ASSERT_TRUE(DumpSheets({converted}, dump, error)) << error;
    CheckWorkbook(dump[QString::fromStdString(converted)].toObject(), true);
}

// A file that cannot be written, an opener that fails or throws: a message, for the opener
// with the place of the file, which stays there.
TEST(XlsxExport, SaveAndOpenFailuresGiveAMessage)
{
    const std::string lead = "The traverse result could not be sent to the spreadsheet program. Details: ";
    TempDir dir;
    const std::string notAFolder = dir.File("plain-file");
    std::ofstream(notAFolder) << "x";

    std::string lastPath;
    TExcelResult r = ExportTo(
        notAFolder, [](const std::string &) { return true; }, "TRAV1.XLS", &lastPath);
    EXPECT_FALSE(r.Done);
    EXPECT_EQ(r.Message.rfind(lead + "the workbook could not be saved in \"" + notAFolder + "\": ", 0), 0u)
        << r.Message;
    EXPECT_EQ(lastPath, "");

    struct Case {
        const char *name;
        excel::FileOpener opener;
    };
    const Case openers[] = {
        {"refuses", [](const std::string &) { return false; }},
        {"throws", [](const std::string &) -> bool { throw std::runtime_error("no desktop"); }},
        {"is not set", nullptr},
    };
    for (const Case &c : openers) {
        r = ExportTo(dir.Path(), c.opener, ".XLS", &lastPath);
        EXPECT_FALSE(r.Done) << c.name;
        ASSERT_FALSE(lastPath.empty()) << c.name;
        EXPECT_EQ(r.Message, lead + "the workbook was saved as \"" + lastPath +
                                 "\", but no spreadsheet program could be started to open it.")
            << c.name;
        EXPECT_TRUE(fs::is_regular_file(lastPath)) << c.name;
        // A document never saved has no name of its own: the file is named after the program.
        EXPECT_EQ(fs::path(lastPath).filename().string().rfind("Quandrelite-", 0), 0u) << lastPath;
    }
}

TEST(XlsxExport, TheProgramsConnectorSavesAFile)
{
    const std::unique_ptr<excel::Connector> c = excel::MakeDefaultConnector();
    EXPECT_NE(dynamic_cast<excel::XlsxFileConnector *>(c.get()), nullptr);
}

// A document name too long for a file name once the unique part and the extension follow it
// is cut, between two characters, so that the whole name fits in 255 bytes; the workbook is
// sent.
TEST(XlsxExport, ALongDocumentNameIsCutToFitAFileName)
{
    std::string thai;
    for (int i = 0; i < 82; ++i)
        thai += "ท"; // three bytes each
    struct Case {
        const char *name;
        std::string documentName;
        std::size_t stemBytes;
    };
    const Case cases[] = {
        {"82 Thai characters (250 bytes with the extension)", thai + ".XLS", 243},
        {"one byte more: the cut falls inside a character", "a" + thai + ".XLS", 241},
        {"250 ASCII characters", std::string(246, 'x') + ".XLS", 243},
        {"a name that just fits", std::string(243, 'y') + ".XLS", 243},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string opened;
        const TExcelResult r = ExportTo(
            dir.Path(),
            [&](const std::string &p) {
                opened = p;
                return true;
            },
            c.documentName);
        ASSERT_TRUE(r.Done) << r.Message;
        ASSERT_TRUE(fs::is_regular_file(opened)) << opened;
        EXPECT_GT(fs::file_size(opened), 0u);
        EXPECT_EQ(fs::path(opened).parent_path(), fs::path(dir.Path()));
        const std::string file = fs::path(opened).filename().string();
        EXPECT_LE(file.size(), 255u);
        ASSERT_EQ(file.size(), c.stemBytes + std::string("-XXXXXX.xlsx").size()) << file;
        // The start of the document's name, whole characters only.
        EXPECT_EQ(file.substr(0, c.stemBytes), c.documentName.substr(0, c.stemBytes));
        bool malformed = false;
        Utf8ToUtf16(file, &malformed);
        EXPECT_FALSE(malformed) << file;
    }
}

// The temporary folder: the one TMPDIR names while it is a folder; otherwise (TMPDIR not set,
// naming nothing, or naming a file) the system's own, never a relative name. The workbook
// goes there, and nothing into the working folder.
TEST(XlsxExport, TheTemporaryFolderFallsBackToTheSystemsOwn)
{
    struct RestoreTmpDir {
        const bool had = qEnvironmentVariableIsSet("TMPDIR");
        const QByteArray value = qgetenv("TMPDIR");
        ~RestoreTmpDir() { had ? qputenv("TMPDIR", value) : qunsetenv("TMPDIR"); }
    } restore;
    TempDir dir;
    const std::string aFile = dir.File("plain-file");
    std::ofstream(aFile) << "x";
    const std::string missing = dir.File("no-such-folder");
    struct Case {
        const char *name;
        std::optional<std::string> tmpdir;
        std::string folder;
    };
    const Case cases[] = {
        {"a folder", dir.Path(), fs::canonical(dir.Path()).string()},
        {"a missing folder", missing, "/tmp"},
        {"a file", aFile, "/tmp"},
        {"empty", std::string(), "/tmp"},
        {"not set", std::nullopt, "/tmp"},
    };
    const fs::path cwd = fs::current_path();
    const auto before = std::distance(fs::directory_iterator(cwd), fs::directory_iterator());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.tmpdir)
            qputenv("TMPDIR", QByteArray::fromStdString(*c.tmpdir));
        else
            qunsetenv("TMPDIR");
        EXPECT_EQ(excel::TemporaryFolder(), c.folder);

        // The program's folder source, with an opener that only notes the file.
        std::string opened;
        auto connector = std::make_unique<excel::XlsxFileConnector>(excel::FolderSource(excel::TemporaryFolder),
                                                                    [&](const std::string &p) {
                                                                        opened = p;
                                                                        return true;
                                                                    });
        TExcelAutomation x(std::move(connector));
        const Records r = Synthetic();
        Load(x, r, r.lines, "TMPCHECK.XLS");
        const TExcelResult result = x.SendToExcel();
        ASSERT_TRUE(result.Done) << result.Message;
        EXPECT_TRUE(fs::path(opened).is_absolute()) << opened;
        EXPECT_EQ(fs::path(opened).parent_path(), fs::path(c.folder)) << opened;
        EXPECT_TRUE(fs::is_regular_file(opened)) << opened;
        fs::remove(opened);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(cwd), fs::directory_iterator()), before)
        << "a file was left in the working folder " << cwd;
    EXPECT_FALSE(fs::exists(missing));
}

// A folder that is not a full path is refused with a message: a relative name would land
// wherever the program runs.
TEST(XlsxExport, AFolderThatIsNotAFullPathIsRefused)
{
    const std::string lead = "The traverse result could not be sent to the spreadsheet program. Details: ";
    struct Case {
        std::string folder;
        std::string message;
    };
    const Case cases[] = {
        {"", lead + "the workbook could not be saved: there is no folder to save it in."},
        {"tmp", lead + "the workbook could not be saved: the folder \"tmp\" is not a full path."},
        {"./", lead + "the workbook could not be saved: the folder \"./\" is not a full path."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        bool called = false;
        std::string lastPath = "unset";
        const TExcelResult r = ExportTo(
            c.folder, [&](const std::string &) { return called = true; }, "TRAV1.XLS", &lastPath);
        EXPECT_FALSE(r.Done);
        EXPECT_EQ(r.Message, c.message);
        EXPECT_FALSE(called);
        EXPECT_EQ(lastPath, "");
    }
}

} // namespace
