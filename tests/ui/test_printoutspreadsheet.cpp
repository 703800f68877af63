// The result worksheet widget: the layout shown in the grid control the main window puts on
// its "Computation table" tab.
#include "ui/printoutspreadsheet.h"

#include "engine/surveyutils.h"
#include "platform/screenscale.h"
#include "tests/output/resultfixture.h"

#include <QHeaderView>

#include <gtest/gtest.h>

namespace {

// The main window's rebuild: the column count of the layout, then the layout.
void Rebuild(TPrintOutSpreadSheet &grid, int mode, const resultfixture::Result &result)
{
    grid.SetColCount(TPrintOutSpreadSheet::ColCountFor(static_cast<TResultLayout>(mode)));
    resultfixture::Build(grid, mode, result);
    EXPECT_FALSE(grid.IsUpdating());
}

TEST(PrintOutSpreadSheet, ShowsTheLayoutInGridCoordinates)
{
    TPrintOutSpreadSheet grid;
    grid.SetColCount(16);
    grid.SetRowCount(500);
    EXPECT_EQ(grid.Scale, ScreenScaleFactor());
    EXPECT_EQ(grid.DisplayScale(), grid.Scale);
    EXPECT_EQ(&grid.TargetSheet(), &grid.Sheet());

    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        const resultfixture::Result result = resultfixture::Computed(mode);
        ASSERT_TRUE(result.prepared);
        ASSERT_EQ(result.summary.ErrorAngles.size(), 2u);
        Rebuild(grid, mode, result);
        const int n = 2, lines = static_cast<int>(result.lines.size());
        const int c = mode == 1 ? 17 : 14;
        // Grid rows up to N + L + 11 are in use, behind the header row.
        EXPECT_EQ(grid.RowCount(), n + lines + 12);
        EXPECT_EQ(grid.ColCount(), c + 2);
        EXPECT_EQ(grid.model()->rowCount(), n + lines + 11);
        // The title spans the table's columns; the header row's titles span two rows.
        EXPECT_EQ(grid.columnSpan(0, 0), c);
        EXPECT_EQ(grid.rowSpan(n + 9, 0), 2);
        EXPECT_EQ(grid.CellDisplayText(0, 0), "TRAVERSE COMPUTATION ON UTM");
        EXPECT_EQ(grid.CellDisplayText(n + 9, 2), "Observed\nAngle");
        EXPECT_EQ(grid.CellDisplayText(n + 11, 0), "1");
        EXPECT_EQ(grid.CellDisplayText(n + 11, 1), "A");
        EXPECT_EQ(grid.CellDisplayText(n + 11, c - 1), "649,800.000");
        // Sizes as the screen shows them.
        EXPECT_EQ(grid.horizontalHeader()->sectionSize(1), grid.ScaledSize(85));
        EXPECT_EQ(grid.horizontalHeader()->sectionSize(c), grid.ScaledSize(2));
        EXPECT_EQ(grid.verticalHeader()->sectionSize(0), grid.ScaledSize(35));
        EXPECT_EQ(grid.verticalHeader()->sectionSize(n + 9), grid.ScaledSize(22));
        EXPECT_EQ(grid.Sheet().pageLayout.orientation,
                  mode == 1 ? sheet::Orientation::Landscape : sheet::Orientation::Portrait);
        EXPECT_EQ(*grid.Sheet().pageLayout.printRange, (sheet::Range{0, 0, n + lines + 11, c}));
    }
}

TEST(PrintOutSpreadSheet, BadResultLineLeavesTheGridUsable)
{
    TPrintOutSpreadSheet grid;
    grid.SetColCount(16);
    resultfixture::Result result = resultfixture::Computed(0);
    result.lines[2] = "B\tnot-an-angle\t\t\t\t\t\t\t\t\t\t\t\t\t";
    EXPECT_THROW(resultfixture::Build(grid, 0, result), ENumberFormatError);
    EXPECT_FALSE(grid.IsUpdating()) << "the update bracket is closed";
    EXPECT_EQ(grid.CellDisplayText(13, 1), "A");
    // The next rebuild with sound lines lays the sheet out in full.
    Rebuild(grid, 0, resultfixture::Computed(0));
    EXPECT_EQ(grid.CellDisplayText(15, 1), "B");
}

// Station B's line (line 2) with a correction of -610.83" and an adjusted northing of more than
// a thousand kilometres, both wider than their columns ("Corr. (sec.)" and "Northing"), laid out and
// shown with the screen's font and column widths: both show as rows of "#" (never as "610.83" or
// with leading digits cut off), while the numbers that fit, negative ones included, show whole.
// The sheet keeps the values.
void ExpectNumbersTooWideShownAsHashes()
{
    TPrintOutSpreadSheet grid;
    resultfixture::Result result = resultfixture::Computed(0);
    ASSERT_GE(result.lines.size(), 5u);
    QStringList fields = QString::fromStdString(result.lines[2]).split(QLatin1Char('\t'));
    ASSERT_GT(fields.size(), 11);
    fields[2] = QStringLiteral("-610.83");
    fields[11] = QStringLiteral("1234567890.123");
    result.lines[2] = fields.join(QLatin1Char('\t')).toStdString();
    Rebuild(grid, 0, result);
    grid.resize(1200, 800);

    const int n = 2; // sections: line j lies on sheet row n + 11 + j
    const int corr = 3, northing = 12;
    auto shown = [&](int line, int col) {
        const QRect rect = grid.visualRect(grid.model()->index(n + 11 + line, col));
        return grid.CellShownText(n + 11 + line, col, TsTravWorkSheetGrid::CellTextArea(rect).width()).toStdString();
    };
    const std::string correction = shown(2, corr);
    EXPECT_FALSE(correction.empty());
    EXPECT_EQ(correction, std::string(correction.size(), '#'));
    const std::string coordinate = shown(2, northing);
    EXPECT_FALSE(coordinate.empty());
    EXPECT_EQ(coordinate, std::string(coordinate.size(), '#'));
    EXPECT_EQ(grid.Sheet().CellAt(n + 13, corr).number, -610.83);
    EXPECT_EQ(grid.CellDisplayText(n + 13, northing), "1,234,567,890.123");

    // The next station's correction and the other coordinates fit.
    const std::string nextCorrection = grid.CellDisplayText(n + 15, corr).toStdString();
    ASSERT_EQ(nextCorrection.rfind('-', 0), 0u) << nextCorrection;
    EXPECT_EQ(shown(4, corr), nextCorrection);
    EXPECT_EQ(shown(0, northing), "1,650,000.000");
    EXPECT_EQ(shown(4, northing), grid.CellDisplayText(n + 15, northing).toStdString());
    // Angles are texts and show as they did.
    EXPECT_EQ(shown(2, corr - 1), grid.CellDisplayText(n + 13, corr - 1).toStdString());
}

TEST(PrintOutSpreadSheet, NumbersTooWideForTheirColumnsShowAsHashes) { ExpectNumbersTooWideShownAsHashes(); }

TEST(PrintOutSpreadSheet, NumbersTooWideForTheirColumnsShowAsHashesAt144Dpi)
{
    if (ScreenScaleFactor() != 1.5)
        GTEST_SKIP() << "needs a 144-dpi screen (the offscreen-144dpi run)";
    ExpectNumbersTooWideShownAsHashes();
}

} // namespace
