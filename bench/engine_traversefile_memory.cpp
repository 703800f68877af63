// Peak memory of reading one traverse file, against the file's size, for files that hold
// what a damaged or crafted file may hold: millions of empty lines, one huge line, the
// grid's 1999 lines at full length, many short lines, and a file larger than the reader
// accepts.
//
// Each read runs in a child process that resets its peak resident size (Linux
// /proc/self/clear_refs) just before LoadFile, so the figure is what the read itself
// added. Counters: file_MiB, peak_MiB (added by the read), peak_per_file_byte and
// accepted (1 when LoadFile returned True).
//
//   build/bench/bench_engine --benchmark_filter=TraverseFileMemory
#include "engine/blockfile.h"
#include "tests/engine/blockfile_samples.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using blockfile_samples::WriteRepeatedLinesFile;

long StatusKiB(const char *field)
{
    std::FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long value = -1;
    const std::size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0 && line[n] == ':')
            value = std::atol(line + n + 1);
    std::fclose(f);
    return value;
}

struct Measured {
    long peakKiB = -1;
    bool accepted = false;
};

// Reads the file in a child process; the child sends back how far its resident size rose.
Measured ReadInChild(const fs::path &path)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::FILE *clear = std::fopen("/proc/self/clear_refs", "w");
        if (clear) {
            std::fputs("5", clear); // peak resident size := current resident size
            std::fclose(clear);
        }
        const long before = StatusKiB("VmRSS");
        long result[2] = {-1, 0};
        {
            TBlockFileReadWrite reader(path.string());
            result[1] = reader.LoadFile() ? 1 : 0;
        }
        result[0] = StatusKiB("VmHWM") - before;
        (void)!::write(fds[1], result, sizeof result);
        ::_exit(0);
    }
    ::close(fds[1]);
    long result[2] = {-1, 0};
    const bool got = ::read(fds[0], result, sizeof result) == static_cast<ssize_t>(sizeof result);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!got)
        return {};
    return {result[0], result[1] != 0};
}

void Measure(benchmark::State &state, const std::string &name, const std::function<void(const fs::path &)> &make)
{
    const fs::path path = fs::temp_directory_path() / ("quandrelite-bench-" + std::to_string(::getpid()) + "-" + name);
    make(path);
    const double fileMiB = static_cast<double>(fs::file_size(path)) / (1024.0 * 1024.0);
    Measured m;
    for (auto _ : state)
        m = ReadInChild(path);
    fs::remove(path);
    state.counters["file_MiB"] = fileMiB;
    state.counters["peak_MiB"] = static_cast<double>(m.peakKiB) / 1024.0;
    state.counters["peak_per_file_byte"] = static_cast<double>(m.peakKiB) / 1024.0 / fileMiB;
    state.counters["accepted"] = m.accepted ? 1 : 0;
    if (m.peakKiB < 0)
        state.SkipWithError("the child process did not report");
}

void BM_TraverseFileMemory_EmptyLines(benchmark::State &state)
{
    const std::int64_t count = state.range(0);
    Measure(state, "empty-" + std::to_string(count), [&](const fs::path &p) { WriteRepeatedLinesFile(p, count, ""); });
}
// 16 million (64 MB of line lengths), 25 million (100 MB) and 64 million (256 MB, just
// inside the size limit) empty lines.
BENCHMARK(BM_TraverseFileMemory_EmptyLines)
    ->Arg(16'000'000)
    ->Arg(25'000'000)
    ->Arg(67'000'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_TraverseFileMemory_ShortLines(benchmark::State &state)
{
    // A typical station row, four million times (about 130 MB).
    Measure(state, "short",
            [](const fs::path &p) { WriteRepeatedLinesFile(p, 4'000'000, "BM1\t90.0000\t#\t#\t1000.000\t2000.000"); });
}
BENCHMARK(BM_TraverseFileMemory_ShortLines)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TraverseFileMemory_GridOfLongLines(benchmark::State &state)
{
    // The 1999 lines the grid shows, 64 KiB each (about 125 MB): every line is kept.
    Measure(state, "long", [](const fs::path &p) { WriteRepeatedLinesFile(p, 1999, std::string(65536, 'x')); });
}
BENCHMARK(BM_TraverseFileMemory_GridOfLongLines)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TraverseFileMemory_OneHugeLine(benchmark::State &state)
{
    Measure(state, "huge", [](const fs::path &p) { WriteRepeatedLinesFile(p, 1, std::string(200u << 20, 'x')); });
}
BENCHMARK(BM_TraverseFileMemory_OneHugeLine)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TraverseFileMemory_Oversized(benchmark::State &state)
{
    // 300 MB of empty lines behind a valid start: refused.
    Measure(state, "oversized", [](const fs::path &p) { WriteRepeatedLinesFile(p, 75'000'000, ""); });
}
BENCHMARK(BM_TraverseFileMemory_Oversized)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
