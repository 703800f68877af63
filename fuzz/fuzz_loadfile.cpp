// libFuzzer target for TBlockFileReadWrite::LoadFile.
//
// Each input is written to a file and opened as a traverse file. A refused file must come with
// a reason; an accepted one must survive a save and a second read unchanged (records and lines).
#include "engine/blockfile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string ScratchPath(const char *name)
{
    const char *dir = std::getenv("QUANDRELITE_FUZZ_TMP");
    std::string base = dir && *dir ? dir : "/tmp";
    return base + "/quandrelite-fuzz-" + std::to_string(::getpid()) + "-" + name;
}

void WriteInput(const std::string &path, const std::uint8_t *data, std::size_t size)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    if (size && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const std::string input = ScratchPath("in.trv");
    static const std::string output = ScratchPath("out.trv");
    WriteInput(input, data, size);

    TBlockFileReadWrite reader(input);
    if (!reader.LoadFile()) {
        if (reader.LastError().empty())
            std::abort(); // a refusal must say why
        return 0;
    }

    // Save what was read in the current layout and read it back.
    TBlockFileReadWrite writer(output);
    TFileHeader header = reader.GetHeader();
    SetShortString(header.FileVersion, "3.06");
    writer.SetHeader(header);
    writer.ProjectInfo = reader.ProjectInfo;
    writer.DatumInfo = reader.DatumInfo;
    writer.UTMSettings = reader.UTMSettings;
    writer.SetLines(reader.Lines);
    if (!writer.SaveFile())
        std::abort();
    TBlockFileReadWrite again(output);
    if (!again.LoadFile())
        std::abort();
    // Lines beyond those kept are not saved again.
    if (reader.Lines.size() > TraverseKeptLineLimit ||
        (reader.LinesNotKept > 0 && reader.Lines.size() != TraverseKeptLineLimit))
        std::abort();
    if (!(again.ProjectInfo == reader.ProjectInfo) || !(again.DatumInfo == reader.DatumInfo) ||
        !(again.UTMSettings == reader.UTMSettings) || again.Lines != reader.Lines || again.LinesNotKept != 0)
        std::abort();
    return 0;
}
