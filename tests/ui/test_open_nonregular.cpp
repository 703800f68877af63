// Opening what is not a traverse file of a usual size, by Open and from the command line:
// a named pipe or a folder is refused at once with the reader's reason (a pipe never blocks
// the window), and the lines of a file beyond the input table's rows are reported as left out.
#include "engine/blockfile.h"
#include "platform/dialogs.h"
#include "tests/engine/blockfile_samples.h"
#include "tests/sheet/io/readers.h"
#include "ui/Main.h"
#include "ui/TravGrid.h"
#include "ui/programbody.h"
#include "ui/travgridlines.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

FileDialogAnswer Chosen(const std::string &path)
{
    FileDialogAnswer a;
    a.accepted = true;
    a.fileName = QString::fromStdString(path);
    a.filterIndex = 1;
    return a;
}

// The main window, shown and active, with the given command line.
TfrmMain *ShowMainWindow(const QStringList &commandLine)
{
    PrepareApplication(false);
    CreateForms();
    TfrmMain *w = frmMain;
    if (!w)
        return nullptr;
    w->CommandLine = commandLine;
    w->show();
    QApplication::setActiveWindow(w);
    if (!QTest::qWaitForWindowActive(w))
        return nullptr;
    return w;
}

} // namespace

TEST(OpenNonRegular, PipeAndFolderAreRefusedWithTheReasonOnBothRoads)
{
    ScriptedPrompter prompts;
    sheettest::TempDir dir;
    const std::string pipe = dir.File("pipe.trv"), folder = dir.File("folder.trv");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_directory(folder);
    struct Case {
        std::string path;
        QString reason;
    };
    const Case cases[] = {{pipe, "The path names a named pipe, not a file."},
                          {folder, "The path names a folder, not a file."}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const QString expected = QString::fromStdString(c.path) + " is not format of Quandrelite.\n" + c.reason;

        // The command line.
        prompts.asked.clear();
        TfrmMain *w = ShowMainWindow({QStringLiteral("quandrelite"), QString::fromStdString(c.path)});
        ASSERT_TRUE(w);
        ASSERT_EQ(prompts.asked.size(), 1);
        EXPECT_EQ(prompts.asked[0].text, expected);
        EXPECT_TRUE(w->Document().FileName().isEmpty());

        // Open.
        prompts.asked.clear();
        prompts.fileAnswers << Chosen(c.path);
        prompts.messageAnswers << QMessageBox::Ok;
        w->tbtMainOpenClick();
        ASSERT_EQ(prompts.asked.size(), 2);
        EXPECT_EQ(prompts.asked[0].kind, ScriptedPrompter::Kind::OpenFile);
        EXPECT_EQ(prompts.asked[1].text, expected);
        EXPECT_TRUE(w->Document().FileName().isEmpty());
        FreeForms();
    }
}

TEST(OpenNonRegular, LinesBeyondTheTableAreCountedInTheMessage)
{
    ScriptedPrompter prompts;
    sheettest::TempDir dir;
    const std::string path = dir.File("long.trv");
    blockfile_samples::WriteRepeatedLinesFile(path, 2500, "A\t\t\t\t1\t2");
    TfrmMain *w = ShowMainWindow({});
    ASSERT_TRUE(w);
    prompts.messageAnswers << QMessageBox::Ok;
    EXPECT_TRUE(w->OpenFile(QString::fromStdString(path)));
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].text.toStdString(), travgrid::LinesLeftOutMessage(501));
    EXPECT_EQ(travgrid::TrimBlanks(
                  travgrid::CellValueText(w->InputGrid->Sheet(), travgrid::DataRowCount - 1, travgrid::StationColumn)),
              "A");
    // The reader keeps exactly the lines the table shows.
    EXPECT_EQ(TraverseKeptLineLimit, static_cast<std::size_t>(travgrid::DataRowCount - 1));
    FreeForms();
}
