#include "tests/output/resultfixture.h"

#include "engine/surveyutils.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace resultfixture {

namespace {

template <std::size_t Size> void SetField(char16_t (&field)[Size], const std::string &utf8)
{
    const std::u16string text = Utf8ToUtf16(utf8);
    std::memset(field, 0, sizeof field);
    std::copy_n(text.begin(), std::min(text.size(), Size), field);
}

using Opt = std::optional<double>;
std::string F(Opt v, int decimals) { return v ? FormatFixed(*v, decimals) : std::string(); }

// The sixteen fields of a result line, joined in the layout's order.
struct Fields {
    std::string name;
    Opt angle, correction, adjusted, unadjustedAzimuth, azimuth, distance, grid, lat, dep, unN, unE, latCorr,
        depCorr, n, e;

    std::string Line(bool full) const
    {
        std::vector<std::string> f = {name,         F(angle, 5),  F(correction, 5), F(adjusted, 5),
                                      F(unadjustedAzimuth, 5),    F(azimuth, 5),    F(distance, 3),
                                      F(grid, 8),   F(lat, 8),    F(dep, 8),        F(unN, 8),
                                      F(unE, 8),    F(latCorr, 8), F(depCorr, 8),   F(n, 8),
                                      F(e, 8)};
        if (!full) {
            f.erase(f.begin() + 10, f.begin() + 12); // unadjusted coordinates
            f.erase(f.begin() + 4);                  // unadjusted azimuth
        }
        std::string line;
        for (const std::string &s : f)
            line += s + "\t";
        if (f.back().empty())
            line += "\t";
        return line;
    }
};

} // namespace

Result Computed(int mode)
{
    Result r;
    SetField(r.project.ProjectName, "Canal survey ท่าเรือ");
    SetField(r.project.Organization, "Survey Division");
    SetField(r.project.Location, "Lopburi");
    SetField(r.project.LoopNo, "7");
    SetField(r.project.SurveyedDate, "2024-03-15");
    SetField(r.project.FromStation, "BM1");
    SetField(r.project.ToStation, "BM1");
    r.utm.OnUTM = true;
    r.utm.UseMeanElevation = true;
    r.utm.MeanElevation = 12.5;
    r.utm.ScaleFactor = 0.9996;

    // A closed loop of four stations; BM3 holds an azimuth check that splits it in two sections.
    const std::vector<Fields> items = {
        {"BM1", {}, {}, {}, {}, {}, {}, {}, {}, {}, 1000, 5000, {}, {}, 1000, 5000},
        {"", {}, {}, {}, 45.00123, 45.00456, 141.421, 141.36451234, 99.95993, 99.97210, {}, {}, 0.0021, -0.0013},
        {"P2", 90.00125, -1.5, 90.00083, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, 1099.96203, 5099.97080},
        {"", {}, {}, {}, 135.00206, 135.00539, 200.05, 199.97004567, -141.40412, 141.45321, {}, {}, 0.0030, -0.0018},
        {"BM3", 89.99875, 2.25, 89.99938, {}, {}, {}, {}, {}, {}, 958.56090, 5241.42221, {}, {}, 958.56091,
         5241.42223},
        {"", {}, {}, {}, 225.00081, 225.00477, 141.5, 141.44348, -100.01412, -100.01234, {}, {}, 0.0021, -0.0013},
        {"P4", 90.0, 1.0, 90.00028, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, 858.54889, 5141.40859},
        {"", {}, {}, {}, 315.0, 315.00505, 200.0, 199.92002, 141.45111, -141.40859, {}, {}, 0.003, -0.0018},
        {"BM1", 90.0, 0.5, 90.00014, {}, {}, {}, {}, {}, {}, 1000, 5000, {}, {}, 1000, 5000},
    };
    for (const Fields &f : items)
        r.lines.push_back(f.Line(mode == 1));

    r.summary.LineCount = static_cast<int>(r.lines.size());
    r.summary.MeanLatitude = 14.80123456;
    r.summary.MeanElevation = 12.5;
    r.summary.ErrorAngles = {0.00041667, -0.00020833};
    r.summary.CorrectionAngles = {-0.00041667, 0.00020833};
    r.summary.SumObservedDistance = 682.971;
    r.summary.SumGridDistance = 682.69805801;
    r.summary.ErrorNorthing = -0.0102;
    r.summary.ErrorEasting = 0.0062;
    r.summary.LinearClosure = 0.01193641;
    r.summary.ClosingRatio = 57197.4;
    r.summary.OnUTM = r.utm.OnUTM;
    r.summary.UseMeanElevation = r.utm.UseMeanElevation;
    return r;
}

void Build(TResultSheetLayout &layout, int mode, const Result &result)
{
    layout.OutputMode = mode;
    layout.ClearSheet();
    layout.SetUTMSettings(result.utm);
    layout.SetProjectInfo(result.project);
    layout.SetSummaryResult(result.summary);
    layout.FillResultRows(result.lines);
    layout.WriteReportHeader();
}

} // namespace resultfixture
