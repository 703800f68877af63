// The report renderer and its result table, laid out on A4 at 600 dpi with a measurer that
// needs no fonts (a character is half its font size wide, a text twice its size high).
//
// Numbers used below (600 dpi, 96 pixels per inch on the screen, default options):
//   left edge XL = round(600 x 2 / 2.54) = 472, right edge XR = 4961 - 236 = 4725,
//   text columns XLC = 756, XRC = 2835, top margin 236, bottom limit 7016 - 472 = 6544,
//   header line HY = 118, footer line FY = 7016 - 177 = 6839;
//   line heights ("Q" is 2 px per point high): title 236, project 169, summary 152,
//   table header 135, table body 101;
//   drawn sizes: title 88, project 62, summary 56, table header 50, body 38, page lines 31.
#include "output/report/reportlines.h"
#include "output/report/reportrenderer.h"

#include "tests/output/report/reportfixture.h"
#include "tests/output/report/reporttesting.h"

#include "engine/GetTokens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using reporttesting::Shown;
using reporttesting::Texts;

namespace {

const reporttesting::TFixedMeasurer Measurer;

// The summary of the tests: one section unless said otherwise, off the grid.
TSummaryResult Summary(int sections = 1)
{
    TSummaryResult s;
    s.ErrorAngles.assign(static_cast<std::size_t>(sections), 0.0004);
    s.CorrectionAngles.assign(static_cast<std::size_t>(sections), -0.0004);
    s.SumObservedDistance = 1234.5678;
    s.SumGridDistance = 0;
    s.ErrorNorthing = 0.03;
    s.ErrorEasting = -0.04;
    s.LinearClosure = 0.05;
    s.ClosingRatio = 24691.356;
    return s;
}

struct Rendered {
    std::vector<TlmfImage> Pages;
    std::string Error;
    TDrawOptions Options;
};

Rendered Render(const TReportInput &input, const TDrawOptions &options = {}, TReportSetup setup = {})
{
    Rendered r;
    r.Options = options;
    r.Error = RenderReport(input, r.Options, setup, Measurer, r.Pages);
    return r;
}

// A traverse of stations stations with the summary of the tests.
reportfixture::Traverse Fixture(int stations, int sections = 1)
{
    reportfixture::Traverse t = reportfixture::Zigzag(stations);
    t.Input.Summary = Summary(sections);
    return t;
}

bool Contains(const std::vector<std::string> &list, const std::string &item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The entries of list from the one equal to first on, count of them.
std::vector<std::string> From(const std::vector<std::string> &list, const std::string &first, std::size_t count)
{
    auto it = std::find(list.begin(), list.end(), first);
    EXPECT_NE(it, list.end()) << first;
    const std::size_t left = static_cast<std::size_t>(list.end() - it);
    return std::vector<std::string>(it, it + static_cast<std::ptrdiff_t>(std::min(count, left)));
}

const std::vector<std::string> HeaderTitles = {"No.",      "Station",    "Observed", "Angle",    "Corr.",
                                               "(sec)",    "Adjusted",   "Angle",    "Adjusted", "Azimuth",
                                               "Observed", "Distance",   "Grid",     "Distance", "Lat.",
                                               "Dep.",     "Correction", "Lat.",     "Dep.",     "Adjusted Coordinate",
                                               "Northing", "Easting"};

} // namespace

TEST(ReportRenderer, FirstPageFrameTitleProjectAndSummary)
{
    const auto t = Fixture(5);
    ASSERT_TRUE(t.Prepared);
    Rendered r = Render(t.ReportInput());
    ASSERT_EQ(r.Error, "");
    ASSERT_EQ(r.Pages.size(), 1u);
    EXPECT_EQ(r.Pages[0].Width(), 4961);
    EXPECT_EQ(r.Pages[0].Height(), 7016);
    const std::vector<std::string> shown = Shown(r.Pages[0]);
    const std::vector<std::string> expected = {
        // Page lines of page 1: the page number, right-aligned on the footer line.
        "Text 4632,6808 Page 1",
        // Title block: top rule at the top margin, two centred lines of 236, the box and the
        // rule 10 px above its bottom (944).
        "Rule 472,236 4725,236 3",
        "Text 1886,384 TRAVERSE COMPUTATION ON UTM",
        "Text 2150,620 Survey Division",
        "Rule 472,236 472,944 3",
        "Rule 4725,236 4725,944 3",
        "Rule 472,934 4725,934 3",
        // Project block: three lines of 169 from 944, texts at XLC and XRC.
        "Text 756,944 PROJECT  :  Canal survey ท่าเรือ",
        "Text 2835,944 LOCATION  :  Lopburi",
        "Text 756,1113 LOOP NO.  :  7",
        "Text 2835,1113 OBSERVED DATE  :  2024-03-15",
        "Text 756,1282 FROM STATION  :  A",
        "Text 2835,1282 TO STATION  :  D",
        "Rule 472,944 472,1451 3",
        "Rule 4725,944 4725,1451 3",
        "Rule 472,1441 4725,1441 3",
        // Summary block: five lines of 152 from 1451, closed by a rule at its end (2211).
        "Text 756,1451 Error angle = 1.44 second.",
        "Text 2835,1451 Correction angle  = -1.44 second.",
        "Text 756,1603 Mean Latitude =  -",
        "Text 2835,1603 Mean Elevation =  -",
        "Text 756,1755 Sum observed distance = 1,234.568 m.",
        "Text 2835,1755 Sum Grid distance =   0.000 m.",
        "Text 756,1907 Error in Northing =   0.030 m.",
        "Text 2835,1907 Error in Easting =  -0.040 m.",
        "Text 756,2059 Linear Closure =   0.050 m.",
        "Text 2835,2059 Closing Ratio = 1  :   24,691",
        "Rule 472,1451 472,2211 3",
        "Rule 4725,1451 4725,2211 3",
        "Rule 472,2211 4725,2211 3",
        // Table header: two lines of 135 from 2211.
        "Rule 472,2211 4725,2211 3",
        "Rule 472,2481 4725,2481 3",
        "Rule 472,2211 472,2481 3",
        "Rule 4725,2211 4725,2481 3",
        // "No.": one part, centred in (472, 2211, 673, 2481); its right rule.
        "Text 535,2296 No.",
        "Rule 673,2211 673,2481 3",
    };
    ASSERT_GE(shown.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(expected.size())),
              expected);

    // "Adjusted Coordinate" over "Northing" and "Easting": the cell (3986, 4725) split at
    // 4355, a rule under the first part and one between the other two.
    EXPECT_EQ(From(shown, "Text 4118,2228 Adjusted Coordinate", 6),
              (std::vector<std::string>{"Text 4118,2228 Adjusted Coordinate", "Text 4070,2363 Northing",
                                        "Text 4453,2363 Easting", "Rule 3986,2346 4725,2346 3",
                                        "Rule 4355,2346 4355,2481 3", "Rule 4725,2211 4725,2481 3"}));

    // First row (station A) from 2481 to 2582: the thin rule under it, the frame, the
    // number and the name centred, the northing right-aligned 5 px inside its cell.
    EXPECT_EQ(
        From(shown, "Rule 472,2582 4725,2582 1", 6),
        (std::vector<std::string>{"Rule 472,2582 4725,2582 1", "Rule 472,2481 472,2582 3", "Rule 4725,2481 4725,2582 3",
                                  "Text 563,2493 1", "Rule 673,2481 673,2582 3", "Text 833,2493 A"}));
    EXPECT_TRUE(Contains(shown, "Text 4084,2493 1,650,000.000 "));
    // Second row (the leg A-B): no number, four empty cells, the azimuth right-aligned
    // without a trailing blank.
    EXPECT_TRUE(Contains(shown, "Text 2027,2594 90°00'00.0\""));
    // Fourth row (the leg B-P1): the distance with a trailing blank.
    EXPECT_TRUE(Contains(shown, "Text 2420,2796 100.000 "));
    EXPECT_FALSE(Contains(shown, "Text 563,2594 2"));
    // The third row is station 2.
    EXPECT_TRUE(Contains(shown, "Text 563,2695 2"));
}

TEST(ReportRenderer, TheTableRunsOntoTheNextPageUnderItsHeader)
{
    // 21 stations: 41 lines; 40 rows of 101 fit between 2481 and the bottom limit 6544.
    const auto t = Fixture(21);
    Rendered r = Render(t.ReportInput());
    ASSERT_EQ(r.Error, "");
    ASSERT_EQ(r.Pages.size(), 2u);
    const std::vector<std::string> page1 = Shown(r.Pages[0]);
    // The last row on page 1 ends at 2481 + 40 x 101 = 6521, closed by a thick rule.
    EXPECT_EQ(page1.back(), "Rule 472,6521 4725,6521 3");
    EXPECT_EQ(std::count(page1.begin(), page1.end(), "Text 535,2296 No."), 1);

    const std::vector<std::string> page2 = Shown(r.Pages[1]);
    ASSERT_GE(page2.size(), 6u);
    // Page lines, then the header from the top margin (236 to 506), then the row at 506.
    EXPECT_EQ(page2[0], "Text 4632,6808 Page 2");
    EXPECT_EQ(std::vector<std::string>(page2.begin() + 1, page2.begin() + 5),
              (std::vector<std::string>{"Rule 472,236 4725,236 3", "Rule 472,506 4725,506 3", "Rule 472,236 472,506 3",
                                        "Rule 4725,236 4725,506 3"}));
    std::vector<std::string> texts = Texts(r.Pages[1]);
    // Line 41 is station 21, "D" with its coordinates, the last line: no header after it.
    ASSERT_EQ(texts.size(), 1 + HeaderTitles.size() + 4);
    EXPECT_EQ(std::vector<std::string>(texts.begin() + 1, texts.begin() + 1 + 22), HeaderTitles);
    EXPECT_EQ(texts[23], "21");
    EXPECT_EQ(texts[24], "D");
    EXPECT_TRUE(Contains(page2, "Text 553,518 21"));
}

TEST(ReportRenderer, ATableThatExactlyFillsItsPageIsFollowedByAPageOfPageLinesOnly)
{
    // 20 stations, 39 lines: rows from 2481 to 2481 + 39 x 101 = 6420. A bottom margin of
    // 596 px puts the bottom limit right there; 597 px one pixel above it.
    const auto t = Fixture(20);
    TDrawOptions exact;
    exact.MarginBottom = 596 * 2.54 / 600;
    Rendered r = Render(t.ReportInput(), exact);
    ASSERT_EQ(r.Error, "");
    ASSERT_EQ(r.Pages.size(), 2u);
    EXPECT_TRUE(Contains(Shown(r.Pages[0]), "Text 553,6331 20")); // the last row kept on page 1
    EXPECT_EQ(Shown(r.Pages[0]).back(), "Rule 472,6420 4725,6420 3");
    EXPECT_EQ(Shown(r.Pages[1]), (std::vector<std::string>{"Text 4632,6808 Page 2"}));

    TDrawOptions onePixelMore;
    onePixelMore.MarginBottom = 597 * 2.54 / 600;
    r = Render(t.ReportInput(), onePixelMore);
    ASSERT_EQ(r.Pages.size(), 2u);
    const std::vector<std::string> texts = Texts(r.Pages[1]);
    ASSERT_EQ(texts.size(), 1 + HeaderTitles.size() + 4);
    EXPECT_EQ(texts[24], "D");
    EXPECT_TRUE(Contains(Shown(r.Pages[1]), "Text 553,518 20"));
}

TEST(ReportRenderer, SectionLinesOfTheSummary)
{
    struct Case {
        int sections;
        std::vector<std::string> firstTexts; // of the summary block
    };
    const std::vector<Case> cases = {
        {0, {"Mean Latitude =  -", "Mean Elevation =  -"}},
        {2,
         {"Error angle = 1.44 second.", "Correction angle  = -1.44 second.", "Error angle = 1.44 second.",
          "Correction angle  = -1.44 second."}},
        {3,
         {"Error angle  Section  = > 1 = 1.44 second.", "Correction angle  = -1.44 second.",
          "Error angle  Section  = > 2 = 1.44 second.", "Correction angle  = -1.44 second.",
          "Error angle  Section  = > 3 = 1.44 second.", "Correction angle  = -1.44 second."}},
    };
    for (const Case &c : cases) {
        const auto t = Fixture(5, c.sections);
        Rendered r = Render(t.ReportInput());
        ASSERT_EQ(r.Error, "") << c.sections;
        const std::vector<std::string> texts = Texts(r.Pages[0]);
        // Page number, title, organisation, six project texts, then the summary.
        EXPECT_EQ(std::vector<std::string>(texts.begin() + 9, texts.begin() + 9 + c.firstTexts.size()), c.firstTexts)
            << c.sections;
        // The table header's top follows the summary's lines of 152 from 1451.
        const std::string top = std::to_string(1451 + (c.sections + 4) * 152);
        EXPECT_TRUE(
            Contains(Shown(r.Pages[0]), "Rule 472," + top + " 472," + std::to_string(std::stoi(top) + 270) + " 3"))
            << c.sections;
    }
}

TEST(ReportRenderer, ASectionWithoutItsCorrectionShowsItsErrorAlone)
{
    auto t = Fixture(5, 2);
    t.Input.Summary.CorrectionAngles.resize(1);
    Rendered r = Render(t.ReportInput());
    ASSERT_EQ(r.Error, "");
    const std::vector<std::string> texts = Texts(r.Pages[0]);
    EXPECT_EQ(std::vector<std::string>(texts.begin() + 9, texts.begin() + 12),
              (std::vector<std::string>{"Error angle = 1.44 second.", "Correction angle  = -1.44 second.",
                                        "Error angle = 1.44 second."}));
    EXPECT_EQ(texts[12], "Mean Latitude =  -");
}

TEST(ReportRenderer, MeanLatitudeOnTheGridFollowsTheSignSeparator)
{
    auto t = reportfixture::Zigzag(5);
    ASSERT_TRUE(t.Input.Summary.OnUTM && t.Input.Summary.UseMeanElevation);
    const std::string dms2 = Utf16ToUtf8(DegToDMSStr(2, t.Input.Summary.MeanLatitude));
    const std::string dms0 = Utf16ToUtf8(DegToDMSStr(0, t.Input.Summary.MeanLatitude));
    Rendered r = Render(t.ReportInput());
    EXPECT_TRUE(Contains(Texts(r.Pages[0]), "Mean Latitude = " + dms2));
    EXPECT_TRUE(Contains(Texts(r.Pages[0]), "Mean Elevation = 12.50 m."));
    t.Input.ProjectInfo.SignSeparator = true;
    r = Render(t.ReportInput());
    EXPECT_TRUE(Contains(Texts(r.Pages[0]), "Mean Latitude = " + dms0));
}

TEST(ReportRenderer, LongThaiTextsAreMeasuredByCharacters)
{
    auto t = Fixture(5);
    // A project name that fills its field: 512 Thai characters of three bytes each.
    std::string thai;
    for (int i = 0; i < 128; ++i)
        thai += "ท่าน";
    reportfixture::SetText(t.Input.ProjectInfo.ProjectName, thai);
    TDrawOptions options;
    options.Header = thai.substr(0, 60 * 3); // 60 characters
    options.HeaderAlign = TAlignment::taRightJustify;
    options.HeaderFont.CharSet = THAI_CHARSET;
    Rendered r = Render(t.ReportInput(), options);
    ASSERT_EQ(r.Error, "");
    const std::vector<std::string> shown = Shown(r.Pages[0]);
    // Header font 5 pt drawn at 31: 60 characters are 930 px wide and 62 high; right-aligned
    // at XR and placed a third of its height above the header line 118.
    EXPECT_EQ(shown[0], "Text 3795,98 " + options.Header);
    EXPECT_TRUE(Contains(shown, "Text 756,944 PROJECT  :  " + thai));
}

TEST(ReportRenderer, WhereThePageNumberGoes)
{
    const auto t = Fixture(5);
    struct Case {
        const char *what;
        TPrintPageNumber where;
        TAlignment align;
        std::string header;
        std::vector<std::string> pageLines; // what comes before the title's first rule
    };
    const std::vector<Case> cases = {
        {"top, no header text", TPrintPageNumber::pnTop, TAlignment::taRightJustify, "", {"Text 4632,87 Page 1"}},
        {"top under a header",
         TPrintPageNumber::pnTop,
         TAlignment::taLeftJustify,
         "Head",
         {"Text 2449,87 Head", "Text 472,87 Page 1"}},
        {"bottom, centred", TPrintPageNumber::pnBottom, TAlignment::taCenter, "", {"Text 2434,6808 Page 1"}},
        {"none", TPrintPageNumber::pnNone, TAlignment::taCenter, "Head", {"Text 2449,87 Head"}},
        {"an unknown place", static_cast<TPrintPageNumber>(7), TAlignment::taCenter, "", {}},
        {"an unknown alignment", TPrintPageNumber::pnBottom, static_cast<TAlignment>(-1), "", {"Text 0,6808 Page 1"}},
    };
    for (const Case &c : cases) {
        TDrawOptions options;
        options.PrintPageNumber = c.where;
        options.PageNumAlign = c.align;
        options.Header = c.header;
        Rendered r = Render(t.ReportInput(), options);
        const std::vector<std::string> shown = Shown(r.Pages[0]);
        const auto title = std::find(shown.begin(), shown.end(), "Rule 472,236 4725,236 3");
        EXPECT_EQ(std::vector<std::string>(shown.begin(), title), c.pageLines) << c.what;
    }
}

TEST(ReportRenderer, PageNumberPatternIsNeverAFormatString)
{
    struct Case {
        const char *pattern;
        bool valid;
        const char *text;
    };
    const std::vector<Case> cases = {
        {"Page %d", true, "Page 12"}, {"%4d", true, "  12"},
        {"%1d", true, "12"},          {"100%% - %d", true, "100% - 12"},
        {"Page", true, "Page"},       {"", true, ""},
        {"%999d", true, nullptr},     {"%s", false, nullptr},
        {"%d of %d", false, nullptr}, {"%", false, nullptr},
        {"Page %", false, nullptr},   {"%5", false, nullptr},
        {"%1000d", false, nullptr},   {"%n", false, nullptr},
        {"%-3d", false, nullptr},     {"%.3d", false, nullptr},
        {"%x", false, nullptr},       {"%0:d", false, nullptr},
    };
    for (const Case &c : cases) {
        std::string text = "untouched";
        EXPECT_EQ(FormatPageNumber(c.pattern, 12, text), c.valid) << c.pattern;
        if (c.valid && c.text != nullptr) {
            EXPECT_EQ(text, c.text) << c.pattern;
        }
        if (!c.valid) {
            EXPECT_EQ(text, "untouched") << c.pattern;
        }
    }
    std::string wide;
    ASSERT_TRUE(FormatPageNumber("%999d", 12, wide));
    EXPECT_EQ(wide.size(), 999u);
}

TEST(ReportRenderer, AnInvalidPageNumberPatternStopsTheRenderingWithAMessage)
{
    const auto t = Fixture(21);
    TDrawOptions options;
    options.PageNumText = "Page %s";
    Rendered r = Render(t.ReportInput(), options);
    EXPECT_NE(r.Error.find("\"Page %s\""), std::string::npos) << r.Error;
    // It stops at page 1's page lines: the page stays, drawn up to there.
    ASSERT_EQ(r.Pages.size(), 1u);
    EXPECT_TRUE(Texts(r.Pages[0]).empty());
}

TEST(ReportRenderer, AFieldThatIsNotANumberStopsTheRenderingWithAMessage)
{
    auto t = Fixture(21);
    t.Lines[40] = "D\tabc\t\t\t\t\t\t\t\t\t\t\t\t\t";
    Rendered r = Render(t.ReportInput());
    EXPECT_EQ(r.Error, "Result line 41, field 2: \"abc\" is not a number.");
    // The pages so far stay: line 41 was on page 2, its name drawn before the bad field.
    ASSERT_EQ(r.Pages.size(), 2u);
    EXPECT_EQ(Texts(r.Pages[1]).back(), "D");
}

TEST(ReportRenderer, ATextThatCannotBeMeasuredIsReportedAndTheReportIsDrawnToItsEnd)
{
    auto t = Fixture(21);
    Rendered clean = Render(t.ReportInput());
    ASSERT_EQ(clean.Error, "");
    // The measurer of the tests cannot measure a text with a \x01 in it. The page header is
    // measured before the organisation (centred in the title block).
    reportfixture::SetText(t.Input.ProjectInfo.Organization, "Survey\x01Division");
    TDrawOptions options;
    options.Header = "Head\x01";
    options.HeaderAlign = TAlignment::taRightJustify;
    Rendered r = Render(t.ReportInput(), options);
    EXPECT_EQ(r.Error, "wrong string:Head\x01");
    ASSERT_EQ(r.Pages.size(), clean.Pages.size());
    EXPECT_TRUE(Contains(Texts(r.Pages[0]), "Survey\x01Division"));
    EXPECT_EQ(Texts(r.Pages.back()).back(), Texts(clean.Pages.back()).back());

    // A fault that stops the rendering is the message still.
    t.Lines[40] = "D\tabc\t\t\t\t\t\t\t\t\t\t\t\t\t";
    r = Render(t.ReportInput(), options);
    EXPECT_EQ(r.Error, "Result line 41, field 2: \"abc\" is not a number.");
}

TEST(ReportRenderer, LinesOfTheFullLayoutNeverReachPastTheTable)
{
    const auto t = Fixture(5);
    TReportInput input = t.ReportInput();
    input.OutputLines = &t.FullLines;
    Rendered r = Render(input);
    EXPECT_EQ(r.Error, "");
    // Nothing is drawn right of the table's right edge.
    for (const std::string &s : Shown(r.Pages[0])) {
        if (s.rfind("Text ", 0) == 0) {
            EXPECT_LT(std::stoi(s.substr(5)), 4725) << s;
        }
    }
}

TEST(ReportRenderer, TheLastFieldWithoutItsTabIsCentredInItsColumn)
{
    auto t = Fixture(5);
    // A leg line whose last field (departure correction, column 11: 3706 to 3986) lost its TAB.
    t.Lines[1] = "\t\t\t\t90.00000\t200.000\t\t0.00000000\t200.00000000\t0.00100000\t-0.00070000";
    Rendered r = Render(t.ReportInput());
    ASSERT_EQ(r.Error, "");
    // "-0.001" in the body font (38): 114 px wide, centred on 3846, top at the row's top.
    EXPECT_TRUE(Contains(Shown(r.Pages[0]), "Text 3789,2582 -0.001")) << r.Error;
    EXPECT_TRUE(Contains(Shown(r.Pages[0]), "Rule 3986,2582 3986,2683 3"));
}

TEST(ReportRenderer, UnusableGeometryFallsBackToA4At600Dpi)
{
    const std::vector<std::pair<TPageGeometry, bool>> cases = {
        {{600, 4961, 7016}, true}, {{300, 2480, 3508}, true},   {{0, 4961, 7016}, false},
        {{600, 0, 7016}, false},   {{600, 4961, -1}, false},    {{-600, 4961, 7016}, false},
        {{600, 100, 7016}, false}, {{600, 4961, 60001}, false}, {{20000, 40000, 60000}, false},
        {{72, 595, 842}, true},
    };
    for (const auto &[g, usable] : cases)
        EXPECT_EQ(UsableGeometry(g), usable ? g : A4At600Dpi)
            << g.XDPI << " " << g.PageWidthPx << " " << g.PageHeightPx;

    const auto t = Fixture(5);
    TReportSetup zero;
    zero.Geometry = {0, 0, 0};
    zero.ScreenPixelsPerInch = 0;
    Rendered r = Render(t.ReportInput(), {}, zero);
    EXPECT_EQ(r.Error, "");
    ASSERT_EQ(r.Pages.size(), 1u);
    EXPECT_EQ(r.Pages[0].Width(), 4961);
    EXPECT_EQ(Shown(r.Pages[0])[0], "Text 4632,6808 Page 1");
}

TEST(ReportRenderer, AbsurdMarginsStillEndWithEveryLineOnAPage)
{
    const auto t = Fixture(5);
    TDrawOptions options;
    options.MarginTop = 1e300;
    options.MarginLeft = -1e300;
    options.FooterMargin = 1e12;
    Rendered r = Render(t.ReportInput(), options);
    EXPECT_EQ(r.Error, "");
    // Nothing fits: every room check starts a page of its own.
    EXPECT_GT(r.Pages.size(), 9u);
}

TEST(ReportRenderer, NoLinesGiveTheHeaderAlone)
{
    auto t = Fixture(5);
    TReportInput input = t.ReportInput();
    input.OutputLines = nullptr;
    Rendered r = Render(input);
    EXPECT_EQ(r.Error, "");
    ASSERT_EQ(r.Pages.size(), 1u);
    EXPECT_EQ(Texts(r.Pages[0]).back(), "Easting");
}

TEST(ReportRenderer, ColumnTablesFollowThePageAndTheMargins)
{
    const auto t = Fixture(5);
    Rendered r = Render(t.ReportInput());
    ASSERT_EQ(r.Options.HeaderColumns.size(), 12u);
    ASSERT_EQ(r.Options.BodyColumns.size(), 14u);
    const double printable = 4961 - 600 * 3 / 2.54;
    EXPECT_NEAR(r.Options.BodyColumns[13].Left + r.Options.BodyColumns[13].Width, printable, 1e-6);
    EXPECT_NEAR(r.Options.HeaderColumns[10].Left, r.Options.BodyColumns[10].Left, 1e-6);
    EXPECT_NEAR(r.Options.HeaderColumns[11].Width, r.Options.BodyColumns[12].Width * 2, 1e-6);
}

TEST(ReportOptions, ColumnTitlesSplitIntoTheirParts)
{
    const TDrawOptions options;
    ASSERT_EQ(options.ColumnTitles.size(), 12u);
    const std::size_t parts[] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 1, 3, 3};
    for (std::size_t i = 0; i < 12; ++i) {
        TGetTokens tokens;
        tokens.Source = options.ColumnTitles[i];
        tokens.Delimiters = "\r";
        EXPECT_EQ(tokens.Tokenize().size(), parts[i]) << i;
    }
    EXPECT_EQ(options.PageNumFont, options.FooterFont);
    EXPECT_EQ(options.FooterFont.Name, "Times New Roman");
    EXPECT_TRUE(options.FooterFont.Italic);
    EXPECT_EQ(options.MainTitleFont.CharSet, ReportFontCharSet);
}

TEST(ReportLines, TheFullLayoutIsWrittenAgainInTheSimpleOne)
{
    TraverseBuilder b;
    b.Station("A", {}, Coords{1000, 800})
        .Leg(200, false, 90)
        .Station("B", 180 + 2.0 / 3600, Coords{1000, 1000}, true)
        .Leg(100.02)
        .Station("P1", 270 + 2.0 / 3600)
        .Leg(99.97)
        .Station("C", 270 + 2.0 / 3600, Coords{900, 1100}, true)
        .Leg(200, false, 270)
        .Station("D", {}, Coords{900, 900});
    CompRun simple, full;
    simple.Compute(b.List, TResultLayout::Simple);
    full.Compute(b.List, TResultLayout::Full);
    ASSERT_NE(full.Comp->OutputLines, simple.Comp->OutputLines);
    const std::size_t logged = full.Log.size();
    EXPECT_EQ(ReportLines(*full.Comp), simple.Comp->OutputLines);
    EXPECT_EQ(ReportLines(*simple.Comp), simple.Comp->OutputLines);
    EXPECT_EQ(full.Comp->OutputFormat(), TResultLayout::Full);
    EXPECT_EQ(full.Log.size(), logged); // no log lines
    EXPECT_TRUE(static_cast<bool>(full.Comp->OnLog));

    TComputation nothing;
    nothing.SetOutputFormat(TResultLayout::Full);
    EXPECT_TRUE(ReportLines(nothing).empty());
}
