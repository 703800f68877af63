#include "ui/dialogs/AboutBox.h"

#include "dialog_helpers.h"

#include "platform/screenscale.h"
#include "platform/version.h"

#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Returns nothing when the line was not drawn, either because it is blank or because it is out of
// view.
std::optional<TScrollingText::TDrawnLine> Drawn(const TScrollingText &s, int index)
{
    for (const auto &d : s.DrawnLines())
        if (d.Index == index)
            return d;
    return std::nullopt;
}

// Places line `index` at the top of the control and ticks once.
void ScrollTo(TScrollingText &s, int index)
{
    s.Offset = -index * s.LineHeight + 1;
    s.Tick();
}

QPoint MiddleOf(const TScrollingText &s, int index)
{
    // The middle of the line's band, in the control's own coordinates, for aiming mouse events.
    return QPoint(s.width() / 2, index * s.LineHeight + s.Offset + s.LineHeight / 2);
}

} // namespace

TEST(AboutBox, CaptionLayoutAndCredits)
{
    TfrmAboutBox box;
    EXPECT_EQ(box.windowTitle(), "About  Quandrelite");
    EXPECT_EQ(box.Button1->text(), "OK");
    // Twenty-two lines, with a one-space line between the texts.
    ASSERT_EQ(box.CreditLines.size(), 22);
    EXPECT_EQ(box.CreditLines[0], "#Quandrelite");
    EXPECT_EQ(box.CreditLines[2], "&version " + ProgramFileVersion());
    EXPECT_EQ(ProgramFileVersion().split('.').size(), 4);
    EXPECT_EQ(box.CreditLines[4], "For Civil/Surveyor");
    EXPECT_TRUE(box.CreditLines[6].startsWith("#Developed by Darezored"));
    EXPECT_TRUE(box.CreditLines[8].startsWith("@Powered by"));
    EXPECT_EQ(box.CreditLines[10], "https://darezored.example/quandrelite");
    EXPECT_EQ(box.CreditLines[12], "%Use to calculate single loop traverse.");
    EXPECT_EQ(box.CreditLines[14], "&Design for usability.");
    for (int i : {1, 3, 5, 7, 9, 11, 13, 15, 17})
        EXPECT_EQ(box.CreditLines[i], " ") << i;
    EXPECT_EQ(box.ScrollText->Lines, box.CreditLines);
    EXPECT_FALSE(box.ScrollText->Active());
    EXPECT_EQ(box.ScrollText->Timer->interval(), 30);
    EXPECT_TRUE(box.ScrollText->Timer->isActive()) << "the timer runs from the start; its ticks wait";

    // These are the unscaled sizes; the 1.5 test expects each one times 1.5 rounded, e.g. 253 to
    // 380 and 217 to 326.
    if (ScreenScaleFactor() == 1.0) {
        EXPECT_EQ(box.size(), QSize(396, 253));
        EXPECT_EQ(box.Panel1->geometry(), QRect(0, 217, 396, 36));
        EXPECT_EQ(box.ScrollText->geometry(), QRect(0, 0, 396, 217));
    }
    box.show();
    // The button is centred in the panel only once the box is shown.
    EXPECT_EQ(box.Button1->x(), box.Panel1->width() / 2 - box.Button1->width() / 2);
    EXPECT_TRUE(box.ScrollText->Active());
    QTest::mouseClick(box.Button1, Qt::LeftButton);
    EXPECT_FALSE(box.isVisible());
}

TEST(AboutBox, ScaledAt144Dpi)
{
    if (ScreenScaleFactor() != 1.5)
        GTEST_SKIP() << "needs a 144-dpi screen (the offscreen-144dpi run)";
    TfrmAboutBox box;
    EXPECT_EQ(box.size(), QSize(594, 380));
    EXPECT_EQ(box.Panel1->geometry(), QRect(0, 326, 594, 54));
    EXPECT_EQ(box.ScrollText->geometry().size(), QSize(594, 326));
}

TEST(AboutBox, LineStylesAndColours)
{
    TfrmAboutBox box;
    box.show();
    TScrollingText &s = *box.ScrollText;
    s.Tick();
    ASSERT_EQ(s.Offset, s.height() - 1);
    const auto first = Drawn(s, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->TopLeft.y(), s.height() - 1) << "line 0 enters at the bottom edge";
    EXPECT_EQ(first->Text, "Quandrelite");
    EXPECT_TRUE(first->Font.bold());
    EXPECT_EQ(first->Font.family(), "Tahoma");
    EXPECT_EQ(first->Colour, QColor(Qt::black));

    ScrollTo(s, 0);
    struct Expected {
        int index;
        QString text;
        bool bold, italic, underline;
        QColor colour;
    };
    const Expected expected[] = {
        {0, "Quandrelite", true, false, false, Qt::black},
        {2, "version " + ProgramFileVersion(), false, false, false, QColor(0, 128, 0)},
        {4, "For Civil/Surveyor", false, false, false, Qt::black},
        {8, s.Lines[8].mid(1), false, true, false, Qt::black},
        {10, "https://darezored.example/quandrelite", false, false, false, QColor(0, 0, 255)},
        {12, "Use to calculate single loop traverse.", false, false, false, QColor(255, 0, 0)},
    };
    for (const Expected &e : expected) {
        const auto d = Drawn(s, e.index);
        ASSERT_TRUE(d) << e.index;
        EXPECT_EQ(d->Text, e.text) << e.index;
        EXPECT_EQ(d->Font.bold(), e.bold) << e.index;
        EXPECT_EQ(d->Font.italic(), e.italic) << e.index;
        EXPECT_EQ(d->Font.underline(), e.underline) << e.index;
        EXPECT_EQ(d->Colour, e.colour) << e.index;
        EXPECT_EQ(d->TopLeft.y(), e.index * s.LineHeight + s.Offset) << e.index;
        // A centred line has equal space on both sides, so twice its x plus its width equals the
        // control width, within a pixel of rounding.
        EXPECT_NEAR(d->TopLeft.x() * 2 + QFontMetrics(d->Font, &s).horizontalAdvance(d->Text), s.width(), 1)
            << e.index << " is centred";
    }
    EXPECT_FALSE(Drawn(s, 1)) << "a blank line draws nothing";
    ScrollTo(s, 14);
    ASSERT_TRUE(Drawn(s, 16));
    EXPECT_EQ(Drawn(s, 16)->Text, "Thank you for using Quandrelite.");
    EXPECT_EQ(Drawn(s, 16)->Colour, QColor(128, 0, 128));
    ScrollTo(s, 0);

    // The link shows blue on the picture itself.
    const QImage picture = s.grab().toImage();
    const auto link = Drawn(s, 10);
    bool blue = false;
    for (int y = link->TopLeft.y(); y < link->TopLeft.y() + s.LineHeight && !blue; ++y)
        for (int x = 0; x < picture.width() && !blue; ++x) {
            const QColor c = picture.pixelColor(x, y);
            blue = c.blue() > 200 && c.red() < 80 && c.green() < 80;
        }
    EXPECT_TRUE(blue);
}

TEST(AboutBox, PrefixesAndLinksOnOwnLines)
{
    TScrollingText s;
    s.resize(300, 200);
    // Edge cases for prefixes: a link with no prefix, a prefix alone, a doubled prefix, a prefixed
    // link and a prefix behind whitespace.
    s.Lines = {"https://first.example", "#", "##word", "$https://not-clickable.example", "  \t@ spaced  ", "plain"};
    s.SetActive(true);
    ScrollTo(s, 0);
    // Line 0 counts as the hovered line until the mouse moves over the control.
    EXPECT_EQ(Drawn(s, 0)->Colour, QColor(255, 0, 0)) << "a link at line 0 is drawn as a link";
    EXPECT_TRUE(Drawn(s, 0)->Font.underline());
    EXPECT_FALSE(Drawn(s, 1)) << "a prefix alone draws nothing";
    // Only the first prefix character is removed.
    EXPECT_EQ(Drawn(s, 2)->Text, "#word");
    EXPECT_TRUE(Drawn(s, 2)->Font.bold());
    EXPECT_EQ(Drawn(s, 3)->Colour, QColor(0, 0, 255));
    // Whitespace on both ends is trimmed before the prefix is read, but the space after the prefix
    // is kept.
    EXPECT_EQ(Drawn(s, 4)->Text, " spaced");
    EXPECT_TRUE(Drawn(s, 4)->Font.italic());
    EXPECT_EQ(Drawn(s, 5)->Text, "plain");

    // Neither link is clickable: line 0 never, and the stored line 3 starts with its prefix.
    for (int line : {0, 3}) {
        s.HoverLine = line;
        EXPECT_FALSE(s.IsOverLink()) << line;
    }
}

TEST(AboutBox, CreditsStartAgainWhenTheLastLineHasGone)
{
    TfrmAboutBox box;
    box.show();
    TScrollingText &s = *box.ScrollText;
    if (ScreenScaleFactor() == 1.0) {
        EXPECT_EQ(s.height(), 217);
    }
    s.LineHeight = 13;
    s.VisibleLines = s.height() / 13;
    s.Offset = -284;
    s.Tick();
    EXPECT_EQ(s.Offset, -285);
    EXPECT_EQ(s.FirstLine, 21);
    EXPECT_EQ(s.LastLine, 21);
    s.Tick();
    EXPECT_EQ(s.FirstLine, 22);
    EXPECT_EQ(s.Offset, s.height()) << "from the bottom again";
    EXPECT_TRUE(s.DrawnLines().isEmpty());

    s.Tick();
    EXPECT_EQ(s.Offset, s.height() - 1);
    EXPECT_EQ(s.FirstLine, 0);
    // The last line index is capped at 21, the last line of the list.
    EXPECT_EQ(s.LastLine, std::min(s.VisibleLines + 1, 21));
}

TEST(AboutBox, AnEmptyListDrawsNothingAndStartsAgainEveryTick)
{
    TScrollingText s;
    s.resize(200, 100);
    s.SetActive(true);
    for (int i = 0; i < 3; ++i) {
        // With no lines, every tick finds nothing left to show and resets Offset to the height of
        // 100.
        s.Tick();
        EXPECT_EQ(s.Offset, 100);
        EXPECT_TRUE(s.DrawnLines().isEmpty());
    }
}

TEST(AboutBox, HoverAndClickOnTheLink)
{
    TfrmAboutBox box;
    QList<QUrl> opened;
    // OpenUrl is a callback; here it records each URL it is called with.
    box.ScrollText->OpenUrl = [&](const QUrl &url) { opened << url; };
    box.show();
    // Mouse events need the window exposed to reach the control.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    TScrollingText &s = *box.ScrollText;
    ScrollTo(s, 6);

    QTest::mouseMove(&s, MiddleOf(s, 10));
    EXPECT_EQ(s.HoverLine, 10);
    EXPECT_TRUE(s.IsOverLink());
    EXPECT_EQ(s.cursor().shape(), Qt::PointingHandCursor);
    // A tick is taken before reading DrawnLines so the hovered line's new look is drawn.
    s.Tick();
    EXPECT_EQ(Drawn(s, 10)->Colour, QColor(255, 0, 0));
    EXPECT_TRUE(Drawn(s, 10)->Font.underline());

    QTest::mouseClick(&s, Qt::RightButton, {}, MiddleOf(s, 10));
    ASSERT_EQ(opened.size(), 1) << "any button opens the link";
    EXPECT_EQ(opened[0], QUrl("https://darezored.example/quandrelite"));

    QTest::mouseMove(&s, MiddleOf(s, 8));
    EXPECT_EQ(s.HoverLine, 8);
    EXPECT_EQ(s.cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(&s, Qt::LeftButton, {}, MiddleOf(s, 8));
    EXPECT_EQ(opened.size(), 1);
    s.Tick();
    EXPECT_EQ(Drawn(s, 10)->Colour, QColor(0, 0, 255));

    // Off the control the last hovered line stays as it was.
    QTest::mouseMove(&s, MiddleOf(s, 10));
    QTest::mouseMove(box.Button1, QPoint(2, 2));
    s.Tick();
    EXPECT_EQ(Drawn(s, 10)->Colour, QColor(255, 0, 0));
}

TEST(AboutBox, KeepsScrollingWhileHidden)
{
    TfrmAboutBox box;
    // The action is armed before ShowModal blocks; it clicks OK once the box is the modal window.
    WhenModal([&](QWidget *modal) {
        EXPECT_EQ(modal, &box);
        QTest::mouseClick(box.Button1, Qt::LeftButton);
    });
    box.ShowModal();
    EXPECT_FALSE(box.isVisible());
    const int offset = box.ScrollText->Offset;
    // The timer keeps running while hidden; at 30 ms per tick, 200 ms gives several ticks.
    QTest::qWait(200);
    EXPECT_LT(box.ScrollText->Offset, offset);
    EXPECT_TRUE(box.ScrollText->Active());

    // Showing it again goes on from where the credits are.
    const int before = box.ScrollText->Offset;
    box.show();
    // Showing again does not reset Offset, so the credits go on from where they were.
    EXPECT_LE(box.ScrollText->Offset, before);
    box.close();
}
