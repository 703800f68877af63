#include "platform/screenscale.h"

#include <QString>
#include <gtest/gtest.h>

// The 144-dpi run sets QUANDRELITE_EXPECT_DPI, so a screen set-up that stopped working fails
// there instead of silently skipping every scaled case.
TEST(ScreenSetup, Reports144DpiWhenAsked)
{
    if (qEnvironmentVariable("QUANDRELITE_EXPECT_DPI") != "144")
        GTEST_SKIP() << "only in the 144-dpi run";
    EXPECT_DOUBLE_EQ(ScreenScaleFactor(), 1.5);
}
