// Latitudes and departures, linear misclosure, compass-rule adjustment and coordinates.
#include "engine/computation.h"

#include "engine/surveyutils.h"

#include <cmath>

namespace {

// Carried coordinates and distances beyond this size mean the input cannot describe a
// survey (for instance a leg reduced with an absurd scale); far below the largest double,
// so that no later sum or square can overflow.
constexpr double MaxComputedMagnitude = 1e100;

// Accepts only finite values no larger than 1e100 in magnitude, so NaN, infinities and huge
// carried values are all refused.
bool Representable(double v) { return std::isfinite(v) && std::fabs(v) <= MaxComputedMagnitude; }

} // namespace

// Reads each leg's AdjustedAzimuth, so the azimuth steps must have run first. It walks the legs
// between FirstStationIndex and ClosedStationIndex, turns each leg's distance into UsedDistance,
// derives latitude and departure from it, and carries coordinates from station to station. On a
// value out of range it sets FOutOfRange and returns early, and Compute then stops.
void TComputation::ComputeLatDep()
{
    Log("Computing latitude and departure...");
    // Cleared on every call so a flag left by an earlier run cannot stop this one.
    FOutOfRange = false;
    TCalcList &list = *CalcList;
    // Stations sit at even indices. Known coordinates are copied into the adjusted fields so that
    // stations outside the traversed range keep them.
    for (int i = 0; i < list.Count(); i += 2) {
        if (TCalcStation *st = StationAt(i); st != nullptr && st->HasCoordinates) {
            st->AdjustedNorthing = st->Northing;
            st->AdjustedEasting = st->Easting;
            st->AdjustedElevation = st->Elevation;
        }
    }
    double northing = 0, easting = 0;
    // Without a starting station the carry begins at (0, 0).
    if (const TCalcStation *first = StationAt(FirstStationIndex)) {
        northing = first->AdjustedNorthing;
        easting = first->AdjustedEasting;
    }
    SumObservedDistance = 0;
    SumGridDistance = 0;
    double sumFootpoint = 0;
    int footpoints = 0;
    // Holds the point reached after the latest leg until the next station takes it over.
    double nextNorthing = northing, nextEasting = easting;
    const bool onGrid = UTMSettings.OnUTM;
    const bool meanElevation = onGrid && UTMSettings.UseMeanElevation;
    for (int i = FirstStationIndex + 1; i <= ClosedStationIndex; ++i) {
        if (auto *leg = LinkAt(i)) {
            const double d = leg->HorizontalDistance;
            const double az = leg->AdjustedAzimuth;
            SumObservedDistance += d;
            leg->GridDistanceComputed = false;
            // With the grid off, the horizontal distance is used as it stands. With a fixed scale
            // factor, 100 m × 0.9996 gives 99.96 m. Otherwise the full reduction is used.
            if (!onGrid) {
                leg->UsedDistance = d;
            } else if (!meanElevation) {
                leg->GridDistance = d * UTMSettings.ScaleFactor;
                leg->UsedDistance = leg->GridDistance;
                leg->GridDistanceComputed = true;
            } else {
                double footpoint = 0;
                // Northing and easting change only when a station is passed, so here they are the
                // leg's start point.
                leg->GridDistance = ComputeGridDistance(northing, easting, d, az, UTMSettings.MeanElevation, footpoint);
                leg->UsedDistance = leg->GridDistance;
                leg->GridDistanceComputed = true;
                sumFootpoint += footpoint;
                ++footpoints;
            }
            SumGridDistance += leg->GridDistance;
            leg->Latitude = LatitudeOf(az, leg->UsedDistance);
            leg->Departure = DepartureOf(az, leg->UsedDistance);
            nextNorthing = northing + leg->Latitude;
            nextEasting = easting + leg->Departure;
            // Each carried value and both sums are checked before going on. An early return leaves
            // later stations with whatever they held before.
            if (!Representable(leg->UsedDistance) || !Representable(nextNorthing) || !Representable(nextEasting) ||
                !Representable(SumObservedDistance) || !Representable(SumGridDistance)) {
                FOutOfRange = true;
                Log("  Cannot compute: the coordinates run out of range at leg " + leg->FromName + " - " + leg->ToName +
                    "; check the distances, the coordinates and the UTM settings.");
                return;
            }
        } else if (auto *st = StationAt(i)) {
            st->AdjustedNorthing = nextNorthing;
            st->AdjustedEasting = nextEasting;
            st->AdjustedElevation = 0;
            northing = nextNorthing;
            easting = nextEasting;
        }
    }
    // Averages the footpoint latitudes in radians and converts the result. When no leg was reduced
    // this way, MeanLatitude keeps its earlier value.
    if (meanElevation && footpoints > 0)
        MeanLatitude = RadToDeg(sumFootpoint / footpoints);
    Log("    Sum of observed horizontal distance = " + FormatFixed(SumObservedDistance, 3) + " m.");
    if (onGrid)
        Log("    Sum of grid distance = " + FormatFixed(SumGridDistance, 3) + " m.");
    Log("  Success...");
}

// Totals cover the same range as ComputeLatDep, so ComputeClosure compares like with like.
void TComputation::SumLatDep()
{
    SumLatitude = 0;
    SumDeparture = 0;
    for (int i = FirstStationIndex + 1; i <= ClosedStationIndex; ++i) {
        if (const auto *leg = LinkAt(i)) {
            SumLatitude += leg->Latitude;
            SumDeparture += leg->Departure;
        }
    }
}

// Grid distances are summed only when on the grid, so the misclosure is shared by the distances
// actually used.
double TComputation::ClosureDistance() const { return UTMSettings.OnUTM ? SumGridDistance : SumObservedDistance; }

void TComputation::ComputeClosure()
{
    Log("Computing error Northing,error Easting, missclosure, closing ratio...");
    const TCalcStation *first = StationAt(FirstStationIndex);
    const TCalcStation *closed = StationAt(ClosedStationIndex);
    // A misclosure in position exists only between two stations of known coordinates; a
    // traverse that closes on an azimuth alone is carried through without a linear adjustment
    // instead of being pulled towards (0, 0).
    const bool bothKnown = first && closed && first->HasCoordinates && closed->HasCoordinates;
    if (bothKnown) {
        // Known difference minus computed sum. For example, a station at N 1000 closing at N 1500
        // with latitudes summing to 499.9 gives +0.1, a shortfall that the corrections add back.
        ErrorNorthing = (closed->Northing - first->Northing) - SumLatitude;
        ErrorEasting = (closed->Easting - first->Easting) - SumDeparture;
    } else {
        ErrorNorthing = 0;
        ErrorEasting = 0;
        Log("    No coordinates at the starting or closing station: the linear misclosure is not adjusted.");
    }
    // For errors of 0.03 and 0.04 the closure is 0.05. Over 1000 m that gives a ratio of 20000,
    // logged as 1 : 20000. A zero closure leaves the ratio 0.
    LinearClosure = std::sqrt(ErrorEasting * ErrorEasting + ErrorNorthing * ErrorNorthing);
    ClosingRatio = 0;
    if (LinearClosure > 0) {
        ClosingRatio = ClosureDistance() / LinearClosure;
        // A closure too small for the ratio to be represented counts as a perfect one.
        if (!std::isfinite(ClosingRatio))
            ClosingRatio = 0;
    }
    Log("    Error in Northing = " + FormatFixed(ErrorNorthing, 3) + " m.");
    Log("    Error in Easting = " + FormatFixed(ErrorEasting, 3) + " m.");
    Log("    Miss closure = " + FormatFixed(LinearClosure, 3) + " m.");
    Log("    Closing ratio 1 : " + FormatFixed(ClosingRatio, 0) + " m.");
    Log("  Success...");
}

// Each leg's share is its UsedDistance over ClosureDistance. For example, a 250 m leg in 1000 m
// with a northing error of 0.1 takes 0.025. When nothing is distributed, the legs keep the
// corrections they already held.
void TComputation::CorrectLatDep()
{
    Log("Correcting latitude,departure...");
    // Every leg between the two control stations takes its share of the misclosure in
    // proportion to its length; without a length to share by, nothing is corrected. A
    // negative length cannot be shared by: the log says so and nothing is corrected.
    const double d = ClosureDistance();
    const TCalcLink *negative = nullptr;
    // Stepping by two from FirstStationIndex + 1 lands on legs. The scan ends at the first
    // negative leg found.
    for (int i = FirstStationIndex + 1; negative == nullptr && i < ClosedStationIndex; i += 2)
        if (const auto *leg = LinkAt(i); leg != nullptr && leg->UsedDistance < 0)
            negative = leg;
    if (negative != nullptr)
        Log("    Leg " + negative->FromName + " - " + negative->ToName + " has a negative distance of " +
            FormatFixed(negative->UsedDistance, 3) + " m: the misclosure is not distributed.");
    if (negative == nullptr && d > 0) {
        for (int i = FirstStationIndex + 1; i < ClosedStationIndex; i += 2) {
            if (TCalcLink *leg = LinkAt(i)) {
                leg->LatitudeCorrection = (leg->UsedDistance / d) * ErrorNorthing;
                leg->DepartureCorrection = (leg->UsedDistance / d) * ErrorEasting;
            }
        }
    }
    Log("  Success...");
}

// Unadjusted coordinates are running sums of the raw latitudes and departures. Adjusted ones add
// each leg's correction on top of the previous station's adjusted position. Every station reached
// is marked CoordinatesValid, which the result lines require before showing coordinates.
void TComputation::AdjustCoordinates()
{
    Log("Adjusting coordinates...");
    TCalcStation *first = StationAt(FirstStationIndex);
    double unN = 0, unE = 0, adN = 0, adE = 0;
    if (first != nullptr) {
        first->UnadjustedNorthing = first->AdjustedNorthing;
        first->UnadjustedEasting = first->AdjustedEasting;
        first->UnadjustedElevation = 0;
        unN = adN = first->AdjustedNorthing;
        unE = adE = first->AdjustedEasting;
    }
    const TCalcLink *current = nullptr;
    for (int i = FirstStationIndex + 1; i <= ClosedStationIndex; ++i) {
        if (auto *leg = LinkAt(i)) {
            current = leg;
            unN += leg->Latitude;
            unE += leg->Departure;
        } else if (auto *st = StationAt(i)) {
            if (current != nullptr) {
                // For example, 1000 + 249.975 + 0.025 gives 1250, taken from the leg just passed.
                st->AdjustedNorthing = (adN + current->Latitude) + current->LatitudeCorrection;
                st->AdjustedEasting = (adE + current->Departure) + current->DepartureCorrection;
            } else {
                st->AdjustedNorthing = adN;
                st->AdjustedEasting = adE;
            }
            st->AdjustedElevation = 0;
            st->UnadjustedNorthing = unN;
            st->UnadjustedEasting = unE;
            st->UnadjustedElevation = 0;
            st->CoordinatesValid = true;
            adN = st->AdjustedNorthing;
            adE = st->AdjustedEasting;
        }
    }
    Log("  Success...");
}

// Needs at least six items, that is, three stations. Station 2 is marked valid even when it lies
// outside the adjusted range.
void TComputation::CheckLoopTraverse()
{
    TCalcList &list = *CalcList;
    const int last = list.Count() - 1;
    if (list.Count() < 6)
        return;
    TCalcStation *second = StationAt(2);
    if (second == nullptr || StationAt(last) == nullptr)
        return;
    second->CoordinatesValid = true;
    // The last leg takes over the first leg's values only when it lies beyond the closing
    // control station; a last leg inside the traverse keeps its own computed values.
    if (ClosedStationIndex >= last)
        return;
    // The first leg's display flags, latitude, departure and corrections are copied onto the last
    // leg.
    TCalcLink *lastLeg = LinkAt(last - 1);
    const TCalcLink *firstLeg = LinkAt(1);
    if (lastLeg == nullptr || firstLeg == nullptr)
        return;
    lastLeg->ShowLatDep = firstLeg->ShowLatDep;
    lastLeg->ShowDistance = firstLeg->ShowDistance;
    lastLeg->GridDistanceComputed = firstLeg->GridDistanceComputed;
    lastLeg->Latitude = firstLeg->Latitude;
    lastLeg->Departure = firstLeg->Departure;
    lastLeg->LatitudeCorrection = firstLeg->LatitudeCorrection;
    lastLeg->DepartureCorrection = firstLeg->DepartureCorrection;
}

// On the grid, each end leg whose stations are valid gets its horizontal distance moved into
// GridDistance, and the horizontal value is zeroed. The result lines then show the grid value and
// hide the horizontal one, which is shown only when non-zero. ComputeLatDep reads
// HorizontalDistance, so running this first would reduce these legs as zero length.
void TComputation::SetControlLegGridDistances()
{
    TCalcList &list = *CalcList;
    if (!UTMSettings.OnUTM || list.Count() < 6)
        return;
    const int last = list.Count() - 1;
    auto moveDistance = [](TCalcLink *leg) {
        if (leg == nullptr)
            return;
        leg->ShowDistance = true;
        leg->GridDistance = leg->HorizontalDistance;
        leg->HorizontalDistance = 0;
        leg->GridDistanceComputed = true;
    };
    const TCalcStation *s0 = StationAt(0);
    const TCalcStation *s2 = StationAt(2);
    if (s0 != nullptr && s2 != nullptr && s2->CoordinatesValid)
        moveDistance(LinkAt(1));
    const TCalcStation *sc = StationAt(last - 2);
    const TCalcStation *sd = StationAt(last);
    if (sc != nullptr && sd != nullptr && sc->CoordinatesValid && sd->CoordinatesValid)
        moveDistance(LinkAt(last - 1));
}
