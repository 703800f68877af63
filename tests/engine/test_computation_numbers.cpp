// The numbers of log and result lines: the fixed-point formatting must round every value
// exactly as the plain reference below does (halves away from zero on the exact decimal
// expansion), whatever shortcut the formatter takes.
#include "engine/surveyutils.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>

namespace {

// Reference: the value's expansion to 40 more decimals than asked, then rounded by hand.
std::string ReferenceFixed(double value, int decimals, int minIntDigits = 1, bool thousands = false)
{
    char buf[1024];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, decimals + 40);
    std::string s(buf, res.ptr);
    const std::size_t point = s.find('.');
    std::string digits = s.substr(0, point) + s.substr(point + 1, static_cast<std::size_t>(decimals));
    std::size_t intLen = point;
    if (s[point + 1 + static_cast<std::size_t>(decimals)] >= '5') {
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0 && digits[static_cast<std::size_t>(i)] == '9'; --i)
            digits[static_cast<std::size_t>(i)] = '0';
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            ++intLen;
        } else {
            ++digits[static_cast<std::size_t>(i)];
        }
    }
    std::string intPart = digits.substr(0, intLen);
    while (static_cast<int>(intPart.size()) < minIntDigits)
        intPart.insert(intPart.begin(), '0');
    if (thousands)
        for (int i = static_cast<int>(intPart.size()) - 3; i > 0; i -= 3)
            intPart.insert(static_cast<std::size_t>(i), ",");
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    std::string out = (value < 0 && !zero) ? "-" : "";
    out += intPart;
    if (decimals > 0)
        out += "." + digits.substr(intLen);
    return out;
}

} // namespace

TEST(ComputationNumbers, ExactHalvesRoundAwayFromZero)
{
    struct Case {
        double value;
        int decimals;
        const char *text;
    };
    const Case cases[] = {
        {0.5, 0, "1"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {0.125, 2, "0.13"},
        {0.375, 2, "0.38"},
        {0.0625, 3, "0.063"},
        {20000.5, 0, "20001"},
        {-0.0004 * 3600, 5, "-1.44000"},
        {0.001 * 3600, 2, "3.60"},
        {-0.0000000001, 3, "0.000"},
        {0.25, 1, "0.3"},
        {1e6 + 0.5, 0, "1000001"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value;
        EXPECT_EQ(FormatFixed(c.value, c.decimals), ReferenceFixed(c.value, c.decimals)) << c.value;
    }
}

TEST(ComputationNumbers, FormatterAgreesWithTheReferenceOnManyValues)
{
    std::mt19937_64 rng(20261217);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> scale(-12, 12);
    for (int i = 0; i < 200000; ++i) {
        const int decimals = i % 13 == 0 ? i % 21 : i % 10; // now and then up to 20 decimals
        double v = mantissa(rng) * std::pow(10.0, scale(rng));
        if (i % 7 == 0) // values on a grid of halves and quarters of the last decimal
            v = std::round(v * std::pow(10.0, decimals) * 4) / 4 / std::pow(10.0, decimals);
        ASSERT_EQ(FormatFixed(v, decimals), ReferenceFixed(v, decimals)) << v << " " << decimals;
        if (i % 50 == 0) {
            ASSERT_EQ(FormatFixedPadded(v, 3, decimals), ReferenceFixed(v, decimals, 3)) << v;
            ASSERT_EQ(FormatFixedThousands(v * 1e6, decimals), ReferenceFixed(v * 1e6, decimals, 1, true)) << v;
        }
    }
}
