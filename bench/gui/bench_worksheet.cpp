// The result worksheet laid out for a 999-station closed traverse (1997 result lines), in
// both layouts, the way the main window rebuilds it after a computation.
#include "output/resultsheet.h"

#include "engine/surveyutils.h"
#include "ui/printoutspreadsheet.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int Stations = 999;

// Result lines in the computation's format: station lines with an angle and coordinates,
// leg lines with azimuth, distances, latitude, departure and corrections.
std::vector<std::string> Lines(bool full)
{
    std::vector<std::string> lines;
    double n = 100000, e = 500000;
    for (int i = 0; i < Stations; ++i) {
        const std::string coords = FormatFixed(n, 8) + "\t" + FormatFixed(e, 8) + "\t";
        std::string station = "ST" + std::to_string(i + 1) + "\t" + FormatFixed(90 + i % 180 * 0.01, 5) + "\t" +
                              FormatFixed(-1.44, 5) + "\t" + FormatFixed(90 + i % 180 * 0.01 - 0.0004, 5) + "\t";
        station += full ? "\t\t\t\t\t\t" + coords + "\t\t" + coords : std::string("\t\t\t\t\t\t") + coords;
        lines.push_back(station);
        if (i + 1 == Stations)
            break;
        const double az = (i * 37) % 360 + 0.123;
        const std::string azimuths =
            full ? FormatFixed(az, 5) + "\t" + FormatFixed(az, 5) + "\t" : FormatFixed(az, 5) + "\t";
        std::string leg = "\t\t\t\t" + azimuths + FormatFixed(141.421, 3) + "\t" + FormatFixed(141.40123456, 8) + "\t" +
                          FormatFixed(100.123, 8) + "\t" + FormatFixed(-99.87, 8) + "\t";
        leg += full ? "\t\t" : "";
        leg += FormatFixed(0.001, 8) + "\t" + FormatFixed(-0.001, 8) + "\t\t\t\t";
        lines.push_back(leg);
        n += 100.123;
        e -= 99.87;
    }
    return lines;
}

TSummaryResult Summary(int lineCount)
{
    TSummaryResult s;
    s.LineCount = lineCount;
    s.ErrorAngles = {0.0004};
    s.CorrectionAngles = {-0.0004};
    s.SumObservedDistance = 141.421 * (Stations - 1);
    s.SumGridDistance = 141.40123456 * (Stations - 1);
    s.ErrorNorthing = 0.03;
    s.ErrorEasting = -0.04;
    s.LinearClosure = 0.05;
    s.ClosingRatio = 2825000;
    return s;
}

void BM_ResultWorksheet(benchmark::State &state)
{
    const TResultLayout mode = static_cast<TResultLayout>(state.range(0));
    const std::vector<std::string> lines = Lines(mode == TResultLayout::Full);
    const TSummaryResult summary = Summary(static_cast<int>(lines.size()));
    TProjectInfo project{};
    TUTMSettings utm{};
    utm.OnUTM = true;
    utm.ScaleFactor = 0.9996;
    sheet::Worksheet ws;
    TResultSheetLayout layout(ws, 1.0);
    for (auto _ : state) {
        layout.LayOut(mode, utm, project, summary, lines);
        benchmark::DoNotOptimize(ws.CellAt(20, 5));
    }
    state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_ResultWorksheet)->Arg(0)->Arg(1)->ArgNames({"full"})->Unit(benchmark::kMillisecond);

// The same in the grid control, as the main window runs it: the rebuild between BeginUpdate
// and EndUpdate, which shows the new sheet once.
void BM_ResultWorksheetGrid(benchmark::State &state)
{
    const TResultLayout mode = static_cast<TResultLayout>(state.range(0));
    const std::vector<std::string> lines = Lines(mode == TResultLayout::Full);
    const TSummaryResult summary = Summary(static_cast<int>(lines.size()));
    TProjectInfo project{};
    TUTMSettings utm{};
    TPrintOutSpreadSheet grid;
    grid.resize(1200, 800);
    grid.SetColCount(TPrintOutSpreadSheet::ColCountFor(mode));
    for (auto _ : state)
        grid.LayOut(mode, utm, project, summary, lines);
}
BENCHMARK(BM_ResultWorksheetGrid)->Arg(0)->Arg(1)->ArgNames({"full"})->Unit(benchmark::kMillisecond);

} // namespace
