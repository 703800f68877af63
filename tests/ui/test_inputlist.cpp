/*
 * Tests how TGridInput turns the cells of an input-grid worksheet, built with the test grid
 * helpers, into the traverse input list. GetInputList places stations at even positions and legs
 * at odd ones, derives control flags, distances and azimuths from the coordinates of the end
 * pairs, and decides whether the traverse is open. On text it cannot read, it leaves the list
 * empty and records a message with the row and column of the cell. The list lives inside the
 * TGridInput object, so a second read without ResetInputList returns the same object, and the
 * tests reset before reading a mended grid. GridToFill takes the snapshot of the cells that the
 * conversion works on.
 */
#include "engine/surveyutils.h"
#include "tests/ui/travgrid_fixture.h"
#include "ui/inputlist.h"
#include "ui/travgridlines.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace travgrid;
using testgrid::MakeEmptyGrid;
using testgrid::Type;
using testgrid::TypeLeg;
using testgrid::TypeStation;

namespace {

// Stations at even and legs at odd positions, Count = 2 x stations - 1, legs naming their ends.
void ExpectWellFormed(const TInputList &list)
{
    // For a count of 2n - 1, every odd i has stations at i - 1 and i + 1, so the name checks stay
    // in range.
    ASSERT_TRUE(list.FollowsOrderRule());
    for (int i = 0; i < list.Count(); ++i) {
        if (i % 2 == 0) {
            ASSERT_NE(list.Station(i), nullptr) << i;
        } else {
            ASSERT_NE(list.Link(i), nullptr) << i;
            EXPECT_EQ(list.Link(i)->FromName, list.Station(i - 1)->Name) << i;
            EXPECT_EQ(list.Link(i)->ToName, list.Station(i + 1)->Name) << i;
        }
    }
}

std::vector<std::string> Names(const TInputList &list)
{
    std::vector<std::string> names;
    // Stepping by two skips the legs: with Count 9 this reads positions 0, 2, 4, 6 and 8.
    for (int i = 0; i < list.Count(); i += 2)
        names.push_back(list.Station(i)->Name);
    return names;
}

// The five-station traverse: coordinates on rows 1, 3, 7 and 9, distances on rows 4 and 6.
sheet::Worksheet FiveStations(bool closingCoordinates = true, const std::string &lastAzimuth = {})
{
    // Stations sit on odd rows 1 to 9 and legs on even rows 2 to 8, each leg on the row between
    // its two stations; row 0 holds the headings.
    sheet::Worksheet ws = MakeEmptyGrid();
    TypeStation(ws, 1, "A", {}, "1000", "2000");
    TypeStation(ws, 3, "B", "90.3000", "1100", "2000");
    // M's coordinates 5 and 6 are there to be ignored, since a middle station's coordinates are
    // not read.
    TypeStation(ws, 5, "M", "180.1530", "5", "6");
    // With closingCoordinates false, C and D get blank coordinate cells, so only lastAzimuth can
    // close the traverse.
    TypeStation(ws, 7, "C", "270", closingCoordinates ? "1100" : "", closingCoordinates ? "2300" : "");
    TypeStation(ws, 9, "D", {}, closingCoordinates ? "1000" : "", closingCoordinates ? "2300" : "");
    // TypeLeg takes the azimuth and then the distance. The 1.0 on the first leg gives way to the
    // azimuth from the coordinates of A and B whenever both have them.
    TypeLeg(ws, 2, "1.0", "50");
    TypeLeg(ws, 4, {}, "150.125");
    TypeLeg(ws, 6, "33.3", "151.5");
    TypeLeg(ws, 8, lastAzimuth, "60");
    return ws;
}

} // namespace

TEST(InputList, FiveStationsWithControlAtBothEnds)
{
    const sheet::Worksheet ws = FiveStations();
    TGridInput input;
    // OpenTraverse starts at 1 to show that the conversion overwrites it: with control at both
    // ends it comes out 0.
    input.OpenTraverse = 1;
    const TInputList &list = input.GetInputList(ws);
    EXPECT_TRUE(input.LastError().empty());
    EXPECT_TRUE(input.InputValid);
    ASSERT_EQ(list.Count(), 9);
    ExpectWellFormed(list);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "B", "M", "C", "D"}));

    // Stations sit at even positions 0 to 8.
    const TInputStation &a = *list.Station(0), &b = *list.Station(2), &m = *list.Station(4), &c = *list.Station(6),
                        &d = *list.Station(8);
    // Control means the inner station of each end pair: B and C are control, while A and D are
    // not, though they have coordinates.
    EXPECT_TRUE(b.IsHorizontalControl);
    EXPECT_TRUE(c.IsHorizontalControl);
    EXPECT_FALSE(a.IsHorizontalControl);
    EXPECT_FALSE(d.IsHorizontalControl);
    for (const TInputStation *s : {&a, &b, &c, &d}) {
        EXPECT_TRUE(s->HasCoordinates);
        EXPECT_TRUE(s->CoordinatesValid);
    }
    EXPECT_EQ(a.Northing, 1000);
    EXPECT_EQ(d.Easting, 2300);
    // Coordinates typed on a middle station are not read.
    EXPECT_FALSE(m.HasCoordinates);
    EXPECT_EQ(m.Northing, 0);
    // Angles: B, M and C; none on the first and last station.
    EXPECT_FALSE(a.HasAngle);
    EXPECT_FALSE(d.HasAngle);
    EXPECT_TRUE(b.HasAngle && m.HasAngle && c.HasAngle);
    // Angles are packed degrees and minutes: 90.3000 is 90 degrees 30 minutes, so 90.5.
    EXPECT_DOUBLE_EQ(b.HorizontalAngle, 90.5);
    EXPECT_DOUBLE_EQ(m.HorizontalAngle, PackedDMSToDeg(180.153));
    EXPECT_DOUBLE_EQ(c.HorizontalAngle, 270);

    // First and last legs from the coordinates; the middle legs keep the typed distances.
    const TInputLink &l1 = *list.Link(1), &l2 = *list.Link(3), &l3 = *list.Link(5), &l4 = *list.Link(7);
    // With both ends of the first leg known, the distance from A (1000, 2000) to B (1100, 2000) is
    // 100 and is marked as not measured; the last leg, from C to D, comes out at 100 in the same
    // way.
    EXPECT_DOUBLE_EQ(l1.HorizontalDistance, 100);
    EXPECT_TRUE(l1.HasDistance && l1.ShowDistance);
    EXPECT_FALSE(l1.DistanceMeasured);
    EXPECT_DOUBLE_EQ(l4.HorizontalDistance, 100);
    EXPECT_FALSE(l4.DistanceMeasured);
    EXPECT_DOUBLE_EQ(l2.HorizontalDistance, 150.125);
    EXPECT_DOUBLE_EQ(l3.HorizontalDistance, 151.5);
    EXPECT_TRUE(l2.DistanceMeasured && l3.DistanceMeasured);
    // Azimuths: computed on the control legs, typed (packed) on the others, blank gives none.
    EXPECT_DOUBLE_EQ(l1.ControlAzimuth, AzimuthOf(1000, 2000, 1100, 2000));
    EXPECT_TRUE(l1.HasControlAzimuth);
    EXPECT_FALSE(l2.HasControlAzimuth);
    EXPECT_TRUE(l3.HasControlAzimuth);
    EXPECT_DOUBLE_EQ(l3.ControlAzimuth, 33.5);
    EXPECT_DOUBLE_EQ(l4.ControlAzimuth, AzimuthOf(1100, 2300, 1000, 2300));
    for (const TInputLink *l : {&l1, &l2, &l3, &l4})
        EXPECT_TRUE(l->ShowAzimuth);
    EXPECT_EQ(input.OpenTraverse, 0);
}

TEST(InputList, OpenTraverseDecision)
{
    // Each case starts OpenTraverse at the opposite value, 1 - open, so the check proves that the
    // conversion set it.
    struct Case {
        const char *name;
        bool closingCoordinates;
        std::string lastAzimuth;
        int open;
    } cases[] = {
        {"no closing control", false, "", 1},
        {"a lone dot is no azimuth", false, ".", 1},
        {"azimuth on the last leg", false, "120.3000", 0},
        {"coordinates on the closing stations", true, "", 0},
    };
    // Without closing coordinates, only an azimuth on the last leg closes the traverse; a lone dot
    // counts as blank and leaves it open.
    for (const Case &c : cases) {
        const sheet::Worksheet ws = FiveStations(c.closingCoordinates, c.lastAzimuth);
        TGridInput input;
        input.OpenTraverse = 1 - c.open;
        const TInputList &list = input.GetInputList(ws);
        ASSERT_EQ(list.Count(), 9) << c.name;
        EXPECT_EQ(input.OpenTraverse, c.open) << c.name;
        // Without coordinates on C and D, the last leg keeps its typed 60, and that distance
        // counts as measured.
        if (!c.closingCoordinates) {
            // The last leg keeps its typed distance.
            EXPECT_DOUBLE_EQ(list.Link(7)->HorizontalDistance, 60) << c.name;
            EXPECT_TRUE(list.Link(7)->DistanceMeasured) << c.name;
        }
    }
}

TEST(InputList, OneControlStationAtAnEnd)
{
    struct Case {
        const char *name;
        int controlRow; // the only row of the first pair with coordinates
        bool aControl, bControl, firstLegHasDistance;
    } cases[] = {
        {"first station only", 1, true, false, true},
        {"second station only", 3, false, true, false},
    };
    for (const Case &c : cases) {
        sheet::Worksheet ws = FiveStations();
        // The other station of the first pair loses both coordinates, leaving one coordinated
        // station at the start.
        const int other = c.controlRow == 1 ? 3 : 1;
        Type(ws, other, NorthingColumn, "");
        Type(ws, other, EastingColumn, "");
        TGridInput input;
        const TInputList &list = input.GetInputList(ws);
        ASSERT_EQ(list.Count(), 9) << c.name;
        EXPECT_EQ(list.Station(0)->IsHorizontalControl, c.aControl) << c.name;
        EXPECT_EQ(list.Station(2)->IsHorizontalControl, c.bControl) << c.name;
        const TInputLink &first = *list.Link(1);
        // The typed 50 survives as a measured distance when only A has coordinates, but the first
        // leg has no distance at all when only B has them.
        EXPECT_EQ(first.HasDistance, c.firstLegHasDistance) << c.name;
        EXPECT_EQ(first.ShowDistance, c.firstLegHasDistance) << c.name;
        EXPECT_EQ(first.DistanceMeasured, c.firstLegHasDistance) << c.name;
        if (c.firstLegHasDistance) {
            EXPECT_DOUBLE_EQ(first.HorizontalDistance, 50) << c.name;
        }
        // Without both coordinates the typed azimuth counts.
        EXPECT_DOUBLE_EQ(first.ControlAzimuth, 1.0) << c.name;
    }

    // The same at the closing end: only C has coordinates, so the last leg has no distance.
    sheet::Worksheet ws = FiveStations();
    // Blanking D leaves C as the only coordinated station at the closing end, yet the traverse
    // still counts as closed, with OpenTraverse 0.
    Type(ws, 9, NorthingColumn, "");
    Type(ws, 9, EastingColumn, "");
    TGridInput input;
    const TInputList &list = input.GetInputList(ws);
    EXPECT_TRUE(list.Station(6)->IsHorizontalControl);
    EXPECT_FALSE(list.Station(8)->IsHorizontalControl);
    EXPECT_FALSE(list.Link(7)->HasDistance);
    EXPECT_FALSE(list.Link(7)->DistanceMeasured);
    EXPECT_EQ(input.OpenTraverse, 0);
}

TEST(InputList, BlankCells)
{
    sheet::Worksheet ws = FiveStations();
    // A lone dot or blanks count as empty: B has no coordinates.
    Type(ws, 3, NorthingColumn, ".");
    Type(ws, 3, EastingColumn, "  ");
    Type(ws, 5, AngleColumn, " . ");
    Type(ws, 7, AngleColumn, "");
    Type(ws, 4, DistanceColumn, ".");
    Type(ws, 6, AzimuthColumn, "   ");
    TGridInput input;
    const TInputList &list = input.GetInputList(ws);
    ASSERT_TRUE(input.LastError().empty()) << input.LastError();
    ASSERT_EQ(list.Count(), 9);
    EXPECT_TRUE(list.Station(0)->HasCoordinates);
    EXPECT_FALSE(list.Station(2)->HasCoordinates);
    EXPECT_TRUE(list.Station(0)->IsHorizontalControl);
    // Blank angles on M and C still set HasAngle, with the value 0.
    for (int i : {4, 6}) {
        EXPECT_TRUE(list.Station(i)->HasAngle) << i;
        EXPECT_EQ(list.Station(i)->HorizontalAngle, 0) << i;
    }
    // A dot as distance gives HasDistance with 0, while a blank azimuth gives no control azimuth.
    EXPECT_EQ(list.Link(3)->HorizontalDistance, 0);
    EXPECT_TRUE(list.Link(3)->HasDistance);
    EXPECT_FALSE(list.Link(5)->HasControlAzimuth);
}

TEST(InputList, TraverseEndsAtTheFirstBlankName)
{
    sheet::Worksheet ws = MakeEmptyGrid();
    // Ten stations are typed on rows 1 to 19, but row 13 holds only blanks, so reading stops at
    // the sixth station, S6 on row 11.
    for (int s = 0; s < 10; ++s)
        TypeStation(ws, 2 * s + 1, "S" + std::to_string(s + 1), "180");
    Type(ws, 13, StationColumn, "   ");
    TGridInput input;
    const TInputList &list = input.GetInputList(ws);
    // CountRows over the snapshot in FillGrid gives 11, the row of S6, which here equals the list
    // count of six stations and five legs.
    EXPECT_EQ(input.CountRows(input.FillGrid), 11);
    ASSERT_EQ(list.Count(), 11);
    ExpectWellFormed(list);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"S1", "S2", "S3", "S4", "S5", "S6"}));
    // No station has coordinates, so the traverse is open.
    EXPECT_EQ(input.OpenTraverse, 1);
}

TEST(InputList, FullGrid)
{
    sheet::Worksheet ws = MakeEmptyGrid();
    // Names on every odd row from 1 to 1999: the list ends at P1997 with 999 stations, so the name
    // on row 1999 is not read.
    for (int r = 1; r <= 1999; r += 2)
        Type(ws, r, StationColumn, "P" + std::to_string(r));
    TGridInput input;
    const TInputList &list = input.GetInputList(ws);
    ASSERT_EQ(list.Count(), 2 * 999 - 1);
    ExpectWellFormed(list);
    EXPECT_EQ(list.Station(list.Count() - 1)->Name, "P1997"); // a name in row 1999 is never read
}

TEST(InputList, FewStationRows)
{
    struct Case {
        int stations;
        int count;
        bool valid;
    } cases[] = {{0, 0, false}, {1, 0, false}, {2, 3, true}, {3, 5, true}, {4, 7, true}, {5, 9, true}, {6, 11, true}};
    for (const Case &c : cases) {
        sheet::Worksheet ws = MakeEmptyGrid();
        std::vector<std::string> expected;
        for (int s = 0; s < c.stations; ++s) {
            const std::string name = std::string(1, char('A' + s));
            // Only the first and last station get coordinates (Northing 10, Easting 20 plus the
            // index), so both ends are coordinated.
            TypeStation(ws, 2 * s + 1, name, "100", s == 0 || s == c.stations - 1 ? "10" : "",
                        s == 0 || s == c.stations - 1 ? std::to_string(20 + s) : "");
            TypeLeg(ws, 2 * s + 2, {}, "10");
            expected.push_back(name);
        }
        TGridInput input;
        input.OpenTraverse = 7; // kept when the grid holds too few rows
        const TInputList &list = input.GetInputList(ws);
        EXPECT_EQ(input.InputValid, c.valid) << c.stations;
        ASSERT_EQ(list.Count(), c.count) << c.stations;
        if (!c.valid) {
            EXPECT_EQ(input.OpenTraverse, 7);
            continue;
        }
        ExpectWellFormed(list);
        EXPECT_EQ(Names(list), expected) << c.stations;
        for (int i = 0; i < list.Count(); i += 2) {
            // Only interior stations get an angle, though 100 was typed on every station.
            const bool interior = i > 0 && i < list.Count() - 1;
            EXPECT_EQ(list.Station(i)->HasAngle, interior) << c.stations << " station " << i;
            if (interior) {
                EXPECT_DOUBLE_EQ(list.Station(i)->HorizontalAngle, 100) << c.stations;
            }
        }
        // With coordinates at both ends the traverse counts as closed.
        EXPECT_EQ(input.OpenTraverse, 0) << c.stations;
    }
}

TEST(InputList, StationNamesStayText)
{
    sheet::Worksheet ws = FiveStations();
    // Names that look like numbers keep their text: leading and trailing zeros stay, and only the
    // outer blanks are trimmed.
    Type(ws, 1, StationColumn, "001");
    Type(ws, 3, StationColumn, "1.10");
    Type(ws, 5, StationColumn, " 1E3 ");
    TGridInput input;
    const TInputList &list = input.GetInputList(ws);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"001", "1.10", "1E3", "C", "D"}));
    EXPECT_EQ(list.Link(1)->FromName, "001");
}

TEST(InputList, TextThatIsNotANumber)
{
    struct Case {
        int row, col;
        std::string text;
        std::string message;
    } cases[] = {
        // The grid's hidden row numbers mean nothing to the user: a station row is named by the
        // number in its "No" column, a leg row by the two numbered stations it joins.
        {4, DistanceColumn, "abc",
         "Leg between stations 2 and 3, column \"Horizontal Distance\": \"abc\" is not a number."},
        {5, AngleColumn, "90d30", "Station 3, column \"Horizontal Angle\": \"90d30\" is not a number."},
        {6, AzimuthColumn, " 1,5 ",
         "Leg between stations 3 and 4, column \"Control Azimuth\": \"1,5\" is not a number."},
        {9, NorthingColumn, "north", "Station 5, column \"Northing\": \"north\" is not a number."},
        {1, EastingColumn, "1e", "Station 1, column \"Easting\": \"1e\" is not a number."},
    };
    // Each case spoils one cell. The list comes back empty, the message names the station or leg
    // by the No column and shows the text trimmed, and OpenTraverse keeps its value.
    for (const Case &c : cases) {
        sheet::Worksheet ws = FiveStations();
        Type(ws, c.row, c.col, c.text);
        TGridInput input;
        input.OpenTraverse = 1;
        const TInputList &list = input.GetInputList(ws);
        EXPECT_EQ(input.LastError(), c.message);
        EXPECT_EQ(list.Count(), 0) << c.message;
        EXPECT_FALSE(input.InputValid);
        EXPECT_EQ(input.OpenTraverse, 1);

        // Mended and read again, the same object gives the whole list.
        Type(ws, c.row, c.col, c.col == EastingColumn ? "2000" : "1");
        // The list is emptied before the second read, since a read without a reset returns the
        // list already held in the object.
        input.ResetInputList();
        EXPECT_EQ(input.GetInputList(ws).Count(), 9) << c.message;
        EXPECT_TRUE(input.LastError().empty());
    }

    // Middle-station coordinates are never read, so nothing there can fail.
    sheet::Worksheet ws = FiveStations();
    Type(ws, 5, NorthingColumn, "xyz");
    TGridInput input;
    EXPECT_EQ(input.GetInputList(ws).Count(), 9);
    EXPECT_TRUE(input.LastError().empty());
}

TEST(InputList, ControlStationWithOneCoordinateOnly)
{
    // The outer stations of the five: first (row 1), second (3), last but one (7), last (9).
    // One coordinate blank (empty, blanks or a lone dot) beside the other is refused, and the
    // blank cell is the one named.
    struct Case {
        int row, blankColumn;
        const char *blank;
        const char *message;
    } cases[] = {
        {1, EastingColumn, "",
         "Station 1, column \"Easting\": no coordinate is given, but \"Northing\" has one; type both "
         "coordinates or neither."},
        {1, NorthingColumn, ".",
         "Station 1, column \"Northing\": no coordinate is given, but \"Easting\" has one; type both "
         "coordinates or neither."},
        {3, NorthingColumn, "  ",
         "Station 2, column \"Northing\": no coordinate is given, but \"Easting\" has one; type both "
         "coordinates or neither."},
        {3, EastingColumn, " . ",
         "Station 2, column \"Easting\": no coordinate is given, but \"Northing\" has one; type both "
         "coordinates or neither."},
        {7, NorthingColumn, "",
         "Station 4, column \"Northing\": no coordinate is given, but \"Easting\" has one; type both "
         "coordinates or neither."},
        {7, EastingColumn, ".",
         "Station 4, column \"Easting\": no coordinate is given, but \"Northing\" has one; type both "
         "coordinates or neither."},
        {9, NorthingColumn, ".",
         "Station 5, column \"Northing\": no coordinate is given, but \"Easting\" has one; type both "
         "coordinates or neither."},
        {9, EastingColumn, "",
         "Station 5, column \"Easting\": no coordinate is given, but \"Northing\" has one; type both "
         "coordinates or neither."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        sheet::Worksheet ws = FiveStations();
        Type(ws, c.row, c.blankColumn, c.blank);
        TGridInput input;
        input.OpenTraverse = 1;
        const TInputList &list = input.GetInputList(ws);
        EXPECT_EQ(input.LastError(), c.message);
        // ErrorRow and ErrorColumn give the grid row and column of the blank cell, not the station
        // number used in the message.
        EXPECT_EQ(input.ErrorRow(), c.row);
        EXPECT_EQ(input.ErrorColumn(), c.blankColumn);
        EXPECT_EQ(list.Count(), 0);
        EXPECT_FALSE(input.InputValid);
        EXPECT_EQ(input.OpenTraverse, 1);

        // The other coordinate blanked too: the station has no coordinates, and nothing is refused.
        Type(ws, c.row, c.blankColumn == NorthingColumn ? EastingColumn : NorthingColumn, ".");
        input.ResetInputList();
        ASSERT_EQ(input.GetInputList(ws).Count(), 9);
        EXPECT_TRUE(input.LastError().empty()) << input.LastError();
        const int position = c.row - 1; // stations stand at even positions, two rows apart
        EXPECT_FALSE(input.InputList.Station(position)->HasCoordinates);
    }

    // With two stations each is first and last at once; the rule is the same.
    sheet::Worksheet two = MakeEmptyGrid();
    TypeStation(two, 1, "A", {}, "1000", "2000");
    // B's Easting is a dot, so B on row 3 has only a Northing and is refused.
    TypeStation(two, 3, "B", {}, "1100", ".");
    TGridInput input;
    EXPECT_EQ(input.GetInputList(two).Count(), 0);
    EXPECT_EQ(input.ErrorRow(), 3);
    EXPECT_EQ(input.ErrorColumn(), EastingColumn);

    // Coordinates on a middle station are never read, so one alone there is no fault.
    sheet::Worksheet ws = FiveStations();
    // Only M's Easting is blanked while its Northing 5 stays, and the list is still read whole.
    Type(ws, 5, EastingColumn, "");
    // The same TGridInput is reused after the refused two-station read, so it is reset first.
    input.ResetInputList();
    EXPECT_EQ(input.GetInputList(ws).Count(), 9);
    EXPECT_TRUE(input.LastError().empty()) << input.LastError();
}

TEST(InputList, ResetBeforeEachConversion)
{
    const sheet::Worksheet ws = FiveStations();
    TGridInput input;
    // GetInputList returns a reference to the list held in the object.
    const TInputList *first = &input.GetInputList(ws);
    // A second conversion without a reset gives the same list again, in the same object.
    EXPECT_EQ(&input.GetInputList(ws), first);
    EXPECT_EQ(first->Count(), 9);
    ExpectWellFormed(*first);
    // ResetInputList returns true and leaves an empty list.
    EXPECT_TRUE(input.ResetInputList());
    EXPECT_EQ(input.InputList.Count(), 0);
    EXPECT_EQ(input.GetInputList(ws).Count(), 9);
}

TEST(InputList, SnapshotOfTheCells)
{
    sheet::Worksheet ws = FiveStations();
    Type(ws, 4, DistanceColumn, "150.1250");
    TGridInput input;
    // FillGrid is indexed by column and then row: seven columns of 2000 rows, with the headings on
    // row 0 and the No column in column 0.
    input.GridToFill(ws);
    ASSERT_EQ(input.FillGrid.size(), 7u);
    ASSERT_EQ(input.FillGrid[0].size(), 2000u);
    EXPECT_EQ(input.FillGrid[1][0], "Station");
    EXPECT_EQ(input.FillGrid[0][1], "1");
    // The distance typed as 150.1250 is held as 150.125 in the snapshot.
    EXPECT_EQ(input.FillGrid[4][4], "150.125");
    EXPECT_EQ(input.FillGrid[1][2], testgrid::Marker);
}
