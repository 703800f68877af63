/*
 * Tests the computation log box: its title, read-only memo, OK button and stripped window flags,
 * that Execute shows it modally with only the lines of each call, and its geometry at two screen
 * scales. ShowAndRead queues its checks on a timer before calling Execute, so they run while the
 * box is up.
 */
#include "ui/logwindow.h"

#include "platform/screenscale.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Shows the box with the lines, reads the text while it is up, and closes it with OK.
QString ShowAndRead(TCalcMemoBox &box, const QStringList &lines, bool *wasModal = nullptr)
{
    QString seen;
    // The zero-delay timer fires inside the event loop Execute runs, so it sees the shown box;
    // clicking OK ends that loop.
    QTimer::singleShot(0, [&] {
        if (wasModal)
            *wasModal = QApplication::activeModalWidget() == box.Form;
        seen = box.Memo->toPlainText();
        box.OKButton->click();
    });
    box.Execute(lines);
    return seen;
}

} // namespace

TEST(LogWindow, ShowsOnlyTheLinesOfTheLastCall)
{
    TCalcMemoBox box;
    EXPECT_EQ(box.Form->windowTitle(), "Computation information");
    EXPECT_TRUE(box.Memo->isReadOnly());
    EXPECT_EQ(box.OKButton->text(), "OK");
    EXPECT_FALSE(box.Form->windowFlags().testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(box.Form->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(box.Form->windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));

    bool modal = false;
    EXPECT_EQ(ShowAndRead(box, {"  Total station = 5 stations.", "    First station = B"}, &modal),
              "  Total station = 5 stations.\n    First station = B");
    EXPECT_TRUE(modal);
    EXPECT_FALSE(box.Form->isVisible());
    // Each call replaces the memo's text, and an empty list leaves it empty.
    EXPECT_EQ(ShowAndRead(box, {"second"}), "second");
    EXPECT_EQ(ShowAndRead(box, {}), "");
}

TEST(LogWindow, LaidOutAt96Dpi)
{
    if (ScreenScaleFactor() != 1.0)
        GTEST_SKIP() << "needs a 96-dpi screen";
    TCalcMemoBox box;
    EXPECT_EQ(box.Form->geometry(), QRect(192, 110, 380, 400));
    EXPECT_EQ(box.Memo->geometry(), QRect(4, 4, 360, 320));
    EXPECT_EQ(box.OKButton->geometry(), QRect(160, 343, 65, 25));
}

TEST(LogWindow, ScaledAt144Dpi)
{
    if (ScreenScaleFactor() != 1.5)
        GTEST_SKIP() << "needs a 144-dpi screen (the offscreen-144dpi run)";
    TCalcMemoBox box;
    // Each 96-dpi value times 1.5, with halves rounded up: 343 x 1.5 = 514.5 gives 515, and 65 x
    // 1.5 = 97.5 gives 98.
    EXPECT_EQ(box.Form->geometry(), QRect(288, 165, 570, 600));
    EXPECT_EQ(box.Memo->geometry().size(), QSize(540, 480));
    EXPECT_EQ(box.OKButton->geometry(), QRect(240, 515, 98, 38));
}
