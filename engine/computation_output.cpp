// Tab-separated result lines (simple and full layout) and the summary.
#include "engine/computation.h"

#include "engine/surveyutils.h"

#include <cmath>
#include <cstring>
#include <vector>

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

// Writes result lines into a scratch buffer with room for any line, then hands each out as
// a string of its own.
struct LineWriter {
    bool Closed;
    bool OnUTM;
    char Stack[8192];
    std::vector<char> Heap;

    static char *Number(char *p, double value, int decimals) { return FormatFixedTo(p, value, decimals); }

    // Writes the field's text when its condition holds; returns the end of what it wrote.
    char *Station(char *p, const TCalcStation &st, Field f) const
    {
        switch (f) {
        case fName:
            std::memcpy(p, st.Name.data(), st.Name.size());
            return p + st.Name.size();
        case fObservedAngle:
            return st.HasAngle ? Number(p, st.HorizontalAngle, 5) : p;
        case fAngleCorrection:
            return st.HasAngle && Closed ? Number(p, st.AngleCorrection * 3600.0, 5) : p;
        case fAdjustedAngle:
            return st.HasAngle ? Number(p, st.AdjustedAngle, 5) : p;
        case fUnadjustedNorthing:
        case fUnadjustedEasting:
            if (!st.CoordinatesValid || (st.HasCoordinates && !st.IsHorizontalControl))
                return p;
            return Number(p, f == fUnadjustedNorthing ? st.UnadjustedNorthing : st.UnadjustedEasting, 8);
        case fAdjustedNorthing:
            return st.CoordinatesValid ? Number(p, st.AdjustedNorthing, 8) : p;
        case fAdjustedEasting:
            return st.CoordinatesValid ? Number(p, st.AdjustedEasting, 8) : p;
        default:
            return p;
        }
    }

    char *Leg(char *p, const TCalcLink &leg, Field f) const
    {
        switch (f) {
        case fUnadjustedAzimuth:
            return leg.ShowAzimuth ? Number(p, leg.UnadjustedAzimuth, 5) : p;
        case fAdjustedAzimuth:
            return leg.ShowAzimuth ? Number(p, leg.AdjustedAzimuth, 5) : p;
        case fHorizontalDistance:
            return leg.ShowDistance && leg.HorizontalDistance != 0 ? Number(p, leg.HorizontalDistance, 3) : p;
        case fGridDistance:
            return leg.ShowDistance && OnUTM && leg.DistanceMeasured ? Number(p, leg.GridDistance, 8) : p;
        case fLatitude:
            return leg.ShowLatDep ? Number(p, leg.Latitude, 8) : p;
        case fDeparture:
            return leg.ShowLatDep ? Number(p, leg.Departure, 8) : p;
        case fLatitudeCorrection:
            return leg.ShowLatDep && Closed ? Number(p, leg.LatitudeCorrection, 8) : p;
        case fDepartureCorrection:
            return leg.ShowLatDep && Closed ? Number(p, leg.DepartureCorrection, 8) : p;
        default:
            return p;
        }
    }

    // Each field is followed by a TAB; a line whose last field is empty ends with one TAB more.
    template <std::size_t N>
    std::string Line(const TCalcStation *st, const TCalcLink *leg, const Field (&layout)[N])
    {
        const std::size_t room = (st != nullptr ? st->Name.size() : 0) + N * (FixedTextRoom + 1) + 2;
        char *begin = Stack;
        if (room > sizeof Stack) { // only for a very long station name
            if (Heap.size() < room)
                Heap.resize(room);
            begin = Heap.data();
        }
        char *p = begin;
        bool lastWritten = false;
        for (Field f : layout) {
            char *end = st != nullptr ? Station(p, *st, f) : (leg != nullptr ? Leg(p, *leg, f) : p);
            lastWritten = end != p;
            p = end;
            *p++ = '\t';
        }
        if (!lastWritten)
            *p++ = '\t';
        return std::string(begin, static_cast<std::size_t>(p - begin));
    }
};

} // namespace

void TComputation::BuildOutput(std::vector<std::string> &lines, const TCalcList &list)
{
    Log("Building output...");
    LineWriter writer;
    writer.Closed = OpenTraverse == 0;
    writer.OnUTM = UTMSettings.OnUTM;
    const bool full = OutputFormat == 1;
    // The computed list's items are known by index; any other list is asked item by item.
    const bool own = &list == CalcList.get() && static_cast<int>(FStations.size()) == list.Count();
    lines.reserve(lines.size() + static_cast<std::size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i) {
        const TCalcStation *st = nullptr;
        const TCalcLink *leg = nullptr;
        if (own) {
            st = StationAt(i);
            leg = LinkAt(i);
        } else {
            const TTraverseItem *item = list.Items(i);
            st = dynamic_cast<const TCalcStation *>(item);
            if (st == nullptr)
                leg = dynamic_cast<const TCalcLink *>(item);
        }
        lines.push_back(full ? writer.Line(st, leg, FullLayout) : writer.Line(st, leg, SimpleLayout));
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
