#include "base/numtext.h"

#include <gtest/gtest.h>

namespace {

// The width of a printf item: blanks in front of a shorter text, a longer one left whole.
TEST(NumText, WidthOfFixedAndGroupedNumbers)
{
    struct Case {
        double value;
        int width, decimals;
        const char *fixed, *grouped;
    };
    const Case cases[] = {
        {0.03, 7, 3, "  0.030", "  0.030"},
        {-0.04, 7, 3, " -0.040", " -0.040"},
        {1.44, 4, 2, "1.44", "1.44"},
        {24691.356, 7, 0, "  24691", " 24,691"},
        {1234567.8916, 7, 3, "1234567.892", "1,234,567.892"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FormatFixedWidth(c.value, c.width, c.decimals), c.fixed) << c.value;
        EXPECT_EQ(FormatThousandsWidth(c.value, c.width, c.decimals), c.grouped) << c.value;
    }
}

} // namespace
