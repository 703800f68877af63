// Tab-separated result lines (simple and full layout) and the summary.
#include "engine/computation.h"

#include "engine/surveyutils.h"

#include <array>
#include <cmath>

namespace {

// Field positions of the full layout (0-based).
enum Field {
    fName,
    fObservedAngle,
    fAngleCorrection,
    fAdjustedAngle,
    fUnadjustedAzimuth,
    fAdjustedAzimuth,
    fHorizontalDistance,
    fGridDistance,
    fLatitude,
    fDeparture,
    fUnadjustedNorthing,
    fUnadjustedEasting,
    fLatitudeCorrection,
    fDepartureCorrection,
    fAdjustedNorthing,
    fAdjustedEasting,
    FieldCount
};

constexpr std::array<int, 16> FullLayout = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr std::array<int, 13> SimpleLayout = {fName,          fObservedAngle,       fAngleCorrection,
                                              fAdjustedAngle, fAdjustedAzimuth,     fHorizontalDistance,
                                              fGridDistance,  fLatitude,            fDeparture,
                                              fLatitudeCorrection, fDepartureCorrection, fAdjustedNorthing,
                                              fAdjustedEasting};

template <std::size_t N> void JoinFields(std::string &line, const std::array<std::string, FieldCount> &fields,
                                         const std::array<int, N> &layout)
{
    for (int f : layout) {
        line += fields[static_cast<std::size_t>(f)];
        line += '\t';
    }
    // A line whose last field is empty ends with one TAB more.
    if (fields[fAdjustedEasting].empty())
        line += '\t';
}

} // namespace

void TComputation::BuildOutput(std::vector<std::string> &lines, const TCalcList &list)
{
    Log("Building output...");
    const bool full = OutputFormat == 1;
    const bool closed = OpenTraverse == 0;
    std::array<std::string, FieldCount> fields;
    lines.reserve(lines.size() + static_cast<std::size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i) {
        for (std::string &f : fields)
            f.clear();
        TTraverseItem *item = list.Items(i);
        if (const auto *st = dynamic_cast<const TCalcStation *>(item)) {
            fields[fName] = st->Name;
            if (st->HasAngle) {
                fields[fObservedAngle] = FormatFixed(st->HorizontalAngle, 5);
                if (closed)
                    fields[fAngleCorrection] = FormatFixed(st->AngleCorrection * 3600.0, 5);
                fields[fAdjustedAngle] = FormatFixed(st->AdjustedAngle, 5);
            }
            if (st->CoordinatesValid) {
                if (!st->HasCoordinates || st->IsHorizontalControl) {
                    fields[fUnadjustedNorthing] = FormatFixed(st->UnadjustedNorthing, 8);
                    fields[fUnadjustedEasting] = FormatFixed(st->UnadjustedEasting, 8);
                }
                fields[fAdjustedNorthing] = FormatFixed(st->AdjustedNorthing, 8);
                fields[fAdjustedEasting] = FormatFixed(st->AdjustedEasting, 8);
            }
        } else if (const auto *leg = dynamic_cast<const TCalcLink *>(item)) {
            if (leg->ShowAzimuth) {
                fields[fUnadjustedAzimuth] = FormatFixed(leg->UnadjustedAzimuth, 5);
                fields[fAdjustedAzimuth] = FormatFixed(leg->AdjustedAzimuth, 5);
            }
            if (leg->ShowDistance) {
                if (leg->HorizontalDistance != 0)
                    fields[fHorizontalDistance] = FormatFixed(leg->HorizontalDistance, 3);
                if (UTMSettings.OnUTM && leg->DistanceMeasured)
                    fields[fGridDistance] = FormatFixed(leg->GridDistance, 8);
            }
            if (leg->ShowLatDep) {
                fields[fLatitude] = FormatFixed(leg->Latitude, 8);
                fields[fDeparture] = FormatFixed(leg->Departure, 8);
                if (closed) {
                    fields[fLatitudeCorrection] = FormatFixed(leg->LatitudeCorrection, 8);
                    fields[fDepartureCorrection] = FormatFixed(leg->DepartureCorrection, 8);
                }
            }
        }
        std::string line;
        if (full)
            JoinFields(line, fields, FullLayout);
        else
            JoinFields(line, fields, SimpleLayout);
        lines.push_back(std::move(line));
    }
    Log("  Success...");
    Log(" ");
}

void TComputation::FillSummary()
{
    Summary = TSummaryResult{};
    Summary.LineCount = CalcList ? CalcList->Count() : 0;
    Summary.MeanLatitude = MeanLatitude;
    // A setting not used by the computation is copied only when it is a number.
    Summary.MeanElevation = std::isfinite(UTMSettings.MeanElevation) ? UTMSettings.MeanElevation : 0.0;
    Summary.ErrorAngles = ErrorAngles;
    Summary.CorrectionAngles = CorrectionAngles;
    Summary.SumObservedDistance = SumObservedDistance;
    Summary.SumGridDistance = SumGridDistance;
    Summary.ErrorNorthing = ErrorNorthing;
    Summary.ErrorEasting = ErrorEasting;
    Summary.LinearClosure = LinearClosure;
    Summary.ClosingRatio = ClosingRatio;
    Summary.OnUTM = UTMSettings.OnUTM;
    Summary.UseMeanElevation = UTMSettings.UseMeanElevation;
}
