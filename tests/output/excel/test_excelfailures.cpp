// An export that cannot finish: a program that cannot be reached, a call that fails, a result
// field that is not a number, a progress handler that throws. Each ends with a message, the
// progress stops and the progress display is hidden again.
#include "output/excel/excelautomation.h"

#include "tests/output/excel/excelfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

using namespace excelfixture;

const char *const Lead = "The traverse result could not be sent to the spreadsheet program. Details: ";

// Runs the export the way the main window does: the progress display shown around it.
struct Guarded {
    TExcelResult result;
    bool shownDuring = false;
    bool shownAfter = true;
};
Guarded Export(TExcelAutomation &x)
{
    Guarded run;
    bool shown = false;
    {
        TExcelProgressGuard guard([&shown](bool visible) { shown = visible; });
        run.shownDuring = shown;
        run.result = x.SendToExcel();
    }
    run.shownAfter = shown;
    return run;
}

// A failure at a chosen call: the calls before it took effect, the progress stopped where the
// full run had got to, references are let go.
TEST(ExcelFailures, FailureAtAChosenCall)
{
    const Records r = Synthetic();
    Recorded clean = MakeRecorded();
    Load(*clean.x, r, r.lines);
    ASSERT_TRUE(clean.x->SendToExcel().Done);
    const std::vector<std::string> &all = clean.connector->Calls();
    auto number = [&](const std::string &call) {
        return static_cast<int>(std::find(all.begin(), all.end(), call) - all.begin()) + 1;
    };

    struct Case {
        const char *name;
        int call;           // from 1
        int percentsBefore; // reports made before the failing call
        bool bodyStarted;   // the first station number was written
    };
    const Case cases[] = {
        {"the program cannot be reached", 1, 0, false},
        {"a style cannot be added", number("Workbook.Styles().Add(\"TraverseSummary\")"), 0, false},
        {"the second line's first cell", number("Sheet.Cells().item(14, 2) = \"\""), 11, true},
        {"the program cannot be shown", number("ExcelApp.Visible = True"), 13, true},
    };
    for (const Case &c : cases) {
        ASSERT_LE(c.call, static_cast<int>(all.size())) << c.name;
        Recorded rec = MakeRecorded();
        rec.connector->FailAtCall = c.call;
        Load(*rec.x, r, r.lines);
        const Guarded run = Export(*rec.x);
        EXPECT_FALSE(run.result.Done) << c.name;
        EXPECT_EQ(run.result.Message, Lead + std::string("call ") + std::to_string(c.call) +
                                          " failed: " + all[static_cast<std::size_t>(c.call) - 1])
            << c.name;
        EXPECT_TRUE(run.shownDuring) << c.name;
        EXPECT_FALSE(run.shownAfter) << c.name;
        EXPECT_EQ(*rec.percents, std::vector<int>(clean.percents->begin(), clean.percents->begin() + c.percentsBefore))
            << c.name;
        const std::vector<std::string> &calls = rec.connector->Calls();
        ASSERT_GE(static_cast<int>(calls.size()), c.call) << c.name;
        EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + c.call),
                  std::vector<std::string>(all.begin(), all.begin() + c.call))
            << c.name;
        if (c.call > 1) {
            EXPECT_EQ(calls.back(), "release ExcelApp") << c.name;
        }
        const excel::SheetModel *sheet = rec.connector->LastSheet();
        EXPECT_EQ(sheet != nullptr && Value(*sheet, 13, 1) == "1", c.bodyStarted) << c.name;
    }
}

TEST(ExcelFailures, OtherRoadsOutGiveAMessage)
{
    struct Case {
        const char *name;
        void (*setUp)(Recorded &, Records &);
        const char *detail;
    };
    const Case cases[] = {
        {"no application object", [](Recorded &rec, Records &) { rec.connector->NoObject = true; },
         "the spreadsheet program answered with no application object."},
        {"an angle that is not a number",
         [](Recorded &, Records &r) { r.lines[2] = "B\tninety\t-1.44000\t89.99960\t\t\t\t\t\t\t\t1.0\t2.0\t"; },
         "the result field \"ninety\" is not a number."},
        {"a progress handler that throws",
         [](Recorded &rec, Records &) {
             rec.x->OnProgress = [](TExcelAutomation &, std::int32_t &p) {
                 if (p >= 50)
                     throw std::runtime_error("the display is gone");
             };
         },
         "the display is gone"},
        {"fewer correction angles than sections", [](Recorded &, Records &r) { r.summary.CorrectionAngles.clear(); },
         "the summary holds fewer correction angles than sections."},
    };
    for (const Case &c : cases) {
        Records r = Synthetic();
        Recorded rec = MakeRecorded();
        c.setUp(rec, r);
        Load(*rec.x, r, r.lines);
        const Guarded run = Export(*rec.x);
        EXPECT_FALSE(run.result.Done) << c.name;
        EXPECT_EQ(run.result.Message, Lead + std::string(c.detail)) << c.name;
        EXPECT_FALSE(run.shownAfter) << c.name;
    }
}

// The export runs again after a failure, from a fresh connection.
TEST(ExcelFailures, NextExportStartsAfresh)
{
    const Records r = Synthetic();
    Recorded rec = MakeRecorded();
    Load(*rec.x, r, r.lines);
    rec.connector->FailAtCall = 50;
    ASSERT_FALSE(rec.x->SendToExcel().Done);
    rec.connector->FailAtCall = 0;
    rec.percents->clear();
    const TExcelResult again = rec.x->SendToExcel();
    EXPECT_TRUE(again.Done) << again.Message;
    EXPECT_EQ(rec.percents->front(), 12);
    EXPECT_EQ(rec.percents->back(), 100);
    EXPECT_EQ(rec.connector->Calls().front(), "Connect(\"TRAV1.XLS\")");
}

} // namespace
