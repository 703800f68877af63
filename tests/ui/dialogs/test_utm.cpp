/*
 * Drives the UTM settings dialog through EditUTMSettings, the same way the main window runs it.
 * RunDialog copies the settings, the datum and the modified flag into a Round. It registers a
 * WhenModal callback so that act runs while the dialog is modal, then lets EditUTMSettings write
 * its results back into the Round's fields. Each act has to leave the dialog, by OK, Cancel, Esc
 * or the close box, or the round never returns. The tests compare the returned records, the
 * dialog's own DatumInfo and ellipsoid tables, and the messages collected by ScriptedPrompter.
 */
#include "ui/dialogs/utm.h"

#include "dialog_helpers.h"

#include "engine/blockfile.h"
#include "platform/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

// The records are packed: their numeric fields are copied (unary +) before gtest takes them by
// reference, as a reference to an unaligned field would be undefined.

namespace {

// ReservedValue is set to a value the dialog has no field for.
// BlankEditsStoreZeroElevationAndUnitScale checks that it comes back untouched.
TUTMSettings Settings(bool onUTM, bool useMeanElevation, double meanElevation, double scaleFactor)
{
    TUTMSettings s = MakeUTMSettings();
    s.OnUTM = onUTM;
    s.UseMeanElevation = useMeanElevation;
    s.MeanElevation = meanElevation;
    s.ScaleFactor = scaleFactor;
    s.ReservedValue = 42.5;
    return s;
}

// Both indices are given the same row. The name is set so that ChoosingWgs1984StoresItsRow can see
// the dialog leave names alone.
TDatumInfo Datum(int index, double a, double invF)
{
    TDatumInfo d = MakeDatumInfo();
    d.DatumIndex = index;
    d.EllipsoidIndex = index;
    d.SemiMajorAxis = a;
    d.InvFlattening = invF;
    SetShortString(d.DatumName, "kept name");
    return d;
}

// These two match rows 0 and 1 of the dialog's tables, as CaptionsTableAndStartState checks.
const TDatumInfo Indian = Datum(0, 6377276.34518, 300.80173);
const TDatumInfo Wgs = Datum(1, 6378137.0, 298.25722);

// accepted holds what EditUTMSettings returned. The other fields hold the records as that call
// left them.
struct Round {
    bool accepted = false;
    TUTMSettings settings{};
    TDatumInfo datum{};
    bool modified = false;
};

// One round of the dialog as the main window runs it, with act driving it while it is up.
Round RunDialog(TfrmUTM &dialog, const TUTMSettings &settings, const TDatumInfo &datum, bool modified,
                std::function<void(TfrmUTM &)> act)
{
    Round r;
    r.settings = settings;
    r.datum = datum;
    r.modified = modified;
    WhenModal([&](QWidget *modal) {
        EXPECT_EQ(modal, &dialog);
        act(dialog);
    });
    // r's fields are passed so that the changes EditUTMSettings makes land in the Round that is
    // returned.
    r.accepted = dialog.EditUTMSettings(r.settings, r.datum, r.modified);
    return r;
}

void ChooseDatum(TfrmUTM &d, int index) { ChooseByKeys(d.cmbDatum, index); }

// Selecting all, deleting and then typing key by key lets the edit see a user's keystrokes, so
// Apply is enabled as it would be for a user. With an empty text the edit is left blank.
void Retype(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void ClickOK(TfrmUTM &d) { QTest::mouseClick(d.cmdOK, Qt::LeftButton); }

// Clicks 5 pixels in from the left at half the button's height, rather than at the centre that a
// plain mouseClick would use.
void Pick(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2)); }

} // namespace

TEST(UTMDialog, CaptionsTableAndStartState)
{
    TfrmUTM d;
    EXPECT_EQ(d.windowTitle(), "UTM settings...");
    EXPECT_EQ(d.chkUTM->text(), "Compute traverse on UTM (Universal Transverse Mercator) Grid.");
    EXPECT_EQ(d.chkUTM->toolTip(), QString::fromUtf8("ตั้งเป็นวงรอบยูทีเอ็ม"));
    EXPECT_EQ(d.GroupBox1->title(), "Scale Factor");
    EXPECT_EQ(d.radMeanElev->text(), "Compute from Mean Elevation (MSL.)");
    EXPECT_EQ(d.radConstant->text(), "Use constant number :");
    EXPECT_EQ(d.GroupBox2->title(), "Datum");
    EXPECT_EQ(d.Label1->text(), "Datum Name : ");
    EXPECT_EQ(d.Label2->text(), "Ellipsoid : ");
    EXPECT_EQ(d.GroupBox3->title(), "Ellipsoid");
    EXPECT_EQ(d.Label3->text(), "Semi major axis (a) : ");
    EXPECT_EQ(d.Label4->text(), "Flattening (1/f) : ");
    EXPECT_EQ(d.cmdApply->text(), "Apply");
    // A new dialog starts with mean elevation chosen, Apply disabled and the ellipsoid box
    // disabled.
    EXPECT_TRUE(d.radMeanElev->isChecked());
    EXPECT_FALSE(d.cmdApply->isEnabled());
    EXPECT_FALSE(d.cmbEllipsoid->isEnabled());

    const QStringList datums{"Indian 1975 (Thailand)", "WGS 1984", "User defined"};
    const QStringList ellipsoids{"Everest 1830", "World Geodetic System 1984", "User defined"};
    EXPECT_EQ(d.DatumNames, datums);
    EXPECT_EQ(d.EllipsoidNames, ellipsoids);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(d.cmbDatum->itemText(i), datums[i]);
        EXPECT_EQ(d.cmbEllipsoid->itemText(i), ellipsoids[i]);
    }
    // The user-defined row starts at 0.0 in both tables.
    EXPECT_EQ(d.SemiMajorAxes, (TEllipsoidArray{6377276.34518, 6378137.0, 0.0}));
    EXPECT_EQ(d.InvFlattenings, (TEllipsoidArray{300.80173, 298.25722, 0.0}));
}

TEST(UTMDialog, ChoosingWgs1984StoresItsRow)
{
    TfrmUTM dialog;
    // Starting from Indian, the edits show row 0. Choosing row 1 fills the edits from the table
    // and disables them. 6378137.0 is shown without a fraction, as "6378137".
    const Round r = RunDialog(dialog, Settings(true, true, 120, 1), Indian, false, [](TfrmUTM &d) {
        EXPECT_EQ(d.txtSemi->text(), "6377276.34518");
        EXPECT_EQ(d.txtFlat->text(), "300.80173");
        ChooseDatum(d, 1);
        EXPECT_EQ(d.cmbEllipsoid->currentText(), "World Geodetic System 1984");
        EXPECT_EQ(d.txtSemi->text(), "6378137");
        EXPECT_EQ(d.txtFlat->text(), "298.25722");
        EXPECT_FALSE(d.txtSemi->isEnabled());
        EXPECT_FALSE(d.txtFlat->isEnabled());
        ClickOK(d);
    });
    EXPECT_TRUE(r.accepted);
    EXPECT_TRUE(r.modified);
    EXPECT_EQ(+r.datum.DatumIndex, 1);
    EXPECT_EQ(+r.datum.EllipsoidIndex, 1);
    EXPECT_EQ(+r.datum.SemiMajorAxis, 6378137.0);
    EXPECT_EQ(+r.datum.InvFlattening, 298.25722);
    EXPECT_EQ(ShortStringText(r.datum.DatumName), "kept name") << "the names are not touched";
    // Only the datum changed, so the settings come back exactly as they were given.
    EXPECT_TRUE(r.settings == Settings(true, true, 120, 1));
}

TEST(UTMDialog, UserDefinedEllipsoidSurvivesTheTraverseFile)
{
    TfrmUTM dialog;
    const Round r = RunDialog(dialog, Settings(true, true, 0, 1), Wgs, false, [](TfrmUTM &d) {
        // Row 2 is the only one that enables the axis and flattening edits.
        ChooseDatum(d, 2);
        EXPECT_TRUE(d.txtSemi->isEnabled());
        EXPECT_TRUE(d.txtFlat->isEnabled());
        Retype(d.txtSemi, "6378160");
        Retype(d.txtFlat, "298.25");
        ClickOK(d);
    });
    EXPECT_EQ(+r.datum.DatumIndex, 2);
    EXPECT_EQ(+r.datum.EllipsoidIndex, 2);
    EXPECT_EQ(+r.datum.SemiMajorAxis, 6378160.0);
    EXPECT_EQ(+r.datum.InvFlattening, 298.25);
    EXPECT_TRUE(r.modified);

    // As the record comes back from a traverse file, into a new dialog.
    const TDatumInfo reread = DecodeDatumInfo(EncodeDatumInfo(r.datum));
    TfrmUTM fresh;
    const Round again = RunDialog(fresh, r.settings, reread, false, [](TfrmUTM &d) {
        EXPECT_EQ(d.cmbDatum->currentText(), "User defined");
        EXPECT_EQ(d.cmbEllipsoid->currentText(), "User defined");
        EXPECT_EQ(d.txtSemi->text(), "6378160");
        EXPECT_EQ(d.txtFlat->text(), "298.25");
        ClickOK(d);
    });
    // OK with nothing changed gives back the record as it was given, and leaves modified false.
    EXPECT_TRUE(again.datum == reread);
    EXPECT_FALSE(again.modified) << "OK without a change is no change";
}

TEST(UTMDialog, LoadingFollowsTheSettings)
{
    TfrmUTM dialog;
    // The first round has UTM on and a constant scale factor. It enables all four scale-factor
    // widgets and leaves through Cancel, reusing the same dialog for the next round.
    RunDialog(dialog, Settings(true, false, 55, 0.9996), Wgs, false, [](TfrmUTM &d) {
        EXPECT_TRUE(d.chkUTM->isChecked());
        EXPECT_TRUE(d.radConstant->isChecked());
        EXPECT_EQ(d.txtConstant->text(), "0.9996");
        for (QWidget *w : {static_cast<QWidget *>(d.txtMeanElev), static_cast<QWidget *>(d.txtConstant),
                           static_cast<QWidget *>(d.radMeanElev), static_cast<QWidget *>(d.radConstant)})
            EXPECT_TRUE(w->isEnabled());
        QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    });
    // Settings without UTM after a showing with the box set: cleared, and OK keeps it so.
    const Round r = RunDialog(dialog, Settings(false, true, 12.5, 1), Wgs, false, [](TfrmUTM &d) {
        EXPECT_FALSE(d.chkUTM->isChecked());
        EXPECT_TRUE(d.radMeanElev->isChecked());
        // 12.5 is shown as "12.5", not with fixed decimals.
        EXPECT_EQ(d.txtMeanElev->text(), "12.5");
        EXPECT_EQ(d.txtConstant->text(), "0.9996") << "the other edit keeps its text";
        for (QWidget *w : {static_cast<QWidget *>(d.txtMeanElev), static_cast<QWidget *>(d.txtConstant),
                           static_cast<QWidget *>(d.radMeanElev), static_cast<QWidget *>(d.radConstant)})
            EXPECT_FALSE(w->isEnabled());
        ClickOK(d);
    });
    EXPECT_FALSE(r.settings.OnUTM);
    EXPECT_FALSE(r.modified);
}

TEST(UTMDialog, BlankEditsStoreZeroElevationAndUnitScale)
{
    struct Case {
        const char *name;
        bool meanElevation;
        double storedElevation;
        double storedScale;
    };
    // A blank mean elevation stores 0, and the scale factor keeps the 0.9996 typed in txtConstant.
    // A blank constant stores 1.0, and the elevation keeps the 250 that was loaded.
    const Case cases[] = {{"mean elevation left blank", true, 0.0, 0.9996}, {"constant left blank", false, 250.0, 1.0}};
    for (const Case &c : cases) {
        TfrmUTM dialog;
        const Round r = RunDialog(dialog, Settings(true, true, 250, 0.9996), Wgs, false, [&](TfrmUTM &d) {
            // Sets a known text in the constant edit whichever button is picked, so each case's
            // stored scale does not depend on what the dialog loaded.
            d.txtConstant->setText("0.9996");
            Pick(c.meanElevation ? d.radMeanElev : d.radConstant);
            // Two spaces are typed, so a text of only blanks counts as blank here.
            Retype(c.meanElevation ? d.txtMeanElev : d.txtConstant, "  ");
            ClickOK(d);
        });
        EXPECT_TRUE(r.accepted) << c.name;
        EXPECT_EQ(r.settings.UseMeanElevation, c.meanElevation) << c.name;
        EXPECT_EQ(+r.settings.MeanElevation, c.storedElevation) << c.name;
        EXPECT_EQ(+r.settings.ScaleFactor, c.storedScale) << c.name;
        EXPECT_EQ(+r.settings.ReservedValue, 42.5) << c.name;
        EXPECT_TRUE(r.modified) << c.name;
    }
}

// Cancel, Esc and the close box after choosing another datum take nothing back.
TEST(UTMDialog, EveryWayOutButOKTakesNothingBack)
{
    // One way out per entry: the Cancel button, the Esc key, and close() as the close box does.
    const std::function<void(TfrmUTM &)> leaves[] = {
        [](TfrmUTM &d) { QTest::mouseClick(d.cmdCancel, Qt::LeftButton); },
        [](TfrmUTM &d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](TfrmUTM &d) { d.close(); },
    };
    for (const auto &leave : leaves) {
        TfrmUTM dialog;
        const Round r = RunDialog(dialog, Settings(true, true, 80, 1), Indian, false, [&](TfrmUTM &d) {
            ChooseDatum(d, 1);
            // Choosing another datum sets Modified while the dialog is up. After leaving without
            // OK, dialog.Modified is cleared again.
            EXPECT_TRUE(d.Modified);
            // Toggling UTM as well shows that the settings are taken back too, not only the datum.
            Pick(d.chkUTM);
            leave(d);
        });
        EXPECT_FALSE(r.accepted);
        EXPECT_FALSE(dialog.Modified);
        EXPECT_FALSE(r.modified);
        EXPECT_TRUE(r.datum == Indian);
        EXPECT_TRUE(r.settings == Settings(true, true, 80, 1));
    }
}

// A text that is not a number, or an ellipsoid the computation cannot use, keeps the dialog
// open with a message naming the field (and, for a text that is not a number, an example of
// the field's own kind); nothing is taken back.
TEST(UTMDialog, RefusedEditsKeepTheDialogOpen)
{
    // edit is a pointer to a member, so a single table can name any of the four edits. The test
    // reaches it through d.*c.edit.
    struct Case {
        const char *name;
        int datum;
        bool constant;
        QLineEdit *TfrmUTM::*edit;
        QString text;
        QString message;
    };
    // Only the start of each message is compared. The range cases give just the leading part of
    // the text.
    const Case cases[] = {
        {"mean elevation", 0, false, &TfrmUTM::txtMeanElev, "12m",
         "Mean elevation: \"12m\" is not a number. Please type a number such as 125.5 (with \".\" as the decimal "
         "point)."},
        {"decimal comma", 0, false, &TfrmUTM::txtMeanElev, "12,5",
         "Mean elevation: \"12,5\" is not a number. Please type a number such as 125.5 (with \".\" as the decimal "
         "point)."},
        {"constant", 0, true, &TfrmUTM::txtConstant, "abc",
         "Constant scale factor: \"abc\" is not a number. Please type a number such as 0.9996 (with \".\" as the "
         "decimal point)."},
        {"semi-major axis", 2, false, &TfrmUTM::txtSemi, "63781 37",
         "Semi major axis (a): \"63781 37\" is not a number. Please type a number such as 6378137 (with \".\" as "
         "the decimal point)."},
        {"blank semi-major axis", 2, false, &TfrmUTM::txtSemi, "", "Semi major axis (a): please type a number."},
        {"flattening", 2, false, &TfrmUTM::txtFlat, "x",
         "Flattening (1/f): \"x\" is not a number. Please type a number such as 298.257 (with \".\" as the "
         "decimal point)."},
        {"axis below 1 m", 2, false, &TfrmUTM::txtSemi, "0.5", "Semi major axis (a) must be between 1 m"},
        {"axis above 1e12 m", 2, false, &TfrmUTM::txtSemi, "2e12", "Semi major axis (a) must be between 1 m"},
        {"flattening of 1", 2, false, &TfrmUTM::txtFlat, "1", "Flattening (1/f) must be greater than 1"},
        {"negative flattening", 2, false, &TfrmUTM::txtFlat, "-298", "Flattening (1/f) must be greater than 1"},
    };
    for (const Case &c : cases) {
        ScriptedPrompter prompts;
        TfrmUTM dialog;
        // Row 2 is the start, so choosing it enables the axis and flattening edits. The
        // mean-elevation and constant cases choose row 0 instead.
        const TDatumInfo start = Datum(2, 6378160, 298.25);
        const Round r = RunDialog(dialog, Settings(true, !c.constant, 10, 1), start, false, [&](TfrmUTM &d) {
            ChooseDatum(d, c.datum);
            if (c.constant)
                Pick(d.radConstant);
            Retype(d.*c.edit, c.text);
            ClickOK(d);
            EXPECT_TRUE(d.isVisible()) << c.name;
            EXPECT_EQ(d.focusWidget(), d.*c.edit) << c.name << ": the refused field takes the focus";
            // Apply with the same text is refused as well. That makes the second of the two
            // warnings that are counted below.
            QTest::mouseClick(d.cmdApply, Qt::LeftButton);
            EXPECT_TRUE(d.isVisible()) << c.name;
            QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
        });
        EXPECT_FALSE(r.accepted) << c.name;
        EXPECT_FALSE(r.modified) << c.name;
        EXPECT_TRUE(r.datum == start) << c.name;
        // The dialog's own DatumInfo still holds the start axis, which shows the refused Apply
        // wrote nothing.
        EXPECT_EQ(+dialog.DatumInfo.SemiMajorAxis, 6378160.0) << c.name << ": Apply stored nothing";
        ASSERT_EQ(prompts.asked.size(), 2) << c.name;
        EXPECT_TRUE(prompts.asked[0].text.startsWith(c.message))
            << c.name << ": " << prompts.asked[0].text.toStdString();
        EXPECT_EQ(prompts.asked[0].icon, QMessageBox::Warning) << c.name;
    }
}

TEST(UTMDialog, ApplyStoresTheDatumAndWaitsForTheNextChange)
{
    TfrmUTM dialog;
    RunDialog(dialog, Settings(true, true, 10, 1), Wgs, false, [](TfrmUTM &d) {
        // Apply with nothing changed still disables itself.
        QTest::mouseClick(d.cmdApply, Qt::LeftButton);
        EXPECT_FALSE(d.cmdApply->isEnabled());
        ChooseDatum(d, 2);
        Retype(d.txtSemi, "6378200");
        EXPECT_TRUE(d.cmdApply->isEnabled());
        Retype(d.txtFlat, "297");
        QTest::mouseClick(d.cmdApply, Qt::LeftButton);
        EXPECT_FALSE(d.cmdApply->isEnabled());
        EXPECT_EQ(+d.DatumInfo.DatumIndex, 2);
        EXPECT_EQ(+d.DatumInfo.SemiMajorAxis, 6378200.0);
        EXPECT_EQ(+d.DatumInfo.InvFlattening, 297.0);
        // Apply on the user-defined row also writes the typed axis into that row of SemiMajorAxes.
        EXPECT_EQ(d.SemiMajorAxes[2], 6378200.0);
        // Picking another scale-factor button counts as a change and enables Apply again.
        Pick(d.radConstant);
        EXPECT_TRUE(d.cmdApply->isEnabled());
        QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    });
}

TEST(UTMDialog, ADatumIndexOutsideTheTableIsUserDefined)
{
    TfrmUTM dialog;
    // Index 7 is outside the three rows. The dialog shows it as user defined, keeps its axis and
    // flattening, and OK stores index 2, which counts as a change.
    const TDatumInfo odd = Datum(7, 6378388, 297);
    const Round r = RunDialog(dialog, Settings(true, true, 10, 1), odd, false, [](TfrmUTM &d) {
        EXPECT_EQ(d.cmbDatum->currentText(), "User defined");
        EXPECT_EQ(d.txtSemi->text(), "6378388");
        EXPECT_EQ(d.txtFlat->text(), "297");
        ClickOK(d);
    });
    EXPECT_EQ(+r.datum.DatumIndex, 2);
    EXPECT_EQ(+r.datum.SemiMajorAxis, 6378388.0);
    EXPECT_TRUE(r.modified);
}

TEST(UTMDialog, NumbersKeepTheirPointInADecimalCommaLocale)
{
    const QLocale before;
    // German uses a decimal comma, yet the dialog shows and reads numbers with a point. The
    // default locale is restored before the last check, since no check inside the callback ends
    // the test early.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TfrmUTM dialog;
    const Round r = RunDialog(dialog, Settings(true, true, 1234.5, 1), Wgs, false, [](TfrmUTM &d) {
        EXPECT_EQ(d.txtMeanElev->text(), "1234.5");
        EXPECT_EQ(d.txtFlat->text(), "298.25722");
        Retype(d.txtMeanElev, "99.25");
        ClickOK(d);
    });
    QLocale::setDefault(before);
    EXPECT_EQ(+r.settings.MeanElevation, 99.25);
}
