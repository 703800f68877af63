// The input grid's traverse-file lines and input list, on the grid control itself.
#include "tests/ui/travgrid_fixture.h"
#include "ui/TravGrid.h"

#include <gtest/gtest.h>

#include <memory>

using namespace travgrid;

namespace {

// Builds a grid and sets up its sheet inside BeginUpdate/EndUpdate, and only then attaches the
// OnGridChanged counter, so that setup never increments *changes.
std::unique_ptr<TTravGrid> MakeGrid(int *changes)
{
    auto grid = std::make_unique<TTravGrid>();
    grid->BeginUpdate();
    grid->InitSheet();
    grid->EndUpdate();
    grid->OnGridChanged = [changes](QObject *) { ++*changes; };
    return grid;
}

} // namespace

TEST(TravGridData, NewGridHasTheEmptyPattern)
{
    int changes = 0;
    auto grid = MakeGrid(&changes);
    EXPECT_EQ(grid->GridToStrings(), GridToStrings(testgrid::MakeEmptyGrid()));
    // GridToStrings hands back the grid's own Lines member rather than a separate list, so both
    // addresses match.
    EXPECT_EQ(&grid->GridToStrings(), &grid->Lines);
}

TEST(TravGridData, SaveAndOpenThroughLines)
{
    int changes = 0;
    auto source = MakeGrid(&changes);
    sheet::Worksheet &ws = source->Sheet();
    testgrid::TypeStation(ws, 1, "001", {}, "1000", "800");
    testgrid::TypeLeg(ws, 2, "90", "200");
    testgrid::TypeStation(ws, 3, "B", "180.0010", "1000", "1000");
    testgrid::Type(ws, 1999, EastingColumn, "9");
    const TTextLines lines = source->GridToStrings();

    auto target = MakeGrid(&changes);
    testgrid::Type(target->Sheet(), 5, StationColumn, "from the last traverse");
    // ClearGrid must empty the text typed at row 5, or it would survive a load that leaves that
    // cell empty.
    target->ClearGrid();
    TTextLines more = lines;
    more.push_back("one line too many");
    // One line more than the 1999 grid rows is left out, and the return value counts it; Lines
    // still keeps every line given.
    EXPECT_EQ(target->LoadFromStrings(more), 1);
    EXPECT_EQ(target->Lines, more);
    EXPECT_EQ(target->GridToStrings(), lines);
    EXPECT_EQ(target->Sheet().CellAt(1, StationColumn).text, "001");
    EXPECT_EQ(target->Sheet().RowCount(), DataRowCount);
    for (int col = 0; col < GridColCount; ++col)
        EXPECT_EQ(target->Sheet().ColHidden(col), col >= DataColCount) << col;
    EXPECT_EQ(changes, 0); // loading is no change of the user's
}

TEST(TravGridData, InputListFromTheGrid)
{
    int changes = 0;
    auto grid = MakeGrid(&changes);
    sheet::Worksheet &ws = grid->Sheet();
    testgrid::TypeStation(ws, 1, "A", {}, "1000", "800");
    testgrid::TypeStation(ws, 3, "B", "180", "1000", "1000");
    testgrid::TypeLeg(ws, 4, {}, "100");
    testgrid::TypeStation(ws, 5, "C", "180");
    testgrid::TypeLeg(ws, 6, {}, "100");
    testgrid::TypeStation(ws, 7, "D");
    // Setting 0 first shows that ResetInputList itself works out OpenTraverse as 1 from the typed
    // rows.
    grid->OpenTraverse = 0;
    grid->ResetInputList();
    TInputList &list = grid->GetInputList();
    EXPECT_EQ(&list, &grid->InputList);
    EXPECT_TRUE(grid->InputValid);
    ASSERT_EQ(list.Count(), 7);
    EXPECT_EQ(grid->OpenTraverse, 1);
    EXPECT_EQ(grid->FillGrid[StationColumn][7], "D");

    // A letter O instead of a zero makes row 6 non-numeric. That row lies between C (row 5) and D
    // (row 7), the third and fourth stations, hence "stations 3 and 4".
    testgrid::Type(ws, 6, DistanceColumn, "1O0");
    grid->ResetInputList();
    EXPECT_EQ(grid->GetInputList().Count(), 0);
    EXPECT_EQ(grid->LastError(),
              "Leg between stations 3 and 4, column \"Horizontal Distance\": \"1O0\" is not a number.");
}
