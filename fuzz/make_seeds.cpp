// Writes the fuzzer's seed corpus into the folder given as the only argument: valid traverse
// files of the current layout and of the old one, built as the tests build them.
#include "engine/blockfile.h"
#include "tests/engine/blockfile_samples.h"

#include <cstdio>
#include <fstream>
#include <string>

using namespace blockfile_samples;

namespace {

bool WriteFile(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool SaveCurrent(const std::string &path, TTextLines lines, bool filled)
{
    TBlockFileReadWrite w(path);
    w.SetHeader(ProgramHeader());
    if (filled)
        FillRecords(w.ProjectInfo, w.DatumInfo, w.UTMSettings);
    w.SetLines(std::move(lines));
    if (!w.SaveFile()) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), w.LastError().c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = SaveCurrent(dir + "/current-empty.trv", {}, false);
    ok = SaveCurrent(dir + "/current-two-lines.trv", {"a", "bc"}, true) && ok;
    ok = SaveCurrent(dir + "/current-sample.trv", SampleLines(), true) && ok;
    ok = WriteFile(dir + "/old-1.0.trv", LegacyImage("1.0", {"a", "bc"})) && ok;
    ok = WriteFile(dir + "/old-1.20.trv", LegacyImage("1.20", SampleLines())) && ok;
    ok = WriteFile(dir + "/old-1.50.trv", LegacyImage("1.50", {"x"})) && ok;
    return ok ? 0 : 1;
}
