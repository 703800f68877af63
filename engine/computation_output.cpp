// Tab-separated result lines (simple and full layout) and the summary.
#include "engine/computation.h"

#include "engine/surveyutils.h"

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
};

constexpr Field FullLayout[] = {fName,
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
                                fAdjustedEasting};
constexpr Field SimpleLayout[] = {fName,         fObservedAngle,      fAngleCorrection,    fAdjustedAngle,
                                  fAdjustedAzimuth, fHorizontalDistance, fGridDistance,     fLatitude,
                                  fDeparture,    fLatitudeCorrection, fDepartureCorrection, fAdjustedNorthing,
                                  fAdjustedEasting};

struct LineWriter {
    bool Closed;
    bool OnUTM;

    // Appends the field's text when its condition holds; reports whether it wrote one.
    bool Station(std::string &line, const TCalcStation &st, Field f) const
    {
        switch (f) {
        case fName:
            line += st.Name;
            return !st.Name.empty();
        case fObservedAngle:
            return st.HasAngle && (AppendFixed(line, st.HorizontalAngle, 5), true);
        case fAngleCorrection:
            return st.HasAngle && Closed && (AppendFixed(line, st.AngleCorrection * 3600.0, 5), true);
        case fAdjustedAngle:
            return st.HasAngle && (AppendFixed(line, st.AdjustedAngle, 5), true);
        case fUnadjustedNorthing:
        case fUnadjustedEasting:
            if (!st.CoordinatesValid || (st.HasCoordinates && !st.IsHorizontalControl))
                return false;
            AppendFixed(line, f == fUnadjustedNorthing ? st.UnadjustedNorthing : st.UnadjustedEasting, 8);
            return true;
        case fAdjustedNorthing:
            return st.CoordinatesValid && (AppendFixed(line, st.AdjustedNorthing, 8), true);
        case fAdjustedEasting:
            return st.CoordinatesValid && (AppendFixed(line, st.AdjustedEasting, 8), true);
        default:
            return false;
        }
    }

    bool Leg(std::string &line, const TCalcLink &leg, Field f) const
    {
        switch (f) {
        case fUnadjustedAzimuth:
            return leg.ShowAzimuth && (AppendFixed(line, leg.UnadjustedAzimuth, 5), true);
        case fAdjustedAzimuth:
            return leg.ShowAzimuth && (AppendFixed(line, leg.AdjustedAzimuth, 5), true);
        case fHorizontalDistance:
            return leg.ShowDistance && leg.HorizontalDistance != 0 &&
                   (AppendFixed(line, leg.HorizontalDistance, 3), true);
        case fGridDistance:
            return leg.ShowDistance && OnUTM && leg.DistanceMeasured && (AppendFixed(line, leg.GridDistance, 8), true);
        case fLatitude:
            return leg.ShowLatDep && (AppendFixed(line, leg.Latitude, 8), true);
        case fDeparture:
            return leg.ShowLatDep && (AppendFixed(line, leg.Departure, 8), true);
        case fLatitudeCorrection:
            return leg.ShowLatDep && Closed && (AppendFixed(line, leg.LatitudeCorrection, 8), true);
        case fDepartureCorrection:
            return leg.ShowLatDep && Closed && (AppendFixed(line, leg.DepartureCorrection, 8), true);
        default:
            return false;
        }
    }

    // Each field is followed by a TAB; a line whose last field is empty ends with one TAB more.
    template <std::size_t N>
    std::string Line(const TTraverseItem *item, bool likelyStation, const Field (&layout)[N]) const
    {
        std::string line;
        line.reserve(N * 14);
        // Stations stand at even indices: ask for the likely kind first.
        const TCalcStation *st = nullptr;
        const TCalcLink *leg = nullptr;
        if (likelyStation) {
            st = dynamic_cast<const TCalcStation *>(item);
            if (st == nullptr)
                leg = dynamic_cast<const TCalcLink *>(item);
        } else {
            leg = dynamic_cast<const TCalcLink *>(item);
            if (leg == nullptr)
                st = dynamic_cast<const TCalcStation *>(item);
        }
        bool lastWritten = false;
        for (Field f : layout) {
            lastWritten = st != nullptr ? Station(line, *st, f) : (leg != nullptr && Leg(line, *leg, f));
            line += '\t';
        }
        if (!lastWritten)
            line += '\t';
        return line;
    }
};

} // namespace

void TComputation::BuildOutput(std::vector<std::string> &lines, const TCalcList &list)
{
    Log("Building output...");
    const LineWriter writer{OpenTraverse == 0, UTMSettings.OnUTM};
    const bool full = OutputFormat == 1;
    lines.reserve(lines.size() + static_cast<std::size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i) {
        const TTraverseItem *item = list.Items(i);
        const bool even = i % 2 == 0;
        lines.push_back(full ? writer.Line(item, even, FullLayout) : writer.Line(item, even, SimpleLayout));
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
