// Saving a result-sized sheet (2000 rows x 16 columns, formatted like the result table) in
// the three binary Excel formats, through the registry as the save command does.
#include "sheet/io/registry.h"
#include "sheet/io/xlswriter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace sheet;

namespace {

// Builds a 2000-row, 16-column sheet with its own CellFormat on every cell, so the writers have
// per-cell fonts, fills, alignments, borders and number formats to encode along with the values.
Worksheet ResultSizedSheet()
{
    constexpr int Rows = 2000, Cols = 16;
    Worksheet ws(Rows, Cols);
    Font body;
    body.name = "Tahoma";
    body.size = 9;
    for (int r = 0; r < Rows; ++r) {
        ws.SetRowHeight(r, 26);
        for (int c = 0; c < Cols; ++c) {
            CellFormat f;
            f.font = body;
            // Even rows get the coloured fill and odd rows white, so neighbouring rows never share
            // a format.
            f.background = r % 2 == 0 ? Color::Rgb(218, 239, 226) : White;
            f.horAlign = c == 1 ? HorAlign::Center : HorAlign::Right;
            f.vertAlign = VertAlign::Center;
            f.borders = AllBorders;
            // Columns 0 to 3 get no number format, 4 to 11 get "0.000" and 12 to 15 get
            // "#,##0.000"; for example, c = 12 falls through both tests to the last one.
            f.numberFormat = c < 4 ? "" : c < 12 ? "0.000" : "#,##0.000";
            ws.SetFormat(r, c, f);
            // Columns 1 to 3 hold text (2 and 3 with multibyte escapes); every other column holds
            // a number, e.g. r = 1, c = 0 gives 1523456.78912 + 101.25 = 1523558.03912.
            if (c == 1)
                ws.WriteText(r, c, "STA-" + std::to_string(r));
            else if (c == 2)
                ws.WriteText(r, c, std::to_string(r % 360) + "\xC2\xB0" "15'0" + std::to_string(r % 10) + ".5\"");
            else if (c == 3)
                ws.WriteText(r, c, "\xE0\xB8\x81\xE0\xB8\xA3\xE0\xB8\xA1 " + std::to_string(r % 50));
            else
                ws.WriteNumber(r, c, 1523456.78912 + 101.25 * r - 3.5 * c);
        }
    }
    ws.pageLayout.printRange = Range{0, 0, Rows - 1, Cols - 1};
    ws.pageLayout.footer = "&RPage &P of &N";
    return ws;
}

void BM_SaveXls(benchmark::State &state)
{
    const auto format = static_cast<io::FileFormat>(state.range(0));
    // Built once, on this function's first run, and kept for the later ones; BM_BuildXls builds
    // its own copy.
    static const Worksheet ws = ResultSizedSheet();
    const io::SpreadsheetWriter *writer = io::WriterRegistry::Default().Find(format);
    // The process id keeps parallel runs apart; every iteration overwrites the same file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("bench-xls-" + std::to_string(::getpid()) + ".xls")).string();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string error;
        std::vector<std::string> warnings;
        // A failed save stops the loop, so file_bytes keeps the last successful size, or 0.
        if (!writer->Write(ws, path, error, &warnings)) {
            state.SkipWithError(error.c_str());
            break;
        }
        // Read inside the loop, so the size query is part of each timed iteration.
        bytes = std::filesystem::file_size(path);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.SetLabel(writer->FilterText());
    std::remove(path.c_str());
}

// The file content alone, without the disk.
void BM_BuildXls(benchmark::State &state)
{
    const auto version = static_cast<io::XlsVersion>(state.range(0));
    static const Worksheet ws = ResultSizedSheet();
    for (auto _ : state) {
        // A fresh list each iteration, so losses do not pile up across runs.
        std::vector<std::string> losses;
        benchmark::DoNotOptimize(io::BuildXls(ws, version, losses));
    }
}

} // namespace

BENCHMARK(BM_SaveXls)
    ->Arg(static_cast<int>(io::FileFormat::Excel97))
    ->Arg(static_cast<int>(io::FileFormat::Excel5))
    ->Arg(static_cast<int>(io::FileFormat::Excel21))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildXls)
    ->Arg(static_cast<int>(io::XlsVersion::Excel97))
    ->Arg(static_cast<int>(io::XlsVersion::Excel5))
    ->Arg(static_cast<int>(io::XlsVersion::Excel21))
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
