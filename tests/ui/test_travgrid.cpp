// The input grid driven as a user drives it: clicks, keys, the wheel and the pop-up menu,
// checked against the worksheet underneath.
#include "ui/TravGrid.h"

#include "platform/dialogs.h"
#include "platform/screenscale.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace sheet;

namespace {

const std::string Marker(travgrid::BlockedCellText);

std::unique_ptr<TTravGrid> MakeGrid(const QPalette *palette = nullptr)
{
    auto grid = std::make_unique<TTravGrid>();
    if (palette)
        grid->setPalette(*palette);
    grid->BeginUpdate();
    grid->InitSheet();
    grid->EndUpdate();
    return grid;
}

void Show(QWidget &w)
{
    w.resize(1000, 700);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// The fixture: a shown grid with the current cell on (1, 1).
class TravGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid = MakeGrid();
        grid->OnGridChanged = [this](QObject *sender) {
            ++changes;
            EXPECT_EQ(sender, grid.get());
        };
        Show(*grid);
        ASSERT_TRUE(grid->SetCurrentCell(1, 1));
    }

    void Click(int row, int col, Qt::MouseButton button = Qt::LeftButton)
    {
        grid->SetCurrentCell(grid->Row(), grid->Col()); // keep the view still
        grid->scrollTo(grid->model()->index(row, col));
        QTest::mouseClick(grid->viewport(), button, {}, grid->visualRect(grid->model()->index(row, col)).center());
    }

    void Key(int key, Qt::KeyboardModifiers mods = {})
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : grid.get();
        QTest::keyClick(target, Qt::Key(key), mods);
    }

    // Types a text into the current cell: the first key opens the editor, Return commits.
    void Type(const QString &text, bool commit = true)
    {
        QTest::keyClicks(grid.get(), text.left(1));
        QWidget *editor = QApplication::focusWidget();
        ASSERT_NE(qobject_cast<QLineEdit *>(editor), nullptr);
        QTest::keyClicks(editor, text.mid(1));
        if (commit) {
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents();
        }
    }

    void Wheel(int delta)
    {
        const QPoint pos = grid->viewport()->rect().center();
        QWheelEvent ev(pos, grid->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &ev);
    }

    std::string Text(int row, int col) const { return DisplayText(grid->Sheet(), row, col); }

    std::unique_ptr<TTravGrid> grid;
    int changes = 0;
};

} // namespace

TEST_F(TravGridTest, LayoutAfterInitSheet)
{
    const Worksheet &ws = grid->Sheet();
    EXPECT_EQ(grid->RowCount(), 2000);
    EXPECT_EQ(grid->ColCount(), 26);
    EXPECT_FALSE(grid->ShowHeaders());
    EXPECT_FALSE(grid->DarkTheme());
    auto fresh = MakeGrid();
    EXPECT_EQ(fresh->Row(), 1);
    EXPECT_EQ(fresh->Col(), 1);
    const char *titles[] = {"No",       "Station", "Horizontal Angle", "Control Azimuth", "Horizontal Distance",
                            "Northing", "Easting"};
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(Text(0, c), titles[c]);
        const CellFormat &f = ws.FormatAt(0, c);
        EXPECT_TRUE(f.font.bold);
        EXPECT_EQ(f.font.name, "Tahoma");
        EXPECT_EQ(f.font.color, Black);
        EXPECT_EQ(f.background, White);
        EXPECT_TRUE(f.wrap);
        EXPECT_EQ(f.horAlign, HorAlign::Center);
        EXPECT_EQ(f.vertAlign, VertAlign::Center);
        EXPECT_EQ(f.borders, AllBorders);
        EXPECT_EQ(f.borderStyles[int(Side::South)].color, Color::Rgb(192, 192, 192));
    }
    EXPECT_EQ(Text(0, 7), "");

    // Station numbers 1 to 999, none in row 1999 or in leg rows.
    EXPECT_EQ(Text(1, 0), "1");
    EXPECT_EQ(Text(3, 0), "2");
    EXPECT_EQ(Text(1997, 0), "999");
    EXPECT_EQ(Text(2, 0), "");
    EXPECT_EQ(Text(1999, 0), "");

    // The blocked pattern.
    for (int c : {2, 3, 4})
        EXPECT_EQ(Text(1, c), Marker) << c;
    for (int c : {1, 5, 6})
        EXPECT_EQ(Text(1, c), "") << c;
    for (int r : {2, 1998}) {
        for (int c : {1, 2, 5, 6})
            EXPECT_EQ(Text(r, c), Marker) << r << "," << c;
        for (int c : {3, 4})
            EXPECT_EQ(Text(r, c), "") << r << "," << c;
    }
    for (int r : {3, 1997}) {
        for (int c : {3, 4})
            EXPECT_EQ(Text(r, c), Marker) << r << "," << c;
        for (int c : {1, 2, 5, 6})
            EXPECT_EQ(Text(r, c), "") << r << "," << c;
    }
    for (int c = 1; c < 26; ++c)
        EXPECT_EQ(Text(1999, c), "") << c;

    // Colours, alignment, number formats and borders of the body.
    const Color fontColors[] = {Black,
                                Color::Rgb(0, 0, 128),
                                Color::Rgb(128, 0, 0),
                                Color::Rgb(0, 0, 255),
                                Color::Rgb(0, 128, 0),
                                Color::Rgb(128, 0, 128),
                                Color::Rgb(128, 0, 128)};
    const char *formats[] = {"", "", "#0.000000", "#0.000000", "#0.0000", "#0.000", "#0.000"};
    for (int c = 0; c < 7; ++c) {
        const int row = c == 3 || c == 4 ? 6 : 5; // cells that are not blocked
        const CellFormat &f = ws.FormatAt(row, c);
        EXPECT_EQ(f.font.color, fontColors[c]) << c;
        EXPECT_EQ(f.numberFormat, formats[c]) << c;
        EXPECT_EQ(f.horAlign, c <= 1 ? HorAlign::Center : HorAlign::Right) << c;
        EXPECT_EQ(f.vertAlign, VertAlign::Center);
        EXPECT_EQ(f.borders, c <= 5 ? AllBorders : 0) << c;
    }
    EXPECT_EQ(ws.FormatAt(1999, 0).background, White);
    EXPECT_EQ(ws.FormatAt(1999, 4).numberFormat, "#0.0000");
    EXPECT_EQ(ws.FormatAt(5, 7), ws.DefaultFormat());

    // Sizes at 96 dpi (the offscreen screen): column 6, the spare columns and row 1999 keep
    // the defaults.
    if (ScreenScaleFactor() == 1.0) {
        const int widths[] = {80, 140, 120, 120, 120, 140, 120, 120};
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(grid->columnWidth(c), widths[c]) << c;
        EXPECT_EQ(grid->rowHeight(0), 35);
        EXPECT_EQ(grid->rowHeight(1), 25);
        EXPECT_EQ(grid->rowHeight(1998), 25);
        EXPECT_EQ(grid->rowHeight(1999), 25);
    }
}

TEST_F(TravGridTest, ClicksOnBlockedCellsTitlesAndNumbersLeaveTheCurrentCell)
{
    Click(3, 5);
    ASSERT_EQ(grid->Row(), 3);
    ASSERT_EQ(grid->Col(), 5);
    const int cells[][2] = {{2, 5}, {3, 3}, {1, 2}, {0, 5}, {3, 0}};
    for (const auto &cell : cells) {
        Click(cell[0], cell[1]);
        EXPECT_EQ(grid->Row(), 3) << cell[0] << "," << cell[1];
        EXPECT_EQ(grid->Col(), 5) << cell[0] << "," << cell[1];
    }
    Click(4, 4);
    EXPECT_EQ(grid->Row(), 4);
    EXPECT_EQ(grid->Col(), 4);
}

TEST_F(TravGridTest, TypingAlwaysGoesToACellOnScreen)
{
    auto at = [&](int row, int col) { return grid->visualRect(grid->model()->index(row, col)).center(); };
    // The whole cell shows in the grid's window.
    auto inView = [&](int row, int col) {
        return grid->viewport()->rect().contains(grid->visualRect(grid->model()->index(row, col)));
    };
    // The current cell near the top, the view scrolled far down by the scroll bar.
    auto scrollAway = [&](int topRow) {
        ASSERT_TRUE(grid->SetCurrentCell(1, 1));
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        grid->scrollTo(grid->model()->index(topRow, 0), QAbstractItemView::PositionAtTop);
        QCoreApplication::processEvents();
        ASSERT_FALSE(inView(1, 1));
    };

    // The user's case: a click on a blocked cell, then 123 and Return.
    scrollAway(600);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at(604, 1));
    Type("123");
    EXPECT_EQ(Text(1, 1), "");
    EXPECT_TRUE(inView(grid->Row(), grid->Col()));
    EXPECT_EQ(grid->Row(), 604);
    EXPECT_EQ(Text(604, 3), "123.000000");

    // A click that cannot move the current cell there, while the current cell is out of view,
    // moves it to the nearest cell of the clicked row that can be current (the left one of two
    // as near); a title stands for the first station row.
    struct Click {
        int row, col, topRow;
        int toRow, toCol;
    } clicks[] = {
        {604, 1, 600, 604, 3}, {604, 2, 600, 604, 3}, {604, 5, 600, 604, 4}, {604, 6, 600, 604, 4},
        {605, 3, 600, 605, 2}, {605, 4, 600, 605, 5}, {605, 0, 600, 605, 1}, {604, 0, 600, 604, 3},
        {0, 3, 0, 1, 1},       {0, 5, 0, 1, 5},
    };
    for (const Click &c : clicks) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
        ASSERT_TRUE(grid->SetCurrentCell(1999, 1));
        grid->scrollTo(grid->model()->index(c.topRow, 0), QAbstractItemView::PositionAtTop);
        QCoreApplication::processEvents();
        ASSERT_FALSE(inView(1999, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at(c.row, c.col));
        EXPECT_EQ(grid->Row(), c.toRow);
        EXPECT_EQ(grid->Col(), c.toCol);
        EXPECT_TRUE(inView(grid->Row(), grid->Col()));
    }

    // Typing without a click first: the edit brings its cell into view before it starts.
    scrollAway(600);
    QTest::keyClicks(grid.get(), "B");
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(inView(1, 1));
    EXPECT_TRUE(grid->viewport()->rect().contains(editor->geometry()));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(Text(1, 1), "B");
}

TEST_F(TravGridTest, KeyboardMovesSkipBlockedCells)
{
    struct Move {
        int row, col, key;
        Qt::KeyboardModifiers mods;
        int toRow, toCol;
    };
    const Move moves[] = {
        {1, 1, Qt::Key_Down, {}, 3, 1},  // station to station
        {2, 3, Qt::Key_Down, {}, 4, 3},  // leg to leg
        {4, 3, Qt::Key_Up, {}, 2, 3},    // leg to leg upwards
        {3, 1, Qt::Key_Up, {}, 1, 1},    // to the first station
        {1, 1, Qt::Key_Up, {}, 1, 1},    // the titles are never current
        {3, 2, Qt::Key_Right, {}, 3, 6}, // angle: Northing found, then one more step
        {3, 5, Qt::Key_Left, {}, 3, 1},  // Northing: angle found, then one more step
        {4, 3, Qt::Key_Right, {}, 4, 4}, // distance found, the next cell is blocked
        {4, 3, Qt::Key_Left, {}, 4, 3},  // nothing selectable to the left
        {1, 1, Qt::Key_Left, {}, 1, 1},  // the station numbers are never current
        {3, 5, Qt::Key_Home, {}, 3, 1},  // first selectable column of the row
        {4, 4, Qt::Key_Home, {}, 4, 3},
        {3, 1, Qt::Key_End, {}, 3, 25}, // the spare columns count while they are shown
        {1997, 6, Qt::Key_Down, {}, 1999, 6},
        {1999, 6, Qt::Key_Down, {}, 1999, 6},
        {1999, 3, Qt::Key_Up, {}, 1998, 3},
        {500, 4, Qt::Key_Home, Qt::ControlModifier, 1, 1},
        {3, 1, Qt::Key_End, Qt::ControlModifier, 1999, 25},
    };
    for (const Move &m : moves) {
        ASSERT_TRUE(grid->SetCurrentCell(m.row, m.col)) << m.row << "," << m.col;
        Key(m.key, m.mods);
        EXPECT_EQ(grid->Row(), m.toRow) << "from " << m.row << "," << m.col << " key " << m.key;
        EXPECT_EQ(grid->Col(), m.toCol) << "from " << m.row << "," << m.col << " key " << m.key;
    }

    // Once the spare columns are hidden (after a traverse file is loaded), End stops on the
    // Easting column: a hidden column never takes the current cell.
    for (int c = 7; c < 26; ++c)
        grid->Sheet().SetColHidden(c, true);
    grid->Refresh();
    ASSERT_TRUE(grid->SetCurrentCell(3, 1));
    Key(Qt::Key_End);
    EXPECT_EQ(grid->Col(), 6);
    Key(Qt::Key_Right);
    EXPECT_EQ(grid->Col(), 6);
}

TEST_F(TravGridTest, KeysNeverMoveTheCellWhileItsTextIsEdited)
{
    ASSERT_TRUE(grid->SetCurrentCell(3, 5));
    Type("1000", false);
    EXPECT_TRUE(grid->Editing);
    for (int key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End}) {
        Key(key);
        QCoreApplication::processEvents();
        EXPECT_EQ(grid->Row(), 3) << key;
        EXPECT_EQ(grid->Col(), 5) << key;
    }
    // The edit is still open and commits the whole text; the cell stays current.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(grid->Editing);
    EXPECT_EQ(grid->Sheet().CellAt(3, 5).kind, CellKind::Number);
    EXPECT_EQ(grid->Sheet().CellAt(3, 5).number, 1000);
    EXPECT_EQ(Text(3, 5), "1000.000");
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(changes, 1);
    // Not editing any more: the arrows move again.
    Key(Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 5);
}

TEST_F(TravGridTest, TypedCellsAndTheChangeEvent)
{
    // Station names stay text; the other traverse columns take numbers.
    ASSERT_TRUE(grid->SetCurrentCell(3, 1));
    Type("001");
    EXPECT_EQ(grid->Sheet().CellAt(3, 1).kind, CellKind::Text);
    EXPECT_EQ(Text(3, 1), "001");
    ASSERT_TRUE(grid->SetCurrentCell(3, 2));
    Type("90.3020");
    EXPECT_EQ(grid->Sheet().CellAt(3, 2).number, 90.302);
    EXPECT_EQ(Text(3, 2), "90.302000");
    EXPECT_EQ(changes, 2);
    // Tab ends the edit in place.
    ASSERT_TRUE(grid->SetCurrentCell(4, 4));
    Type("100.5", false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(Text(4, 4), "100.5000");
    EXPECT_EQ(grid->Row(), 4);
    EXPECT_EQ(grid->Col(), 4);
    EXPECT_EQ(changes, 3);
    // Committing the same value again is no change; Escape drops the edit.
    QTest::keyClick(grid.get(), Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    Type("7", false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(Text(4, 4), "100.5000");
    EXPECT_EQ(changes, 3);
    EXPECT_FALSE(grid->Editing);
}

// An error raised by the owner's change handler is shown, and the edit stays made.
TEST_F(TravGridTest, ErrorInTheChangeHandlerIsShown)
{
    ScriptedPrompter prompts;
    grid->OnGridChanged = [](QObject *) { throw std::runtime_error("the owner failed"); };
    ASSERT_TRUE(grid->SetCurrentCell(3, 1));
    Type("P1");
    EXPECT_EQ(Text(3, 1), "P1");
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(prompts.asked[0].text.contains("the owner failed")) << prompts.asked[0].text.toStdString();
}

TEST_F(TravGridTest, WheelMovesTheCurrentCellTwoRows)
{
    ASSERT_TRUE(grid->SetCurrentCell(1, 1));
    Wheel(-120);
    EXPECT_EQ(grid->Row(), 3);
    Wheel(-120);
    EXPECT_EQ(grid->Row(), 5);
    Wheel(120);
    EXPECT_EQ(grid->Row(), 3);
    Wheel(120);
    EXPECT_EQ(grid->Row(), 1);
    Wheel(120); // nothing above row 1
    EXPECT_EQ(grid->Row(), 1);
    ASSERT_TRUE(grid->SetCurrentCell(2, 3));
    Wheel(120);
    EXPECT_EQ(grid->Row(), 2);
    for (int row : {1998, 1999}) {
        ASSERT_TRUE(grid->SetCurrentCell(row, 3));
        Wheel(-120);
        EXPECT_EQ(grid->Row(), row);
    }
    ASSERT_TRUE(grid->SetCurrentCell(1997, 1));
    Wheel(-120);
    EXPECT_EQ(grid->Row(), 1999);
    // The view follows the current cell.
    EXPECT_TRUE(grid->viewport()->rect().intersects(grid->visualRect(grid->model()->index(1999, 1))));
}

TEST_F(TravGridTest, PopupMenuAndEditableToggle)
{
    ASSERT_EQ(grid->GridMenu->actions().size(), 7);
    const char *captions[] = {
        "&Grid editable", "-", "Cut", "&Copy", "&Paste", "-", "Com&pute Azimuht/Dist from fixed Control..."};
    for (int i = 0; i < 7; ++i) {
        const bool separator = i == 1 || i == 5;
        EXPECT_EQ(TTravGrid::MenuSpecs[i].Caption, std::string(captions[i])) << i;
        EXPECT_EQ(grid->MenuItems[i]->isSeparator(), separator) << i;
        // A separator is a plain line: a text of its own would show beside it.
        EXPECT_EQ(grid->MenuItems[i]->text().toStdString(), separator ? "" : captions[i]) << i;
    }
    EXPECT_TRUE(grid->MenuItems[0]->isChecked());

    // A right click pops the menu up where the mouse is and leaves the current cell.
    ASSERT_TRUE(grid->SetCurrentCell(3, 1));
    Click(5, 5, Qt::RightButton);
    EXPECT_TRUE(grid->GridMenu->isVisible());
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->Col(), 1);
    grid->GridMenu->hide();

    // Editing off: typing opens no editor. On again: it does.
    grid->MenuItems[0]->trigger();
    EXPECT_FALSE(grid->MenuItems[0]->isChecked());
    EXPECT_FALSE(grid->Editable());
    QTest::keyClicks(grid.get(), "A");
    EXPECT_EQ(qobject_cast<QLineEdit *>(QApplication::focusWidget()), nullptr);
    EXPECT_EQ(Text(3, 1), "");
    grid->MenuItems[0]->trigger();
    EXPECT_TRUE(grid->MenuItems[0]->isChecked());
    Type("A");
    EXPECT_EQ(Text(3, 1), "A");

    // The last item does nothing.
    const std::string before = travgrid::GridToText(grid->Sheet());
    grid->MenuItems[6]->trigger();
    EXPECT_EQ(travgrid::GridToText(grid->Sheet()), before);
}

TEST_F(TravGridTest, CutPasteAndClearing)
{
    Worksheet &ws = grid->Sheet();
    travgrid::WriteCellText(ws, 3, 1, "B");
    travgrid::WriteCellText(ws, 3, 5, "1000");
    travgrid::WriteCellText(ws, 4, 4, "100");
    travgrid::WriteCellText(ws, 1998, 3, "5");
    travgrid::WriteCellText(ws, 1999, 1, "tail");
    travgrid::WriteCellText(ws, 10, 8, "spare");
    grid->Refresh();
    const int before = changes;

    // Cut copies everything and empties every traverse row, whatever is selected.
    ASSERT_TRUE(grid->SetCurrentCell(3, 1));
    grid->MenuItems[2]->trigger();
    EXPECT_EQ(changes, before + 1);
    const QString clip = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(clip.startsWith("\t\t\t\t\t"));
    EXPECT_TRUE(clip.contains("B\t\t\t\t1000"));
    EXPECT_EQ(Text(3, 1), "");
    EXPECT_EQ(Text(3, 5), "");
    EXPECT_EQ(Text(4, 4), "");
    EXPECT_EQ(Text(3, 3), Marker);
    // ClearGrid leaves rows 1998 and 1999 and the spare columns.
    EXPECT_EQ(Text(1998, 3), "5.000000");
    EXPECT_EQ(Text(1999, 1), "tail");
    EXPECT_EQ(Text(10, 8), "spare");

    // Paste puts it back and is a change; Copy is not.
    grid->MenuItems[4]->trigger();
    EXPECT_EQ(changes, before + 2);
    EXPECT_EQ(Text(3, 1), "B");
    EXPECT_EQ(Text(3, 5), "1000.000");
    EXPECT_EQ(Text(4, 4), "100.0000");
    grid->MenuItems[3]->trigger();
    EXPECT_EQ(changes, before + 2);
    EXPECT_EQ(grid->ClipText, QGuiApplication::clipboard()->text().toStdString());

    // Clearing (New, Open) is no change of the user's.
    grid->ClearGrid();
    EXPECT_EQ(changes, before + 2);
    EXPECT_EQ(Text(3, 1), "");
    // An empty clipboard pastes nothing.
    QGuiApplication::clipboard()->clear();
    grid->MenuItems[4]->trigger();
    EXPECT_EQ(changes, before + 2);
}

TEST_F(TravGridTest, PastedLinesKeepTheirRowsWhateverTheLineEnds)
{
    // Seven lines as they come from a text editor: a station, an empty line where the first
    // leg row is, then stations and legs in turn. Every line belongs on the row of its number.
    const std::vector<std::string> lines = {
        "A\t\t\t\t1000\t1000",    "", "B\t90\t\t\t1000\t1100", "\t\t\t100", "M\t270", "\t\t\t100",
        "C\t180\t\t\t1100\t1200",
    };
    struct Style {
        const char *name;
        std::string end;
    } styles[] = {{"CR LF", "\r\n"}, {"LF", "\n"}, {"CR", "\r"}};
    Worksheet &ws = grid->Sheet();
    for (const Style &style : styles)
        for (const bool endedLastLine : {true, false}) {
            SCOPED_TRACE(std::string(style.name) + (endedLastLine ? ", last line ended" : ", last line not ended"));
            grid->ClearGrid();
            // What the grid held before: the first leg's values, the last leg and station D.
            travgrid::WriteCellText(ws, 2, 3, "45");
            travgrid::WriteCellText(ws, 2, 4, "50");
            travgrid::WriteCellText(ws, 8, 4, "100");
            travgrid::WriteCellText(ws, 9, 1, "D");
            travgrid::WriteCellText(ws, 9, 5, "1100");
            travgrid::WriteCellText(ws, 9, 6, "1300");
            grid->Refresh();
            std::string text;
            for (std::size_t i = 0; i < lines.size(); ++i)
                text += lines[i] + (i + 1 < lines.size() || endedLastLine ? style.end : "");
            QGuiApplication::clipboard()->setText(QString::fromStdString(text));
            const int before = changes;

            grid->MenuItems[4]->trigger();

            EXPECT_EQ(changes, before + 1);
            const char *expected[10][7] = {
                {},
                {"", "A", Marker.c_str(), Marker.c_str(), Marker.c_str(), "1000", "1000"},
                // The empty line's row keeps what it held.
                {"", Marker.c_str(), Marker.c_str(), "45", "50", Marker.c_str(), Marker.c_str()},
                {"", "B", "90", Marker.c_str(), Marker.c_str(), "1000", "1100"},
                {"", Marker.c_str(), Marker.c_str(), "", "100", Marker.c_str(), Marker.c_str()},
                {"", "M", "270", Marker.c_str(), Marker.c_str(), "", ""},
                {"", Marker.c_str(), Marker.c_str(), "", "100", Marker.c_str(), Marker.c_str()},
                {"", "C", "180", Marker.c_str(), Marker.c_str(), "1100", "1200"},
                // Below the pasted lines nothing changes.
                {"", Marker.c_str(), Marker.c_str(), "", "100", Marker.c_str(), Marker.c_str()},
                {"", "D", "", Marker.c_str(), Marker.c_str(), "1100", "1300"},
            };
            for (int r = 1; r <= 9; ++r)
                for (int c = 1; c <= 6; ++c)
                    EXPECT_EQ(travgrid::CellValueText(ws, r, c), expected[r][c]) << "row " << r << ", column " << c;
        }
}

TEST(TravGridThemeTest, DarkThemeColoursAndBlockedCellFill)
{
    QPalette dark = QApplication::palette();
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::Base, QColor(25, 25, 25));
    dark.setColor(QPalette::Text, Qt::white);
    auto grid = MakeGrid(&dark);
    const Worksheet &ws = grid->Sheet();
    EXPECT_TRUE(grid->DarkTheme());
    EXPECT_EQ(ws.FormatAt(0, 2).font.color, White);
    EXPECT_EQ(ws.FormatAt(0, 2).background, Black);
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(ws.FormatAt(7, c).font.color, White) << c;
    EXPECT_EQ(ws.FormatAt(7, 0).background, Black);

    grid->resize(900, 400);
    grid->show();
    QCoreApplication::processEvents();
    const QImage img = grid->viewport()->grab().toImage();
    for (auto [r, c] : {std::pair{2, 1}, std::pair{3, 3}, std::pair{1, 2}}) {
        const QRect rect = grid->visualRect(grid->model()->index(r, c));
        EXPECT_EQ(img.pixelColor(rect.center()), QColor(166, 202, 240)) << r << "," << c;
    }
    // Title cells: black fill.
    const QRect title = grid->visualRect(grid->model()->index(0, 1));
    EXPECT_EQ(img.pixelColor(title.left() + 3, title.top() + 3), QColor(0, 0, 0));
}

TEST(TravGridScaleTest, SizesOnA144DpiScreen)
{
    if (ScreenScaleFactor() != 1.5) {
        // The 144-dpi run of this program says so; any other run has nothing to check here.
        ASSERT_NE(qgetenv("QUANDRELITE_EXPECT_DPI"), QByteArray("144")) << "the screen is not at 144 dpi";
        GTEST_SKIP() << "needs the 144-dpi offscreen screen";
    }
    auto grid = MakeGrid();
    EXPECT_EQ(grid->Scale, 1.5);
    // 96-dpi sizes times 1.5, halves to even.
    const int widths[] = {120, 210, 180, 180, 180, 210, 180, 180};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(grid->columnWidth(c), widths[c]) << c;
    EXPECT_EQ(grid->rowHeight(0), 52); // 52.5
    EXPECT_EQ(grid->rowHeight(1), 38); // 37.5
    EXPECT_EQ(grid->rowHeight(1998), 38);
    EXPECT_EQ(grid->rowHeight(1999), 38);
    // The worksheet keeps the 96-dpi sizes.
    EXPECT_EQ(grid->Sheet().ColWidth(1), 140);
    EXPECT_EQ(grid->Sheet().RowHeight(0), 35);
}
