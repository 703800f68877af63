// "Send result to Microsoft Excel ..." from the main window: the question, the status bar's
// progress bar while the workbook is built, the xlsx file handed to the desktop's opener (here
// one that records instead of starting a program), and the messages when it goes wrong.
#include "mainwindow_fixture.h"

#include "output/excel/excelautomation.h"
#include "output/excel/workbookmodel.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QProgressBar>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace mainwindowtest;
using namespace travgrid;
namespace fs = std::filesystem;

const QString Question = QStringLiteral("Please confirm to send traverse result to Microsoft Excel?");

class MainExcelTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        UseFolder(dir.Path());
    }

    // The exporter saves into folder and hands the file to the recording opener.
    void UseFolder(const std::string &folder)
    {
        w->CreateExcelExport(std::make_unique<excel::XlsxFileConnector>(folder, [this](const std::string &path) {
            opened.push_back(path);
            barShownWhenOpened = w->StatusProgress && w->StatusProgress->isVisible();
            return openerAnswer;
        }));
        // Watches the bar after the window's own handler has moved it.
        auto windowHandler = w->ExcelExport->OnProgress;
        w->ExcelExport->OnProgress = [this, windowHandler](TExcelAutomation &sender, std::int32_t &percent) {
            windowHandler(sender, percent);
            progress.push_back({percent, w->StatusProgress->value()});
            barShownDuringProgress = barShownDuringProgress && w->StatusProgress->isVisible();
        };
    }

    // Sends with the answer given to the question.
    void Send(QMessageBox::StandardButton answer)
    {
        prompts.asked.clear();
        prompts.messageAnswers << answer;
        w->mnuProjectLinkExcel->trigger();
    }

    // The cells of a saved workbook as openpyxl reads them: (row, column) to value.
    std::map<std::pair<int, int>, QJsonValue> Cells(const std::string &path)
    {
        std::map<std::pair<int, int>, QJsonValue> cells;
        QJsonObject dump;
        std::string error;
        if (!sheettest::DumpSheets({path}, dump, error)) {
            ADD_FAILURE() << error;
            return cells;
        }
        for (const QJsonValue &cell : dump.value(QString::fromStdString(path)).toObject().value("cells").toArray()) {
            const QJsonObject c = cell.toObject();
            if (!c.value("v").isNull())
                cells[{c.value("r").toInt(), c.value("c").toInt()}] = c.value("v");
        }
        return cells;
    }

    bool CanReadBack() { return !sheettest::PythonProgram().empty() && sheettest::HavePythonModule("openpyxl"); }

    std::vector<std::string> opened;
    bool openerAnswer = true;
    bool barShownWhenOpened = false;
    bool barShownDuringProgress = true;
    std::vector<std::pair<int, int>> progress; // (percentage reported, the bar's value)
};

// The row of the cells whose station column (B) holds name; -1 when none.
int StationRow(const std::map<std::pair<int, int>, QJsonValue> &cells, const QString &name)
{
    for (const auto &[at, value] : cells)
        if (at.second == 1 && value.toString() == name)
            return at.first;
    return -1;
}

} // namespace

TEST_F(MainExcelTest, SentAfterTheQuestionWithTheProgressBarShownThenHidden)
{
    // Nothing to send before a computation: no question.
    w->mnuProjectLinkExcel->trigger();
    EXPECT_TRUE(prompts.asked.isEmpty());

    TypeCells(FiveStations);
    Compute();
    ASSERT_TRUE(w->Document().ComputationExists());

    // Cancel sends nothing.
    Send(QMessageBox::Cancel);
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].text, Question);
    EXPECT_EQ(prompts.asked[0].icon, QMessageBox::Information);
    EXPECT_EQ(prompts.asked[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(progress.empty());

    // OK: the bar moves while the rows are written, the file goes to the opener, the bar goes.
    EXPECT_FALSE(w->StatusProgress->isVisible());
    Send(QMessageBox::Ok);
    EXPECT_EQ(prompts.MessagesAsked(), QStringList{Question}) << "no message after a good export";
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(barShownWhenOpened);
    EXPECT_TRUE(barShownDuringProgress);
    EXPECT_FALSE(w->StatusProgress->isVisible());
    ASSERT_FALSE(progress.empty());
    for (std::size_t i = 0; i < progress.size(); ++i) {
        EXPECT_EQ(progress[i].second, progress[i].first) << "the bar shows the percentage reported";
        if (i > 0) {
            EXPECT_GE(progress[i].first, progress[i - 1].first);
        }
    }
    EXPECT_EQ(progress.back().first, 100);

    // A document never saved goes by ".XLS": the file takes the product's name.
    const fs::path file(opened[0]);
    EXPECT_EQ(file.parent_path(), fs::path(dir.Path()));
    EXPECT_EQ(file.extension(), ".xlsx");
    EXPECT_EQ(file.filename().string().rfind("Quandrelite-", 0), 0u) << file;
    EXPECT_TRUE(fs::is_regular_file(file));

    // A saved document names it after its file.
    prompts.fileAnswers << Chosen(dir.File("canal.trv"));
    w->mnuFiveSaveAs->trigger();
    Send(QMessageBox::Ok);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(fs::path(opened[1]).filename().string().rfind("canal-", 0), 0u) << opened[1];
}

TEST_F(MainExcelTest, FullLayoutSendsTheSimpleLayoutsCells)
{
    if (!CanReadBack())
        GTEST_SKIP() << "the system's Python 3 with openpyxl is not installed (python3-openpyxl)";
    TypeCells(FiveStations);
    Compute();
    Send(QMessageBox::Ok);
    ASSERT_EQ(opened.size(), 1u);
    const auto simple = Cells(opened[0]);

    // The station rows: the simple layout's columns, the observed distance and the adjusted
    // coordinates in their places.
    const int m = StationRow(simple, "M");
    ASSERT_GE(m, 0);
    const int b = StationRow(simple, "B");
    ASSERT_GE(b, 0);
    EXPECT_EQ(m, b + 2) << "a leg row between two stations";
    EXPECT_NEAR(simple.at({b + 1, 6}).toDouble(), 100, 1e-9) << "observed distance B - M";
    EXPECT_TRUE(simple.count({m, 12}) && simple.count({m, 13})) << "adjusted northing and easting of M";

    w->cboOutputFormat->setCurrentIndex(1);
    ASSERT_EQ(w->Document().OutputFormat(), TResultLayout::Full);
    Send(QMessageBox::Ok);
    ASSERT_EQ(opened.size(), 2u);
    const auto full = Cells(opened[1]);
    EXPECT_EQ(full, simple);
}

TEST_F(MainExcelTest, FailuresAreShownAndTheBarHidden)
{
    TypeCells(FiveStations);
    Compute();

    // No program opens the file: the message says where the file was saved.
    openerAnswer = false;
    Send(QMessageBox::Ok);
    ASSERT_EQ(opened.size(), 1u);
    ASSERT_EQ(prompts.asked.size(), 2);
    EXPECT_EQ(prompts.asked[1].icon, QMessageBox::Warning);
    EXPECT_TRUE(prompts.asked[1].text.contains(QString::fromStdString(opened[0])))
        << prompts.asked[1].text.toStdString();
    EXPECT_TRUE(fs::is_regular_file(opened[0]));
    EXPECT_FALSE(w->StatusProgress->isVisible());

    // The file cannot be written: said, nothing opened.
    UseFolder(dir.File("no such folder"));
    openerAnswer = true;
    Send(QMessageBox::Ok);
    EXPECT_EQ(opened.size(), 1u);
    ASSERT_EQ(prompts.asked.size(), 2);
    EXPECT_TRUE(prompts.asked[1].text.contains("could not be saved")) << prompts.asked[1].text.toStdString();
    EXPECT_FALSE(w->StatusProgress->isVisible());
}
