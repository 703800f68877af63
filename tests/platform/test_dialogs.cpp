/*
 * Tests two things: parsing pipe-separated file filters into description and pattern pairs, and
 * the scripted prompter. QtFilterText appends the patterns in parentheses unless the description
 * already ends with exactly that text. While a ScriptedPrompter is alive, Prompts() returns it. It
 * hands out queued answers in order and records every question asked.
 */
#include "platform/dialogs.h"

#include <gtest/gtest.h>

TEST(Dialogs, FilterListsInThePipeFormBecomeQtFilters)
{
    const QList<FileFilter> f =
        ParseFileFilters("Quandrelite  (*.trv)|*.trv;*.TRV|All files (*.*)|*.*|Excel XML spreadsheet (*.xlsx)|*.xlsx");
    ASSERT_EQ(f.size(), 3);
    EXPECT_EQ(f[0].patterns, QStringList({"*.trv", "*.TRV"}));
    EXPECT_EQ(QtFilterText(f[0]), "Quandrelite  (*.trv) (*.trv *.TRV)");
    EXPECT_EQ(QtFilterText(f[1]), "All files (*.*)");
    EXPECT_EQ(QtFilterText(f[2]), "Excel XML spreadsheet (*.xlsx)");
    // A single item with no pipe forms no pair, so no filter results.
    EXPECT_TRUE(ParseFileFilters("lonely").isEmpty());
}

TEST(Dialogs, ScriptedAnswersAreGivenInTurnAndQuestionsRecorded)
{
    const void *scripted = nullptr;
    {
        ScriptedPrompter prompts;
        scripted = &prompts;
        prompts.messageAnswers << QMessageBox::Yes;
        FileDialogAnswer chosen;
        chosen.accepted = true;
        chosen.fileName = "/tmp/a.trv";
        prompts.fileAnswers << chosen;

        EXPECT_EQ(ShowMessageBox(nullptr, QMessageBox::Question, "Save?", QMessageBox::Yes | QMessageBox::No),
                  QMessageBox::Yes);
        // The one queued message answer was used by the first box, so this one gets NoButton.
        EXPECT_EQ(ShowMessageBox(nullptr, QMessageBox::Question, "Again?", QMessageBox::Yes | QMessageBox::No),
                  QMessageBox::NoButton)
            << "unanswered counts as closed";
        FileDialogOptions o;
        o.title = "Open Quandrelite file...";
        EXPECT_EQ(Prompts().OpenFileName(nullptr, o).fileName, "/tmp/a.trv");
        // No file answer is left for the save dialog, so it comes back not accepted.
        EXPECT_FALSE(Prompts().SaveFileName(nullptr, o).accepted);
        // Four questions in order: two message boxes, then the open dialog, then the save dialog,
        // which is why index 2 is OpenFile.
        ASSERT_EQ(prompts.asked.size(), 4);
        EXPECT_EQ(prompts.asked[0].text, "Save?");
        EXPECT_EQ(prompts.asked[0].buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(prompts.asked[2].kind, ScriptedPrompter::Kind::OpenFile);
        EXPECT_EQ(prompts.asked[2].title, "Open Quandrelite file...");
        EXPECT_EQ(&Prompts(), &prompts);
    }
    // Only the address is compared; the destroyed prompter is never dereferenced.
    EXPECT_NE(static_cast<const void *>(&Prompts()), scripted) << "the real dialogs are back";
}
