// libFuzzer target for TBlockFileReadWrite::LoadFile.
//
// Each input is written to a file and opened as a traverse file. A refused file must come with
// a reason; an accepted one must survive a save and a second read unchanged (records and lines).
#include "engine/blockfile.h"
#include "fuzz/scratch_files.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const std::string input = fuzzfiles::ScratchPath("quandrelite-fuzz-", "in.trv");
    static const std::string output = fuzzfiles::ScratchPath("quandrelite-fuzz-", "out.trv");
    fuzzfiles::WriteInput(input, data, size);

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
