// Saving a formatted result sheet of 2000 body rows and 16 columns (merged header blocks,
// number formats, fonts, colours, borders, page layout) in every registered format, through
// the registry as the save command does; the file is flushed to disk and renamed each time.
#include "sheet/io/registry.h"
#include "sheet/io/writers.h"
#include "sheet/io/xlswriter.h"
// The formatted sheet of the writer tests, built here with 2000 body rows.
#include "tests/sheet/io/sheet_fixture.cpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace sheet;

namespace {

const Worksheet &ResultSheet()
{
    static const Worksheet ws = sheettest::MakeFormattedSheet(2000);
    return ws;
}

void BM_SaveSheet(benchmark::State &state)
{
    const io::SpreadsheetWriter *writer = io::WriterRegistry::Default().At(static_cast<int>(state.range(0)));
    const Worksheet &ws = ResultSheet();
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("bench-sheet-" + std::to_string(::getpid()) + "." + writer->DefaultExtension()))
                                 .string();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string error;
        std::vector<std::string> warnings;
        if (!writer->Write(ws, path, error, &warnings)) {
            state.SkipWithError(error.c_str());
            break;
        }
        bytes = std::filesystem::file_size(path);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.SetLabel(writer->FilterText());
    std::remove(path.c_str());
}

void Formats(benchmark::internal::Benchmark *b)
{
    for (int i = 0; i < io::WriterRegistry::Default().Count(); ++i)
        b->Arg(i);
}

// The text formats' content alone, without the disk.
void BM_CsvText(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(io::CsvText(ResultSheet()));
}

void BM_WikiTableText(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(io::WikiTableText(ResultSheet()));
}

// The binary Excel files' content alone, without the disk.
void BM_BuildXls(benchmark::State &state)
{
    const auto version = static_cast<io::XlsVersion>(state.range(0));
    for (auto _ : state) {
        std::vector<std::string> losses;
        benchmark::DoNotOptimize(io::BuildXls(ResultSheet(), version, losses));
    }
}

} // namespace

BENCHMARK(BM_SaveSheet)->Apply(Formats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WikiTableText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildXls)
    ->Arg(static_cast<int>(io::XlsVersion::Excel97))
    ->Arg(static_cast<int>(io::XlsVersion::Excel5))
    ->Arg(static_cast<int>(io::XlsVersion::Excel21))
    ->Unit(benchmark::kMillisecond);
