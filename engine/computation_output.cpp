// Tab-separated result lines (simple and full layout) and the summary.
#include "engine/computation.h"

#include "engine/surveyutils.h"

#include <cmath>
#include <cstring>
#include <span>
#include <vector>

namespace {

// Writes result lines into a scratch buffer with room for any line, then hands each out as
// a string of its own.
struct LineWriter {
    bool Closed;
    bool OnUTM;
    char Stack[8192];
    std::vector<char> Heap;

    // The number a field shows on a station line; false when its condition fails or the field
    // is not a station's.
    bool StationValue(const TCalcStation &st, TResultField f, double &value) const
    {
        using enum TResultField;
        switch (f) {
        case ObservedAngle:
        case AdjustedAngle: value = f == ObservedAngle ? st.HorizontalAngle : st.AdjustedAngle; return st.HasAngle;
        case AngleCorrection: value = st.AngleCorrection * 3600.0; return st.HasAngle && Closed;
        case UnadjustedNorthing:
        case UnadjustedEasting:
            value = f == UnadjustedNorthing ? st.UnadjustedNorthing : st.UnadjustedEasting;
            return st.CoordinatesValid && (!st.HasCoordinates || st.IsHorizontalControl);
        case AdjustedNorthing:
        case AdjustedEasting:
            value = f == AdjustedNorthing ? st.AdjustedNorthing : st.AdjustedEasting;
            return st.CoordinatesValid;
        default: return false;
        }
    }

    // The same for a leg line.
    bool LegValue(const TCalcLink &leg, TResultField f, double &value) const
    {
        using enum TResultField;
        switch (f) {
        case UnadjustedAzimuth:
        case AdjustedAzimuth:
            value = f == UnadjustedAzimuth ? leg.UnadjustedAzimuth : leg.AdjustedAzimuth;
            return leg.ShowAzimuth;
        case HorizontalDistance: value = leg.HorizontalDistance; return leg.ShowDistance && leg.HorizontalDistance != 0;
        case GridDistance: value = leg.GridDistance; return leg.ShowDistance && OnUTM && leg.DistanceMeasured;
        case Latitude:
        case Departure: value = f == Latitude ? leg.Latitude : leg.Departure; return leg.ShowLatDep;
        case LatitudeCorrection:
        case DepartureCorrection:
            value = f == LatitudeCorrection ? leg.LatitudeCorrection : leg.DepartureCorrection;
            return leg.ShowLatDep && Closed;
        default: return false;
        }
    }

    // Writes the field's text when its condition holds; returns the end of what it wrote.
    char *Field(char *p, const TCalcStation *st, const TCalcLink *leg, const TResultColumn &column) const
    {
        if (column.Field == TResultField::StationName) {
            if (st == nullptr)
                return p;
            std::memcpy(p, st->Name.data(), st->Name.size());
            return p + st->Name.size();
        }
        double value = 0;
        const bool shown = st != nullptr ? StationValue(*st, column.Field, value)
                                         : leg != nullptr && LegValue(*leg, column.Field, value);
        return shown ? FormatFixedTo(p, value, column.Decimals) : p;
    }

    // Each field is followed by a TAB; a line whose last field is empty ends with one TAB more.
    std::string Line(const TCalcStation *st, const TCalcLink *leg, std::span<const TResultColumn> columns)
    {
        const std::size_t room = (st != nullptr ? st->Name.size() : 0) + columns.size() * (FixedTextRoom + 1) + 2;
        char *begin = Stack;
        if (room > sizeof Stack) { // only for a very long station name
            if (Heap.size() < room)
                Heap.resize(room);
            begin = Heap.data();
        }
        char *p = begin;
        bool lastWritten = false;
        for (const TResultColumn &column : columns) {
            char *end = Field(p, st, leg, column);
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
    WriteLines(lines, list, FOutputFormat);
    Log("  Success...");
    Log(" ");
}

std::vector<std::string> TComputation::ResultLinesIn(TResultLayout layout)
{
    std::vector<std::string> lines;
    if (CalcList)
        WriteLines(lines, *CalcList, layout);
    return lines;
}

void TComputation::WriteLines(std::vector<std::string> &lines, const TCalcList &list, TResultLayout layout)
{
    LineWriter writer;
    writer.Closed = OpenTraverse == 0;
    writer.OnUTM = UTMSettings.OnUTM;
    const std::span<const TResultColumn> columns = ResultLayoutOf(layout).Columns;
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
        lines.push_back(writer.Line(st, leg, columns));
    }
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
