/*
 * Tests the project information dialog through its blocking EditProjectInfo call. Each test builds
 * a TProjectInfo record and a modified flag, hands the dialog a callback that WhenModal runs once
 * the dialog is up, and then checks the record and the flag. The tests cover captions, that only
 * OK writes back and that only a real change sets the flag, that texts are cut to each field's
 * fixed capacity at whole characters, and that Thai text with stacked marks is drawn unclipped,
 * both at normal scale and at 1.5 scale.
 */
#include "ui/dialogs/ProjectInfo.h"

#include "dialog_helpers.h"
#include "platform/screenscale.h"
#include "tests/common/text_ink.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

TProjectInfo SampleInfo()
{
    TProjectInfo info = MakeProjectInfo();
    SetFixedText(info.ProjectName, u"North road");
    SetFixedText(info.Organization, u"Department of Lands");
    SetFixedText(info.Location, u"Chiang Mai");
    SetFixedText(info.FromStation, u"BM1");
    SetFixedText(info.ToStation, u"BM2");
    // Fills the reserved block with a non-zero byte so the tests can tell whether storing the
    // record rewrites it.
    std::memset(info.ReservedText, 0x5A, sizeof info.ReservedText);
    return info;
}

// Opens the dialog on info and modified, runs act on it while it is up, and returns what
// EditProjectInfo returned.
bool Edit(TfrmProjInfo &dialog, TProjectInfo &info, bool &modified, std::function<void(TfrmProjInfo &)> act)
{
    // Registered before the call because EditProjectInfo does not return while the dialog is up,
    // so act must end by leaving the dialog.
    WhenModal([&](QWidget *modal) {
        EXPECT_EQ(modal, &dialog);
        act(dialog);
    });
    return dialog.EditProjectInfo(info, modified);
}

// Replaces the edit's text as the user would (typed, or pasted when it is not plain ASCII).
void Retype(QLineEdit *edit, const QString &text)
{
    // Selecting everything and pressing Delete clears the edit through its own key handling, as a
    // user would.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    // QTest::keyClicks sends each character as a key event, so text with any non-ASCII character,
    // such as Thai, is inserted whole instead.
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        QTest::keyClicks(edit, text);
    else
        edit->insert(text);
}

} // namespace

TEST(ProjectInfoDialog, CaptionsAndControls)
{
    TfrmProjInfo dialog;
    EXPECT_EQ(dialog.windowTitle(), "Project Information");
    EXPECT_EQ(dialog.GroupBox1->title(), "Project Information");
    EXPECT_EQ(dialog.GroupBox2->title(), "Angle settings for computation result.");
    const QLabel *labels[] = {dialog.Label1, dialog.Label2, dialog.Label3, dialog.Label4,
                              dialog.Label5, dialog.Label6, dialog.Label7, dialog.Label8};
    const char *texts[] = {
        "Project Name : ", "Company/Organization :", "Location  : ", "Traverse description :", "Surveyed date :",
        "Loop No :",       "From Station : ",        "To Station  :"};
    // labels and texts are parallel arrays of eight entries each.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(labels[i]->text(), texts[i]);
    EXPECT_EQ(dialog.chkSignSep->text(), "use minus sign - to separate degree and minute. Example 130-12'12.21\"");
    EXPECT_EQ(dialog.cmdOK->text(), "OK");
    EXPECT_EQ(dialog.cmdCancel->text(), "Cancel");
    // The window has a close box through the system menu, but no minimize or maximize buttons.
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowSystemMenuHint));
}

TEST(ProjectInfoDialog, ShowsTheRecordAndStoresTypedTexts)
{
    TfrmProjInfo dialog;
    TProjectInfo info = SampleInfo();
    bool modified = false;
    const bool accepted = Edit(dialog, info, modified, [](TfrmProjInfo &d) {
        EXPECT_EQ(d.txtProjInfo->text(), "North road");
        EXPECT_EQ(d.txtOrganization->text(), "Department of Lands");
        EXPECT_EQ(d.txtStopSta->text(), "BM2");
        // SampleInfo never sets SurveyedDate, so the field opens empty.
        EXPECT_EQ(d.txtDate->text(), "");
        Retype(d.txtProjInfo, "  South loop \t");
        Retype(d.txtDate, QString::fromUtf8("12 มีนาคม 2567"));
        // The loop number opens empty, so appending "7" gives exactly "7".
        QTest::keyClicks(d.txtLoopNo, "7");
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(modified);
    // The leading spaces and the trailing space and tab are dropped when the text is stored.
    EXPECT_EQ(FixedText(info.ProjectName), u"South loop");
    EXPECT_EQ(FixedText(info.SurveyedDate), u"12 มีนาคม 2567");
    EXPECT_EQ(FixedText(info.LoopNo), u"7");
    // Fields the user did not touch keep their values.
    EXPECT_EQ(FixedText(info.FromStation), u"BM1");
    EXPECT_EQ(info.ReservedText[0], 0x5A) << "the reserved block is not touched";
    EXPECT_EQ(info.ReservedText[sizeof info.ReservedText - 1], 0x5A);
}

// Cancel, Esc and the close box all leave the record and the flag exactly as they were.
TEST(ProjectInfoDialog, EveryWayOutButOKChangesNothing)
{
    struct Case {
        const char *name;
        std::function<void(TfrmProjInfo &)> leave;
    };
    // Each of the three exits runs once with the flag false and once with it true, six runs in
    // all.
    const Case cases[] = {
        {"Cancel", [](TfrmProjInfo &d) { QTest::mouseClick(d.cmdCancel, Qt::LeftButton); }},
        {"Esc", [](TfrmProjInfo &d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](TfrmProjInfo &d) { d.close(); }},
    };
    for (const Case &c : cases)
        for (bool modifiedBefore : {false, true}) {
            TfrmProjInfo dialog;
            const TProjectInfo before = SampleInfo();
            TProjectInfo info = before;
            bool modified = modifiedBefore;
            const bool accepted = Edit(dialog, info, modified, [&](TfrmProjInfo &d) {
                // Real edits to two texts and the check box, so an unchanged record afterwards
                // shows they were discarded.
                QTest::keyClicks(d.txtProjInfo, " extended");
                QTest::keyClicks(d.txtLocation, "x");
                d.chkSignSep->click();
                c.leave(d);
            });
            EXPECT_FALSE(accepted) << c.name;
            // Compared byte for byte, so the reserved block is checked as well.
            EXPECT_TRUE(std::memcmp(&info, &before, sizeof info) == 0) << c.name;
            EXPECT_EQ(modified, modifiedBefore) << c.name;
            EXPECT_FALSE(dialog.isVisible()) << c.name;
        }
}

TEST(ProjectInfoDialog, SignSeparatorAloneIsAChange)
{
    TfrmProjInfo dialog;
    TProjectInfo info = SampleInfo();
    bool modified = false;
    Edit(dialog, info, modified, [](TfrmProjInfo &d) {
        // Clicks 5 pixels in from the left edge at half height rather than at the centre of the
        // check box.
        QTest::mouseClick(d.chkSignSep, Qt::LeftButton, {}, QPoint(5, d.chkSignSep->height() / 2));
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    // No text changed, yet the check box alone sets the flag.
    EXPECT_TRUE(info.SignSeparator);
    EXPECT_TRUE(modified);
}

// Opening the dialog, even for a record whose texts differ from those it showed last, and
// pressing OK without a change leaves the flag alone.
TEST(ProjectInfoDialog, OKWithoutAChangeKeepsTheFlag)
{
    TfrmProjInfo dialog;
    TProjectInfo first = SampleInfo();
    bool modified = false;
    // Nothing touched, so the flag stays false.
    Edit(dialog, first, modified, [](TfrmProjInfo &d) { QTest::mouseClick(d.cmdOK, Qt::LeftButton); });
    EXPECT_FALSE(modified);

    // The same dialog is reopened on a different record, so any comparison must be against this
    // record and not against the texts shown last time.
    TProjectInfo other = MakeProjectInfo();
    SetFixedText(other.ProjectName, u"Another traverse");
    const TProjectInfo otherBefore = other;
    Edit(dialog, other, modified, [](TfrmProjInfo &d) {
        EXPECT_EQ(d.txtProjInfo->text(), "Another traverse");
        // A field empty in the new record shows empty, not the previous record's organization.
        EXPECT_EQ(d.txtOrganization->text(), "");
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    EXPECT_FALSE(modified);
    EXPECT_TRUE(std::memcmp(&other, &otherBefore, sizeof other) == 0);
}

TEST(ProjectInfoDialog, TextsAreCutToTheirFieldsWithoutSplittingACharacter)
{
    const QString pair = QString::fromUtf8("\U0001D400"); // one character, two UTF-16 units
    struct Case {
        const char *name;
        // Pointer to the member that names the edit under test; field returns that edit's array in
        // the record, and capacity is its size in UTF-16 units.
        QLineEdit *TfrmProjInfo::*edit;
        char16_t *(*field)(TProjectInfo &);
        std::size_t capacity;
        QString typed;
        std::u16string stored;
    };
    // Traces: 600 'p' keep 512; 127 'd' plus a pair would need units 127 and 128, but only one
    // unit is left, so the pair is dropped and 127 units stay; 510 'l' plus the pair fill exactly
    // 512 units, so only the trailing 'x' is dropped.
    const Case cases[] = {
        {"600 characters of project name", &TfrmProjInfo::txtProjInfo,
         [](TProjectInfo &p) -> char16_t * { return p.ProjectName; }, 512, QString(600, u'p'),
         std::u16string(512, u'p')},
        {"200 characters of loop number", &TfrmProjInfo::txtLoopNo,
         [](TProjectInfo &p) -> char16_t * { return p.LoopNo; }, 128, QString(200, u'7'), std::u16string(128, u'7')},
        {"a pair across the end of the date", &TfrmProjInfo::txtDate,
         [](TProjectInfo &p) -> char16_t * { return p.SurveyedDate; }, 128, QString(127, u'd') + pair,
         std::u16string(127, u'd')},
        {"a pair that just fits the location", &TfrmProjInfo::txtLocation,
         [](TProjectInfo &p) -> char16_t * { return p.Location; }, 512, QString(510, u'l') + pair + QStringLiteral("x"),
         std::u16string(510, u'l') + u"\U0001D400"},
    };
    for (const Case &c : cases) {
        TfrmProjInfo dialog;
        TProjectInfo info = MakeProjectInfo();
        bool modified = false;
        Edit(dialog, info, modified, [&](TfrmProjInfo &d) {
            (d.*c.edit)->setText(c.typed);
            QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        });
        // FixedText is bounded by capacity because a full field has no terminating zero to stop
        // at.
        EXPECT_EQ(FixedText(c.field(info), c.capacity), c.stored) << c.name;
        EXPECT_TRUE(modified) << c.name;
        // The record shows again as stored.
        Edit(dialog, info, modified, [&](TfrmProjInfo &d) {
            EXPECT_EQ((d.*c.edit)->text(), QString::fromStdU16String(c.stored)) << c.name;
            QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
        });
    }
    // A field filled to its capacity carries no terminating zero.
    TProjectInfo info = MakeProjectInfo();
    TfrmProjInfo dialog;
    bool modified = false;
    Edit(dialog, info, modified, [](TfrmProjInfo &d) {
        d.txtProjInfo->setText(QString(600, u'p'));
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    // The last unit of the 512 is text, not a zero, while Organization, never set, still starts
    // with zero.
    EXPECT_EQ(info.ProjectName[511], u'p');
    EXPECT_EQ(info.Organization[0], 0);
}

namespace {

// "ที่นี่ผู้ใหญ่" in every field shows whole, tone marks over the upper vowels and the vowel below
// included: its ink in a picture of the field is as high as that of the text drawn alone, and
// a free row lies between it and the field's frame above and below.
void ExpectThaiShownWholeInEveryField()
{
    TfrmProjInfo dialog;
    const QString thai = QString::fromUtf8("ที่นี่ผู้ใหญ่");
    dialog.show();
    dialog.cmdCancel->setFocus(); // no text cursor in the pictures of the fields
    QApplication::processEvents();
    for (QLineEdit *edit : {dialog.txtProjInfo, dialog.txtOrganization, dialog.txtLocation, dialog.txtTraverseNo,
                            dialog.txtDate, dialog.txtLoopNo, dialog.txtStartSta, dialog.txtStopSta}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        ASSERT_FALSE(edit->hasFocus());
        edit->clear();
        // Picture taken with the field empty, so pixels that differ once the text is set are the
        // text's ink.
        const QImage empty = edit->grab().toImage();
        edit->setText(thai);
        const QImage shown = edit->grab().toImage();
        // The pixel-by-pixel comparison below needs both pictures to be the same size.
        ASSERT_EQ(shown.size(), empty.size());
        QImage ink(shown.size(), QImage::Format_ARGB32);
        ink.fill(Qt::transparent);
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != empty.pixel(x, y))
                    ink.setPixel(x, y, qRgb(0, 0, 0));
        const textink::InkRows rows = textink::RowsOf(ink, ink.rect(), [](QRgb p) { return qAlpha(p) != 0; });
        // Ink rows of the same text drawn alone in the edit's font at its DPI; equal heights mean
        // no marks were cut off at the top or bottom.
        const textink::InkRows whole = textink::UnclippedRows(edit->font(), thai, edit->logicalDpiY());
        ASSERT_FALSE(whole.Empty());
        EXPECT_EQ(rows.Height(), whole.Height())
            << "rows " << rows.top << " to " << rows.bottom << " of " << shown.height();
        // For example, with a frame of 2 and a picture 30 rows high, the ink must begin at row 3
        // or lower and end at row 26 or higher, 30 - 1 - 2 - 1.
        const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
        EXPECT_GE(rows.top, frame + 1);
        EXPECT_LE(rows.bottom, shown.height() - 1 - frame - 1);
    }
}

} // namespace

TEST(ProjectInfoDialog, ThaiTextShowsWholeInTheFields) { ExpectThaiShownWholeInEveryField(); }

TEST(ProjectInfoDialog, ThaiTextShowsWholeInTheFieldsAt144Dpi)
{
    // 144 dpi is 1.5 times 96, so the test runs only where the screen scale factor is exactly 1.5.
    if (ScreenScaleFactor() != 1.5)
        GTEST_SKIP() << "needs a 144-dpi screen (the offscreen-144dpi run)";
    ExpectThaiShownWholeInEveryField();
}
