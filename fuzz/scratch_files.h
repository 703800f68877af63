// The fuzz targets' scratch files: each input is written to a file of the process's own, in the
// folder QUANDRELITE_FUZZ_TMP names (else /tmp), and read back from there.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace fuzzfiles {

inline std::string ScratchPath(const std::string &prefix, const char *name)
{
    const char *dir = std::getenv("QUANDRELITE_FUZZ_TMP");
    std::string base = dir && *dir ? dir : "/tmp";
    return base + "/" + prefix + std::to_string(::getpid()) + "-" + name;
}

inline void WriteInput(const std::string &path, const std::uint8_t *data, std::size_t size)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    if (size && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
}

} // namespace fuzzfiles
