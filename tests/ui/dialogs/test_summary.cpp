/*
 * Checks the summary dialog's captions and the text it shows for a computed result. Show registers
 * a WhenModal callback that reads every memo and result label while the dialog is modal and then
 * clicks OK. It then calls ShowSummary. The callback has to be registered first, because the
 * reading happens while ShowSummary is running the dialog. A single dialog can be shown more than
 * once, so the tests also check that each showing replaces what the one before it put in.
 */
#include "ui/dialogs/summary.h"

#include "dialog_helpers.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Angles are in degrees, and each one works out to a whole number of tenths of a second. For
// example, 0.001 × 3600 = 3.6 s, −0.0005 × 3600 = −1.8 s, −0.001/3 × 3600 = −1.2 s and 0.0005/2 ×
// 3600 = 0.9 s. OnUTM and UseMeanElevation keep their defaults, which ThreeSectionsOffTheGrid
// expects to show as off the grid.
TSummaryResult ThreeSections()
{
    TSummaryResult s;
    s.ErrorAngles = {0.001, -0.0005, 0.0};
    s.CorrectionAngles = {-0.001 / 3, 0.0005 / 2, 0.0};
    s.SumObservedDistance = 1234.56789;
    s.SumGridDistance = 1234.1;
    s.ErrorNorthing = -0.0404;
    s.ErrorEasting = 0.03;
    s.LinearClosure = 0.05;
    s.ClosingRatio = 12345.6;
    s.MeanLatitude = 18.7883;
    s.MeanElevation = 310.25;
    return s;
}

// The shown texts, in the same order as the brace list in Show fills them.
struct Shown {
    QString errors, corrections, meanLat, meanElev, sumObs, sumGrid, errN, errE, misclosure, ratio;
};

// The captured texts are copied into s inside the callback, while the dialog is still up. The
// function returns only after ShowSummary has come back.
Shown Show(TfrmSummary &dialog, const TProjectInfo &info, const TSummaryResult &summary)
{
    Shown s;
    WhenModal([&](QWidget *modal) {
        EXPECT_EQ(modal, &dialog);
        s = {dialog.memErrorAngle->toPlainText(), dialog.memCorrAngle->toPlainText(), dialog.lblMeanLat->text(),
             dialog.lblMeanElev->text(),          dialog.lblSumObsDist->text(),       dialog.lblSumGridDist->text(),
             dialog.lblErrNorth->text(),          dialog.lblErrEast->text(),          dialog.lblMisclosure->text(),
             dialog.lblClosRatio->text()};
        // Clicking OK closes the modal dialog, which lets ShowSummary return. Without the click
        // the test would wait on the dialog.
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    });
    dialog.ShowSummary(info, summary);
    return s;
}

} // namespace

TEST(SummaryDialog, Captions)
{
    TfrmSummary d;
    EXPECT_EQ(d.windowTitle(), "Compuation result");
    EXPECT_EQ(d.Label1->text(), "Mean Latitude : ");
    EXPECT_EQ(d.Label2->text(), " Mean Elevation : ");
    EXPECT_EQ(d.Label3->text(), "Sum of Observed distance :");
    EXPECT_EQ(d.Label5->text(), " Sum of Grid Distance : ");
    EXPECT_EQ(d.Label4->text(), "Error in Northing :");
    EXPECT_EQ(d.Label7->text(), " Error in Easting :");
    EXPECT_EQ(d.Label6->text(), "Misclosure :");
    EXPECT_EQ(d.Label11->text(), " Closing Ratio   :");
    EXPECT_EQ(d.cmdOK->text(), "OK");
    EXPECT_TRUE(d.memErrorAngle->isReadOnly());
    EXPECT_TRUE(d.memCorrAngle->isReadOnly());
}

TEST(SummaryDialog, ThreeSectionsOffTheGrid)
{
    TfrmSummary dialog;
    const Shown s = Show(dialog, MakeProjectInfo(), ThreeSections());
    EXPECT_EQ(s.errors, "Error angle section  1 = 3.60  second.\n"
                        "Error angle section  2 = -1.80  second.\n"
                        "Error angle section  3 = 0.00  second.");
    EXPECT_EQ(s.corrections, "Correction angle section  1 = -1.20  second.\n"
                             "Correction angle section  2 = 0.90  second.\n"
                             "Correction angle section  3 = 0.00  second.");
    EXPECT_EQ(s.meanLat, " -    ");
    EXPECT_EQ(s.meanElev, " -    m.");
    // Distances are shown with three decimals, so 1234.56789 rounds to 1234.568 and −0.0404
    // becomes −0.040.
    EXPECT_EQ(s.sumObs, "1234.568 m.");
    EXPECT_EQ(s.sumGrid, "1234.100 m.") << "the grid sum shows also off the grid";
    EXPECT_EQ(s.errN, "-0.040 m.");
    EXPECT_EQ(s.errE, "0.030 m.");
    EXPECT_EQ(s.misclosure, "0.050 m.");
    // The closing ratio is rounded to a whole number: 12345.6 shows as 12346.
    EXPECT_EQ(s.ratio, " 1 : 12346");
}

TEST(SummaryDialog, MeanLatitudeAndElevationFollowTheGridSettings)
{
    struct Case {
        const char *name;
        bool onUTM;
        bool useMeanElevation;
        bool signSeparator;
        QString meanLat;
        QString meanElev;
    };
    // 18.7883° is 18°, then 0.7883 × 60 = 47.298', then 0.298 × 60 = 17.88", which is shown as
    // 17.9. With SignSeparator set, the degree sign is replaced by '-'. Unless both OnUTM and
    // UseMeanElevation hold, the latitude shows a dash; the elevation shows a dash only when
    // UseMeanElevation is off.
    const Case cases[] = {
        {"on the grid, degree sign", true, true, false, QString::fromUtf8("18°47'17.9\""), "310.250 m."},
        {"on the grid, minus sign", true, true, true, "18-47'17.9\"", "310.250 m."},
        {"constant scale factor", true, false, false, " -    ", " -    m."},
        {"off the grid with a mean elevation", false, true, false, " -    ", "310.250 m."},
    };
    for (const Case &c : cases) {
        TfrmSummary dialog;
        TProjectInfo info = MakeProjectInfo();
        info.SignSeparator = c.signSeparator;
        TSummaryResult summary = ThreeSections();
        summary.OnUTM = c.onUTM;
        summary.UseMeanElevation = c.useMeanElevation;
        const Shown s = Show(dialog, info, summary);
        EXPECT_EQ(s.meanLat, c.meanLat) << c.name;
        EXPECT_EQ(s.meanElev, c.meanElev) << c.name;
    }
}

TEST(SummaryDialog, ReopeningShowsOnlyTheNewSections)
{
    TfrmSummary dialog;
    Show(dialog, MakeProjectInfo(), ThreeSections());
    // This result sets only one section's angles. Its ClosingRatio keeps the default, which shows
    // as " 1 : 0". 2/3600° is 2.00 seconds.
    TSummaryResult next;
    next.ErrorAngles = {2.0 / 3600};
    next.CorrectionAngles = {-2.0 / 3600};
    const Shown s = Show(dialog, MakeProjectInfo(), next);
    EXPECT_EQ(s.errors, "Error angle section  1 = 2.00  second.");
    EXPECT_EQ(s.corrections, "Correction angle section  1 = -2.00  second.");
    EXPECT_EQ(s.ratio, " 1 : 0");

    // An empty result leaves both memos empty, so lines from the earlier showings must not remain.
    const Shown none = Show(dialog, MakeProjectInfo(), TSummaryResult{});
    EXPECT_EQ(none.errors, "");
    EXPECT_EQ(none.corrections, "");
}
