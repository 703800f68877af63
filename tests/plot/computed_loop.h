// A closed loop traverse computed by the engine, for looking at the plot window and timing it:
// backsight A and start B (control stations), then traverse stations round a hill back to B,
// and A again as the closing sight. Legs of about 100 m, angles and distances taken from the
// figure and rounded as observed (whole seconds, millimetres), so the loop closes nearly.
#pragma once

#include "tests/engine/traverse_builder.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace plottest {

class ComputedLoop {
public:
    // traverseStations stations between the two visits to B.
    explicit ComputedLoop(int traverseStations)
    {
        const double pi = 3.14159265358979;
        const double radius = 100.0 * (traverseStations + 1) / (2 * pi);
        const Coords centre{1525000, 612000};
        std::vector<Coords> ring;
        for (int k = 0; k <= traverseStations; ++k) {
            const double t = 2 * pi * k / (traverseStations + 1);
            const double r = radius * (1 + 0.12 * std::sin(3 * t));
            ring.push_back({centre.N + r * std::cos(t), centre.E + r * std::sin(t)});
        }
        const Coords a{ring[0].N - 150, ring[0].E - 60};
        const auto azimuth = [pi](Coords from, Coords to) {
            const double az = std::atan2(to.E - from.E, to.N - from.N) * 180 / pi;
            return az < 0 ? az + 360 : az;
        };
        const auto angle = [&](Coords back, Coords at, Coords fore) {
            double d = azimuth(at, fore) - azimuth(at, back);
            if (d < 0)
                d += 360;
            return std::round(d * 3600) / 3600;
        };
        const auto distance = [](Coords from, Coords to) {
            return std::round(std::hypot(to.N - from.N, to.E - from.E) * 1000) / 1000;
        };
        const int n = traverseStations + 1;
        const auto at = [&](int k) { return ring[static_cast<std::size_t>(((k % n) + n) % n)]; };
        Input.Station("A", {}, a).Leg(distance(a, at(0)), false, azimuth(a, at(0)));
        Input.Station("B", angle(a, at(0), at(1)), at(0), true);
        for (int k = 1; k <= traverseStations; ++k)
            Input.Leg(distance(at(k - 1), at(k))).Station("T" + std::to_string(k), angle(at(k - 1), at(k), at(k + 1)));
        Input.Leg(distance(at(traverseStations), at(0)))
            .Station("B", angle(at(traverseStations), at(0), a), at(0), true)
            .Leg(distance(at(0), a), false, azimuth(at(0), a))
            .Station("A", {}, a);
        Run.Closed().Compute(Input.List);
    }

    // Whether the engine took the loop; List() is there only then.
    bool Computed() const { return Run.Comp->CalcList && Run.Comp->CalcList->Count() > 0; }
    const TCalcList &List() const { return *Run.Comp->CalcList; }

    TraverseBuilder Input;
    CompRun Run;
};

} // namespace plottest
