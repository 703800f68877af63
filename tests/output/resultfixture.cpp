/*
 * Runs one fixed two-section closed traverse through TComputation and copies its result lines,
 * summary, UTM settings and acceptance flag into a Result, along with project fields written as
 * UTF-16. Build then passes those stored values to a TResultSheetLayout in the chosen layout, so
 * it only needs a Result that Computed has already filled.
 */
#include "tests/output/resultfixture.h"

#include "engine/computation.h"
#include "engine/surveyutils.h"
#include "tests/engine/traverse_builder.h"

#include <algorithm>
#include <cstring>

namespace resultfixture {

namespace {

// Zeroes the whole array before copying at most Size UTF-16 units. With Size 8, "7" leaves '7'
// followed by seven zeros, while a text of 8 or more units fills the array with no terminating
// zero.
template <std::size_t Size> void SetField(char16_t (&field)[Size], const std::string &utf8)
{
    const std::u16string text = Utf8ToUtf16(utf8);
    std::memset(field, 0, sizeof field);
    std::copy_n(text.begin(), std::min(text.size(), Size), field);
}

} // namespace

Result Computed(int mode)
{
    // Two sections between three control azimuths (A-B, C-D, E-F), every angle observed 2"
    // too large in the first section and 1" too large in the second; distances a few
    // centimetres off. Grid coordinates near 14.9 N on zone 47.
    constexpr double Sec = 1.0 / 3600.0;
    // B sits at (n0, e0), and the other controls are placed 100 m steps away from it.
    const double n0 = 1650000, e0 = 650000;
    TraverseBuilder b;
    b.Station("A", {}, Coords{n0, e0 - 200})
        .Leg(200, false, 90)
        .Station("B", 180 + 2 * Sec, Coords{n0, e0}, true)
        .Leg(100.02)
        .Station("P1", 270 + 2 * Sec)
        .Leg(99.97)
        .Station("C", 90 + 2 * Sec, Coords{n0 - 100, e0 + 100}, true)
        .Leg(100, false, 90)
        .Station("D", 180 + Sec, Coords{n0 - 100, e0 + 200}, true)
        .Leg(100.01)
        .Station("ท่าน้ำ", 180 + Sec)
        .Leg(99.98)
        .Station("E", 180 + Sec, Coords{n0 - 100, e0 + 400}, true)
        .Leg(100, false, 90)
        .Station("F", {}, Coords{n0 - 100, e0 + 500});

    TComputation comp;
    // Every log message the computation reports is dropped.
    comp.OnLog = [](TComputation &, std::string &) {};
    comp.OpenTraverse = 0;
    comp.SetOutputFormat(static_cast<TResultLayout>(mode));
    comp.UTMSettings.OnUTM = true;
    comp.UTMSettings.UseMeanElevation = true;
    comp.UTMSettings.MeanElevation = 12.5;
    comp.DatumInfo.SemiMajorAxis = 6378137.0; // WGS 84
    comp.DatumInfo.InvFlattening = 298.257223563;
    comp.FileName = "canal.trv";
    // Compute reads the records through this pointer, so b must stay alive until Compute returns;
    // it does, as a local of this function.
    comp.InputList = &b.List;
    comp.Compute();

    Result r;
    SetField(r.project.ProjectName, "Canal survey ท่าเรือ");
    SetField(r.project.Organization, "Survey Division");
    SetField(r.project.Location, "Lopburi");
    SetField(r.project.LoopNo, "7");
    SetField(r.project.SurveyedDate, "2024-03-15");
    SetField(r.project.FromStation, "A");
    SetField(r.project.ToStation, "F");
    r.utm = comp.UTMSettings;
    r.summary = comp.Summary;
    r.lines = comp.OutputLines;
    // Tests check this before using the lines, which are only meaningful when the input was
    // accepted.
    r.prepared = comp.PrepareOK;
    return r;
}

void Build(TResultSheetLayout &layout, int mode, const Result &result)
{
    layout.LayOut(static_cast<TResultLayout>(mode), result.utm, result.project, result.summary, result.lines);
}

} // namespace resultfixture
