/*
 * Helpers for the sheet I/O tests that run outside programs (LibreOffice and the system Python)
 * through the shell, then compare a worksheet with what a dump script reads back. Run adds
 * shell-quoted redirections into a TempDir, which deletes itself when it goes out of scope.
 * ConvertWithLibreOffice and RunPython build their command lines on Run, and DumpSheets parses the
 * Python script's standard output as one JSON object. ValueDifferences and MergeDifferences
 * compare the sheet with that JSON and return readable difference lines, which Lines cuts short
 * for a failure message.
 */
#include "tests/sheet/io/readers.h"

#include <QJsonDocument>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace sheettest {

namespace {

// Wraps the string in single quotes for a POSIX shell; each embedded quote becomes '\'' (close,
// escaped quote, reopen), so it's becomes 'it'\''s'.
std::string Quote(const std::string &s)
{
    std::string q = "'";
    for (char ch : s) {
        if (ch == '\'')
            q += "'\\''";
        else
            q += ch;
    }
    return q + "'";
}

std::string ReadAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs a shell command line; its standard output goes to output, its error output to errorText.
int Run(const std::string &command, std::string &output, std::string &errorText)
{
    // The output files live in a fresh directory that is removed when tmp goes out of scope, which
    // happens only after both files have been read; stdin from /dev/null makes a program that
    // waits for input stop at once.
    TempDir tmp;
    const std::string out = tmp.File("out"), err = tmp.File("err");
    const int rc = std::system((command + " >" + Quote(out) + " 2>" + Quote(err) + " </dev/null").c_str());
    output = ReadAll(out);
    errorText = ReadAll(err);
    // -1 means std::system could not start the shell at all.
    if (rc == -1)
        return -1;
    // Turns the wait status into a shell-style code: a normal exit gives its own status, and death
    // by a signal gives 128 plus the signal number, so SIGKILL gives 137.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : 128 + WTERMSIG(rc);
}

} // namespace

TempDir::TempDir()
{
    // mkdtemp replaces the trailing XXXXXX in place and creates the directory; if it fails, FPath
    // stays empty and the destructor does nothing.
    std::string pattern = (fs::temp_directory_path() / "quandrelite-sheetio-XXXXXX").string();
    if (char *p = ::mkdtemp(pattern.data()))
        FPath = p;
}

TempDir::~TempDir()
{
    if (!FPath.empty()) {
        std::error_code ec;
        // Owner permissions are added back first so that remove_all can enter and delete
        // directories a test made read-only; the error_code overloads keep the destructor from
        // throwing.
        fs::permissions(FPath, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(FPath, ec);
    }
}

std::string LibreOfficeProgram()
{
    // An empty result, whether the configured path is empty or the file is missing, is what
    // callers treat as not installed.
    const std::string program = QUANDRELITE_LIBREOFFICE;
    return !program.empty() && fs::exists(program) ? program : std::string();
}

std::string PythonProgram()
{
    const std::string program = QUANDRELITE_SYSTEM_PYTHON;
    return !program.empty() && fs::exists(program) ? program : std::string();
}

bool HavePythonModule(const std::string &module)
{
    const std::string python = PythonProgram();
    if (python.empty())
        return false;
    std::string out, err;
    // The module counts as present only if importing it exits with status 0 within 30 seconds.
    return Run("timeout 30 " + Quote(python) + " -c " + Quote("import " + module), out, err) == 0;
}

std::string ConvertedPath(const std::string &input, const std::string &outDir, const std::string &ext)
{
    // The output is named after the input's stem with the target extension: input /a/data.ods,
    // outDir /o and ext xlsx give /o/data.xlsx.
    return (fs::path(outDir) / (fs::path(input).stem().string() + "." + ext)).string();
}

bool ConvertWithLibreOffice(const std::vector<std::string> &files, const std::string &target, const std::string &outDir,
                            std::string &error, const std::string &inFilter, int timeoutSeconds)
{
    const std::string program = LibreOfficeProgram();
    if (program.empty()) {
        error = "LibreOffice is not installed";
        return false;
    }
    // A throwaway profile, set through HOME and UserInstallation, keeps runs from sharing or
    // locking one profile; timeout -k 5 kills the program 5 seconds after the first signal if it
    // is still running.
    TempDir profile;
    std::string cmd = "HOME=" + Quote(profile.Path()) + " LC_ALL=C.UTF-8 LANG=C.UTF-8 timeout -k 5 " +
                      std::to_string(timeoutSeconds) + " " + Quote(program) +
                      " --headless --norestore --nologo --nolockcheck -env:UserInstallation=file://" + profile.Path() +
                      "/lo";
    if (!inFilter.empty())
        cmd += " --infilter=" + Quote(inFilter);
    cmd += " --convert-to " + Quote(target) + " --outdir " + Quote(outDir);
    for (const std::string &f : files)
        cmd += " " + Quote(f);
    std::string out, err;
    int rc = Run(cmd, out, err);
    // The first start on a fresh profile (and on a machine where the package has just been
    // installed) now and then dies by a signal while it sets the profile up; the second start
    // finds the profile made and runs normally.
    if (rc > 128 && rc != 128 + 9) // 128 + 9: killed by timeout after its grace period
        rc = Run(cmd, out, err);
    // timeout exits with 124 when the time limit ran out.
    if (rc != 0) {
        error = "LibreOffice failed (exit " + std::to_string(rc) + (rc == 124 ? ", timed out" : "") + "): " + err + out;
        return false;
    }
    // The target may carry a filter after a colon; only the part before it is the extension, so
    // "csv:x" gives "csv".
    const std::string ext = target.substr(0, target.find(':'));
    for (const std::string &f : files) {
        const std::string converted = ConvertedPath(f, outDir, ext);
        // A zero exit status is not enough: each input must have produced its converted file.
        if (!fs::exists(converted)) {
            error = "LibreOffice did not convert " + f + " (" + err + out + ")";
            return false;
        }
    }
    return true;
}

std::string ScriptPath(const std::string &name) { return std::string(QUANDRELITE_TEST_SCRIPTS_DIR) + "/" + name; }

bool RunPython(const std::string &script, const std::vector<std::string> &args, std::string &output, std::string &error,
               int timeoutSeconds)
{
    const std::string python = PythonProgram();
    if (python.empty()) {
        error = "the system's Python 3 was not found when the tests were configured";
        return false;
    }
    std::string cmd = "timeout -k 5 " + std::to_string(timeoutSeconds) + " " + Quote(python) + " " + Quote(script);
    for (const std::string &a : args)
        cmd += " " + Quote(a);
    std::string err;
    const int rc = Run(cmd, output, err);
    // Only the error output goes into the message; the standard output stays in output.
    if (rc != 0) {
        error = script + " failed (exit " + std::to_string(rc) + "): " + err;
        return false;
    }
    return true;
}

bool DumpSheets(const std::vector<std::string> &files, QJsonObject &result, std::string &error)
{
    std::string out;
    if (!RunPython(ScriptPath("dump_sheet.py"), files, out, error))
        return false;
    QJsonParseError pe;
    // The script must print a single JSON object; pe describes the error when parsing fails.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(out), &pe);
    if (!doc.isObject()) {
        error = "dump_sheet.py printed no JSON object: " + pe.errorString().toStdString();
        return false;
    }
    result = doc.object();
    return true;
}

} // namespace sheettest

#include <algorithm>
#include <set>
#include <tuple>

namespace sheettest {

namespace {

// Normalises line endings: both CRLF and a lone CR become LF, so "a\r\nb\rc" becomes "a\nb\nc".
std::string Lf(const std::string &s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out += '\n';
            if (i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string Expected(const sheet::Worksheet &ws, int r, int c, Shown shown)
{
    const sheet::Cell &cell = ws.CellAt(r, c);
    // In Plain mode a number is formatted with its cell's format with the thousands commas
    // removed, so "#,##0.000" becomes "#0.000"; every other cell uses its display text.
    if (cell.kind == sheet::CellKind::Number && shown == Shown::Plain) {
        std::string fmt = ws.Format(cell.format).numberFormat;
        fmt.erase(std::remove(fmt.begin(), fmt.end(), ','), fmt.end());
        return sheet::FormatNumber(cell.number, fmt);
    }
    return Lf(sheet::DisplayText(ws, r, c));
}

} // namespace

std::vector<std::string> ValueDifferences(const sheet::Worksheet &ws, const QJsonArray &rows, Shown shown)
{
    std::vector<std::string> diffs;
    // Scans to the larger of the sheet's and the JSON's extent, so extra cells on either side are
    // reported; cells missing from the JSON read as empty strings. Positions in the messages are
    // 1-based.
    const int nRows = std::max(ws.RowCount(), static_cast<int>(rows.size()));
    for (int r = 0; r < nRows; ++r) {
        const QJsonArray row = r < rows.size() ? rows[r].toArray() : QJsonArray();
        const int nCols = std::max(ws.ColCount(), static_cast<int>(row.size()));
        for (int c = 0; c < nCols; ++c) {
            const std::string want = Expected(ws, r, c, shown);
            const std::string got = Lf(c < row.size() ? row[c].toString().toStdString() : std::string());
            if (want != got)
                diffs.push_back("row " + std::to_string(r + 1) + " col " + std::to_string(c + 1) + ": expected \"" +
                                want + "\", read \"" + got + "\"");
        }
    }
    return diffs;
}

std::vector<std::string> MergeDifferences(const sheet::Worksheet &ws, const QJsonArray &merges)
{
    using Key = std::tuple<int, int, int, int>;
    std::set<Key> want, got;
    // Single-cell merges are left out of the expected set.
    for (const sheet::Range &m : ws.Merges())
        if (!m.IsSingleCell())
            want.insert({m.row1, m.col1, m.row2, m.col2});
    for (const QJsonValue &v : merges) {
        const QJsonArray a = v.toArray();
        // Each dumped merge is an array of four integers in row1, col1, row2, col2 order, compared
        // directly with the sheet's ranges.
        got.insert({a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()});
    }
    std::vector<std::string> diffs;
    auto name = [](const Key &k) {
        return "[" + std::to_string(std::get<0>(k)) + "," + std::to_string(std::get<1>(k)) + " - " +
               std::to_string(std::get<2>(k)) + "," + std::to_string(std::get<3>(k)) + "]";
    };
    for (const Key &k : want)
        if (!got.count(k))
            diffs.push_back("merge " + name(k) + " missing");
    for (const Key &k : got)
        if (!want.count(k))
            diffs.push_back("merge " + name(k) + " not in the sheet");
    return diffs;
}

// Keeps at most max lines and counts the rest: 12 lines with max 10 give 10 lines and "... and 2
// more".
std::string Lines(const std::vector<std::string> &lines, std::size_t max)
{
    std::string s;
    for (std::size_t i = 0; i < lines.size() && i < max; ++i)
        s += lines[i] + "\n";
    if (lines.size() > max)
        s += "... and " + std::to_string(lines.size() - max) + " more\n";
    return s;
}

std::string Hex(const sheet::Color &c)
{
    // Six hex digits and the terminating null fit in 8 bytes; (35, 86, 55) gives "235637".
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", c.r, c.g, c.b);
    return buf;
}

const char *StyleName(sheet::LineStyle s)
{
    using sheet::LineStyle;
    switch (s) {
    case LineStyle::Thin: return "thin";
    case LineStyle::Medium: return "medium";
    case LineStyle::Dashed: return "dashed";
    case LineStyle::Dotted: return "dotted";
    case LineStyle::Thick: return "thick";
    case LineStyle::Double: return "double";
    case LineStyle::Hair: return "hair";
    }
    // A style outside the listed cases gives an empty name.
    return "";
}

std::string Str(const QJsonValue &v)
{
    // Null and undefined give an empty string; a non-string value also gives one through toString.
    return v.isNull() || v.isUndefined() ? std::string() : v.toString().toStdString();
}

} // namespace sheettest
