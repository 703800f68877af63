/*
 * Tests of the 3D progress bar widget: its defaults, how SetProgress ignores values outside the
 * range or equal to the current one without asking for a repaint, how the percentage and filled
 * rectangle follow from range, progress and orientation, how SetSize changes an asked size, and
 * the colours it paints. Each test builds its own bar, so no state is shared between them.
 */
#include "ui/progressbar3d.h"

#include <QImage>
#include <gtest/gtest.h>

TEST(ProgressBar3D, ANewBar)
{
    TProgressBar3D bar;
    EXPECT_EQ(bar.size(), QSize(100, 25));
    EXPECT_EQ(bar.MinValue(), 0);
    EXPECT_EQ(bar.MaxValue(), 100);
    EXPECT_EQ(bar.Progress(), 0);
    EXPECT_TRUE(bar.ShowText());
    EXPECT_EQ(bar.Orientation(), ProgressBar3DOrientation::BarHorizontal);
    EXPECT_EQ(bar.PercentText(), "0%");
    EXPECT_TRUE(bar.BarBounds().isEmpty());
    EXPECT_EQ(bar.palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(bar.BarColor(), bar.palette().color(QPalette::Button));
}

TEST(ProgressBar3D, ProgressOutsideTheRangeOrUnchangedIsIgnored)
{
    TProgressBar3D bar;
    bar.SetProgress(40);
    EXPECT_EQ(bar.Progress(), 40);
    const int repaints = bar.RepaintRequests();
    // 101 and -1 lie outside 0..100, and 40 is already current, so none of them may change the
    // progress or add a repaint request.
    for (int v : {101, -1, 40}) {
        bar.SetProgress(v);
        EXPECT_EQ(bar.Progress(), 40) << v;
    }
    EXPECT_EQ(bar.RepaintRequests(), repaints);
    bar.SetProgress(100);
    EXPECT_EQ(bar.Progress(), 100);
    EXPECT_EQ(bar.RepaintRequests(), repaints + 1);
}

TEST(ProgressBar3D, PercentAndBar)
{
    struct Case {
        int min, max, progress, percent;
    } cases[] = {{0, 100, 50, 50}, {0, 3, 1, 33}, {0, 3, 2, 66}, {10, 20, 15, 50}, {5, 5, 5, 0}};
    // The percent is cut down to a whole number: 1 of 0..3 gives 33 and 2 gives 66; 15 in 10..20
    // is 5 of a span of 10, so 50; the empty range 5..5 gives 0.
    for (const Case &c : cases) {
        TProgressBar3D bar;
        bar.SetMaxValue(c.max);
        bar.SetMinValue(c.min);
        bar.SetProgress(c.progress);
        EXPECT_EQ(bar.PercentDone(), c.percent) << c.min << ".." << c.max << " at " << c.progress;
        EXPECT_EQ(bar.PercentText(), QString::number(c.percent) + "%");
    }
    TProgressBar3D bar;
    bar.SetProgress(50);
    // Half of a 100x25 bar fills its left 50 pixels; turned vertical, the bar becomes 25x100 and
    // fills from the bottom, so the filled part starts at y 50.
    EXPECT_EQ(bar.BarBounds(), QRect(0, 0, 50, 25));
    bar.SetOrientation(ProgressBar3DOrientation::BarVertical);
    EXPECT_EQ(bar.size(), QSize(25, 100));
    EXPECT_EQ(bar.BarBounds(), QRect(0, 50, 25, 50));
}

TEST(ProgressBar3D, BoundsRule)
{
    struct Case {
        bool vertical;
        QSize asked, got;
    } cases[] = {{false, {30, 60}, {60, 30}},
                 {false, {40, 10}, {50, 20}},
                 {false, {400, 35}, {400, 35}},
                 {true, {60, 30}, {30, 60}},
                 {true, {10, 40}, {20, 50}}};
    // A horizontal bar asked for 30x60 comes out 60x30, and one asked for 40x10 comes out 50x20; a
    // vertical bar mirrors both.
    for (const Case &c : cases) {
        TProgressBar3D bar;
        if (c.vertical)
            bar.SetOrientation(ProgressBar3DOrientation::BarVertical);
        bar.SetSize(c.asked.width(), c.asked.height());
        EXPECT_EQ(bar.size(), c.got) << c.asked.width() << "x" << c.asked.height();
    }
}

TEST(ProgressBar3D, PaintsTheBarInItsColour)
{
    TProgressBar3D bar;
    bar.SetBarColor(QColor(0, 200, 0));
    bar.SetBackColor(QColor(255, 255, 255));
    bar.SetShowText(false);
    bar.SetProgress(50);
    const QImage img = bar.grab().toImage();
    // At 50% of the 100-pixel width, x 25 lies in the bar, x 75 in the empty track and x 99 on the
    // right edge of the frame.
    EXPECT_EQ(QColor(img.pixel(25, 8)), QColor(0, 200, 0)) << "inside the bar";
    EXPECT_EQ(QColor(img.pixel(75, 8)), QColor(255, 255, 255)) << "the empty track";
    EXPECT_EQ(QColor(img.pixel(99, 12)), QColor(0, 0, 0)) << "the frame";
}
