// The main window's file, computation and result commands, driven as a user drives them:
// cells typed into the input grid, commands from the menu and the tool bar, message boxes and
// file dialogs answered through the scripted prompter.
#include "mainwindow_fixture.h"

#include "engine/blockfile.h"
#include "engine/computation.h"
#include "ui/printoutspreadsheet.h"
#include "platform/dialogs.h"
#include "sheet/io/registry.h"
#include "tests/sheet/io/readers.h"
#include "ui/Main.h"
#include "ui/TravGrid.h"
#include "ui/logwindow.h"
#include "ui/programbody.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Kind = ScriptedPrompter::Kind;
using namespace mainwindowtest;
using namespace travgrid;

class MainCommandsTest : public MainWindowFixture {
protected:
    void TypeFiveStations() { TypeCells(FiveStations); }

    // Save As, the dialog answered with path; true when the file is there.
    bool SaveAs(const std::string &path)
    {
        prompts.fileAnswers << Chosen(path);
        w->mnuFiveSaveAs->trigger();
        return std::filesystem::exists(path);
    }

    // The sheet row of the result table whose station column holds name; -1 when none.
    int ResultRow(const QString &name)
    {
        const sheet::Worksheet &ws = w->ResultSheet->Sheet();
        for (int r = 0; r < ws.RowCount(); ++r)
            if (w->ResultSheet->CellDisplayText(r, 1) == name)
                return r;
        return -1;
    }
    QStringList RowTexts(int row)
    {
        QStringList texts;
        for (int c = 0; c < w->ResultSheet->Sheet().ColCount(); ++c)
            texts << w->ResultSheet->CellDisplayText(row, c);
        return texts;
    }
};

// The question about unsaved changes, in the words of the command that asks it.
const QString UnsavedQuestion = QStringLiteral("You have unsaved changes. Do you want to save before exiting?");
const QString UnsavedBeforeNew =
    QStringLiteral("You have unsaved changes. Do you want to save them before starting a new traverse?");
const QString UnsavedBeforeOpen =
    QStringLiteral("You have unsaved changes. Do you want to save them before opening another traverse file?");

// A traverse file written with another program version in its header.
void WriteFileOfVersion(const std::string &path, const char *version, const TTextLines &lines)
{
    TBlockFileReadWrite writer(path);
    TFileHeader header = MakeFileHeader();
    SetShortString(header.FileVersion, version);
    SetShortString(header.ProductName, TraverseProductName);
    SetShortString(header.LegalCopyright, TraverseLegalCopyright);
    writer.SetHeader(header);
    writer.SetLines(lines);
    ASSERT_TRUE(writer.SaveFile()) << writer.LastError();
}

} // namespace

TEST_F(MainCommandsTest, TypedTraverseComputedLogWorksheetAndLayouts)
{
    TypeFiveStations();
    EXPECT_TRUE(w->Document().Modified());
    EXPECT_EQ(Cell(5, StationColumn), "M");
    EXPECT_EQ(Cell(4, DistanceColumn), "100");

    // Cancelling the question computes nothing.
    prompts.messageAnswers << QMessageBox::Cancel;
    w->tbtMainCalc->click();
    EXPECT_FALSE(w->Document().Computed());
    EXPECT_FALSE(w->Document().ComputationExists());

    const QString log = Compute();
    ASSERT_FALSE(prompts.asked.isEmpty());
    EXPECT_EQ(prompts.asked.last().text, "Please confirm to compute traverse?");
    EXPECT_TRUE(log.contains("  Total station = 5 stations.")) << log.toStdString();
    EXPECT_TRUE(log.contains("    First station = B")) << log.toStdString();
    EXPECT_TRUE(log.contains("    Closed station = C")) << log.toStdString();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    EXPECT_TRUE(w->Document().Computed());
    ASSERT_TRUE(w->Document().ComputationExists());
    EXPECT_EQ(w->PageControl1->currentWidget(), w->TabSheet2);
    EXPECT_TRUE(w->tbtMemo->isEnabled());
    EXPECT_TRUE(w->tbtSavespreadsheet->isEnabled());
    ASSERT_NE(w->Document().OutputLines(), nullptr);
    EXPECT_EQ(w->Document().OutputLines(), &w->Document().Computation().OutputLines);
    EXPECT_EQ(w->Document().CalcList(), w->Document().Computation().CalcList.get());

    // The worksheet holds the coordinates of the stations (the simple layout shows the
    // adjusted ones, the full layout the unadjusted ones as well).
    EXPECT_TRUE(w->ResultSheet->CellDisplayText(0, 0).startsWith("TRAVERSE COMPUTATION"));
    const int rowM = ResultRow("M"), rowC = ResultRow("C");
    ASSERT_GE(rowM, 0);
    ASSERT_GE(rowC, 0);
    EXPECT_EQ(RowTexts(rowM).count("1,100.000"), 2) << RowTexts(rowM).join('|').toStdString();
    EXPECT_TRUE(RowTexts(rowC).contains("1,200.000")) << RowTexts(rowC).join('|').toStdString();
    EXPECT_EQ(w->ResultSheet->ColCount(), 16);

    // The log command shows the same log again.
    EXPECT_EQ(RunAndReadLog(w->tbtMemo->defaultAction()), log);

    // The full layout: the result lines rebuilt from the same computed list, the worksheet
    // laid out again, the input tab kept in front, nothing recomputed.
    const TComputation *computation = &w->Document().Computation();
    w->PageControl1->setCurrentWidget(w->TabSheet1);
    w->cboOutputFormat->setCurrentIndex(1);
    EXPECT_EQ(w->Document().OutputFormat(), TResultLayout::Full);
    EXPECT_EQ(&w->Document().Computation(), computation);
    EXPECT_EQ(w->PageControl1->currentWidget(), w->TabSheet1);
    EXPECT_EQ(w->ResultSheet->ColCount(), 19);
    EXPECT_EQ(w->ResultSheet->columnSpan(0, 0), 17);
    ASSERT_FALSE(w->Document().OutputLines()->empty());
    const auto fields = [](const std::string &line) { return std::count(line.begin(), line.end(), '\t'); };
    EXPECT_GE(fields(w->Document().OutputLines()->front()), 16);
    EXPECT_EQ(ResultRow("M"), rowM);
    EXPECT_EQ(RowTexts(rowM).count("1,100.000"), 4) << RowTexts(rowM).join('|').toStdString();

    w->cboOutputFormat->setCurrentIndex(0);
    EXPECT_EQ(w->ResultSheet->ColCount(), 16);
    EXPECT_EQ(w->ResultSheet->columnSpan(0, 0), 14);
    EXPECT_LE(fields(w->Document().OutputLines()->front()), 14);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(MainCommandsTest, LayoutBeforeAnyComputationOnlySetsTheColumnCount)
{
    w->cboOutputFormat->setCurrentIndex(1);
    EXPECT_EQ(w->Document().OutputFormat(), TResultLayout::Full);
    EXPECT_EQ(w->ResultSheet->ColCount(), 19);
    EXPECT_EQ(w->ResultSheet->CellDisplayText(0, 0), "");
    EXPECT_TRUE(prompts.asked.isEmpty());

    // The next computation uses the chosen layout.
    TypeFiveStations();
    Compute();
    ASSERT_TRUE(w->Document().ComputationExists());
    EXPECT_EQ(w->Document().Computation().OutputFormat(), TResultLayout::Full);
    EXPECT_EQ(w->ResultSheet->columnSpan(0, 0), 17);
}

TEST_F(MainCommandsTest, CellThatIsNotANumberStopsTheComputation)
{
    TypeFiveStations();
    Compute();
    ASSERT_TRUE(w->Document().ComputationExists());
    const TComputation *computation = &w->Document().Computation();
    const auto *lines = w->Document().OutputLines();
    const TInputList *input = w->Document().InputList();
    ASSERT_NE(input, nullptr);
    const int inputCount = input->Count();
    const QString shownBefore = w->ResultSheet->CellDisplayText(ResultRow("M"), 1);

    Type(6, DistanceColumn, "abc");
    // The user is elsewhere: far down the grid, with the result in front.
    ASSERT_TRUE(Grid().SetCurrentCell(1997, StationColumn));
    w->PageControl1->setCurrentWidget(w->TabSheet2);
    prompts.messageAnswers << QMessageBox::Ok;
    const int asked = prompts.asked.size();
    // No log window may come up; should one come, it is closed and counted.
    bool logShown = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (w && QApplication::activeModalWidget() == w->LogBox->Form) {
            logShown = true;
            w->LogBox->OKButton->click();
        }
    });
    guard.start(0);
    w->tbtMainCalc->click();
    EXPECT_FALSE(logShown);
    ASSERT_EQ(prompts.asked.size(), asked + 2);
    const QString message = prompts.asked.last().text;
    // The message names the leg as the user sees it, between the stations numbered 3 and 4,
    // and the bad cell is then current and in view.
    EXPECT_TRUE(message.contains("Leg between stations 3 and 4, column \"Horizontal Distance\""))
        << message.toStdString();
    EXPECT_TRUE(message.contains("\"abc\"")) << message.toStdString();
    EXPECT_EQ(w->PageControl1->currentWidget(), w->TabSheet1);
    EXPECT_EQ(Grid().Row(), 6);
    EXPECT_EQ(Grid().Col(), DistanceColumn);
    EXPECT_TRUE(Grid().viewport()->rect().contains(Grid().visualRect(Grid().model()->index(6, DistanceColumn))));
    EXPECT_TRUE(Grid().hasFocus());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // The last computation and its result stay, and still serve the layout change.
    EXPECT_EQ(&w->Document().Computation(), computation);
    EXPECT_EQ(w->Document().OutputLines(), lines);
    // The list that computation read is still whole, though the grid built a new one.
    EXPECT_EQ(w->Document().InputList(), input);
    EXPECT_EQ(w->Document().Computation().InputList, input);
    EXPECT_EQ(input->Count(), inputCount);
    EXPECT_EQ(w->ResultSheet->CellDisplayText(ResultRow("M"), 1), shownBefore);
    w->cboOutputFormat->setCurrentIndex(1);
    EXPECT_EQ(w->ResultSheet->columnSpan(0, 0), 17);
    EXPECT_GE(ResultRow("M"), 0);
}

TEST_F(MainCommandsTest, ControlStationWithOneCoordinateIsRefused)
{
    TypeFiveStations();
    // A cell emptied as the user empties it: the editor opened, its text deleted, Return.
    auto empty = [this](int row, int col) {
        Grid().setFocus();
        ASSERT_TRUE(Grid().SetCurrentCell(row, col));
        QTest::keyClicks(&Grid(), "x");
        QWidget *editor = QApplication::focusWidget();
        ASSERT_NE(qobject_cast<QLineEdit *>(editor), nullptr);
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    struct Case {
        int row, col;
        const char *blank; // empty: the cell emptied
        const char *message;
    } cases[] = {
        {1, EastingColumn, "",
         "Station 1, column \"Easting\": no coordinate is given, but \"Northing\" has one; type both "
         "coordinates or neither."},
        {3, NorthingColumn, ".",
         "Station 2, column \"Northing\": no coordinate is given, but \"Easting\" has one; type both "
         "coordinates or neither."},
        {7, EastingColumn, ".",
         "Station 4, column \"Easting\": no coordinate is given, but \"Northing\" has one; type both "
         "coordinates or neither."},
        {9, NorthingColumn, "",
         "Station 5, column \"Northing\": no coordinate is given, but \"Easting\" has one; type both "
         "coordinates or neither."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        const std::string typed = Cell(c.row, c.col);
        if (*c.blank)
            Type(c.row, c.col, c.blank);
        else
            empty(c.row, c.col);
        ASSERT_TRUE(Grid().SetCurrentCell(1997, StationColumn));
        prompts.messageAnswers << QMessageBox::Ok;
        const int asked = prompts.asked.size();
        // No log window may come up; should one come, it is closed and counted.
        bool logShown = false;
        QTimer::singleShot(0, [&] {
            if (w && QApplication::activeModalWidget() == w->LogBox->Form) {
                logShown = true;
                w->LogBox->OKButton->click();
            }
        });
        w->tbtMainCalc->click();
        EXPECT_FALSE(logShown);
        // The question, then the refusal naming the blank cell, which is then current.
        ASSERT_EQ(prompts.asked.size(), asked + 2);
        EXPECT_EQ(prompts.asked.last().text.toStdString(),
                  "The traverse cannot be computed. " + std::string(c.message));
        EXPECT_EQ(w->PageControl1->currentWidget(), w->TabSheet1);
        EXPECT_EQ(Grid().Row(), c.row);
        EXPECT_EQ(Grid().Col(), c.col);
        EXPECT_FALSE(w->Document().ComputationExists());
        EXPECT_EQ(ResultRow("A"), -1); // the result worksheet shows nothing
        Type(c.row, c.col, QString::fromStdString(typed));
    }

    // A middle station's coordinates are not read: one of them alone computes as before.
    Type(5, EastingColumn, "1100");
    const QString log = Compute();
    EXPECT_TRUE(w->Document().ComputationExists()) << log.toStdString();
    EXPECT_GE(ResultRow("M"), 0);
}

TEST_F(MainCommandsTest, TooFewStationsComputeNothingAndSayWhy)
{
    struct Case {
        const char *what;
        bool computedBefore; // a traverse of five stations was computed first
        std::function<void()> type;
        int stations;
    };
    const Case cases[] = {
        {"one station", false, [&] { Type(1, StationColumn, "A"); }, 1},
        {"three stations", false,
         [&] {
             Type(1, StationColumn, "A");
             Type(3, StationColumn, "B");
             Type(5, StationColumn, "C");
         },
         3},
        // The stations are read down to the first one without a name.
        {"a blank first station name", true,
         [&] {
             WriteCellText(Grid().Sheet(), 1, StationColumn, "");
             Grid().Refresh();
         },
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        w->Document().SetModified(false);
        w->NewFile();
        if (c.computedBefore) {
            TypeFiveStations();
            Compute();
            ASSERT_TRUE(w->Document().ComputationExists());
        }
        c.type();
        w->PageControl1->setCurrentWidget(w->TabSheet1);
        const QString shownBefore = w->ResultSheet->CellDisplayText(0, 0);
        const int rowsBefore = w->ResultSheet->RowCount();

        const QString log = Compute();
        EXPECT_TRUE(log.contains("Preparing data to compute traverse...")) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("  Cannot compute: a traverse needs at least 4 stations, the input "
                                                "table holds %1.")
                                     .arg(c.stations)))
            << log.toStdString();
        for (QToolButton *b : {w->tbtMemo, w->tbtSummary, w->tbtViewPlot, w->tbtSavespreadsheet})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        // The result tab keeps what it showed and stays behind.
        EXPECT_EQ(w->PageControl1->currentWidget(), w->TabSheet1);
        EXPECT_EQ(w->ResultSheet->CellDisplayText(0, 0), shownBefore);
        EXPECT_EQ(w->ResultSheet->RowCount(), rowsBefore);

        // The result commands do nothing.
        const int asked = prompts.asked.size();
        for (QAction *command :
             {w->mnuSaveAsSpreadSheet, w->mnuProjectCalcResult, w->mnuProjectViewPlot, w->mnuProjectLinkExcel})
            command->trigger();
        EXPECT_EQ(prompts.asked.size(), asked);
    }
}

TEST_F(MainCommandsTest, ResultCommandsActOnlyOnAComputationOfTheOpenTraverse)
{
    TypeFiveStations();
    const std::string path = dir.File("five.trv");
    ASSERT_TRUE(SaveAs(path));

    struct Road {
        const char *what;
        std::function<void()> leave; // leaves the computed traverse
    };
    const Road roads[] = {
        {"Open",
         [&] {
             prompts.fileAnswers << Chosen(path);
             w->mnuFileOpen->trigger();
             ASSERT_EQ(w->Document().FileName(), QString::fromStdString(path));
         }},
        {"New", [&] { w->mnuFileNew->trigger(); }},
    };
    QAction *const resultCommands[] = {w->mnuSaveAsSpreadSheet, w->mnuProjectCalcResult, w->mnuProjectViewPlot,
                                       w->mnuProjectLinkExcel};
    for (const Road &road : roads) {
        SCOPED_TRACE(road.what);
        w->Document().SetModified(false);
        Compute();
        ASSERT_TRUE(w->Document().ComputationExists());
        // With the result of the traverse on screen, saving it asks for a file name.
        prompts.asked.clear();
        prompts.fileAnswers << FileDialogAnswer{};
        w->mnuSaveAsSpreadSheet->trigger();
        ASSERT_EQ(prompts.asked.size(), 1);
        EXPECT_EQ(prompts.asked[0].kind, Kind::SaveFile);

        road.leave();
        // The last result is another traverse's: no result command acts on it, from the menu
        // or called directly.
        prompts.asked.clear();
        for (QAction *command : resultCommands)
            command->trigger();
        w->mnuSaveAsSpreadSheetClick();
        w->tbtViewPlotClick();
        EXPECT_TRUE(prompts.asked.isEmpty()) << prompts.asked.value(0).text.toStdString();
        for (QToolButton *b : {w->tbtMemo, w->tbtSummary, w->tbtViewPlot, w->tbtSavespreadsheet})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    }
}

TEST_F(MainCommandsTest, SavedTraverseOpensAgainAsTyped)
{
    TypeFiveStations();
    const TTextLines typed = Grid().GridToStrings();
    const std::string path = dir.File("five.trv");
    const QString qpath = QString::fromStdString(path);

    // Save on a document without a file is Save As.
    prompts.fileAnswers << Chosen(path);
    w->tbtMainSave->click();
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].kind, Kind::SaveFile);
    EXPECT_EQ(prompts.asked[0].options.title, "Save as Quandrelite.");
    EXPECT_EQ(prompts.asked[0].options.defaultSuffix, "trv");
    EXPECT_TRUE(prompts.asked[0].options.confirmOverwrite);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(w->Document().Modified());
    EXPECT_FALSE(w->SaveAborted);
    EXPECT_EQ(w->Document().FileName(), qpath);
    EXPECT_EQ(w->Document().ShortFileName(), "five.trv");
    EXPECT_EQ(w->windowTitle(), "Quandrelite V3.06 - " + qpath);
    EXPECT_EQ(w->PanelText(0), "Saved as:" + qpath + " Completed");
    EXPECT_EQ(w->PanelText(2), "Saved by: Quandrelite | Format Version: 2.50  เป็นรุ่นปัจจุบันล่าสุดแล้ว");

    // The file is in the current format now: the next Save asks nothing.
    Type(9, StationColumn, "D2");
    EXPECT_TRUE(w->Document().Modified());
    w->tbtMainSave->click();
    EXPECT_EQ(prompts.asked.size(), 1);
    EXPECT_FALSE(w->Document().Modified());
    TTextLines saved = Grid().GridToStrings();

    // New empties the grid and forgets the file.
    w->tbtMainNew->click();
    EXPECT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(Cell(5, StationColumn), "");
    EXPECT_TRUE(w->Document().FileName().isEmpty());
    EXPECT_EQ(w->windowTitle(), "Quandrelite V3.06");
    EXPECT_EQ(w->PanelText(0), "");

    prompts.fileAnswers << Chosen(path);
    w->tbtMainOpen->click();
    ASSERT_EQ(prompts.asked.size(), 2);
    EXPECT_EQ(prompts.asked[1].kind, Kind::OpenFile);
    EXPECT_EQ(Grid().GridToStrings(), saved);
    EXPECT_NE(saved, typed);
    EXPECT_EQ(Cell(9, StationColumn), "D2");
    EXPECT_EQ(Cell(7, AngleColumn), "180");
    EXPECT_EQ(w->Document().FileName(), qpath);
    EXPECT_FALSE(w->Document().Modified());
    EXPECT_FALSE(w->Document().Computed());
    EXPECT_EQ(w->windowTitle(), "Quandrelite V3.06 - " + qpath);
    EXPECT_EQ(w->PanelText(0), "Open file :  five.trv completed");
    EXPECT_EQ(w->PanelText(2), "Saved by: Quandrelite | Format Version: 2.50 File is already in the latest format.");
    EXPECT_EQ(ShortStringText(w->Document().OpenedHeader().FileVersion), "3.06");
}

TEST_F(MainCommandsTest, OlderFileAsksBeforeItIsSavedInTheCurrentFormat)
{
    const std::string path = dir.File("old.trv");
    const QString qpath = QString::fromStdString(path);
    WriteFileOfVersion(path, "2.5", {"A\t\t\t\t1000\t1000"});
    ASSERT_TRUE(w->OpenFile(qpath));
    EXPECT_DOUBLE_EQ(w->Document().OpenedFileVersion(), 2.05);
    EXPECT_EQ(w->PanelText(2),
              "Saved by: Quandrelite | Format Version: 2.5 Next save will update file to the current version");
    EXPECT_EQ(Cell(1, StationColumn), "A");
    const auto before = std::filesystem::file_size(path);

    Type(3, StationColumn, "B");
    prompts.messageAnswers << QMessageBox::Cancel;
    w->tbtMainSave->click();
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].title, "Data file need to save to a new version.");
    EXPECT_EQ(prompts.asked[0].text, "Data file version is 2.50\nBut the \"" + qpath +
                                         "\" was saved from version 2.5.\nDo you want to save to a new version?");
    EXPECT_EQ(prompts.asked[0].buttons, QMessageBox::Yes | QMessageBox::Cancel);
    EXPECT_TRUE(w->SaveAborted);
    EXPECT_TRUE(w->Document().Modified());
    EXPECT_EQ(std::filesystem::file_size(path), before);

    prompts.messageAnswers << QMessageBox::Yes;
    w->tbtMainSave->click();
    EXPECT_FALSE(w->SaveAborted);
    EXPECT_FALSE(w->Document().Modified());
    EXPECT_EQ(w->PanelText(2), "ไฟล์วงรอบจัดเก็บด้วย Quandrelite ฟอร์แม็ตของไฟล์รุ่น 2.50  เป็นรุ่นปัจจุบันล่าสุดแล้ว");
    TBlockFileReadWrite reader(path);
    ASSERT_TRUE(reader.LoadFile()) << reader.LastError();
    EXPECT_EQ(ShortStringText(reader.GetHeader().FileVersion), "3.06");
    EXPECT_EQ(reader.Lines, Grid().GridToStrings());

    // Once written in the current format, the question is not asked again.
    Type(5, StationColumn, "C");
    w->tbtMainSave->click();
    EXPECT_EQ(prompts.asked.size(), 2);
    EXPECT_FALSE(w->Document().Modified());
}

TEST_F(MainCommandsTest, RefusedFileLeavesTheDocumentAsItWas)
{
    TypeFiveStations();
    const std::string good = dir.File("good.trv");
    ASSERT_TRUE(SaveAs(good));
    Type(9, StationColumn, "D9");
    const TTextLines lines = Grid().GridToStrings();
    TProjectInfo marked = w->Document().ProjectInfo();
    marked.SignSeparator = true;
    w->Document().SetProjectInfo(marked);
    const std::string project = EncodeProjectInfo(w->Document().ProjectInfo());
    const QString caption = w->windowTitle(), panel = w->PanelText(0);

    // A file cut short and a file that is no traverse file at all.
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string cut = dir.File("cut.trv"), text = dir.File("text.trv");
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() - 40);
    std::ofstream(text, std::ios::binary) << "A\t\t\t\t1000\t1000\n";

    for (const std::string &path : {cut, text}) {
        SCOPED_TRACE(path);
        prompts.asked.clear();
        prompts.fileAnswers << Chosen(path);
        // The document is modified: the question comes first, answered No.
        prompts.messageAnswers << QMessageBox::No << QMessageBox::Ok;
        w->tbtMainOpen->click();
        ASSERT_EQ(prompts.asked.size(), 3);
        EXPECT_EQ(prompts.asked[0].text, UnsavedBeforeOpen);
        EXPECT_EQ(prompts.asked[2].kind, Kind::Message);
        EXPECT_TRUE(prompts.asked[2].text.startsWith(QString::fromStdString(path) + " is not format of Quandrelite.\n"))
            << prompts.asked[2].text.toStdString();
        EXPECT_EQ(Grid().GridToStrings(), lines);
        EXPECT_EQ(w->Document().FileName(), QString::fromStdString(good));
        EXPECT_EQ(EncodeProjectInfo(w->Document().ProjectInfo()), project);
        EXPECT_TRUE(w->Document().Modified());
        EXPECT_EQ(w->windowTitle(), caption);
        EXPECT_EQ(w->PanelText(0), panel);
    }
}

TEST_F(MainCommandsTest, NewAndOpenAskBeforeUnsavedChangesGo)
{
    Type(1, StationColumn, "A");
    ASSERT_TRUE(w->Document().Modified());

    // Cancel: nothing happens.
    prompts.messageAnswers << QMessageBox::Cancel;
    w->tbtMainNew->click();
    EXPECT_EQ(Cell(1, StationColumn), "A");
    prompts.messageAnswers << QMessageBox::Cancel;
    w->tbtMainOpen->click();
    // Each asks in its own words; only closing the window speaks of exiting.
    ASSERT_EQ(prompts.asked.size(), 2);
    EXPECT_EQ(prompts.asked[0].text, UnsavedBeforeNew);
    EXPECT_EQ(prompts.asked[1].text, UnsavedBeforeOpen);
    EXPECT_EQ(Cell(1, StationColumn), "A");

    // Yes: saved first (Save As here), then a new document.
    const std::string path = dir.File("kept.trv");
    prompts.messageAnswers << QMessageBox::Yes;
    prompts.fileAnswers << Chosen(path);
    w->mnuFileNew->trigger();
    EXPECT_EQ(Cell(1, StationColumn), "");
    EXPECT_FALSE(w->Document().Modified());
    TBlockFileReadWrite reader(path);
    ASSERT_TRUE(reader.LoadFile()) << reader.LastError();
    ASSERT_FALSE(reader.Lines.empty());
    EXPECT_EQ(reader.Lines[0].substr(0, 2), "A\t");

    // Yes with the Save As dialog cancelled: the document stays.
    Type(1, StationColumn, "B");
    prompts.messageAnswers << QMessageBox::Yes;
    prompts.fileAnswers << FileDialogAnswer{};
    w->mnuFileNew->trigger();
    EXPECT_EQ(Cell(1, StationColumn), "B");
    EXPECT_TRUE(w->Document().Modified());

    // No: the changes go.
    prompts.messageAnswers << QMessageBox::No;
    w->mnuFileNew->trigger();
    EXPECT_EQ(Cell(1, StationColumn), "");
}

TEST_F(MainCommandsTest, SaveWritesAgainAFileThatWasDeletedAndReportsAFailedWrite)
{
    Type(1, StationColumn, "A");
    const std::string sub = dir.File("sub");
    std::filesystem::create_directory(sub);
    const std::string path = sub + "/doc.trv";
    ASSERT_TRUE(SaveAs(path));

    // Deleted since: written again at its path.
    std::filesystem::remove(path);
    Type(3, StationColumn, "B");
    w->tbtMainSave->click();
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(w->Document().Modified());
    EXPECT_FALSE(w->SaveAborted);

    // Its folder gone: the write fails, and says so.
    std::filesystem::remove_all(sub);
    Type(5, StationColumn, "C");
    const int asked = prompts.asked.size();
    w->tbtMainSave->click();
    ASSERT_EQ(prompts.asked.size(), asked + 1);
    EXPECT_EQ(prompts.asked.last().icon, QMessageBox::Critical);
    EXPECT_TRUE(
        prompts.asked.last().text.startsWith("The traverse could not be saved to " + QString::fromStdString(path)))
        << prompts.asked.last().text.toStdString();
    EXPECT_TRUE(w->Document().Modified());
    EXPECT_TRUE(w->SaveAborted);

    // Closing then asks, tries the save, and stays open.
    prompts.messageAnswers << QMessageBox::Yes;
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->Document().Modified());
}

TEST_F(MainCommandsTest, FailedSaveLeavesTheOldFileAsItWas)
{
    // The target is a folder: nothing can be renamed over it, and it stays.
    Type(1, StationColumn, "A");
    const std::string target = dir.File("folder.trv");
    std::filesystem::create_directory(target);
    std::ofstream(target + "/inside") << "x";
    prompts.fileAnswers << Chosen(target);
    w->mnuFiveSaveAs->trigger();
    ASSERT_EQ(prompts.asked.size(), 2);
    EXPECT_EQ(prompts.asked[1].icon, QMessageBox::Critical);
    EXPECT_TRUE(std::filesystem::exists(target + "/inside"));
    EXPECT_TRUE(w->Document().FileName().isEmpty());
    EXPECT_TRUE(w->Document().Modified());
    EXPECT_TRUE(w->SaveAborted);
    EXPECT_EQ(w->windowTitle(), "Quandrelite V3.06");
    EXPECT_EQ(w->PanelText(0), "");
    // No temporary file is left beside it.
    int entries = 0;
    for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(dir.Path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(MainCommandsTest, ExitQuestionAnswers)
{
    // Unmodified: no question.
    w->Document().SetModified(false);
    Type(1, StationColumn, "A");
    ASSERT_TRUE(w->Document().Modified());

    // Cancel, and the box closed otherwise: the window stays.
    for (auto answer : {QMessageBox::Cancel, QMessageBox::NoButton}) {
        prompts.messageAnswers << answer;
        EXPECT_FALSE(w->close());
        EXPECT_TRUE(w->isVisible());
    }
    ASSERT_EQ(prompts.asked.size(), 2);
    EXPECT_EQ(prompts.asked[0].text, UnsavedQuestion);
    EXPECT_EQ(prompts.asked[0].icon, QMessageBox::Information);
    EXPECT_EQ(prompts.asked[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);

    // Yes with the Save As dialog cancelled: stays.
    prompts.messageAnswers << QMessageBox::Yes;
    prompts.fileAnswers << FileDialogAnswer{};
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());

    // Yes with a file chosen: saved, then closed.
    const std::string path = dir.File("exit.trv");
    prompts.messageAnswers << QMessageBox::Yes;
    prompts.fileAnswers << Chosen(path);
    w->mnuFileExit->trigger();
    EXPECT_TRUE(std::filesystem::exists(path));
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->Document().Modified());
}

TEST_F(MainCommandsTest, ExitQuestionAnsweredNoClosesUnsaved)
{
    Type(1, StationColumn, "A");
    prompts.messageAnswers << QMessageBox::No;
    EXPECT_TRUE(w->close());
    EXPECT_EQ(prompts.asked.size(), 1);
    // The window frees itself when it closes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    EXPECT_FALSE(frmMain);
}

TEST(MainCommandLine, FileNamedOnTheCommandLineOpensOnFirstActivation)
{
    ScriptedPrompter prompts;
    sheettest::TempDir dir;
    const std::string path = dir.File("cmd.trv"), other = dir.File("other.trv");
    WriteFileOfVersion(path, "3.06", {"CMD\t\t\t\t1\t2"});
    WriteFileOfVersion(other, "3.06", {"OTHER\t\t\t\t1\t2"});
    const QString qpath = QString::fromStdString(path);

    PrepareApplication(false);
    CreateForms();
    ASSERT_TRUE(frmMain);
    TfrmMain *w = frmMain;
    w->CommandLine = {QStringLiteral("quandrelite"), qpath};
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_TRUE(prompts.asked.isEmpty());
    EXPECT_EQ(w->Document().FileName(), qpath);
    EXPECT_EQ(TrimBlanks(CellValueText(w->InputGrid->Sheet(), 1, StationColumn)), "CMD");
    EXPECT_EQ(w->windowTitle(), "Quandrelite V3.06 " + qpath);
    EXPECT_EQ(w->PanelText(0), "Open file :  cmd.trv completed");

    // Only the first activation opens it.
    w->CommandLine = {QStringLiteral("quandrelite"), QString::fromStdString(other)};
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(w, &activate);
    EXPECT_EQ(w->Document().FileName(), qpath);
    FreeForms();

    // A refused file on the command line says why and leaves an empty document.
    const std::string bad = dir.File("bad.trv");
    std::ofstream(bad) << "no traverse";
    CreateForms();
    w = frmMain;
    w->CommandLine = {QStringLiteral("quandrelite"), QString::fromStdString(bad)};
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_TRUE(prompts.asked[0].text.startsWith(QString::fromStdString(bad) + " is not format of Quandrelite."));
    EXPECT_TRUE(w->Document().FileName().isEmpty());
    EXPECT_EQ(w->windowTitle(), "Quandrelite V3.06");
    FreeForms();
}

TEST_F(MainCommandsTest, ResultSavedInEverySpreadsheetFormatAndReadBack)
{
    const sheet::io::WriterRegistry &registry = sheet::io::WriterRegistry::Default();
    ASSERT_EQ(registry.Count(), 7);
    ASSERT_EQ(w->SaveDialog.filters.size(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(w->SaveDialog.filters[i].text.toStdString(), registry.At(i)->FilterText());

    // Nothing to save before a computation.
    w->mnuSaveAsSpreadSheet->trigger();
    EXPECT_TRUE(prompts.asked.isEmpty());

    TypeFiveStations();
    Compute();
    ASSERT_TRUE(w->Document().ComputationExists());
    const sheet::Worksheet &shown = w->ResultSheet->Sheet();

    // Cancelled: nothing written, nothing said.
    prompts.asked.clear();
    prompts.fileAnswers << FileDialogAnswer{};
    w->tbtSavespreadsheet->click();
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].kind, Kind::SaveFile);
    EXPECT_EQ(prompts.asked[0].options.title, "Save Traverse result file as");

    std::vector<std::string> office, csv, wiki;
    for (int index = 1; index <= 7; ++index) {
        const sheet::io::SpreadsheetWriter *writer = registry.At(index - 1);
        const std::string path = dir.File("result" + std::to_string(index) + "." + writer->DefaultExtension());
        prompts.asked.clear();
        prompts.fileAnswers << Chosen(path, index);
        w->mnuSaveAsSpreadSheet->trigger();
        ASSERT_EQ(prompts.asked.size(), 2) << writer->FilterText();
        EXPECT_TRUE(prompts.asked[1].text.startsWith("File " + QString::fromStdString(path) + " saved successfully"))
            << prompts.asked[1].text.toStdString();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        switch (writer->Format()) {
        case sheet::io::FileFormat::Csv: csv.push_back(path); break;
        case sheet::io::FileFormat::WikiTable: wiki.push_back(path); break;
        default: office.push_back(path);
        }
    }

    // A failed write says why.
    prompts.asked.clear();
    prompts.fileAnswers << Chosen(dir.File("missing/result.xlsx"), 1);
    w->mnuSaveAsSpreadSheet->trigger();
    ASSERT_EQ(prompts.asked.size(), 2);
    EXPECT_EQ(prompts.asked[1].icon, QMessageBox::Critical);
    EXPECT_TRUE(prompts.asked[1].text.startsWith("File handling error occurred. Details: "))
        << prompts.asked[1].text.toStdString();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    if (sheettest::LibreOfficeProgram().empty())
        GTEST_SKIP() << "LibreOffice is not installed (Debian package libreoffice-calc-nogui)";
    // Read back: LibreOffice converts every file it opens to csv; the cells must show the
    // worksheet's station names and coordinates. The 8-bit Excel formats hold the degree sign
    // as '?', so the angles are left out of the comparison.
    auto readBack = [&](const std::vector<std::string> &files, const std::string &inFilter) {
        const std::string out = dir.File("converted" + std::to_string(inFilter.size()));
        std::filesystem::create_directory(out);
        std::string error;
        ASSERT_TRUE(sheettest::ConvertWithLibreOffice(files, "csv:Text - txt - csv (StarCalc):44,34,76,1", out, error,
                                                      inFilter))
            << error;
        std::vector<std::string> converted;
        for (const std::string &f : files)
            converted.push_back(sheettest::ConvertedPath(f, out, "csv"));
        QJsonObject dump;
        ASSERT_TRUE(sheettest::DumpSheets(converted, dump, error)) << error;
        for (std::size_t i = 0; i < files.size(); ++i) {
            SCOPED_TRACE(files[i]);
            const QJsonArray rows = dump[QString::fromStdString(converted[i])].toObject()["rows"].toArray();
            ASSERT_GE(rows.size(), ResultRow("C") + 1);
            EXPECT_EQ(rows[0].toArray()[0].toString(), w->ResultSheet->CellDisplayText(0, 0));
            for (const char *name : {"A", "B", "M", "C", "D"}) {
                const int r = ResultRow(name);
                ASSERT_GE(r, 0);
                const QJsonArray row = rows[r].toArray();
                int compared = 0;
                for (int c = 0; c < shown.ColCount(); ++c) {
                    const QString want = w->ResultSheet->CellDisplayText(r, c);
                    if (want.isEmpty() || want.contains(QChar(0x00B0)))
                        continue;
                    // csv holds numbers without thousands separators.
                    const QString got = c < row.size() ? row[c].toString() : QString();
                    EXPECT_TRUE(got == want || got == QString(want).remove(','))
                        << name << " column " << c << ": " << got.toStdString() << " / " << want.toStdString();
                    ++compared;
                }
                EXPECT_GE(compared, 4) << name;
            }
        }
    };
    readBack(office, {});
    std::string columns;
    for (int c = 1; c <= 20; ++c)
        columns += (c > 1 ? "/" : "") + std::to_string(c) + "/2";
    readBack(csv, "CSV:44,34,76,1," + columns);

    // The MediaWiki table: a table whose cells hold the stations.
    ASSERT_EQ(wiki.size(), 1u);
    std::ifstream in(wiki[0]);
    const std::string markup((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(markup.rfind("{|", 0), 0u) << markup.substr(0, 40);
    EXPECT_NE(markup.find("TRAVERSE COMPUTATION"), std::string::npos);
    EXPECT_NE(markup.find("1,200.000"), std::string::npos);
}

// An error raised while the worksheet is laid out (here a result line whose coordinate is not
// a number) is shown in a message box; it never leaves the command, the hour-glass goes and
// the worksheet's update bracket is closed.
TEST_F(MainCommandsTest, SpreadsheetFileNameAlwaysSaysWhatItHolds)
{
    TypeFiveStations();
    // The result of a traverse never saved: the dialog suggests nothing.
    Compute();
    prompts.asked.clear();
    prompts.fileAnswers << FileDialogAnswer{};
    w->mnuSaveAsSpreadSheet->trigger();
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_TRUE(prompts.asked[0].options.fileName.isEmpty());

    const std::string sub = dir.File("survey");
    std::filesystem::create_directory(sub);
    const std::string trv = sub + "/loop 7.trv";
    ASSERT_TRUE(SaveAs(trv));
    Compute();

    // What a file starts with tells its format.
    auto head = [](const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        std::string bytes(8, '\0');
        in.read(bytes.data(), 8);
        return bytes.substr(0, static_cast<std::size_t>(in.gcount()));
    };
    const std::string zip = "PK\x03\x04", compound = "\xD0\xCF\x11\xE0";
    struct Case {
        const char *typed;
        int filterIndex; // from 1
        const char *written;
        std::string starts; // the first bytes of the file
    } cases[] = {
        {"result", 6, "result.csv", "TRAVERSE"},
        {"r.csv", 1, "r.csv", "TRAVERSE"},
        {"book", 1, "book.xlsx", zip},
        {"r2.XLSX", 5, "r2.XLSX", zip},
        {"sheet", 5, "sheet.ods", zip},
        {"old.xls", 6, "old.xls", compound},
        {"table", 7, "table.wikitable_wikimedia", "{|"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string typed = sub + "/" + c.typed, written = sub + "/" + c.written;
        prompts.asked.clear();
        prompts.fileAnswers << Chosen(typed, c.filterIndex);
        w->mnuSaveAsSpreadSheet->trigger();
        ASSERT_EQ(prompts.asked.size(), 2);
        // The dialog opens beside the traverse file with its name in the first format.
        EXPECT_EQ(prompts.asked[0].options.directory, QString::fromStdString(sub));
        EXPECT_EQ(prompts.asked[0].options.fileName, "loop 7.xlsx");
        EXPECT_EQ(prompts.asked[1].text, "File " + QString::fromStdString(written) + " saved successfully");
        ASSERT_TRUE(std::filesystem::exists(written));
        EXPECT_EQ(head(written).substr(0, c.starts.size()), c.starts);
        if (typed != written) {
            EXPECT_FALSE(std::filesystem::exists(typed));
        }
    }

    // A name completed with the extension of an existing file asks before replacing it.
    const auto before = std::filesystem::last_write_time(sub + "/result.csv");
    prompts.asked.clear();
    prompts.messageAnswers << QMessageBox::No;
    prompts.fileAnswers << Chosen(sub + "/result", 6);
    w->mnuSaveAsSpreadSheet->trigger();
    ASSERT_EQ(prompts.asked.size(), 2);
    EXPECT_EQ(prompts.asked[1].text,
              QString::fromStdString(sub + "/result.csv") + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(std::filesystem::last_write_time(sub + "/result.csv"), before);

    // Save As opens beside the traverse file with its name.
    prompts.asked.clear();
    prompts.fileAnswers << FileDialogAnswer{};
    w->mnuFiveSaveAs->trigger();
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].options.directory, QString::fromStdString(sub));
    EXPECT_EQ(prompts.asked[0].options.fileName, "loop 7.trv");
}

TEST_F(MainCommandsTest, ErrorWhileLayingOutIsShownAndTheCursorRestored)
{
    TypeFiveStations();
    Compute();
    ASSERT_TRUE(w->Document().ComputationExists());
    TCalcStation *m = w->Document().Computation().CalcList->Station(4);
    ASSERT_NE(m, nullptr);
    m->AdjustedNorthing = std::numeric_limits<double>::quiet_NaN();
    prompts.asked.clear();
    w->cboOutputFormat->setCurrentIndex(1);
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(prompts.asked[0].text.startsWith("The command stopped because of an error: "))
        << prompts.asked[0].text.toStdString();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(w->ResultSheet->IsUpdating());
    EXPECT_TRUE(w->isVisible());
}

// An error inside a command started from its menu item or tool button is shown; it never
// reaches the event loop.
TEST_F(MainCommandsTest, ErrorInACommandIsShown)
{
    struct FailingDialogs : ScriptedPrompter {
        FileDialogAnswer SaveFileName(QWidget *, const FileDialogOptions &) override
        {
            throw std::runtime_error("no dialog today");
        }
    } failing; // answers in place of the fixture's prompter while it lives
    w->mnuFiveSaveAs->trigger();
    w->tbtMainSave->click();
    ASSERT_EQ(failing.asked.size(), 2);
    for (const auto &q : failing.asked) {
        EXPECT_EQ(q.icon, QMessageBox::Critical);
        EXPECT_TRUE(q.text.contains("no dialog today")) << q.text.toStdString();
    }
    EXPECT_TRUE(w->isVisible());
}
