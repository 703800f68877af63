// Reduction of distances to the UTM grid, alone and inside a whole computation.
#include "engine/computation.h"
#include "engine/surveyutils.h"
#include "traverse_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

TDatumInfo Wgs84()
{
    TDatumInfo d = MakeDatumInfo();
    d.DatumIndex = d.EllipsoidIndex = 1;
    d.SemiMajorAxis = 6378137.0;
    d.InvFlattening = 298.257223563;
    return d;
}

std::vector<std::string> Fields(const std::string &line)
{
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == '\t')
            out.emplace_back();
        else
            out.back() += c;
    }
    out.pop_back();
    return out;
}

// Stations A, B, P1, C and D on a line due east, with legs of 100 m observed; B and C are the
// control stations, C given at the easting cEasting and D 100 m beyond it.
TraverseBuilder EastwardTraverse(double cEasting)
{
    TraverseBuilder b;
    b.Station("A", {}, Coords{0, -100})
        .Leg(100, false, 90)
        .Station("B", 180, Coords{0, 0}, true)
        .Leg(100)
        .Station("P1", 180)
        .Leg(100)
        .Station("C", 180, Coords{0, cEasting}, true)
        .Leg(100, false, 90)
        .Station("D", {}, Coords{0, cEasting + 100});
    return b;
}

} // namespace

TEST(GridDistance, EllipsoidConstantsOfWgs84)
{
    TComputation c;
    TEllipsoidConstants e;
    c.InitEllipsoid(Wgs84(), e);
    // Published WGS 84 values: e^2 = 0.00669437999014, b = 6356752.3142 m; n = f / (2 - f).
    EXPECT_EQ(e.K0, 0.9996);
    EXPECT_NEAR(e.E2, 0.00669437999014, 1e-14);
    EXPECT_NEAR(e.SemiMinorAxis, 6356752.3142, 1e-4);
    EXPECT_NEAR(e.ThirdFlattening, 0.0016792204, 1e-10);
    EXPECT_NEAR(e.Flattening, 1 / 298.257223563, 1e-18);
}

TEST(GridDistance, WorkedExampleAndIndependentCheck)
{
    TComputation c;
    c.InitEllipsoid(Wgs84(), c.Ellipsoid);
    double phi1 = 0;
    const double g = c.ComputeGridDistance(1500000, 600000, 1000, 45, 100, phi1);
    // The reduction's own worked example: footpoint latitude 0.23681415 rad
    // (13.568451 deg), grid distance 999.70875 m.
    EXPECT_NEAR(phi1, 0.23681415, 5e-9);
    EXPECT_NEAR(RadToDeg(phi1), 13.568451, 5e-7);
    EXPECT_NEAR(g, 999.70875, 5e-6);
    // Independent check with PROJ 9.1.1 (proj-bin), +proj=utm +zone=47 +ellps=WGS84: invproj
    // gives the geographic positions of the leg's start, middle and end on the grid, and
    // `proj -V` their point scale factors 0.99972370, 0.99972457 and 0.99972545; Simpson's
    // rule gives the mean 0.9997245717. With the radius sqrt(rho nu) = 6359095.89 m at the
    // middle and the elevation factor R / (R + 100): 1000 x 0.9997245717 x 0.9999842745 =
    // 999.70885 m. The reduction's series leaves out the 1/k0^2 in x^2 / (2 k0^2 R^2) and
    // so gives 0.1 mm less per kilometre at 100 km from the central meridian.
    EXPECT_NEAR(g, 999.70885, 2e-4);
}

TEST(GridDistance, CentralMeridianAndElevationFactor)
{
    TComputation c;
    c.InitEllipsoid(Wgs84(), c.Ellipsoid);
    double phi1 = 0;
    // On the central meridian, due north, at elevation 0: exactly k0 x d.
    EXPECT_DOUBLE_EQ(c.ComputeGridDistance(1500000, 500000, 1000, 0, 0, phi1), 0.9996 * 1000);
    // A positive elevation shortens by the factor 1 - H / R, R the geometric mean radius
    // at the footpoint latitude (6359095.39 m here).
    const double low = c.ComputeGridDistance(1500000, 600000, 1000, 0, 0, phi1);
    const double high = c.ComputeGridDistance(1500000, 600000, 1000, 0, 100, phi1);
    EXPECT_LT(high, low);
    EXPECT_NEAR(high / low, 1 - 100 / 6359095.39, 1e-12);
}

// A link traverse on the grid starting at B (1500000, 600000): its first measured leg is
// the worked example (azimuth 45, 1000 m, mean elevation 100 m).
TEST(GridDistance, TraverseOnTheGridWithMeanElevation)
{
    TraverseBuilder b;
    b.Station("A", {}, Coords{1500000, 599000})
        .Leg(1000, false, 90)
        .Station("B", 135, Coords{1500000, 600000}, true)
        .Leg(1000)
        .Station("P1", 270)
        .Leg(1000)
        .Station("C", 135, Coords{1500000, 601413.8}, true)
        .Leg(1000, false, 90)
        .Station("D", {}, Coords{1500000, 602413.8});
    CompRun r;
    r.OnGridMeanElevation(100).Compute(b.List, TResultLayout::Full);
    TComputation &c = *r.Comp;
    ASSERT_TRUE(c.PrepareOK);
    EXPECT_NEAR(r.Lg(3).AdjustedAzimuth, 45, 1e-9);
    EXPECT_NEAR(r.Lg(3).GridDistance, 999.70875, 5e-6);
    EXPECT_EQ(r.Lg(3).UsedDistance, r.Lg(3).GridDistance);
    EXPECT_TRUE(r.Lg(3).GridDistanceComputed);
    // The second leg starts 707 m further east and north: a slightly larger scale factor.
    EXPECT_GT(r.Lg(5).GridDistance, r.Lg(3).GridDistance);
    EXPECT_NEAR(r.Lg(5).GridDistance, 999.70875, 5e-3);
    EXPECT_DOUBLE_EQ(c.SumGridDistance, r.Lg(3).GridDistance + r.Lg(5).GridDistance);
    EXPECT_DOUBLE_EQ(c.SumObservedDistance, 2000);
    // Mean of the footpoint latitudes of 1500000 (13.568451 deg) and about 1500707 (6.4e-3
    // deg further north, at 110.6 km per degree): about 13.5716 deg (by hand).
    EXPECT_NEAR(c.MeanLatitude, 13.5716, 2e-4);
    // The closure is against the grid sum.
    EXPECT_NEAR(c.ClosingRatio, c.SumGridDistance / c.LinearClosure, 1e-6);
    EXPECT_NEAR(r.St(6).AdjustedEasting, 601413.8, 1e-6);

    EXPECT_NE(std::find(r.Log.begin(), r.Log.end(), "Traverse is computed on UTM..."), r.Log.end());
    EXPECT_NE(std::find(r.Log.begin(), r.Log.end(),
                        "    Sum of grid distance = " + FormatFixed(c.SumGridDistance, 3) + " m."),
              r.Log.end());

    // Result lines: the measured leg shows its grid distance with 8 decimals; the control
    // legs had their coordinate distances moved into the grid field, which shows only for a
    // measured distance, so both their distance fields are empty.
    EXPECT_EQ(Fields(c.OutputLines[3]).at(7), FormatFixed(r.Lg(3).GridDistance, 8));
    EXPECT_EQ(r.Lg(1).HorizontalDistance, 0);
    EXPECT_EQ(r.Lg(1).GridDistance, 1000);
    EXPECT_TRUE(r.Lg(1).GridDistanceComputed);
    EXPECT_EQ(Fields(c.OutputLines[1]).at(6), "");
    EXPECT_EQ(Fields(c.OutputLines[1]).at(7), "");
    EXPECT_EQ(r.Lg(7).GridDistance, 1000);

    EXPECT_TRUE(c.Summary.OnUTM);
    EXPECT_TRUE(c.Summary.UseMeanElevation);
    EXPECT_EQ(c.Summary.MeanElevation, 100);
    EXPECT_EQ(c.Summary.MeanLatitude, c.MeanLatitude);
    EXPECT_EQ(c.Summary.SumGridDistance, c.SumGridDistance);
}

TEST(GridDistance, TraverseOnTheGridWithConstantFactor)
{
    TraverseBuilder b = EastwardTraverse(199.92);
    CompRun r;
    r.OnGridFactor(0.9996).Compute(b.List);
    TComputation &c = *r.Comp;
    ASSERT_TRUE(c.PrepareOK);
    // By hand: 100 m x 0.9996 = 99.96 m on each leg; C is exactly 2 x 99.96 east of B.
    EXPECT_NEAR(r.Lg(3).GridDistance, 99.96, 1e-12);
    EXPECT_EQ(r.Lg(3).UsedDistance, r.Lg(3).GridDistance);
    EXPECT_NEAR(c.SumGridDistance, 199.92, 1e-12);
    EXPECT_EQ(c.MeanLatitude, 0);
    EXPECT_NEAR(c.ErrorEasting, 0, 1e-9);
    EXPECT_NE(std::find(r.Log.begin(), r.Log.end(), "    Sum of grid distance = 199.920 m."), r.Log.end());
    EXPECT_NE(std::find(r.Log.begin(), r.Log.end(), "    Sum of observed horizontal distance = 200.000 m."),
              r.Log.end());
    EXPECT_EQ(Fields(c.OutputLines[3]).at(6), "99.96000000"); // simple layout: grid distance is field 7
}

TEST(GridDistance, ConstantFactorIgnoresAnUnusedDatum)
{
    // With a constant factor the datum plays no part, so a blank one is no reason to refuse.
    TraverseBuilder b;
    b.Station("A", {}, Coords{0, 0}, true)
        .Leg(10, true, 0)
        .Station("B", 180)
        .Leg(10)
        .Station("C", 180)
        .Leg(10)
        .Station("D", {}, Coords{30, 0}, true);
    CompRun r;
    r.OnGridFactor(1.0).Compute(b.List);
    EXPECT_TRUE(r.Comp->PrepareOK);
    EXPECT_NEAR(r.St(6).AdjustedNorthing, 30, 1e-9);
}

// Four stations, all with coordinates: B and C are the control stations, 200 m apart due
// east; the legs A-B and C-D carry control azimuths (0). With a mean elevation at or above the
// ellipsoid's smallest radius of curvature (the semi-minor axis, 6356752.314 m for WGS 84)
// the elevation factor 1 - H / R could reach 0 or below and the grid distance with it, so
// the input check refuses it; below that, however close, every leg is reduced to a positive
// length and the compass rule brings C onto its control.
TEST(GridDistance, MeanElevationThatMakesTheElevationFactorNotPositiveIsRefused)
{
    struct Case {
        double elevation;
        const char *refusal; // empty: computed
    };
    const Case cases[] = {
        {7000000, "  Cannot compute on UTM: the mean elevation of 7000000.000 m is not below the ellipsoid's smallest "
                  "radius of curvature, 6356752.314 m, so the elevation factor 1 - H / R would be zero or negative."},
        {6399593.626, "  Cannot compute on UTM: the mean elevation of 6399593.626 m is not below"}, // R at the pole
        {6356752.3142451793, "  Cannot compute on UTM: the mean elevation of 6356752.314 m is not below"},
        {6356752.31, ""},
        {100, ""},
        {-7000000, ""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.elevation);
        TraverseBuilder b;
        b.Station("A", {}, Coords{1499900, 600000})
            .Leg(100, false, 0)
            .Station("B", 270, Coords{1500000, 600000}, true)
            .Leg(200)
            .Station("C", 90, Coords{1500000, 600200}, true)
            .Leg(100, false, 0)
            .Station("D", {}, Coords{1500100, 600200});
        CompRun r;
        r.OnGridMeanElevation(k.elevation).Compute(b.List);
        const std::string refusal = k.refusal;
        if (!refusal.empty()) {
            EXPECT_FALSE(r.Comp->PrepareOK);
            EXPECT_FALSE(r.Comp->CalcList);
            ASSERT_FALSE(r.Log.empty());
            EXPECT_EQ(r.Log.back().rfind(refusal, 0), 0u) << r.Log.back();
            continue;
        }
        ASSERT_TRUE(r.Comp->PrepareOK);
        EXPECT_GT(r.Lg(3).UsedDistance, 0);
        EXPECT_GT(r.Comp->SumGridDistance, 0);
        EXPECT_NE(r.Lg(3).DepartureCorrection, 0);
        EXPECT_NEAR(r.St(4).AdjustedEasting, 600200, 1e-6);
        EXPECT_NEAR(r.St(4).AdjustedNorthing, 1500000, 1e-6);
    }
}

// No input reaches the compass rule with a negative distance any more; should one ever do,
// the rule is not applied and the log says why.
TEST(GridDistance, NegativeUsedDistanceIsNamedInTheLog)
{
    TraverseBuilder b = EastwardTraverse(200.5);
    CompRun r;
    TComputation &c = *r.Comp;
    c.InputList = &b.List;
    ASSERT_TRUE(c.PrepareData());
    c.AssignHorizontalControl();
    c.ComputeErrorAngle();
    c.CorrectHorizontalAngles();
    c.AdjustAzimuths();
    c.ComputeLatDep();
    r.Lg(5).UsedDistance = -20.151;
    c.SumLatDep();
    c.ComputeClosure();
    ASSERT_NE(c.ErrorEasting, 0);
    const std::size_t before = r.Log.size();
    c.CorrectLatDep();
    const std::vector<std::string> expected = {
        "Correcting latitude,departure...",
        "    Leg P1 - C has a negative distance of -20.151 m: the misclosure is not distributed.", "  Success..."};
    EXPECT_EQ(std::vector<std::string>(r.Log.begin() + static_cast<long>(before), r.Log.end()), expected);
    EXPECT_EQ(r.Lg(3).DepartureCorrection, 0);
    EXPECT_EQ(r.Lg(5).DepartureCorrection, 0);
}
