// Running the outside readers that check the written spreadsheet files: LibreOffice headless
// (a private profile, a time limit, many files in one call) and scripts under the system's
// Python 3 (where Debian's Python modules load). The build finds both programs.
#pragma once

#include <QJsonObject>

#include <string>
#include <vector>

namespace sheettest {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &Path() const { return FPath; }
    std::string File(const std::string &name) const { return FPath + "/" + name; }

private:
    std::string FPath;
};

// The LibreOffice program, or an empty text when it is not installed.
std::string LibreOfficeProgram();
// The system's Python 3, or an empty text when it is not installed.
std::string PythonProgram();
// True when the system's Python 3 imports the module.
bool HavePythonModule(const std::string &module);

// Converts the files in one LibreOffice call into outDir. target is what --convert-to takes
// (e.g. "csv:Text - txt - csv (StarCalc):44,34,76,1"); inFilter, when given, is passed as
// --infilter (it then applies to every file of the call). LibreOffice exits 0 even when a
// conversion fails, so the outputs (same base name, the target's extension) are checked:
// returns false with a message when one is missing or the call failed or timed out.
bool ConvertWithLibreOffice(const std::vector<std::string> &files, const std::string &target, const std::string &outDir,
                            std::string &error, const std::string &inFilter = {}, int timeoutSeconds = 120);

// The path of an output of ConvertWithLibreOffice: outDir/<base name of input>.<ext>.
std::string ConvertedPath(const std::string &input, const std::string &outDir, const std::string &ext);

// Runs the system's Python 3 with script args...; stdout goes to output. False with a message (the
// script's error output) when it fails or times out.
bool RunPython(const std::string &script, const std::vector<std::string> &args, std::string &output, std::string &error,
               int timeoutSeconds = 60);

// A helper script of this folder.
std::string ScriptPath(const std::string &name);

// Runs dump_sheet.py on the files and returns its JSON object keyed by path.
bool DumpSheets(const std::vector<std::string> &files, QJsonObject &result, std::string &error);

} // namespace sheettest

#include "sheet/worksheet.h"

#include <QJsonArray>

namespace sheettest {

// How the values of a sheet should read back.
enum class Shown {
    AsDisplayed, // numbers as their format shows them ("1,234.568")
    Plain,       // numbers as shown, but without thousands separators (CSV)
};

// Compares every cell of the sheet with rows of texts as a reader gives them (the csv rows of
// dump_sheet.py); line breaks compare as "\n". Returns one line per difference.
std::vector<std::string> ValueDifferences(const sheet::Worksheet &ws, const QJsonArray &rows, Shown shown);

// Compares the merges a file should hold (ranges of more than one cell) with [r1, c1, r2, c2]
// lists, 0-based. Returns one line per difference.
std::vector<std::string> MergeDifferences(const sheet::Worksheet &ws, const QJsonArray &merges);

// The differences, one a line, for a test message.
std::string Lines(const std::vector<std::string> &lines, std::size_t max = 20);

// Names and texts the readers report formats with.
std::string Hex(const sheet::Color &c);    // "RRGGBB"
const char *StyleName(sheet::LineStyle s); // "thin", "medium", ...
std::string Str(const QJsonValue &v);      // a JSON string, or empty for null

} // namespace sheettest
