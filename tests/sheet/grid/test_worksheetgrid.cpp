// The worksheet grid control and its heading writer, driven through the view as a user would.
#include "sheet/grid/TravWorkSheetGrid.h"

#include "platform/dialogs.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <utility>

using namespace sheet;

namespace {

// A grid that refuses some cells as the current cell and draws one cell itself.
class TestGrid : public TsTravWorkSheetGrid {
public:
    using TsTravWorkSheetGrid::TsTravWorkSheetGrid;
    std::set<std::pair<int, int>> refused; // grid (row, col)
    int editingDone = 0;
    QStringList editTexts;

protected:
    bool SelectCell(int row, int col) override { return !refused.count({row, col}); }
    void SetEditText(int, int, const QString &text) override { editTexts << text; }
    void EditingDone() override { ++editingDone; }
};

void Show(QWidget &w)
{
    w.resize(800, 600);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

QPoint CellCenter(const QTableView &grid, int sheetRow, int sheetCol)
{
    return grid.visualRect(grid.model()->index(sheetRow, sheetCol)).center();
}

void ClickCell(QTableView &grid, int sheetRow, int sheetCol)
{
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCenter(grid, sheetRow, sheetCol));
}

// Types into the grid as a user does: the first key opens the editor, the rest go to it.
void TypeText(QWidget &grid, const QString &text)
{
    QTest::keyClicks(&grid, text.left(1));
    QWidget *editor = QApplication::focusWidget();
    if (text.size() > 1 && editor)
        QTest::keyClicks(editor, text.mid(1));
}

} // namespace

TEST(WorksheetGridTest, HeaderCellWithHeadersShownMapsGridToSheetCoordinates)
{
    TsTravWorkSheetGrid grid(nullptr, 20, 10);
    ASSERT_TRUE(grid.ShowHeaders());
    Font font;
    font.name = "Tahoma";
    font.size = 14;
    font.bold = true;
    const BorderStyle style{LineStyle::Medium, Color::Rgb(0, 0, 255)};
    // Grid rows 2..3, columns 4..2 (reversed): sheet rows 1..2, columns 1..3.
    grid.WriteHeaderCell("Title", 4, 2, 2, 3, HorAlign::Center, VertAlign::Center, Color::Rgb(35, 86, 55),
                         Color::Rgb(255, 255, 255), font, style, AllBorders);
    const Worksheet &ws = grid.Sheet();
    EXPECT_EQ(DisplayText(ws, 1, 1), "Title");
    ASSERT_NE(ws.MergeAt(2, 3), nullptr);
    EXPECT_EQ(*ws.MergeAt(2, 3), (Range{1, 1, 2, 3}));
    const CellFormat &top = ws.FormatAt(1, 1);
    EXPECT_EQ(top.horAlign, HorAlign::Center);
    EXPECT_EQ(top.vertAlign, VertAlign::Center);
    EXPECT_EQ(top.font.name, "Tahoma");
    EXPECT_EQ(top.font.size, 14);
    EXPECT_TRUE(top.font.bold);
    EXPECT_EQ(top.font.color, Color::Rgb(255, 255, 255));
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 3; ++c) {
            const CellFormat &f = ws.FormatAt(r, c);
            EXPECT_EQ(f.borders, AllBorders) << r << "," << c;
            EXPECT_EQ(f.background, Color::Rgb(35, 86, 55));
            for (const BorderStyle &b : f.borderStyles)
                EXPECT_EQ(b, style);
        }
    EXPECT_EQ(ws.FormatAt(0, 0).borders, 0);
    EXPECT_EQ(ws.FormatAt(3, 1).borders, 0);
    // The view shows the merge as one span.
    EXPECT_EQ(grid.rowSpan(1, 1), 2);
    EXPECT_EQ(grid.columnSpan(1, 1), 3);
    EXPECT_EQ(grid.model()->data(grid.model()->index(1, 1), Qt::DisplayRole).toString(), "Title");
}

TEST(WorksheetGridTest, HeaderCellWithoutHeadersUsesSheetCoordinatesAndIgnoresHeaderArea)
{
    TsTravWorkSheetGrid grid(nullptr, 5, 5);
    grid.SetShowHeaders(false);
    EXPECT_EQ(grid.RowCount(), 5);
    grid.WriteHeaderCell("No", 0, 0, 0, 0, HorAlign::Center, VertAlign::Center, White, Black, Font{},
                         BorderStyle{LineStyle::Thin, Color::Rgb(192, 192, 192)}, AllBorders);
    EXPECT_EQ(DisplayText(grid.Sheet(), 0, 0), "No");
    EXPECT_EQ(grid.Sheet().FormatAt(0, 0).borders, AllBorders);
    EXPECT_EQ(grid.columnSpan(0, 0), 1);

    // With headers shown, grid row 0 is the header row: nothing is written there.
    TsTravWorkSheetGrid shown(nullptr, 5, 5);
    shown.WriteHeaderCell("X", 1, 2, 0, 1, HorAlign::Center, VertAlign::Center, White, Black, Font{}, BorderStyle{},
                          AllBorders);
    EXPECT_EQ(shown.Sheet().LastUsedRow(), -1);
    EXPECT_TRUE(shown.Sheet().Merges().empty());
}

TEST(WorksheetGridTest, SizesFollowTheWorksheetScaledWithHalvesToEven)
{
    TsTravWorkSheetGrid grid(nullptr, 4, 4);
    grid.SetDisplayScale(1.5);
    Worksheet &ws = grid.Sheet();
    ws.SetColWidth(0, 80);  // 120
    ws.SetColWidth(1, 2);   // 3
    ws.SetColWidth(2, 45);  // 67.5 -> 68
    ws.SetRowHeight(0, 35); // 52.5 -> 52
    ws.SetRowHeight(1, 25); // 37.5 -> 38
    ws.SetColHidden(3, true);
    grid.Refresh();
    EXPECT_EQ(grid.columnWidth(0), 120);
    EXPECT_EQ(grid.columnWidth(1), 3);
    EXPECT_EQ(grid.columnWidth(2), 68);
    EXPECT_TRUE(grid.isColumnHidden(3));
    EXPECT_EQ(grid.rowHeight(0), 52);
    EXPECT_EQ(grid.rowHeight(1), 38);
    EXPECT_EQ(grid.rowHeight(2), 30); // the default 20 px
    // Showing the column again gives it its width back; the sheet keeps 96-dpi sizes.
    ws.SetColHidden(3, false);
    grid.Refresh();
    EXPECT_FALSE(grid.isColumnHidden(3));
    EXPECT_EQ(grid.columnWidth(3), 96);
    EXPECT_EQ(ws.ColWidth(0), 80);
    // A column resized by the user is kept in the worksheet in 96-dpi pixels.
    grid.horizontalHeader()->resizeSection(0, 150);
    EXPECT_DOUBLE_EQ(ws.ColWidth(0), 100);
}

TEST(WorksheetGridTest, UpdateBracketDefersTheViewUntilTheEnd)
{
    TsTravWorkSheetGrid grid(nullptr, 2, 2);
    grid.BeginUpdate();
    grid.SetRowCount(300);
    grid.Sheet().Merge(5, 0, 5, 1);
    grid.Sheet().WriteNumber(5, 0, 1.5, "0.000");
    EXPECT_EQ(grid.model()->rowCount(), 2);
    grid.EndUpdate();
    EXPECT_EQ(grid.model()->rowCount(), 299); // 300 grid rows, the header row included
    EXPECT_EQ(grid.columnSpan(5, 0), 2);
    EXPECT_EQ(grid.model()->data(grid.model()->index(5, 0), Qt::DisplayRole).toString(), "1.500");
    EXPECT_EQ(grid.model()->data(grid.model()->index(5, 0), Qt::EditRole).toString(), "1.5");
    // Clearing drops the merge from the view as well.
    grid.Sheet().Clear();
    grid.Refresh();
    EXPECT_EQ(grid.columnSpan(5, 0), 1);
}

TEST(WorksheetGridTest, TypingCommitsTextOrNumberAndReportsTheEdit)
{
    TestGrid grid(nullptr, 10, 5);
    grid.SetShowHeaders(false);
    grid.Sheet().SetNumberFormat(2, 1, "0.000");
    Show(grid);
    QSignalSpy edited(&grid, &sheet::WorksheetGrid::CellEdited);

    struct Case {
        const char *typed;
        CellKind kind;
        double number;
        const char *text;
        const char *shown;
    };
    const Case cases[] = {
        {"12.5", CellKind::Number, 12.5, "", "12.500"},
        {"-0.25", CellKind::Number, -0.25, "", "-0.250"},
        {"A1", CellKind::Text, 0, "A1", "A1"},
        {"1,5", CellKind::Text, 0, "1,5", "1,5"},
    };
    for (const Case &c : cases) {
        ClickCell(grid, 2, 1);
        TypeText(grid, c.typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        const Cell &cell = grid.Sheet().CellAt(2, 1);
        EXPECT_EQ(cell.kind, c.kind) << c.typed;
        EXPECT_EQ(cell.number, c.number) << c.typed;
        EXPECT_EQ(cell.text, c.text) << c.typed;
        EXPECT_EQ(grid.model()->data(grid.model()->index(2, 1), Qt::DisplayRole).toString(), c.shown);
        EXPECT_EQ(grid.Sheet().FormatAt(2, 1).numberFormat, "0.000"); // the format stays
        EXPECT_EQ(grid.Row(), 2);                                     // Return leaves the current cell
        EXPECT_EQ(grid.Col(), 1);
    }
    EXPECT_EQ(edited.count(), 4);
    EXPECT_EQ(edited.last().at(0).toInt(), 2);
    EXPECT_EQ(edited.last().at(1).toInt(), 1);
    EXPECT_EQ(grid.editTexts.last(), "1,5");
    EXPECT_GE(grid.editingDone, 4);

    // Opening the editor and committing the same text is no edit.
    QTest::keyClick(&grid, Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(edited.count(), 4);

    // Emptying the text empties the cell; Escape drops an edit.
    QTest::keyClick(&grid, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->clear();
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.Sheet().CellAt(2, 1).kind, CellKind::Empty);
    EXPECT_EQ(edited.count(), 5);
    TypeText(grid, "99");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.Sheet().CellAt(2, 1).kind, CellKind::Empty);
    EXPECT_EQ(edited.count(), 5);
}

// An error while an edit is stored or finished is shown in an error box; the grid goes on.
TEST(WorksheetGridTest, ErrorWhileStoringAnEditIsShown)
{
    class FailingGrid : public TsTravWorkSheetGrid {
    public:
        using TsTravWorkSheetGrid::TsTravWorkSheetGrid;
        bool failStore = true, failDone = false;

    protected:
        void StoreEditText(int row, int col, const std::string &text) override
        {
            if (failStore)
                throw std::runtime_error("the cell refused " + text);
            TsTravWorkSheetGrid::StoreEditText(row, col, text);
        }
        void EditingDone() override
        {
            if (failDone)
                throw std::runtime_error("no end");
        }
    };
    ScriptedPrompter prompts;
    FailingGrid grid(nullptr, 10, 5);
    grid.SetShowHeaders(false);
    Show(grid);
    QSignalSpy edited(&grid, &sheet::WorksheetGrid::CellEdited);
    ClickCell(grid, 2, 1);
    TypeText(grid, "42");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(prompts.asked[0].text.contains("the cell refused 42")) << prompts.asked[0].text.toStdString();
    EXPECT_EQ(grid.Sheet().CellAt(2, 1).kind, CellKind::Empty);
    EXPECT_EQ(edited.count(), 0);

    grid.failStore = false;
    grid.failDone = true;
    TypeText(grid, "7");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.Sheet().CellAt(2, 1).number, 7);
    ASSERT_EQ(prompts.asked.size(), 2);
    EXPECT_TRUE(prompts.asked[1].text.contains("no end")) << prompts.asked[1].text.toStdString();
}

TEST(WorksheetGridTest, EditingSwitchedOffOpensNoEditor)
{
    TestGrid grid(nullptr, 10, 5);
    grid.SetShowHeaders(false);
    Show(grid);
    ClickCell(grid, 3, 2);
    grid.SetEditable(false);
    QTest::keyClicks(&grid, "7");
    QTest::keyClick(&grid, Qt::Key_F2);
    QCoreApplication::processEvents();
    EXPECT_EQ(qobject_cast<QLineEdit *>(QApplication::focusWidget()), nullptr);
    EXPECT_EQ(grid.Sheet().CellAt(3, 2).kind, CellKind::Empty);
    grid.SetEditable(true);
    QTest::keyClicks(&grid, "7");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.Sheet().CellAt(3, 2).number, 7);
}

TEST(WorksheetGridTest, RefusedCellsNeverBecomeCurrent)
{
    TestGrid grid(nullptr, 10, 5);
    grid.SetShowHeaders(false);
    grid.refused = {{3, 2}, {4, 2}};
    grid.Sheet().WriteText(3, 2, "x");
    Show(grid);
    ClickCell(grid, 2, 2);
    ASSERT_EQ(grid.Row(), 2);
    ClickCell(grid, 3, 2); // refused: the current cell stays
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Col(), 2);
    QTest::keyClick(&grid, Qt::Key_Down); // one step down is refused
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_FALSE(grid.SetCurrentCell(4, 2));
    EXPECT_TRUE(grid.SetCurrentCell(5, 2));
    EXPECT_EQ(grid.Row(), 5);
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(grid.Row(), 5);
    // Dragging a range over a refused cell selects it but leaves the current cell before it.
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, CellCenter(grid, 2, 2));
    QTest::mouseMove(grid.viewport(), CellCenter(grid, 3, 2));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, CellCenter(grid, 3, 2));
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_TRUE(grid.selectionModel()->isSelected(grid.model()->index(3, 2)));
    // Typing a letter with editing off does not jump to a cell starting with it.
    grid.SetEditable(false);
    ASSERT_TRUE(grid.SetCurrentCell(2, 2));
    QTest::keyClicks(&grid, "x");
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Col(), 2);
}

TEST(WorksheetGridTest, CellsArePaintedWithTheirBackgroundBordersAndText)
{
    TsTravWorkSheetGrid grid(nullptr, 6, 4);
    grid.SetShowHeaders(false);
    grid.SetDisplayScale(1.0);
    Worksheet &ws = grid.Sheet();
    ws.SetColWidth(1, 100);
    ws.SetRowHeight(1, 40);
    ws.SetBackground(1, 1, Color::Rgb(255, 0, 0));
    ws.SetBorders(1, 1, North | West);
    for (Side s : {Side::North, Side::West})
        ws.SetBorderStyle(1, 1, s, BorderStyle{LineStyle::Thin, Color::Rgb(0, 0, 255)});
    // A merged block framed on its south side by both of its bottom cells.
    ws.Merge(3, 0, 4, 1);
    ws.SetBackground(3, 0, Color::Rgb(0, 255, 0));
    for (int c = 0; c <= 1; ++c) {
        ws.SetBorders(4, c, South);
        ws.SetBorderStyle(4, c, Side::South, BorderStyle{LineStyle::Thin, Color::Rgb(0, 0, 0)});
    }
    ws.WriteText(5, 0, "WWWWWWWW");
    ws.SetFontColor(5, 0, Color::Rgb(128, 0, 128));
    grid.Refresh();
    grid.resize(500, 400);
    grid.show();
    QCoreApplication::processEvents();
    const QImage img = grid.viewport()->grab().toImage();
    const QRect r11 = grid.visualRect(grid.model()->index(1, 1));
    EXPECT_EQ(img.pixelColor(r11.center()), QColor(255, 0, 0));
    // A top or left border lies on the line the cell shares with its neighbour (the
    // neighbour's bottom or right pixel line), so two bordered neighbours show one line.
    EXPECT_EQ(img.pixelColor(r11.center().x(), r11.top() - 1), QColor(0, 0, 255));
    EXPECT_EQ(img.pixelColor(r11.left() - 1, r11.center().y()), QColor(0, 0, 255));
    EXPECT_EQ(img.pixelColor(r11.center().x(), r11.top()), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(r11.left(), r11.center().y()), QColor(255, 0, 0));
    // Without a border the cell's right edge is the light grid line.
    EXPECT_EQ(img.pixelColor(r11.right(), r11.center().y()), grid.GridLineColor());
    EXPECT_EQ(img.pixelColor(r11.right() - 1, r11.center().y()), QColor(255, 0, 0));
    const QRect block = grid.visualRect(grid.model()->index(3, 0));
    EXPECT_EQ(block.height(), grid.rowHeight(3) + grid.rowHeight(4));
    EXPECT_EQ(img.pixelColor(block.center()), QColor(0, 255, 0));
    EXPECT_EQ(img.pixelColor(block.left() + 3, block.bottom()), QColor(0, 0, 0));
    EXPECT_EQ(img.pixelColor(block.right() - 3, block.bottom()), QColor(0, 0, 0));
    // Some pixel of the text row carries the text colour.
    const QRect textRect = grid.visualRect(grid.model()->index(5, 0));
    bool found = false;
    for (int x = textRect.left(); x <= textRect.right() && !found; ++x)
        for (int y = textRect.top(); y <= textRect.bottom() && !found; ++y)
            found = img.pixelColor(x, y) == QColor(128, 0, 128);
    EXPECT_TRUE(found);
}

// A number wider than its cell's text area shows as a row of "#" filling the area, whatever its
// alignment; one that fits, in its column or in its merged block, shows whole with its sign; a
// text shows as it is. Measured with the cell's own font as the view draws it.
TEST(WorksheetGridTest, NumberWiderThanItsCellShowsAsHashes)
{
    TsTravWorkSheetGrid grid(nullptr, 8, 4);
    grid.SetShowHeaders(false);
    grid.SetDisplayScale(1.0);
    Worksheet &ws = grid.Sheet();
    Font tahoma;
    tahoma.name = "Tahoma";
    tahoma.size = 9;
    ws.SetDefaultFont(tahoma);
    const QFontMetrics metrics(grid.CellFont(0), grid.viewport());
    const QString minus = QStringLiteral("-610.83");
    const int wide = metrics.horizontalAdvance(minus);
    ASSERT_GT(wide, metrics.horizontalAdvance(QStringLiteral("610.83")));
    const int insets = 2 + 3; // the text area lies 2 pixels inside the left edge, 3 inside the right
    // Column 0 just holds "-610.83", column 1 is a pixel short of it, columns 2 and 3 are half
    // as wide each and hold it only when merged.
    ws.SetColWidth(0, wide + insets);
    ws.SetColWidth(1, wide + insets - 1);
    ws.SetColWidth(2, (wide + insets) / 2 + 1);
    ws.SetColWidth(3, (wide + insets) / 2 + 1);

    struct Case {
        int row, col;
        bool hashes;
        const char *shown; // when it fits
    };
    ws.WriteNumber(0, 0, -610.83, "0.00");
    ws.WriteNumber(0, 1, -610.83, "0.00");
    ws.WriteNumber(1, 1, -610.83, "0.00");
    ws.SetHorAlign(1, 1, HorAlign::Left);
    ws.WriteNumber(2, 1, 12345678.9, "#,##0.000");
    ws.WriteNumber(3, 1, -0.5, "0.00");
    ws.WriteNumber(4, 2, -610.83, "0.00"); // merged over columns 2 and 3: fits
    ws.Merge(4, 2, 4, 3);
    ws.WriteNumber(5, 2, -610.83, "0.00"); // alone in column 2: does not
    ws.WriteText(6, 1, "-610.83 m, a long text");
    grid.Refresh();
    const Case cases[] = {
        {0, 0, false, "-610.83"}, {0, 1, true, nullptr},
        {1, 1, true, nullptr},    {2, 1, true, nullptr},
        {3, 1, false, "-0.50"},   {4, 2, false, "-610.83"},
        {5, 2, true, nullptr},    {6, 1, false, "-610.83 m, a long text"},
    };
    grid.resize(500, 300);
    grid.show();
    grid.SetCurrentCell(7, 3); // the current cell's frame away from the cells looked at
    QCoreApplication::processEvents();
    const QImage shown = grid.viewport()->grab().toImage();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " col " << c.col);
        const QRect rect = grid.visualRect(grid.model()->index(c.row, c.col));
        const QRect area = TsTravWorkSheetGrid::CellTextArea(rect);
        const QString text = grid.CellShownText(c.row, c.col, area.width());
        if (c.hashes) {
            ASSERT_FALSE(text.isEmpty());
            EXPECT_EQ(text, QString(text.size(), QLatin1Char('#')));
            // The row fills the area: one "#" more would not fit.
            EXPECT_LE(metrics.horizontalAdvance(text), area.width());
            EXPECT_GT(metrics.horizontalAdvance(text + QLatin1Char('#')), area.width());
        } else {
            EXPECT_EQ(text, QString::fromUtf8(c.shown));
        }
        // What the view paints is that text: the cell's text area holds the same pixels as the
        // text drawn alone on the cell's background, with the cell's font and alignment.
        QImage expected(rect.size(), QImage::Format_RGB32);
        expected.fill(shown.pixelColor(rect.topLeft()));
        {
            QPainter p(&expected);
            p.setFont(grid.CellFont(ws.CellAt(c.row, c.col).format));
            p.setPen(grid.palette().color(QPalette::Text));
            const Qt::Alignment h =
                ws.CellAt(c.row, c.col).kind == CellKind::Text || ws.FormatAt(c.row, c.col).horAlign == HorAlign::Left
                    ? Qt::AlignLeft
                    : Qt::AlignRight;
            p.drawText(area.translated(-rect.topLeft()), int(h | Qt::AlignBottom), text);
        }
        const QRect inside = area.translated(-rect.topLeft());
        int differing = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                differing += shown.pixel(rect.left() + x, rect.top() + y) != expected.pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
}

TEST(WorksheetGridScaleTest, DisplayScaleFollowsA144DpiScreen)
{
    if (qgetenv("QUANDRELITE_EXPECT_DPI") != QByteArray("144"))
        GTEST_SKIP() << "runs on the 144-dpi offscreen screen";
    TsTravWorkSheetGrid grid(nullptr, 3, 3);
    EXPECT_EQ(grid.DisplayScale(), 1.5);
    grid.Sheet().SetColWidth(0, 85);  // 127.5 -> 128
    grid.Sheet().SetRowHeight(0, 35); // 52.5 -> 52
    grid.Refresh();
    EXPECT_EQ(grid.columnWidth(0), 128);
    EXPECT_EQ(grid.columnWidth(1), 96);
    EXPECT_EQ(grid.rowHeight(0), 52);
    EXPECT_EQ(grid.rowHeight(1), 30);
}
