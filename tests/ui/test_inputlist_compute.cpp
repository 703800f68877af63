// A traverse typed into the input grid, converted to the input list and computed.
#include "engine/computation.h"
#include "tests/ui/travgrid_fixture.h"
#include "ui/inputlist.h"
#include "ui/travgridlines.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace travgrid;
using testgrid::MakeEmptyGrid;
using testgrid::TypeLeg;
using testgrid::TypeStation;

namespace {

// A link traverse A-B-P1-C-D with control stations A, B at the start and C, D at the end:
//   A (1000, 800)  B (1000, 1000)  C (900, 1100)  D (900, 900)   (northing, easting)
// B to P1 runs due east 100.02 m, P1 to C due south 99.97 m. Every observed angle is 10"
// too large, so the angular misclosure is -30" and each angle is corrected by -10"; the
// corrected azimuths are then exactly 90 and 180 degrees.
//
// Expected values, worked by hand with the compass rule:
//   unadjusted P1 = (1000, 1100.02), unadjusted C = (900.03, 1100.02)
//   error in northing = (900 - 1000) - (-99.97) = -0.03, in easting = (1100 - 1000) - 100.02 = -0.02
//   sum of distances B to C = 100.02 + 99.97 = 199.99
//   correction of leg B-P1 = 100.02 / 199.99 x (-0.03, -0.02) = (-0.0150037502, -0.0100025001)
//   adjusted P1 = (999.9849962498, 1100.0099974999); adjusted C = (900, 1100), the given control
sheet::Worksheet LinkTraverse(bool closingControl)
{
    sheet::Worksheet ws = MakeEmptyGrid();
    TypeStation(ws, 1, "A", {}, "1000", "800");
    TypeLeg(ws, 2, {}, {});
    TypeStation(ws, 3, "B", "180.0010", "1000", "1000");
    TypeLeg(ws, 4, {}, "100.02");
    TypeStation(ws, 5, "P1", "270.0010");
    TypeLeg(ws, 6, {}, "99.97");
    TypeStation(ws, 7, "C", "270.0010", closingControl ? "900" : "", closingControl ? "1100" : "");
    TypeLeg(ws, 8, {}, "200");
    TypeStation(ws, 9, "D", {}, closingControl ? "900" : "", closingControl ? "900" : "");
    return ws;
}

struct Computed {
    std::unique_ptr<TComputation> Comp = std::make_unique<TComputation>();
    TGridInput Input;

    explicit Computed(const sheet::Worksheet &ws)
    {
        Input.ResetInputList();
        const TInputList &list = Input.GetInputList(ws);
        EXPECT_TRUE(Input.LastError().empty()) << Input.LastError();
        Comp->InputList = &list;
        Comp->OpenTraverse = Input.OpenTraverse;
        Comp->Compute();
    }
    const TCalcStation &Station(int index) const { return *Comp->CalcList->Station(index); }
};

} // namespace

TEST(InputListComputation, ClosedLinkTraverse)
{
    Computed run(LinkTraverse(true));
    ASSERT_EQ(run.Input.OpenTraverse, 0);
    ASSERT_TRUE(run.Comp->PrepareOK);
    ASSERT_EQ(run.Comp->CalcList->Count(), 9);
    EXPECT_EQ(run.Comp->FirstStationIndex, 2);
    EXPECT_EQ(run.Comp->ClosedStationIndex, 6);
    ASSERT_EQ(run.Comp->ErrorAngles.size(), 1u);
    EXPECT_NEAR(run.Comp->ErrorAngles[0] * 3600, -30, 1e-6);
    EXPECT_NEAR(run.Comp->ErrorNorthing, -0.03, 1e-9);
    EXPECT_NEAR(run.Comp->ErrorEasting, -0.02, 1e-9);
    EXPECT_NEAR(run.Comp->SumObservedDistance, 199.99, 1e-9);

    const TCalcStation &p1 = run.Station(4);
    EXPECT_NEAR(p1.UnadjustedNorthing, 1000, 1e-6);
    EXPECT_NEAR(p1.UnadjustedEasting, 1100.02, 1e-6);
    EXPECT_NEAR(p1.AdjustedNorthing, 999.9849962498, 1e-6);
    EXPECT_NEAR(p1.AdjustedEasting, 1100.0099974999, 1e-6);
    const TCalcStation &c = run.Station(6);
    EXPECT_NEAR(c.UnadjustedNorthing, 900.03, 1e-6);
    EXPECT_NEAR(c.UnadjustedEasting, 1100.02, 1e-6);
    EXPECT_NEAR(c.AdjustedNorthing, 900, 1e-6);
    EXPECT_NEAR(c.AdjustedEasting, 1100, 1e-6);
    EXPECT_NEAR(run.Station(2).AdjustedNorthing, 1000, 1e-9);
    EXPECT_NEAR(run.Station(2).AdjustedEasting, 1000, 1e-9);
}

// The same traverse without the closing control is open: azimuths and coordinates are carried
// from A-B with the observed angles, unadjusted. With angles 10" large, the azimuths are
// 90d00'10", 180d00'20" and 270d00'30":
//   P1 = B + 100.02 (cos, sin)(90d00'10"), C = P1 + 99.97 (cos, sin)(180d00'20"),
//   D = C + 200 (cos, sin)(270d00'30")  -- the expected values are those sums.
TEST(InputListComputation, OpenTraverse)
{
    Computed run(LinkTraverse(false));
    ASSERT_EQ(run.Input.OpenTraverse, 1);
    ASSERT_TRUE(run.Comp->PrepareOK);
    const double pi = 3.14159265358979;
    const double sec = pi / 180 / 3600;
    const double n1 = 1000 + 100.02 * std::cos(pi / 2 + 10 * sec), e1 = 1000 + 100.02 * std::sin(pi / 2 + 10 * sec);
    const double n2 = n1 + 99.97 * std::cos(pi + 20 * sec), e2 = e1 + 99.97 * std::sin(pi + 20 * sec);
    const double n3 = n2 + 200 * std::cos(3 * pi / 2 + 30 * sec), e3 = e2 + 200 * std::sin(3 * pi / 2 + 30 * sec);
    EXPECT_NEAR(run.Station(4).AdjustedNorthing, n1, 1e-6);
    EXPECT_NEAR(run.Station(4).AdjustedEasting, e1, 1e-6);
    EXPECT_NEAR(run.Station(6).AdjustedNorthing, n2, 1e-6);
    EXPECT_NEAR(run.Station(6).AdjustedEasting, e2, 1e-6);
    EXPECT_NEAR(run.Station(8).AdjustedNorthing, n3, 1e-6);
    EXPECT_NEAR(run.Station(8).AdjustedEasting, e3, 1e-6);
    // Rough check of the arithmetic above: P1 lies about 100 m east of B.
    EXPECT_NEAR(e1, 1100.02, 1e-3);
}

// Two to four station rows give well-formed lists; the computation refuses the short ones.
TEST(InputListComputation, FewStationsAreRefusedCleanly)
{
    for (int stations : {2, 3}) {
        sheet::Worksheet ws = MakeEmptyGrid();
        for (int s = 0; s < stations; ++s)
            TypeStation(ws, 2 * s + 1, "S" + std::to_string(s), "90", "100", std::to_string(100 + s));
        Computed run(ws);
        EXPECT_FALSE(run.Comp->PrepareOK) << stations;
        EXPECT_EQ(run.Comp->CalcList, nullptr) << stations;
    }
}

// Four stations make the shortest list the computation takes: A-B and C-D are control legs
// along one line (azimuth 90 degrees), B-C is measured 0.05 m long and the compass rule puts
// C back on its given place.
TEST(InputListComputation, FourStations)
{
    sheet::Worksheet ws = MakeEmptyGrid();
    TypeStation(ws, 1, "A", {}, "1000", "800");
    TypeStation(ws, 3, "B", "180", "1000", "1000");
    TypeLeg(ws, 4, {}, "100.05");
    TypeStation(ws, 5, "C", "180", "1000", "1100");
    TypeStation(ws, 7, "D", {}, "1000", "1300");
    Computed run(ws);
    ASSERT_TRUE(run.Comp->PrepareOK);
    ASSERT_EQ(run.Comp->CalcList->Count(), 7);
    EXPECT_NEAR(run.Comp->ErrorEasting, -0.05, 1e-9);
    EXPECT_NEAR(run.Station(4).UnadjustedEasting, 1100.05, 1e-6);
    EXPECT_NEAR(run.Station(4).AdjustedEasting, 1100, 1e-6);
    EXPECT_NEAR(run.Station(4).AdjustedNorthing, 1000, 1e-6);
}
