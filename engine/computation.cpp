// Computation driver, input check, choice of the control stations and the angular
// adjustment (misclosure per section, corrected angles, carried azimuths).
#include "engine/computation.h"

#include "engine/surveyutils.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Input numbers beyond this size (metres or degrees) are refused: it keeps every sum,
// square and product of the computation far inside the range of a double.
constexpr double MaxInputMagnitude = 1e12;

bool InRange(double v) { return std::isfinite(v) && std::fabs(v) <= MaxInputMagnitude; }

// Starting and closing control stations from the flags of the first two and the last two
// stations: later indices win; a closing station without a flag is the last item.
// stationAt(i) gives the station at index i (nullptr when the item is none).
template <class StationAt>
void FindControlStations(int count, StationAt stationAt, std::int32_t &first, std::int32_t &closed)
{
    first = 0;
    closed = 0;
    const int last = count - 1;
    for (int i = 0; i <= last; i += 2) {
        const TInputStation *st = stationAt(i);
        const bool flagged = st != nullptr && st->IsHorizontalControl;
        if ((i == 0 || i == 2) && flagged)
            first = i;
        else if ((i == last || i == last - 2) && flagged)
            closed = i;
    }
    if (closed == 0)
        closed = last;
}

// Reduces an angular misclosure into the range above -180 and up to +180 degrees.
double ReduceMisclosure(double e)
{
    e = std::fmod(e, 360.0);
    if (e > 180.0)
        e -= 360.0;
    else if (e <= -180.0)
        e += 360.0;
    return e;
}

// A computed item made from its input item: the input part is copied whole through the base
// class, so every input field is carried over; the computed part is as a new item has it.
template <class Calc, class Input> std::unique_ptr<Calc> CalcItemFrom(const Input &input)
{
    auto item = std::make_unique<Calc>();
    static_cast<Input &>(*item) = input;
    return item;
}

} // namespace

TComputation::TComputation() = default;
TComputation::~TComputation() = default;

void TComputation::Log(std::string line)
{
    if (OnLog)
        OnLog(*this, line);
}

void TComputation::Compute()
{
    PrepareOK = PrepareData();
    if (!PrepareOK)
        return;
    AssignHorizontalControl();
    if (OpenTraverse == 0) {
        ComputeErrorAngle();
        CorrectHorizontalAngles();
        AdjustAzimuths();
        if (UTMSettings.OnUTM)
            InitEllipsoid(DatumInfo, Ellipsoid);
        ComputeLatDep();
        if (FOutOfRange)
            return Abandon();
        SumLatDep();
        ComputeClosure();
        CorrectLatDep();
        AdjustCoordinates();
        CheckLoopTraverse();
        SetControlLegGridDistances();
    } else {
        ComputeOpenAzimuths();
        if (UTMSettings.OnUTM)
            InitEllipsoid(DatumInfo, Ellipsoid);
        ComputeLatDep();
        if (FOutOfRange)
            return Abandon();
        AdjustCoordinates();
    }
    BuildOutput(OutputLines, *CalcList);
    FillSummary();
}

void TComputation::Abandon()
{
    PrepareOK = false;
    CalcList.reset();
    FStations.clear();
    FLinks.clear();
}

bool TComputation::PrepareData()
{
    Log("FileName : " + FileName);
    if (UTMSettings.OnUTM)
        Log("Traverse is computed on UTM...");
    Log("Preparing data to compute traverse...");

    if (InputList == nullptr || InputList->Count() < 6)
        return false;
    const TInputList &input = *InputList;

    // Stations at even indices, legs at odd ones, a station at each end.
    const int count = input.Count();
    std::vector<const TInputStation *> stations(static_cast<std::size_t>(count), nullptr);
    std::vector<const TInputLink *> links(static_cast<std::size_t>(count), nullptr);
    bool ordered = count % 2 == 1;
    for (int i = 0; i < count && ordered; ++i) {
        const TTraverseItem *item = input.Items(i);
        if (i % 2 == 0)
            ordered = (stations[static_cast<std::size_t>(i)] = dynamic_cast<const TInputStation *>(item)) != nullptr;
        else
            ordered = (links[static_cast<std::size_t>(i)] = dynamic_cast<const TInputLink *>(item)) != nullptr;
    }
    if (!ordered) {
        Log("  Cannot compute: the list must hold stations and legs in turn, starting and ending with a station.");
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0) {
            const TInputStation &s = *stations[static_cast<std::size_t>(i)];
            if (!InRange(s.HorizontalAngle) || !InRange(s.Northing) || !InRange(s.Easting) || !InRange(s.Elevation)) {
                Log("  Cannot compute: station " + s.Name + " holds a number that is not finite or larger than " +
                    FormatFixed(MaxInputMagnitude, 0) + ".");
                return false;
            }
        } else {
            const TInputLink &l = *links[static_cast<std::size_t>(i)];
            if (!InRange(l.HorizontalDistance) || !InRange(l.ControlAzimuth)) {
                Log("  Cannot compute: leg " + l.FromName + " - " + l.ToName +
                    " holds a number that is not finite or larger than " + FormatFixed(MaxInputMagnitude, 0) + ".");
                return false;
            }
            if (l.HorizontalDistance < 0) {
                Log("  Cannot compute: leg " + l.FromName + " - " + l.ToName + " has a negative distance.");
                return false;
            }
        }
    }
    if (UTMSettings.OnUTM) {
        if (UTMSettings.UseMeanElevation) {
            const double a = DatumInfo.SemiMajorAxis;
            const double invF = DatumInfo.InvFlattening;
            if (!(std::isfinite(a) && a >= 1.0 && a <= MaxInputMagnitude && std::isfinite(invF) && invF > 1.0)) {
                Log("  Cannot compute on UTM: the datum needs a semi-major axis of at least 1 m and an inverse "
                    "flattening above 1 (semi-major axis = " +
                    (std::isfinite(a) ? FormatFixed(a, 3) : std::string("not a number")) + ", inverse flattening = " +
                    (std::isfinite(invF) ? FormatFixed(invF, 9) : std::string("not a number")) + ").");
                return false;
            }
            if (!InRange(UTMSettings.MeanElevation)) {
                Log("  Cannot compute on UTM: the mean elevation is not finite or larger than " +
                    FormatFixed(MaxInputMagnitude, 0) + ".");
                return false;
            }
            // Each leg is reduced with the elevation factor 1 - H / R, R the radius of curvature
            // at its footpoint latitude, which is smallest on the equator: sqrt(1 - e^2) a, the
            // semi-minor axis. Below that radius the factor is above 0 for every leg.
            TEllipsoidConstants ellipsoid;
            InitEllipsoid(DatumInfo, ellipsoid);
            const double smallestRadius = std::sqrt(1.0 - ellipsoid.E2) * ellipsoid.SemiMajorAxis;
            if (!(UTMSettings.MeanElevation < smallestRadius)) {
                Log("  Cannot compute on UTM: the mean elevation of " + FormatFixed(UTMSettings.MeanElevation, 3) +
                    " m is not below the ellipsoid's smallest radius of curvature, " + FormatFixed(smallestRadius, 3) +
                    " m, so the elevation factor 1 - H / R would be zero or negative.");
                return false;
            }
        } else if (!(InRange(UTMSettings.ScaleFactor) && UTMSettings.ScaleFactor > 0)) {
            Log("  Cannot compute on UTM: the scale factor must be above 0 and no larger than " +
                FormatFixed(MaxInputMagnitude, 0) + ".");
            return false;
        }
    }
    if (OpenTraverse == 0) {
        // A closed traverse carries its azimuths from a control azimuth on its first leg
        // (the leg into the starting control station or the one out of it).
        std::int32_t first = 0, closed = 0;
        FindControlStations(
            count, [&](int i) { return stations[static_cast<std::size_t>(i)]; }, first, closed);
        bool found = false;
        for (int i = 1; i <= first + 1 && !found; i += 2)
            found = links[static_cast<std::size_t>(i)]->HasControlAzimuth;
        if (!found) {
            Log("  Cannot compute a closed traverse: the first leg needs a control azimuth.");
            return false;
        }
    }

    CalcList = std::make_unique<TCalcList>();
    FStations.assign(static_cast<std::size_t>(count), nullptr);
    FLinks.assign(static_cast<std::size_t>(count), nullptr);
    for (std::size_t i = 0; i < stations.size(); ++i) {
        if (stations[i]) {
            auto c = CalcItemFrom<TCalcStation>(*stations[i]);
            FStations[i] = c.get();
            CalcList->Add(std::move(c));
        } else {
            auto c = CalcItemFrom<TCalcLink>(*links[i]);
            FLinks[i] = c.get();
            CalcList->Add(std::move(c));
        }
    }
    Log("  Total station = " + std::to_string(CalcList->Count() / 2 + 1) + " stations.");
    Log("  Success...");
    return true;
}

void TComputation::AssignHorizontalControl()
{
    Log("Assigning horizontrol coordinates...");
    FindControlStations(
        CalcList->Count(), [this](int i) { return StationAt(i); }, FirstStationIndex, ClosedStationIndex);
    Log("    Horizontal control : ");
    Log("    First station = " + StationAt(FirstStationIndex)->Name);
    Log("    Closed station = " + StationAt(ClosedStationIndex)->Name);
    Log("  Success...");
}

void TComputation::ComputeErrorAngle()
{
    Log("Computing error angle...");
    TCalcList &list = *CalcList;
    ControlAzimuthLinks.clear();
    ErrorAngles.clear();
    CorrectionAngles.clear();
    for (int i = 1; i < list.Count(); i += 2) {
        if (TCalcLink *leg = LinkAt(i)) {
            if (leg->HasControlAzimuth)
                ControlAzimuthLinks.push_back(i);
            leg->ShowLatDep = leg->DistanceMeasured;
        }
    }
    for (std::size_t t = 0; t + 1 < ControlAzimuthLinks.size(); ++t) {
        const int a = ControlAzimuthLinks[t];
        const int b = ControlAzimuthLinks[t + 1];
        double az = LinkAt(a)->ControlAzimuth;
        for (int s = a + 1; s < b; s += 2)
            az = NextAzimuth(StationAt(s)->HorizontalAngle, az);
        // Reduced so that a misclosure across north is spread as the small angle it is.
        const double e = ReduceMisclosure(LinkAt(b)->ControlAzimuth - az);
        const int k = (b - a) / 2;
        ErrorAngles.push_back(e);
        CorrectionAngles.push_back(e / k);
    }
    Log("    Control azimuth : ");
    Log("    Number of control azimuth : " + std::to_string(ControlAzimuthLinks.size()));
    for (std::size_t j = 0; j < ControlAzimuthLinks.size(); ++j)
        Log("    " + std::to_string(j + 1) + ") = " + FormatFixed(LinkAt(ControlAzimuthLinks[j])->ControlAzimuth, 6));
    Log("    Correction angle : ");
    for (std::size_t j = 0; j < CorrectionAngles.size(); ++j)
        Log("    " + std::to_string(j + 1) + ") = " + FormatFixed(CorrectionAngles[j] * 3600.0, 2) + " sec.");
    Log("  Success...");
}

void TComputation::CorrectHorizontalAngles()
{
    Log("Correcting horizontal angle...");
    TCalcList &list = *CalcList;
    for (std::size_t t = 0; t + 1 < ControlAzimuthLinks.size(); ++t) {
        const int a = ControlAzimuthLinks[t];
        const int b = ControlAzimuthLinks[t + 1];
        for (int s = a + 1; s < b; s += 2) {
            TCalcStation *st = StationAt(s);
            st->AngleCorrection = CorrectionAngles[t];
            st->AdjustedAngle = st->HorizontalAngle + st->AngleCorrection;
        }
    }
    // Beyond the last control azimuth the observed angles are carried unadjusted.
    if (!ControlAzimuthLinks.empty()) {
        for (int s = ControlAzimuthLinks.back() + 1; s < list.Count(); s += 2) {
            TCalcStation *st = StationAt(s);
            st->AngleCorrection = 0;
            st->AdjustedAngle = st->HorizontalAngle;
        }
    }
    Log("  Success...");
}

void TComputation::AdjustAzimuths()
{
    Log("Adjusting azimuth...");
    TCalcList &list = *CalcList;
    for (std::size_t t = 0; t + 1 < ControlAzimuthLinks.size(); ++t) {
        const int a = ControlAzimuthLinks[t];
        const int b = ControlAzimuthLinks[t + 1];
        TCalcLink *prev = LinkAt(a);
        prev->UnadjustedAzimuth = prev->ControlAzimuth;
        prev->AdjustedAzimuth = prev->ControlAzimuth;
        double observed = 0, adjusted = 0;
        for (int i = a + 1; i <= b; ++i) {
            if (auto *st = StationAt(i)) {
                observed = st->HorizontalAngle;
                adjusted = st->AdjustedAngle;
            } else if (auto *leg = LinkAt(i)) {
                leg->UnadjustedAzimuth = NextAzimuth(observed, prev->UnadjustedAzimuth);
                leg->AdjustedAzimuth = NextAzimuth(adjusted, prev->AdjustedAzimuth);
                prev = leg;
            }
        }
    }
    // After the last control azimuth (the only one, when there is one) the azimuths are
    // carried forward with the observed angles, as in an open traverse.
    if (!ControlAzimuthLinks.empty()) {
        const int b = ControlAzimuthLinks.back();
        TCalcLink *prev = LinkAt(b);
        if (ControlAzimuthLinks.size() == 1) {
            prev->UnadjustedAzimuth = prev->ControlAzimuth;
            prev->AdjustedAzimuth = prev->ControlAzimuth;
        }
        double observed = 0;
        for (int i = b + 1; i < list.Count(); ++i) {
            if (auto *st = StationAt(i)) {
                observed = st->HorizontalAngle;
            } else if (auto *leg = LinkAt(i)) {
                leg->UnadjustedAzimuth = NextAzimuth(observed, prev->UnadjustedAzimuth);
                leg->AdjustedAzimuth = NextAzimuth(observed, prev->AdjustedAzimuth);
                prev = leg;
            }
        }
    }
    Log("  Success...");
}

void TComputation::ComputeOpenAzimuths()
{
    Log("Computing azimuth for sideshot...");
    TCalcList &list = *CalcList;
    TCalcLink *prev = LinkAt(1);
    prev->AdjustedAzimuth = prev->ControlAzimuth;
    double angle = 0;
    for (int i = 2; i < list.Count(); ++i) {
        if (auto *st = StationAt(i)) {
            st->AdjustedAngle = st->HorizontalAngle;
            angle = st->AdjustedAngle;
        } else if (auto *leg = LinkAt(i)) {
            leg->AdjustedAzimuth = NextAzimuth(angle, prev->AdjustedAzimuth);
            prev = leg;
        }
        prev->ShowLatDep = prev->DistanceMeasured;
    }
    Log("  Success...");
}
