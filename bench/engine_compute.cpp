// Time of one whole computation of the largest traverse the input grid holds: 999 stations,
// closed between two control pairs, on the UTM grid with a mean elevation, with the log
// collected and the result lines written in both layouts.
#include "engine/computation.h"
#include "engine/surveyutils.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// A zig-zag traverse east from B (1500000, 600000): legs of about 100 m alternately on
// azimuths 80 and 100, each angle observed 1" off and each distance a few mm off.
TInputList BuildLargeTraverse(int stations)
{
    TInputList list;
    auto station = [&](const std::string &name, bool hasAngle, double angle, bool coords, double n, double e,
                       bool control) {
        auto s = std::make_unique<TInputStation>();
        s->Name = name;
        s->HasAngle = hasAngle;
        s->HorizontalAngle = angle;
        s->HasCoordinates = s->CoordinatesValid = coords;
        s->Northing = n;
        s->Easting = e;
        s->IsHorizontalControl = control;
        list.Add(std::move(s));
    };
    auto leg = [&](double d, bool measured, bool hasAz, double az) {
        auto l = std::make_unique<TInputLink>();
        l->HasDistance = l->ShowDistance = l->ShowAzimuth = true;
        l->DistanceMeasured = measured;
        l->HorizontalDistance = d;
        l->HasControlAzimuth = hasAz;
        l->ControlAzimuth = az;
        list.Add(std::move(l));
    };
    // True positions of the middle stations.
    const int middle = stations - 2; // B .. C
    std::vector<double> n(static_cast<std::size_t>(middle)), e(static_cast<std::size_t>(middle));
    n[0] = 1500000;
    e[0] = 600000;
    for (int i = 1; i < middle; ++i) {
        const double az = (i % 2 == 1) ? 80 : 100;
        n[static_cast<std::size_t>(i)] = n[static_cast<std::size_t>(i) - 1] + LatitudeOf(az, 100);
        e[static_cast<std::size_t>(i)] = e[static_cast<std::size_t>(i) - 1] + DepartureOf(az, 100);
    }
    station("A", false, 0, true, 1500000, 599900, false);
    leg(100, false, true, 90);
    for (int i = 0; i < middle; ++i) {
        // Angle from the incoming to the outgoing azimuth: 90 -> 80, 80 -> 100, 100 -> 80, ..., last -> 90.
        const double in = i == 0 ? 90 : ((i % 2 == 1) ? 80 : 100);
        const double out = i == middle - 1 ? 90 : (((i + 1) % 2 == 1) ? 80 : 100);
        double angle = out - in + 180;
        angle += 1.0 / 3600;
        const bool control = i == 0 || i == middle - 1;
        station(std::string("S").append(std::to_string(i + 1)), true, angle, control, n[static_cast<std::size_t>(i)],
                e[static_cast<std::size_t>(i)], control);
        if (i < middle - 1)
            leg(100 + 0.003 * ((i % 3) - 1), true, false, 0);
    }
    leg(100, false, true, 90);
    station("D", false, 0, true, n.back(), e.back() + 100, false);
    return list;
}

void BM_ComputeLargestTraverse(benchmark::State &state)
{
    const TInputList input = BuildLargeTraverse(999);
    std::size_t logLines = 0, resultLines = 0;
    for (auto _ : state) {
        TComputation c;
        std::vector<std::string> log;
        c.OnLog = [&log](TComputation &, std::string &line) { log.push_back(line); };
        c.SetOutputFormat(TResultLayout::Full);
        c.OpenTraverse = 0;
        c.FileName = "large.trv";
        c.UTMSettings.OnUTM = true;
        c.UTMSettings.UseMeanElevation = true;
        c.UTMSettings.MeanElevation = 100;
        c.DatumInfo.SemiMajorAxis = 6378137.0;
        c.DatumInfo.InvFlattening = 298.257223563;
        c.InputList = &input;
        c.Compute();
        std::vector<std::string> simple;
        c.SetOutputFormat(TResultLayout::Simple);
        c.BuildOutput(simple, *c.CalcList);
        benchmark::DoNotOptimize(simple.data());
        logLines = log.size();
        resultLines = c.OutputLines.size() + simple.size();
        if (!c.PrepareOK || c.OutputLines.size() != 1997)
            state.SkipWithError("the traverse did not compute");
    }
    state.counters["log_lines"] = static_cast<double>(logLines);
    state.counters["result_lines"] = static_cast<double>(resultLines);
}
BENCHMARK(BM_ComputeLargestTraverse)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// The share of the result lines: one layout rebuilt from a computed list.
void BM_BuildOutputOneLayout(benchmark::State &state)
{
    const TInputList input = BuildLargeTraverse(999);
    TComputation c;
    c.SetOutputFormat(static_cast<TResultLayout>(state.range(0)));
    c.UTMSettings.OnUTM = true;
    c.UTMSettings.UseMeanElevation = true;
    c.UTMSettings.MeanElevation = 100;
    c.DatumInfo.SemiMajorAxis = 6378137.0;
    c.DatumInfo.InvFlattening = 298.257223563;
    c.InputList = &input;
    c.Compute();
    for (auto _ : state) {
        std::vector<std::string> lines;
        c.BuildOutput(lines, *c.CalcList);
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_BuildOutputOneLayout)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
