#include "platform/screenscale.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

TEST(ScreenScale, MulDivRoundsHalvesAwayFromZero)
{
    EXPECT_EQ(MulDiv(65, 120, 96), 81);  // 81.25
    EXPECT_EQ(MulDiv(25, 120, 96), 31);  // 31.25
    EXPECT_EQ(MulDiv(4, 120, 96), 5);    // 5.0
    EXPECT_EQ(MulDiv(2, 3, 4), 2);       // 1.5 -> 2
    EXPECT_EQ(MulDiv(-2, 3, 4), -2);     // -1.5 -> -2
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

TEST(ScreenScale, FactorFollowsTheScreenAndDesignResolutionChangesNothing)
{
    const double ppi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
    EXPECT_DOUBLE_EQ(ScreenScaleFactor(), ppi / 96.0);
    QWidget w;
    w.setGeometry(4, 4, 65, 25);
    RescaleControl(&w, static_cast<int>(ppi));
    EXPECT_EQ(w.geometry(), QRect(4, 4, 65, 25));
}
