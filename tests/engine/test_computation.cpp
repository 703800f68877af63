// Traverse computation: link and loop traverses, open traverses, the log, the result
// lines and the summary.
//
// Where an expected value comes from is said beside it: "by hand" means worked out on paper
// from the traverse's geometry and the adjustment rules (angular misclosure spread equally,
// compass rule in proportion to the leg lengths).
#include "engine/computation.h"
#include "engine/surveyutils.h"
#include "traverse_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

constexpr double Sec = 1.0 / 3600.0;

std::vector<std::string> ReadLines(const std::string &name)
{
    std::ifstream in(std::string(QUANDRELITE_TEST_DATA_DIR) + "/" + name);
    EXPECT_TRUE(in.good()) << "missing test data " << name;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

int Tabs(const std::string &s) { return static_cast<int>(std::count(s.begin(), s.end(), '\t')); }

std::vector<std::string> Fields(const std::string &line)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : line) {
        if (c == '\t') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    return out;
}

// Link traverse between the control pairs A-B and C-D (by hand):
//   A (1000, 800) --az 90, 200 m--> B (1000, 1000), the starting control
//   B --100.02 m--> P1 --99.97 m--> C (900, 1100), the closing control
//   C --az 270, 200 m--> D (900, 900)
// True azimuths B-P1 90, P1-C 180, C-D 270, so the true angles are B 180, P1 270, C 270;
// each is observed 2" too large. The carried azimuth of C-D is 270 deg 00' 06": misclosure
// -6", correction -2" per angle. Latitudes and departures: B-P1 (0, 100.02), P1-C (-99.97, 0);
// errors N = -100 - (-99.97) = -0.03, E = 100 - 100.02 = -0.02; closure sqrt(0.0013) =
// 0.0360555; ratio 199.99 / 0.0360555 = 5546.7.
TraverseBuilder LinkTraverse()
{
    TraverseBuilder b;
    b.Station("A", {}, Coords{1000, 800})
        .Leg(200, false, 90)
        .Station("B", 180 + 2 * Sec, Coords{1000, 1000}, true)
        .Leg(100.02)
        .Station("P1", 270 + 2 * Sec)
        .Leg(99.97)
        .Station("C", 270 + 2 * Sec, Coords{900, 1100}, true)
        .Leg(200, false, 270)
        .Station("D", {}, Coords{900, 900});
    return b;
}

} // namespace

TEST(Computation, LinkTraverseBetweenTwoControlPairs)
{
    TraverseBuilder b = LinkTraverse();
    CompRun r;
    r.Compute(b.List);
    TComputation &c = *r.Comp;
    ASSERT_TRUE(c.PrepareOK);
    EXPECT_EQ(c.FirstStationIndex, 2);
    EXPECT_EQ(c.ClosedStationIndex, 6);
    EXPECT_EQ(c.ControlAzimuthLinks, (TLongintArray{1, 7}));
    ASSERT_EQ(c.ErrorAngles.size(), 1u);
    EXPECT_NEAR(c.ErrorAngles[0], -6 * Sec, 1e-12);
    EXPECT_NEAR(c.CorrectionAngles[0], -2 * Sec, 1e-12);
    for (int s : {2, 4, 6}) {
        EXPECT_NEAR(r.St(s).AngleCorrection, -2 * Sec, 1e-12);
        EXPECT_NEAR(r.St(s).AdjustedAngle, s == 2 ? 180 : 270, 1e-9);
    }
    // Azimuths (by hand): carried with the observed angles they gain 2" per station.
    const double unadjusted[] = {90, 90 + 2 * Sec, 180 + 4 * Sec, 270 + 6 * Sec};
    const double adjusted[] = {90, 90, 180, 270};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(r.Lg(2 * k + 1).UnadjustedAzimuth, unadjusted[k], 1e-9) << "leg " << 2 * k + 1;
        EXPECT_NEAR(r.Lg(2 * k + 1).AdjustedAzimuth, adjusted[k], 1e-9) << "leg " << 2 * k + 1;
    }
    EXPECT_NEAR(c.SumObservedDistance, 199.99, 1e-9);
    EXPECT_EQ(c.SumGridDistance, 0);
    EXPECT_NEAR(c.ErrorNorthing, -0.03, 1e-9);
    EXPECT_NEAR(c.ErrorEasting, -0.02, 1e-9);
    EXPECT_NEAR(c.LinearClosure, std::sqrt(0.0013), 1e-9);
    EXPECT_NEAR(c.ClosingRatio, 199.99 / std::sqrt(0.0013), 1e-3);
    // Compass rule (by hand): share of each leg = its length / 199.99.
    EXPECT_NEAR(r.Lg(3).LatitudeCorrection, -0.03 * 100.02 / 199.99, 1e-12);
    EXPECT_NEAR(r.Lg(3).DepartureCorrection, -0.02 * 100.02 / 199.99, 1e-12);
    EXPECT_NEAR(r.Lg(5).LatitudeCorrection, -0.03 * 99.97 / 199.99, 1e-12);
    EXPECT_NEAR(r.Lg(5).DepartureCorrection, -0.02 * 99.97 / 199.99, 1e-12);
    EXPECT_EQ(r.Lg(1).LatitudeCorrection, 0);
    // The adjusted traverse closes on C exactly; P1 takes its share.
    EXPECT_NEAR(r.St(4).AdjustedNorthing, 1000 - 0.03 * 100.02 / 199.99, 1e-9);
    EXPECT_NEAR(r.St(4).AdjustedEasting, 1100.02 - 0.02 * 100.02 / 199.99, 1e-9);
    EXPECT_NEAR(r.St(6).AdjustedNorthing, 900, 1e-9);
    EXPECT_NEAR(r.St(6).AdjustedEasting, 1100, 1e-9);
    EXPECT_NEAR(r.St(6).UnadjustedNorthing, 900.03, 1e-9);
    EXPECT_NEAR(r.St(6).UnadjustedEasting, 1100.02, 1e-9);
    EXPECT_TRUE(r.St(4).CoordinatesValid);
    // The given coordinates of the closing station stay as given.
    EXPECT_EQ(r.St(6).Northing, 900);

    // Summary.
    const TSummaryResult &s = c.Summary;
    EXPECT_EQ(s.LineCount, 9);
    EXPECT_EQ(s.ErrorAngles, c.ErrorAngles);
    EXPECT_EQ(s.CorrectionAngles, c.CorrectionAngles);
    EXPECT_EQ(s.ErrorNorthing, c.ErrorNorthing);
    EXPECT_EQ(s.ClosingRatio, c.ClosingRatio);
    EXPECT_EQ(s.SumObservedDistance, c.SumObservedDistance);
    EXPECT_FALSE(s.OnUTM);
    EXPECT_EQ(s.MeanLatitude, 0);
}

TEST(Computation, LogOfAWholeComputationMatchesGoldenText)
{
    TraverseBuilder b = LinkTraverse();
    CompRun r;
    r.Compute(b.List);
    // The expected log is written by hand from the values worked out for LinkTraverse.
    EXPECT_EQ(r.Log, ReadLines("link_traverse_log.txt"));
}

TEST(Computation, ResultLinesOfBothLayoutsMatchGoldenText)
{
    TraverseBuilder b = LinkTraverse();
    CompRun r;
    r.Compute(b.List, TResultLayout::Full);
    // Expected lines written field by field by hand from the values of LinkTraverse.
    EXPECT_EQ(r.Comp->OutputLines, ReadLines("link_traverse_full.txt"));

    std::vector<std::string> simple;
    r.Comp->SetOutputFormat(TResultLayout::Simple);
    r.Comp->BuildOutput(simple, *r.Comp->CalcList);
    EXPECT_EQ(simple, ReadLines("link_traverse_simple.txt"));

    // Rebuilding appends; it does not empty the list first.
    r.Comp->BuildOutput(simple, *r.Comp->CalcList);
    EXPECT_EQ(simple.size(), 18u);
}

// The loop B-P1-P2-B is an equilateral triangle of 100 m sides on the azimuths 60, 180 and
// 300, entered from A and left back to A; the angles (B 150, P1 300, P2 300, B 150) are
// each observed 1" too large and the first side measured 100.01 m, the second 99.99 m.
// By hand: misclosure -4", -1" per angle; latitudes 50.005, -99.99, 50; departures
// 86.61116, 0, -86.60254; errors N = -0.015, E = -0.01 sin 60 = -0.0086603;
// closure = 0.01 sqrt(3) = 0.0173205; ratio 300 / 0.0173205 = 17320.5.
TEST(Computation, ClosedLoopAdjustsBackOntoItsStart)
{
    const double c60 = std::sin(60 * SurveyPi / 180);
    TraverseBuilder b;
    b.Station("A", {}, Coords{1000, 900})
        .Leg(100, false, 90)
        .Station("B", 150 + Sec, Coords{1000, 1000}, true)
        .Leg(100.01)
        .Station("P1", 300 + Sec)
        .Leg(99.99)
        .Station("P2", 300 + Sec)
        .Leg(100)
        .Station("B", 150 + Sec, Coords{1000, 1000}, true)
        .Leg(100, false, 270)
        .Station("A", {}, Coords{1000, 900});
    CompRun r;
    r.Compute(b.List);
    TComputation &c = *r.Comp;
    ASSERT_TRUE(c.PrepareOK);
    EXPECT_EQ(c.FirstStationIndex, 2);
    EXPECT_EQ(c.ClosedStationIndex, 8);
    EXPECT_NEAR(c.ErrorAngles.at(0), -4 * Sec, 1e-12);
    EXPECT_NEAR(c.CorrectionAngles.at(0), -Sec, 1e-12);
    EXPECT_NEAR(r.Lg(3).AdjustedAzimuth, 60, 1e-9);
    EXPECT_NEAR(r.Lg(5).AdjustedAzimuth, 180, 1e-9);
    EXPECT_NEAR(r.Lg(7).AdjustedAzimuth, 300, 1e-9);
    EXPECT_NEAR(c.SumLatitude, 0.015, 1e-9);
    EXPECT_NEAR(c.SumDeparture, 0.01 * c60, 1e-9);
    EXPECT_NEAR(c.ErrorNorthing, -0.015, 1e-9);
    EXPECT_NEAR(c.ErrorEasting, -0.01 * c60, 1e-9);
    EXPECT_NEAR(c.LinearClosure, 0.01 * std::sqrt(3.0), 1e-9);
    EXPECT_NEAR(c.ClosingRatio, 300 / (0.01 * std::sqrt(3.0)), 1e-3);
    EXPECT_NEAR(r.St(8).AdjustedNorthing, 1000, 1e-9);
    EXPECT_NEAR(r.St(8).AdjustedEasting, 1000, 1e-9);
    EXPECT_NEAR(r.St(4).AdjustedNorthing, 1000 + 50.005 - 0.015 * 100.01 / 300, 1e-9);
    EXPECT_NEAR(r.St(4).AdjustedEasting, 1000 + 100.01 * c60 - 0.01 * c60 * 100.01 / 300, 1e-9);
    // The leg back to A takes over the first leg's (empty) latitude and departure.
    EXPECT_FALSE(r.Lg(9).ShowLatDep);
    EXPECT_EQ(r.Lg(9).Latitude, 0);
    EXPECT_NE(std::find(r.Log.begin(), r.Log.end(), "    Closing ratio 1 : 17321 m."), r.Log.end());
}

// Open traverse from the control pair A-B: B (1000, 1000), leg A-B on azimuth 90; P1 and P2
// follow with angles 270 and 90 and legs of 50 m and 30 m. By hand: B-P1 on 90 + 270 - 180
// = 180, P1-P2 on 180 + 90 - 180 = 90, so P1 = (950, 1000), P2 = (950, 1030).
TEST(Computation, OpenTraverseCarriesAzimuthsAndCoordinatesUnadjusted)
{
    TraverseBuilder b;
    b.Station("A", {}, Coords{1000, 900})
        .Leg(100, false, 90)
        .Station("B", 270, Coords{1000, 1000}, true)
        .Leg(50)
        .Station("P1", 90)
        .Leg(30)
        .Station("P2");
    CompRun r;
    r.Closed(false).Compute(b.List, TResultLayout::Full);
    TComputation &c = *r.Comp;
    ASSERT_TRUE(c.PrepareOK);
    EXPECT_EQ(c.FirstStationIndex, 2);
    EXPECT_EQ(c.ClosedStationIndex, 6);
    EXPECT_NEAR(r.Lg(3).AdjustedAzimuth, 180, 1e-9);
    EXPECT_NEAR(r.Lg(5).AdjustedAzimuth, 90, 1e-9);
    EXPECT_EQ(r.Lg(3).UnadjustedAzimuth, 0);
    EXPECT_EQ(r.St(4).AdjustedAngle, 90);
    EXPECT_NEAR(r.St(4).AdjustedNorthing, 950, 1e-9);
    EXPECT_NEAR(r.St(6).AdjustedNorthing, 950, 1e-9);
    EXPECT_NEAR(r.St(6).AdjustedEasting, 1030, 1e-9);
    EXPECT_EQ(r.St(6).UnadjustedEasting, r.St(6).AdjustedEasting);
    EXPECT_TRUE(r.St(6).CoordinatesValid);
    EXPECT_TRUE(r.Lg(1).ShowLatDep == false && r.Lg(3).ShowLatDep && r.Lg(5).ShowLatDep);
    EXPECT_NEAR(c.SumObservedDistance, 80, 1e-12);
    // No closure, no angular adjustment; the summary says so.
    EXPECT_TRUE(c.Summary.ErrorAngles.empty());
    EXPECT_TRUE(c.Summary.CorrectionAngles.empty());
    EXPECT_EQ(c.Summary.LinearClosure, 0);
    EXPECT_EQ(c.Summary.ClosingRatio, 0);
    EXPECT_EQ(c.Summary.LineCount, 7);
    // Correction fields stay empty on every line: angle correction (3), lat/dep corrections (13, 14).
    for (const std::string &line : c.OutputLines) {
        const auto f = Fields(line);
        ASSERT_GE(f.size(), 16u);
        EXPECT_EQ(f[2], "");
        EXPECT_EQ(f[12], "");
        EXPECT_EQ(f[13], "");
    }
    EXPECT_EQ(Fields(c.OutputLines[3])[4], "0.00000") << "the unadjusted azimuth is not carried";
    EXPECT_NE(std::find(r.Log.begin(), r.Log.end(), "Computing azimuth for sideshot..."), r.Log.end());
}

TEST(Computation, OpenTraverseWithoutControlAzimuthStartsFromZero)
{
    TraverseBuilder b;
    b.Station("A", {}, Coords{0, 0}, true).Leg(10).Station("B", 180).Leg(10).Station("C", 180).Leg(10).Station("D");
    CompRun r;
    r.Closed(false).Compute(b.List);
    ASSERT_TRUE(r.Comp->PrepareOK);
    EXPECT_EQ(r.Comp->FirstStationIndex, 0);
    EXPECT_EQ(r.Lg(1).AdjustedAzimuth, 0);
    EXPECT_NEAR(r.St(6).AdjustedNorthing, 30, 1e-9);
    EXPECT_NEAR(r.St(6).AdjustedEasting, 0, 1e-9);
}

TEST(Computation, ResultLinesFollowTheTabRulesOfBothLayouts)
{
    TraverseBuilder b = LinkTraverse();
    for (TResultLayout layout : {TResultLayout::Simple, TResultLayout::Full}) {
        const int format = static_cast<int>(layout);
        CompRun r;
        r.OnGridFactor(0.9996).Compute(b.List, layout);
        const int fieldCount = layout == TResultLayout::Full ? 16 : 13;
        const auto &lines = r.Comp->OutputLines;
        ASSERT_EQ(lines.size(), 9u);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto f = Fields(lines[i]);
            const bool lastEmpty = f.at(static_cast<std::size_t>(fieldCount) - 1).empty();
            EXPECT_EQ(Tabs(lines[i]), fieldCount + (lastEmpty ? 1 : 0)) << "format " << format << " line " << i;
            EXPECT_EQ(lines[i].back(), '\t');
            if (i % 2 == 1) {
                EXPECT_EQ(lines[i].rfind("\t\t\t\t", 0), 0u) << "a leg line begins with four TABs";
                EXPECT_TRUE(lastEmpty);
            }
        }
    }
    // A station without coordinates and a leg that shows nothing: 14 TABs in the simple layout.
    TCalcList list;
    auto st = std::make_unique<TCalcStation>();
    st->Name = "X";
    list.Add(std::move(st));
    list.Add(std::make_unique<TCalcLink>());
    TComputation c;
    std::vector<std::string> lines;
    c.BuildOutput(lines, list);
    EXPECT_EQ(lines[0], "X" + std::string(14, '\t'));
    EXPECT_EQ(lines[1], std::string(14, '\t'));
    c.SetOutputFormat(TResultLayout::Full);
    lines.clear();
    c.BuildOutput(lines, list);
    EXPECT_EQ(lines[1], std::string(17, '\t'));
}

TEST(Computation, ResultLineFieldConditions)
{
    TCalcList list;
    auto ctrl = std::make_unique<TCalcStation>();
    ctrl->Name = "S";
    ctrl->HasAngle = true;
    ctrl->HorizontalAngle = 10;
    ctrl->AngleCorrection = -0.0004; // written as -1.44000 seconds
    ctrl->AdjustedAngle = 9.9996;
    ctrl->HasCoordinates = ctrl->CoordinatesValid = ctrl->IsHorizontalControl = true;
    ctrl->UnadjustedNorthing = 1;
    ctrl->UnadjustedEasting = 2;
    ctrl->AdjustedNorthing = 3;
    ctrl->AdjustedEasting = 4;
    list.Add(std::move(ctrl));
    auto leg = std::make_unique<TCalcLink>();
    leg->ShowDistance = true;
    leg->HorizontalDistance = 0;   // empty distance field
    leg->DistanceMeasured = false; // empty grid field even on the grid
    leg->GridDistance = 5;
    list.Add(std::move(leg));
    auto given = std::make_unique<TCalcStation>(); // given coordinates, not a control station
    given->Name = "G";
    given->HasCoordinates = given->CoordinatesValid = true;
    given->UnadjustedNorthing = 7;
    given->AdjustedNorthing = 8;
    given->AdjustedEasting = 9;
    list.Add(std::move(given));

    TComputation c;
    c.SetOutputFormat(TResultLayout::Full);
    c.UTMSettings.OnUTM = true;
    std::vector<std::string> lines;
    c.BuildOutput(lines, list);
    EXPECT_EQ(lines[0],
              "S\t10.00000\t-1.44000\t9.99960\t\t\t\t\t\t\t1.00000000\t2.00000000\t\t\t3.00000000\t4.00000000\t");
    EXPECT_EQ(lines[1], std::string(17, '\t'));
    EXPECT_EQ(lines[2], "G\t\t\t\t\t\t\t\t\t\t\t\t\t\t8.00000000\t9.00000000\t");
}

// Cases the adjustment rules leave open or would get wrong; each must compute sensibly.
TEST(Computation, MisclosureAcrossNorthIsSpreadAsTheSmallAngle)
{
    // Leg 1 on 359.5; straight on (180) through B, P1, C, so the carried azimuth of the
    // closing leg is 359.5; the closing control azimuth is 0.5: a misclosure of +1 degree,
    // +1/3 per angle, not -359.
    TraverseBuilder b;
    b.Station("A", {}, Coords{0, 0})
        .Leg(10, false, 359.5)
        .Station("B", 180, Coords{10, 0}, true)
        .Leg(10)
        .Station("P1", 180)
        .Leg(10)
        .Station("C", 180, Coords{30, 0}, true)
        .Leg(10, false, 0.5)
        .Station("D", {}, Coords{40, 0});
    CompRun r;
    r.Compute(b.List);
    ASSERT_TRUE(r.Comp->PrepareOK);
    EXPECT_NEAR(r.Comp->ErrorAngles.at(0), 1.0, 1e-9);
    EXPECT_NEAR(r.Comp->CorrectionAngles.at(0), 1.0 / 3, 1e-9);
    EXPECT_NEAR(r.Lg(7).AdjustedAzimuth, 0.5, 1e-9);
    EXPECT_NEAR(r.Lg(3).AdjustedAzimuth, 359.5 + 1.0 / 3, 1e-9);

    // A control azimuth of 0 against a carried 360 is no misclosure at all.
    TraverseBuilder z;
    z.Station("A", {}, Coords{0, 0})
        .Leg(10, false, 0)
        .Station("B", 180, Coords{10, 0}, true)
        .Leg(10)
        .Station("P1", 180)
        .Leg(10)
        .Station("C", 180, Coords{30, 0}, true)
        .Leg(10, false, 0)
        .Station("D", {}, Coords{40, 0});
    CompRun rz;
    rz.Compute(z.List);
    EXPECT_NEAR(rz.Comp->ErrorAngles.at(0), 0, 1e-9);
    EXPECT_NE(std::find(rz.Log.begin(), rz.Log.end(), "    1) = 0.00 sec."), rz.Log.end());
}

TEST(Computation, ClosedTraverseOnCoordinatesOnlyCarriesAzimuthsAndCloses)
{
    // Control azimuth on the first leg only; the traverse closes on the coordinates of C
    // (D has none, so the last leg has no control azimuth). True path (by hand): B (0, 0)
    // north 100 to P1, east 100 to C (100, 100); measured 100.1 and 99.9.
    TraverseBuilder b;
    b.Station("A", {}, Coords{-100, 0})
        .Leg(100, false, 0)
        .Station("B", 180, Coords{0, 0}, true)
        .Leg(100.1)
        .Station("P1", 270)
        .Leg(99.9)
        .Station("C", 270, Coords{100, 100}, true)
        .Leg(50)
        .Station("D");
    CompRun r;
    r.Compute(b.List);
    TComputation &c = *r.Comp;
    ASSERT_TRUE(c.PrepareOK);
    EXPECT_TRUE(c.ErrorAngles.empty());
    EXPECT_NEAR(r.Lg(3).AdjustedAzimuth, 0, 1e-9);
    EXPECT_NEAR(r.Lg(5).AdjustedAzimuth, 90, 1e-9);
    EXPECT_NEAR(r.Lg(7).AdjustedAzimuth, 180, 1e-9);
    EXPECT_NEAR(r.Lg(5).UnadjustedAzimuth, 90, 1e-9);
    EXPECT_EQ(r.St(4).AdjustedAngle, 270);
    EXPECT_EQ(r.St(4).AngleCorrection, 0);
    EXPECT_NEAR(c.ErrorNorthing, -0.1, 1e-9);
    EXPECT_NEAR(c.ErrorEasting, 0.1, 1e-9);
    EXPECT_NEAR(r.St(6).AdjustedNorthing, 100, 1e-9);
    EXPECT_NEAR(r.St(6).AdjustedEasting, 100, 1e-9);
    // The log keeps one azimuth line and no correction line.
    const std::vector<std::string> expected = {
        "Computing error angle...", "    Control azimuth : ",  "    Number of control azimuth : 1",
        "    1) = 0.000000",        "    Correction angle : ", "  Success..."};
    auto at = std::find(r.Log.begin(), r.Log.end(), expected[0]);
    ASSERT_NE(at, r.Log.end());
    EXPECT_EQ(std::vector<std::string>(at, at + 6), expected);
}

TEST(Computation, ClosedOnAnAzimuthAloneIsAdjustedInAngleOnly)
{
    // Closed on a control azimuth typed on the last leg, with no coordinates at the closing
    // end (by hand): B (0, 0) north 100 to P1, east 100 to C; the three angles are each 2" too
    // large, so the carried azimuth C-D is 180 deg 00' 06" against the control 180:
    // correction -2" per angle.
    // Without coordinates at C or D there is no misclosure in position to spread; the
    // corrected azimuths carry C to (100, 100) and nothing is pulled towards (0, 0).
    TraverseBuilder b;
    b.Station("A", {}, Coords{-100, 0})
        .Leg(100, false, 0)
        .Station("B", 180 + 2 * Sec, Coords{0, 0}, true)
        .Leg(100)
        .Station("P1", 270 + 2 * Sec)
        .Leg(100)
        .Station("C", 270 + 2 * Sec)
        .Leg(50, false, 180)
        .Station("D");
    CompRun r;
    r.Compute(b.List);
    TComputation &c = *r.Comp;
    ASSERT_TRUE(c.PrepareOK);
    ASSERT_EQ(c.CorrectionAngles.size(), 1u);
    EXPECT_NEAR(c.CorrectionAngles[0] * 3600, -2, 1e-6);
    EXPECT_EQ(c.ErrorNorthing, 0);
    EXPECT_EQ(c.ErrorEasting, 0);
    EXPECT_EQ(c.LinearClosure, 0);
    EXPECT_EQ(c.ClosingRatio, 0);
    EXPECT_NEAR(r.St(6).AdjustedNorthing, 100, 1e-6);
    EXPECT_NEAR(r.St(6).AdjustedEasting, 100, 1e-6);
    EXPECT_NE(
        std::find(r.Log.begin(), r.Log.end(),
                  "    No coordinates at the starting or closing station: the linear misclosure is not adjusted."),
        r.Log.end());
}

TEST(Computation, CompassRuleCorrectsEveryLegBetweenTheControlStations)
{
    // The only control azimuths stand on legs 1 and 3 (typed), none on the last leg; the
    // traverse runs from A (0, 0) to D (30, 0) due north over three legs, the last one 0.03 m
    // too long. All three legs take a share in proportion to their length (by hand), so D
    // is reached exactly.
    TraverseBuilder b;
    b.Station("A", {}, Coords{0, 0}, true)
        .Leg(10, true, 0)
        .Station("B", 180)
        .Leg(10, true, 0)
        .Station("C", 180)
        .Leg(10.03, true, 0)
        .Station("D", {}, Coords{30, 0}, true);
    CompRun r;
    r.Compute(b.List);
    ASSERT_TRUE(r.Comp->PrepareOK);
    EXPECT_EQ(r.Comp->FirstStationIndex, 0);
    EXPECT_EQ(r.Comp->ClosedStationIndex, 6);
    for (int leg : {1, 3, 5}) {
        EXPECT_NEAR(r.Lg(leg).LatitudeCorrection, -0.03 * r.Lg(leg).UsedDistance / 30.03, 1e-12) << leg;
    }
    EXPECT_NEAR(r.St(6).AdjustedNorthing, 30, 1e-9);
}

TEST(Computation, UsedDistancesSummingToZeroGiveNoCorrectionAndRatioZero)
{
    TraverseBuilder b;
    b.Station("A", {}, Coords{0, 0})
        .Leg(10, false, 90)
        .Station("B", 180, Coords{0, 10}, true)
        .Leg(0)
        .Station("P1", 180)
        .Leg(0)
        .Station("C", 180, Coords{0, 20}, true)
        .Leg(10, false, 90)
        .Station("D", {}, Coords{0, 30});
    CompRun r;
    r.Compute(b.List);
    ASSERT_TRUE(r.Comp->PrepareOK);
    EXPECT_NEAR(r.Comp->ErrorEasting, 10, 1e-9);
    EXPECT_EQ(r.Comp->ClosingRatio, 0);
    EXPECT_EQ(r.Lg(3).DepartureCorrection, 0);
    EXPECT_EQ(r.Lg(5).DepartureCorrection, 0);
    EXPECT_NE(std::find(r.Log.begin(), r.Log.end(), "    Closing ratio 1 : 0 m."), r.Log.end());
}

TEST(Computation, PerfectLoopHasZeroClosureAndRatio)
{
    // Every leg of length 0 and the closing station the starting one: errors, closure and
    // ratio are all exactly 0.
    TraverseBuilder b;
    b.Station("A", {}, Coords{5, 5})
        .Leg(0, false, 45)
        .Station("B", 90, Coords{5, 5}, true)
        .Leg(0)
        .Station("P", 90)
        .Leg(0)
        .Station("B", 90, Coords{5, 5}, true)
        .Leg(0, false, 45)
        .Station("A", {}, Coords{5, 5});
    CompRun r;
    r.Compute(b.List);
    ASSERT_TRUE(r.Comp->PrepareOK);
    EXPECT_EQ(r.Comp->LinearClosure, 0);
    EXPECT_EQ(r.Comp->ClosingRatio, 0);
    EXPECT_EQ(r.Lg(3).LatitudeCorrection, 0);
}

TEST(Computation, ControlStationChoice)
{
    struct Case {
        bool flag0, flag2, flagBeforeLast, flagLast;
        int first, closed;
    };
    const Case cases[] = {
        {true, true, true, true, 2, 8},     // later indices win
        {true, false, true, false, 0, 6},   // the station before the last
        {false, false, false, false, 0, 8}, // no flags: first 0, closing the last
    };
    for (const Case &k : cases) {
        TraverseBuilder b;
        b.Station("S0", {}, Coords{0, 0}, k.flag0)
            .Leg(10, true, 0)
            .Station("S2", 180, Coords{10, 0}, k.flag2)
            .Leg(10)
            .Station("S4", 180)
            .Leg(10)
            .Station("S6", 180, Coords{30, 0}, k.flagBeforeLast)
            .Leg(10)
            .Station("S8", {}, Coords{40, 0}, k.flagLast);
        CompRun r;
        r.Compute(b.List);
        ASSERT_TRUE(r.Comp->PrepareOK);
        EXPECT_EQ(r.Comp->FirstStationIndex, k.first);
        EXPECT_EQ(r.Comp->ClosedStationIndex, k.closed);
    }
}

TEST(Computation, RefusedInputsProduceNothingButTheirLogLines)
{
    const std::vector<std::string> opening = {"FileName : /data/traverse.trv", "Preparing data to compute traverse..."};
    struct Case {
        const char *what;
        std::function<void(TraverseBuilder &, CompRun &)> setUp;
        std::string reasonStart; // empty: no reason line (too few items)
    };
    const Case cases[] = {
        {"five items",
         [](TraverseBuilder &b, CompRun &) {
             while (b.List.Count() > 5)
                 b.List.Delete(b.List.Count() - 1);
         },
         ""},
        {"order rule broken",
         [](TraverseBuilder &b, CompRun &) { b.List.Insert(1, std::make_unique<TInputStation>()); },
         "  Cannot compute: the list must hold stations and legs in turn"},
        {"leg at an even index",
         [](TraverseBuilder &b, CompRun &) {
             b.List.Delete(0);
             b.List.Add(std::make_unique<TInputLink>());
         },
         "  Cannot compute: the list must hold stations and legs in turn"},
        {"first leg without control azimuth",
         [](TraverseBuilder &b, CompRun &) { b.List.Link(1)->HasControlAzimuth = false; },
         "  Cannot compute a closed traverse: the first leg needs a control azimuth."},
        {"zero datum on the grid", [](TraverseBuilder &, CompRun &r) { r.OnGridMeanElevation(100, 0, 0); },
         "  Cannot compute on UTM: the datum needs a semi-major axis"},
        {"negative datum on the grid",
         [](TraverseBuilder &, CompRun &r) { r.OnGridMeanElevation(100, -6378137, 298.257223563); },
         "  Cannot compute on UTM: the datum needs a semi-major axis"},
        {"inverse flattening below 1", [](TraverseBuilder &, CompRun &r) { r.OnGridMeanElevation(100, 6378137, 0.5); },
         "  Cannot compute on UTM: the datum needs a semi-major axis"},
        {"zero scale factor", [](TraverseBuilder &, CompRun &r) { r.OnGridFactor(0); },
         "  Cannot compute on UTM: the scale factor must be above 0"},
        {"not-a-number mean elevation", [](TraverseBuilder &, CompRun &r) { r.OnGridMeanElevation(std::nan("")); },
         "  Cannot compute on UTM: the mean elevation is not finite"},
        {"infinite angle", [](TraverseBuilder &b, CompRun &) { b.List.Station(4)->HorizontalAngle = HUGE_VAL; },
         "  Cannot compute: station P1 holds a number that is not finite"},
        {"negative distance", [](TraverseBuilder &b, CompRun &) { b.List.Link(3)->HorizontalDistance = -1; },
         "  Cannot compute: leg B - P1 has a negative distance."},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        TraverseBuilder b = LinkTraverse();
        CompRun r;
        k.setUp(b, r);
        r.Compute(b.List);
        EXPECT_FALSE(r.Comp->PrepareOK);
        EXPECT_FALSE(r.Comp->CalcList);
        EXPECT_TRUE(r.Comp->OutputLines.empty());
        EXPECT_EQ(r.Comp->Summary.LineCount, 0);
        std::vector<std::string> expected = opening;
        if (r.Comp->UTMSettings.OnUTM)
            expected.insert(expected.begin() + 1, "Traverse is computed on UTM...");
        ASSERT_EQ(r.Log.size(), expected.size() + (k.reasonStart.empty() ? 0 : 1));
        EXPECT_EQ(std::vector<std::string>(r.Log.begin(), r.Log.begin() + static_cast<long>(expected.size())),
                  expected);
        if (!k.reasonStart.empty()) {
            EXPECT_EQ(r.Log.back().rfind(k.reasonStart, 0), 0u) << r.Log.back();
        }
    }
    // No input list at all is refused like a short one.
    CompRun none;
    none.Comp->Compute();
    EXPECT_FALSE(none.Comp->PrepareOK);
    EXPECT_EQ(none.Log.size(), 2u);
}

TEST(Computation, NoLogWithoutCallbackAndSevenItemsCountFourStations)
{
    TraverseBuilder b;
    b.Station("A", {}, Coords{0, 0}, true)
        .Leg(10, true, 0)
        .Station("B", 180)
        .Leg(10)
        .Station("C", 180)
        .Leg(10)
        .Station("D");
    TComputation c;
    c.OpenTraverse = 1;
    c.InputList = &b.List;
    c.Compute(); // no callback assigned: nothing is written, nothing fails
    EXPECT_TRUE(c.PrepareOK);
    CompRun r;
    r.Closed(false).Compute(b.List);
    EXPECT_NE(std::find(r.Log.begin(), r.Log.end(), "  Total station = 4 stations."), r.Log.end());
}

// The computed list starts from a copy of every input field. Each flag is True on some items
// and False on others, in a pattern no other flag of the item's kind shares, and every number
// and name differs from item to item, so a field left out or taken from another shows.
TEST(Computation, PrepareDataCarriesEveryInputFieldOver)
{
    TInputList list;
    for (int k = 0; k < 4; ++k) {
        const double d = k;
        auto s = std::make_unique<TInputStation>();
        s->IsHorizontalControl = k % 2 == 0;
        s->Name = "S" + std::to_string(k);
        s->HorizontalAngle = 10.5 + d;
        s->HasCoordinates = k % 2 == 1;
        s->Northing = 1000.25 + d;
        s->Easting = 2000.75 + d;
        s->Elevation = 3.125 + d;
        s->HasAngle = k < 2;
        s->CoordinatesValid = k >= 2;
        list.Add(std::move(s));
        if (k == 3)
            break;
        const auto bit = [k](int mask) { return (mask >> k & 1) == 1; };
        auto l = std::make_unique<TInputLink>();
        l->FromName = "F" + std::to_string(k);
        l->ToName = "T" + std::to_string(k);
        l->HasDistance = bit(1);
        l->HorizontalDistance = 50.5 + d;
        l->HasControlAzimuth = bit(2);
        l->ControlAzimuth = 30.25 + d;
        l->ShowAzimuth = bit(4);
        l->ShowDistance = bit(3);
        l->DistanceMeasured = bit(6);
        list.Add(std::move(l));
    }
    CompRun r;
    r.Closed(false);
    r.Comp->InputList = &list;
    ASSERT_TRUE(r.Comp->PrepareData());
    ASSERT_EQ(r.Comp->CalcList->Count(), list.Count());
    for (int i = 0; i < list.Count(); i += 2) {
        SCOPED_TRACE(i);
        const TInputStation &in = *list.Station(i);
        const TCalcStation &out = r.St(i);
        EXPECT_EQ(out.IsHorizontalControl, in.IsHorizontalControl);
        EXPECT_EQ(out.Name, in.Name);
        EXPECT_EQ(out.HorizontalAngle, in.HorizontalAngle);
        EXPECT_EQ(out.HasCoordinates, in.HasCoordinates);
        EXPECT_EQ(out.Northing, in.Northing);
        EXPECT_EQ(out.Easting, in.Easting);
        EXPECT_EQ(out.Elevation, in.Elevation);
        EXPECT_EQ(out.HasAngle, in.HasAngle);
        EXPECT_EQ(out.CoordinatesValid, in.CoordinatesValid);
        EXPECT_EQ(out.AdjustedAngle, 0);
    }
    for (int i = 1; i < list.Count(); i += 2) {
        SCOPED_TRACE(i);
        const TInputLink &in = *list.Link(i);
        const TCalcLink &out = r.Lg(i);
        EXPECT_EQ(out.FromName, in.FromName);
        EXPECT_EQ(out.ToName, in.ToName);
        EXPECT_EQ(out.HasDistance, in.HasDistance);
        EXPECT_EQ(out.HorizontalDistance, in.HorizontalDistance);
        EXPECT_EQ(out.HasControlAzimuth, in.HasControlAzimuth);
        EXPECT_EQ(out.ControlAzimuth, in.ControlAzimuth);
        EXPECT_EQ(out.ShowAzimuth, in.ShowAzimuth);
        EXPECT_EQ(out.ShowDistance, in.ShowDistance);
        EXPECT_EQ(out.DistanceMeasured, in.DistanceMeasured);
        EXPECT_FALSE(out.ShowLatDep);
        EXPECT_EQ(out.AdjustedAzimuth, 0);
    }
}

TEST(Computation, NoNumberOutOfRangeReachesAnyOutput)
{
    // Extreme but accepted inputs: no NaN or infinity may reach a log line, a result line
    // or the summary. A computation whose carried coordinates run out of range stops with a
    // log line and leaves nothing behind.
    auto bad = [](const std::string &s) {
        for (const char *w : {"NaN", "INF", "nan", "inf"})
            if (s.find(w) != std::string::npos)
                return true;
        return false;
    };
    auto check = [&](CompRun &r) {
        for (const auto &l : r.Log)
            EXPECT_FALSE(bad(l)) << l;
        for (const auto &l : r.Comp->OutputLines)
            EXPECT_FALSE(bad(l)) << l;
        const TSummaryResult &s = r.Comp->Summary;
        for (double v : {s.MeanLatitude, s.MeanElevation, s.SumObservedDistance, s.SumGridDistance, s.ErrorNorthing,
                         s.ErrorEasting, s.LinearClosure, s.ClosingRatio})
            EXPECT_TRUE(std::isfinite(v));
    };
    TraverseBuilder huge;
    huge.Station("A", {}, Coords{-1e12, -1e12})
        .Leg(1e12, false, 1e12)
        .Station("B", 1e12, Coords{1e12, 1e12}, true)
        .Leg(1e12)
        .Station("P", 1e-300)
        .Leg(5e-324)
        .Station("C", 0, Coords{1e-310, 0}, true)
        .Leg(1e12, false, -1e12)
        .Station("D", {}, Coords{1e12, -1e12});
    {
        // Huge coordinates and distances on a constant factor: computed, all finite.
        CompRun r;
        r.OnGridFactor(1e12).Compute(huge.List, TResultLayout::Full);
        EXPECT_TRUE(r.Comp->PrepareOK);
        EXPECT_EQ(r.Comp->OutputLines.size(), 9u);
        check(r);
    }
    {
        // The same with the mean elevation on a degenerate (but accepted) ellipsoid: the
        // scale grows without bound from leg to leg, and the computation stops. (The
        // elevation lies far below the ellipsoid, as one above its smallest radius of
        // curvature is refused at once.)
        CompRun r;
        r.OnGridMeanElevation(-1e12, 1, 1.0000000001).Compute(huge.List, TResultLayout::Full);
        EXPECT_FALSE(r.Comp->PrepareOK);
        EXPECT_FALSE(r.Comp->CalcList);
        EXPECT_TRUE(r.Comp->OutputLines.empty());
        EXPECT_EQ(r.Comp->Summary.LineCount, 0);
        ASSERT_FALSE(r.Log.empty());
        EXPECT_EQ(r.Log.back().rfind("  Cannot compute: the coordinates run out of range at leg ", 0), 0u)
            << r.Log.back();
        check(r);
    }
    {
        // A closure of 1e-160 m against 1000 m due north: the ratio is huge but finite.
        TraverseBuilder b;
        b.Station("A", {}, Coords{-1, 0})
            .Leg(1, false, 0)
            .Station("B", 180, Coords{0, 0}, true)
            .Leg(1000)
            .Station("P", 180)
            .Leg(0)
            .Station("C", 180, Coords{1000, 1e-160}, true)
            .Leg(1, false, 0)
            .Station("D", {}, Coords{1001, 0});
        CompRun r;
        r.Compute(b.List);
        EXPECT_TRUE(r.Comp->PrepareOK);
        EXPECT_NEAR(r.Comp->LinearClosure, 1e-160, 1e-165); // squared into the denormal range
        EXPECT_GT(r.Comp->ClosingRatio, 1e160);
        check(r);
    }
    {
        // Not on the grid, a mean elevation that is not a number is not used and not copied.
        TraverseBuilder b = LinkTraverse();
        CompRun r;
        r.Comp->UTMSettings.MeanElevation = std::nan("");
        r.Compute(b.List);
        EXPECT_TRUE(r.Comp->PrepareOK);
        EXPECT_EQ(r.Comp->Summary.MeanElevation, 0);
        check(r);
    }
}

TEST(Computation, SectionsBetweenControlAzimuthsAndLegsCarriedBeyondTheLast)
{
    // Control azimuths (all 90) on legs 1, 3 and 7; none on leg 9; the traverse runs due east
    // from S0 (0, 0) to S10 (0, 50), both control stations. By hand: section 1 (legs 1-3) has
    // the angle at S2, observed 2" large: misclosure -2", correction -2". Section 2 (legs 3-7)
    // has S4 and S6, 4" large together: misclosure -4", -2" each. Beyond leg 7, S8's angle
    // (1" large) is carried unadjusted: leg 9 on 90 deg 00' 01".
    TraverseBuilder b;
    b.Station("S0", {}, Coords{0, 0}, true)
        .Leg(10, true, 90)
        .Station("S2", 180 + 2 * Sec)
        .Leg(10, true, 90)
        .Station("S4", 180)
        .Leg(10)
        .Station("S6", 180 + 4 * Sec)
        .Leg(10, true, 90)
        .Station("S8", 180 + Sec)
        .Leg(10)
        .Station("S10", {}, Coords{0, 50}, true);
    CompRun r;
    r.Compute(b.List);
    TComputation &c = *r.Comp;
    ASSERT_TRUE(c.PrepareOK);
    EXPECT_EQ(c.ControlAzimuthLinks, (TLongintArray{1, 3, 7}));
    ASSERT_EQ(c.ErrorAngles.size(), 2u);
    EXPECT_NEAR(c.ErrorAngles[0], -2 * Sec, 1e-12);
    EXPECT_NEAR(c.ErrorAngles[1], -4 * Sec, 1e-12);
    EXPECT_NEAR(c.CorrectionAngles[0], -2 * Sec, 1e-12);
    EXPECT_NEAR(c.CorrectionAngles[1], -2 * Sec, 1e-12);
    EXPECT_NEAR(r.St(2).AngleCorrection, -2 * Sec, 1e-12);
    EXPECT_NEAR(r.St(6).AngleCorrection, -2 * Sec, 1e-12);
    EXPECT_EQ(r.St(8).AngleCorrection, 0);
    EXPECT_EQ(r.St(8).AdjustedAngle, 180 + Sec);
    // Leg 3 closes section 1 and opens section 2, which sets it back to its control azimuth.
    EXPECT_EQ(r.Lg(3).UnadjustedAzimuth, 90);
    EXPECT_EQ(r.Lg(3).AdjustedAzimuth, 90);
    EXPECT_NEAR(r.Lg(7).UnadjustedAzimuth, 90 + 4 * Sec, 1e-9);
    EXPECT_NEAR(r.Lg(7).AdjustedAzimuth, 90, 1e-9);
    EXPECT_NEAR(r.Lg(9).AdjustedAzimuth, 90 + Sec, 1e-9);
    EXPECT_NEAR(r.Lg(9).UnadjustedAzimuth, 90 + 5 * Sec, 1e-9);
    // Leg 5 runs on 90 - 2" (S4's corrected angle), leg 9 on 90 + 1": the northings gained
    // are 10 sin 2" and -10 sin 1", so the error is 10 sin 1" - 10 sin 2"; the compass rule
    // closes the traverse on S10.
    EXPECT_NEAR(r.Lg(5).AdjustedAzimuth, 90 - 2 * Sec, 1e-9);
    const double rad = SurveyPi / 180;
    EXPECT_NEAR(c.ErrorNorthing, 10 * std::sin(Sec * rad) - 10 * std::sin(2 * Sec * rad), 1e-12);
    EXPECT_NEAR(r.St(10).AdjustedNorthing, 0, 1e-9);
    EXPECT_NEAR(r.St(10).AdjustedEasting, 50, 1e-9);
    // The log lists three azimuths and two corrections.
    for (const char *line :
         {"    Number of control azimuth : 3", "    3) = 90.000000", "    1) = -2.00 sec.", "    2) = -2.00 sec."})
        EXPECT_NE(std::find(r.Log.begin(), r.Log.end(), line), r.Log.end()) << line;
}

TEST(Computation, VeryLongStationNameIsWrittenWhole)
{
    TCalcList list;
    auto st = std::make_unique<TCalcStation>();
    st->Name = std::string(20000, 'N');
    st->HasCoordinates = st->CoordinatesValid = true; // given, not a control: no unadjusted fields
    st->AdjustedNorthing = -1234567.125;
    st->AdjustedEasting = 1e300; // the longest number text there is
    list.Add(std::move(st));
    TComputation c;
    c.SetOutputFormat(TResultLayout::Full);
    std::vector<std::string> lines;
    c.BuildOutput(lines, list);
    ASSERT_EQ(lines.size(), 1u);
    const std::string expected =
        std::string(20000, 'N') + std::string(14, '\t') + "-1234567.12500000\t" + FormatFixed(1e300, 8) + "\t";
    EXPECT_EQ(lines[0], expected);
    EXPECT_EQ(FormatFixed(1e300, 8).size(), 301u + 9u);
}
