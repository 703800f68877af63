// Traverses for the report tests and benchmark, computed by the engine: a zigzag link
// traverse from the control pair A-B to the control pair C-D with any number of stations.
#pragma once

#include "engine/surveyutils.h"
#include "output/report/reportrenderer.h"
#include "tests/engine/traverse_builder.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace reportfixture {

struct Traverse {
    TReportInput Input;             // without lines: see ReportInput
    std::vector<std::string> Lines; // simple layout
    std::vector<std::string> FullLines;
    bool Prepared = false;

    // The input with the simple layout's lines.
    TReportInput ReportInput() const
    {
        TReportInput in = Input;
        in.OutputLines = &Lines;
        return in;
    }
};

template <std::size_t Size> void SetText(char16_t (&field)[Size], const std::string &utf8)
{
    const std::u16string text = Utf8ToUtf16(utf8);
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), std::min(text.size(), Size) * sizeof(char16_t));
}

// stations (at least 5) stations: A and D only carry the control azimuths, B and C are
// control stations, the legs between them 100 m long alternating between the azimuths 60
// and 120 degrees. Every angle is observed 1" too large and every fifth distance 2 cm too
// long, so the traverse has something to adjust. On the UTM grid near 14.9 N with a mean
// elevation, or off the grid.
inline Traverse Zigzag(int stations, bool onUtm = true, bool closed = true)
{
    constexpr double Sec = 1.0 / 3600.0;
    const int legs = stations - 3; // between B and C
    const double n0 = 1650000, e0 = 650000;
    const double de = 100 * std::sin(60 * SurveyPi / 180);
    TraverseBuilder b;
    b.Station("A", {}, Coords{n0, e0 - 200}).Leg(200, false, 90).Station("B", 150 + Sec, Coords{n0, e0}, true);
    double n = n0, e = e0, azimuth = 60;
    for (int i = 0; i < legs; ++i) {
        b.Leg(i % 5 == 4 ? 100.02 : 100);
        n += azimuth == 60 ? 50 : -50;
        e += de;
        if (i + 1 < legs) {
            const double next = azimuth == 60 ? 120 : 60;
            b.Station("P" + std::to_string(i + 1), next - azimuth + 180 + Sec);
            azimuth = next;
        }
    }
    b.Station("C", 90 - azimuth + 180 + Sec, Coords{n, e}, true)
        .Leg(200, false, 90)
        .Station("D", {}, Coords{n, e + 200});

    Traverse t;
    for (int format : {0, 1}) {
        CompRun r;
        r.Closed(closed);
        if (onUtm)
            r.OnGridMeanElevation(12.5);
        r.Compute(b.List, static_cast<TResultLayout>(format));
        (format == 0 ? t.Lines : t.FullLines) = r.Comp->OutputLines;
        t.Prepared = r.Comp->PrepareOK;
        t.Input.UTMSettings = r.Comp->UTMSettings;
        t.Input.Summary = r.Comp->Summary;
    }
    TProjectInfo &p = t.Input.ProjectInfo;
    SetText(p.ProjectName, "Canal survey ท่าเรือ");
    SetText(p.Organization, "Survey Division");
    SetText(p.Location, "Lopburi");
    SetText(p.LoopNo, "7");
    SetText(p.SurveyedDate, "2024-03-15");
    SetText(p.FromStation, "A");
    SetText(p.ToStation, "D");
    return t;
}

} // namespace reportfixture
