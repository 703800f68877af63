/*
 * Checks the survey helpers one family at a time: field counting and splitting, packed
 * degree-minute-second conversion and its printing, azimuth and leg arithmetic, number parsing and
 * fixed-point formatting, UTF-8/UTF-16 conversion, and the delimiter tokenizer. Most tests run a
 * table of cases through one loop, so a failure names the input that broke. The formatting test
 * switches the C library's locale to one with a decimal comma and restores it before returning, so
 * later tests see the locale they started with.
 */
#include "engine/surveyutils.h"
#include "engine/GetTokens.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cmath>
#include <limits>

TEST(Fields, CountFieldsAndGetField)
{
    EXPECT_EQ(CountFields("a,b,c", ","), 3);
    // A text with no delimiter counts zero fields, yet GetField 1 still returns the whole text, as
    // a case below shows; fields are numbered from 1.
    EXPECT_EQ(CountFields("abc", ","), 0);
    EXPECT_EQ(CountFields("", ","), 0);
    EXPECT_EQ(CountFields("a,b", ""), 2) << "an empty delimiter means a comma";
    EXPECT_EQ(CountFields("a.b", "ab"), 0) << "a delimiter of two characters never matches";

    EXPECT_EQ(GetField("a,b", 2, ","), "b");
    EXPECT_EQ(GetField("a,b", 3, ","), "");
    EXPECT_EQ(GetField("abc", 1, ","), "abc");
    // Empty fields between adjacent delimiters keep their place: "a,,c" has an empty field 2 and
    // "c" as field 3.
    EXPECT_EQ(GetField("a,,c", 2, ","), "");
    EXPECT_EQ(GetField("a,,c", 3, ","), "c");
}

TEST(Angles, PackedDMSToDeg)
{
    struct Case {
        double packed;
        double degrees;
    };
    // Packed values read as degrees, then two digits of minutes, then seconds with their decimals:
    // 123.4530 is 123 deg 45' 30", or 123.758333 degrees. 10.7500 is 10 deg plus 75', which is
    // 11.25. NaN yields 0.
    const Case cases[] = {
        {123.4530, 123 + 45.0 / 60 + 30.0 / 3600},
        {0.0030, 30.0 / 3600},
        {10.7500, 11.25}, // minutes are not limited to 59
        {359.595999, 359 + 59.0 / 60 + 59.99 / 3600},
        {90.0, 90.0},
        {0.0, 0.0},
        {-123.4530, -(123 + 45.0 / 60 + 30.0 / 3600)}, // outside the domain: mirrored
        {1200.3000, 1200.5},                           // outside the domain: all degree digits kept
        {std::numeric_limits<double>::quiet_NaN(), 0.0},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(PackedDMSToDeg(c.packed), c.degrees, 1e-12) << c.packed;
}

TEST(Angles, DegToDMSStr)
{
    struct Case {
        int style;
        double degrees;
        std::u16string text;
    };
    // Style 2 separates degrees with the degree sign and style 0 with a hyphen. 10.99998888 stays
    // 10 after six-decimal rounding (10.999989). Its minutes are 59.99934, so 59', and the
    // leftover 0.99934' is 59.96", which prints as 60.0 because seconds round on their own.
    // 359.9999 gives 59.994', then 59.64", which prints as 59.6.
    const Case cases[] = {
        {2, 123.5, u"123\u00B030'00.0\""},
        {2, 5.25, u"5\u00B015'00.0\""},
        {2, 10.9999999, u"11\u00B000'00.0\""},  // the six-decimal rounding carries
        {2, 10.99998888, u"10\u00B059'60.0\""}, // seconds round on their own
        {0, 123.5, u"123-30'00.0\""},
        {2, 0.0, u"0\u00B000'00.0\""},
        {2, 359.9999, u"359\u00B059'59.6\""},
        {2, -12.5, u"-12\u00B030'00.0\""},       // outside the domain: a leading minus
        {2, -0.0000000001, u"0\u00B000'00.0\""}, // rounds to zero: no sign
        {2, 1234.5, u"1234\u00B030'00.0\""},
        {2, std::numeric_limits<double>::infinity(), u""},
    };
    for (const Case &c : cases) {
        // The narrow and the wide function must give the same UTF-16 text for every case.
        EXPECT_EQ(DegToDMSStr(c.style, c.degrees), c.text) << c.degrees;
        EXPECT_EQ(DegToDMSWideStr(c.style, c.degrees), c.text) << c.degrees;
    }
}

TEST(Angles, RoundTripThroughPackedText)
{
    // A packed value typed by the user converts and prints back as the same angle.
    EXPECT_EQ(DegToDMSStr(2, PackedDMSToDeg(87.1234)), u"87\u00B012'34.0\"");
    // 271.595950 unpacks to 271 deg 59' 59.50", and one decimal of seconds shows it unchanged.
    EXPECT_EQ(DegToDMSStr(2, PackedDMSToDeg(271.595950)), u"271\u00B059'59.5\"");
}

TEST(Angles, AzimuthDistanceLatDep)
{
    // Arguments are the northing and easting of the start, then of the end: from (100,100) to
    // (100,50) only the easting falls. Coincident points give 0.
    EXPECT_DOUBLE_EQ(AzimuthOf(100, 100, 100, 50), 270.0); // due west
    EXPECT_DOUBLE_EQ(AzimuthOf(0, 0, 10, 0), 0.0);
    EXPECT_NEAR(AzimuthOf(0, 0, 10, 10), 45.0, 1e-12);
    EXPECT_NEAR(AzimuthOf(0, 0, -10, -10), 225.0, 1e-12);
    EXPECT_EQ(AzimuthOf(5, 5, 5, 5), 0.0);
    EXPECT_DOUBLE_EQ(DistanceOf(0, 0, 3, 4), 5.0);
    // The leg helpers take an azimuth in degrees and a length: latitude is 10 times cos 60 = 5,
    // and departure is 10 times sin 30 = 5.
    EXPECT_NEAR(LatitudeOf(60, 10), 5.0, 1e-12);
    EXPECT_NEAR(DepartureOf(30, 10), 5.0, 1e-12);
    // The engine's pi is the 15-digit one, not M_PI: 180 degrees is not exactly M_PI radians.
    EXPECT_EQ(DegToRad(180.0), 3.14159265358979);
}

TEST(Angles, NextAzimuth)
{
    struct Case {
        double angle, azimuth, result;
    };
    // Every row fits this rule: sum the two values, take 180 off when the sum is at least 180 and
    // add 180 otherwise, then take 360 off if the result is above 360. So 100+200 = 300 gives 120,
    // 0+180 = 180 gives 0, and 270+270 = 540 gives 360 rather than 0.
    const Case cases[] = {
        {100, 35, 315}, {100, 200, 120}, {300, 300, 60}, {180, 360, 360}, {0, 180, 0}, {90, 90, 0}, {270, 270, 360},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(NextAzimuth(c.angle, c.azimuth), c.result) << c.angle << " " << c.azimuth;
        EXPECT_DOUBLE_EQ(NextAzimuth(c.azimuth, c.angle), c.result) << "arguments in either order";
    }
}

TEST(Numbers, StrToFloatOrZero)
{
    EXPECT_EQ(StrToFloatOrZero(""), 0.0);
    EXPECT_EQ(StrToFloatOrZero(" \t\r\n"), 0.0);
    EXPECT_EQ(StrToFloatOrZero("12.5"), 12.5);
    EXPECT_EQ(StrToFloatOrZero(" -3.25 "), -3.25);
    EXPECT_EQ(StrToFloatOrZero("+7"), 7.0);
    EXPECT_EQ(StrToFloatOrZero("1e3"), 1000.0);
    // Each bad text must raise ENumberFormatError carrying the text unchanged. A decimal comma, a
    // unit suffix, inf, nan and a lone sign or point are rejected rather than read as zero.
    for (const char *bad : {"abc", "12,5", "1.2.3", "inf", "nan", "12m", "-", "."}) {
        try {
            StrToFloatOrZero(bad);
            ADD_FAILURE() << "no error for " << bad;
        } catch (const ENumberFormatError &e) {
            EXPECT_EQ(e.Text(), bad);
        }
    }
}

TEST(Numbers, FormatFixedRoundsHalfAwayAndIgnoresLocale)
{
    // A Qt program sets the C library's locale to the user's: numbers must still use ".".
    const char *old = std::setlocale(LC_ALL, nullptr);
    // A null locale argument only queries; the name is copied because the pointer returned may be
    // overwritten by the next setlocale call.
    const std::string saved = old ? old : "C";
    // Either locale may be absent on the machine; if both calls return null, the C locale stays in
    // force and the checks below still run.
    const bool haveComma = std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8");
    if (haveComma) {
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 0.5);
        EXPECT_STREQ(probe, "0,5") << "the locale in force must really use a decimal comma";
    }
    struct Case {
        double v;
        int d;
        const char *text;
    };
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. 0.125 is exact in binary, so it
    // rounds to 0.13. A negative value that rounds to zero prints with no minus sign.
    const Case cases[] = {
        {1.5, 0, "2"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {0.125, 2, "0.13"},
        {12.25, 1, "12.3"},
        {-0.0001, 3, "0.000"},
        {999.9995, 3, "1000.000"} /* just above the half in binary */,
        {1.0005, 3, "1.000"} /* just below */,
        {0.0, 2, "0.00"},
        {1234567.891, 3, "1234567.891"},
        {9.9999, 3, "10.000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatFixed(c.v, c.d), c.text) << c.v;
    // Thousands are grouped with commas whatever the locale; -999.5 rounds away to -1000 before
    // grouping.
    EXPECT_EQ(FormatFixedThousands(1234567.8916, 3), "1,234,567.892");
    EXPECT_EQ(FormatFixedThousands(-999.5, 0), "-1,000");
    // Here 3 and 6 give three zero-padded integer digits and six decimals.
    EXPECT_EQ(FormatFixedPadded(5.25, 3, 6), "005.250000");
    EXPECT_EQ(StrToFloatOrZero("0.5"), 0.5);
    EXPECT_NEAR(PackedDMSToDeg(123.4530), 123.7583333333, 1e-9);
    // The locale is restored before the skip, since GTEST_SKIP returns from the test body.
    std::setlocale(LC_ALL, saved.c_str());
    if (!haveComma)
        GTEST_SKIP() << "no locale with a decimal comma installed; formatting checked in the C locale only";
}

TEST(Text, Utf8Utf16RoundTrip)
{
    const std::string thai = "\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5"; // สวัสดี
    EXPECT_EQ(Utf8ToUtf16(thai), u"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35");
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(thai)), thai);
    // A code point above U+FFFF travels as a surrogate pair and must come back as a single
    // four-byte sequence.
    EXPECT_EQ(Utf16ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
    // An invalid UTF-8 byte becomes U+FFFD, and decoding carries on with the next byte.
    EXPECT_EQ(Utf8ToUtf16("a\xFF"
                          "b"),
              u"a\uFFFDb");
}

TEST(Tokenizer, SplitsAtAnyDelimiterAndSkipsEmptyPieces)
{
    TGetTokens t;
    t.Delimiters = ", ";
    t.Source = ",,a, b,,c,";
    // Any character of Delimiters splits, and runs of delimiters, including leading and trailing
    // ones, yield no empty tokens.
    EXPECT_EQ(t.Tokenize(), (std::vector<std::string>{"a", "b", "c"}));
    t.Tokenize();
    EXPECT_EQ(t.Tokens.size(), 6u) << "a second call appends again";

    TGetTokens empty;
    empty.Delimiters = ",";
    EXPECT_TRUE(empty.Tokenize().empty());
    empty.Source = ",,,,";
    EXPECT_TRUE(empty.Tokenize().empty());
}

TEST(Tokenizer, StopsAfterMaxTokensPlusOne)
{
    TGetTokens t;
    t.Delimiters = "\r";
    for (int i = 0; i < 150; ++i)
        t.Source += "p" + std::to_string(i) + "\r";
    // 150 pieces stop at 101 tokens, so the last one kept is p100, the 101st.
    EXPECT_EQ(t.Tokenize().size(), 101u);
    EXPECT_EQ(t.Tokens.back(), "p100");
}

TEST(Tokenizer, CarriageReturnOnlyKeepsLineFeeds)
{
    TGetTokens t;
    t.Delimiters = "\r";
    t.Source = "a\r\nb\r\nc";
    // Only the carriage return splits, so each line feed stays at the front of the next token.
    EXPECT_EQ(t.Tokenize(), (std::vector<std::string>{"a", "\nb", "\nc"}));
    // Positions are 1-based: skipping from 1 over both carriage returns lands on 3, one past the
    // end. FindDelimiter reports 0 when no delimiter follows the start position.
    EXPECT_EQ(TGetTokens::SkipDelimiters("\r\r", 1, "\r"), 3);
    EXPECT_EQ(TGetTokens::FindDelimiter("abc", 1, "\r"), 0);
}
