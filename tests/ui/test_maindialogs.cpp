// The dialogs the main window opens (project information, UTM settings, result summary, the
// about box) and its recent-files list, driven from the window's commands: what the user
// chooses in them reaches the computation, the result worksheet and the saved file.
#include "mainwindow_fixture.h"

#include "dialog_helpers.h"

#include "engine/blockfile.h"
#include "engine/computation.h"
#include "platform/version.h"
#include "ui/dialogs/AboutBox.h"
#include "ui/dialogs/ProjectInfo.h"
#include "ui/dialogs/mrumanager.h"
#include "ui/dialogs/summary.h"
#include "ui/dialogs/utm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

// The records are packed: their numeric fields are copied (unary +) before gtest takes them by
// reference, as a reference to an unaligned field would be undefined.

namespace {

using namespace mainwindowtest;
using namespace travgrid;

// --- the grid reduction worked out here, apart from the engine ---
//
// A leg's grid distance is its horizontal distance brought down to the ellipsoid with the
// elevation factor R / (R + H), then multiplied by the line scale factor of the UTM projection:
// the mean over the leg of the point scale factor k = k0 (1 + q^2 / 2 + q^4 / 24), q = x / (k0 R),
// x the distance from the central meridian, taken by Simpson's rule over the leg's two ends and
// its middle. R is the geometric mean radius of curvature sqrt(rho nu) at the footpoint latitude,
// the latitude whose meridian arc (the series in e^2 to e^6) equals the northing / k0, found by
// Newton's method.
struct Ellipsoid {
    double a;
    double invF;
    double E2() const
    {
        const double f = 1.0 / invF;
        return f * (2.0 - f);
    }
};
constexpr double K0 = 0.9996;
constexpr double FalseEasting = 500000.0;

double MeridianArc(const Ellipsoid &el, double phi)
{
    const double e2 = el.E2(), e4 = e2 * e2, e6 = e4 * e2;
    return el.a * ((1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256) * phi -
                   (3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024) * std::sin(2 * phi) +
                   (15 * e4 / 256 + 45 * e6 / 1024) * std::sin(4 * phi) - (35 * e6 / 3072) * std::sin(6 * phi));
}

double MeridionalRadius(const Ellipsoid &el, double phi)
{
    const double s = std::sin(phi);
    return el.a * (1 - el.E2()) / std::pow(1 - el.E2() * s * s, 1.5);
}

double PrimeVerticalRadius(const Ellipsoid &el, double phi)
{
    const double s = std::sin(phi);
    return el.a / std::sqrt(1 - el.E2() * s * s);
}

double FootpointLatitude(const Ellipsoid &el, double northing)
{
    const double arc = northing / K0;
    double phi = arc / el.a;
    for (int i = 0; i < 20; ++i)
        phi -= (MeridianArc(el, phi) - arc) / MeridionalRadius(el, phi);
    return phi;
}

double PointScale(double x, double radius)
{
    const double q = x / (K0 * radius);
    return K0 * (1 + q * q / 2 + q * q * q * q / 24);
}

struct GridLeg {
    double distance;
    double footpointDegrees;
};

GridLeg ReduceToGrid(const Ellipsoid &el, double northing, double easting, double distance, double azimuthDegrees,
                     double elevation)
{
    const double phi = FootpointLatitude(el, northing);
    const double radius = std::sqrt(MeridionalRadius(el, phi) * PrimeVerticalRadius(el, phi));
    const double onEllipsoid = distance * radius / (radius + elevation);
    const double x0 = easting - FalseEasting;
    const double x1 = x0 + onEllipsoid * K0 * std::sin(azimuthDegrees * std::numbers::pi / 180);
    const double lineScale =
        (PointScale(x0, radius) + 4 * PointScale((x0 + x1) / 2, radius) + PointScale(x1, radius)) / 6;
    return {onEllipsoid * lineScale, phi * 180 / std::numbers::pi};
}

// A closed traverse in zone 47 about 160 km east of the central meridian: A-B and C-D are
// controls; M lies north of B, C east of M, each 100 m on the ground.
const TypedCell UtmTraverse[] = {
    {1, StationColumn, "A"},      {1, NorthingColumn, "1520000"}, {1, EastingColumn, "660000"},
    {3, StationColumn, "B"},      {3, AngleColumn, "90.0000"},    {3, NorthingColumn, "1520000"},
    {3, EastingColumn, "660100"}, {4, DistanceColumn, "100"},     {5, StationColumn, "M"},
    {5, AngleColumn, "270.0000"}, {6, DistanceColumn, "100"},     {7, StationColumn, "C"},
    {7, AngleColumn, "180.0000"}, {7, NorthingColumn, "1520100"}, {7, EastingColumn, "660200"},
    {9, StationColumn, "D"},      {9, NorthingColumn, "1520100"}, {9, EastingColumn, "660300"},
};
const Ellipsoid Everest1830{6377276.34518, 300.80173};
constexpr double MeanElevation = 250.0;

// The number at the start of a label's text (" m." and the like after it).
double LeadingNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("-?[0-9][0-9,]*\\.?[0-9]*"));
    const QRegularExpressionMatch m = number.match(text);
    EXPECT_TRUE(m.hasMatch()) << text.toStdString();
    return m.captured().remove(u',').toDouble();
}

// An angle shown as degrees, minutes and seconds (13°44'31.2"), in degrees.
double DmsDegrees(const QString &text)
{
    static const QRegularExpression dms(QStringLiteral("^\\s*(\\d+)\u00B0(\\d+)'([0-9.]+)\"\\s*$"));
    const QRegularExpressionMatch m = dms.match(text);
    EXPECT_TRUE(m.hasMatch()) << text.toStdString();
    return m.captured(1).toDouble() + m.captured(2).toDouble() / 60 + m.captured(3).toDouble() / 3600;
}

// The text after the first "prefix" among the texts.
QString After(const QStringList &texts, const QString &prefix)
{
    for (const QString &t : texts)
        if (t.startsWith(prefix))
            return t.mid(prefix.size());
    ADD_FAILURE() << "no text starts with " << prefix.toStdString();
    return {};
}

class MainDialogsTest : public MainWindowFixture {
protected:
    // Runs a command that opens a modal dialog of type T, with act driving it.
    template <typename T> void WithDialog(QAction *command, const std::function<void(T &)> &act)
    {
        bool seen = false;
        WhenModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<T *>(modal);
            ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
            seen = true;
            act(*dialog);
        });
        command->trigger();
        EXPECT_TRUE(seen);
    }

    static void Retype(QLineEdit *edit, const QString &text)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // Saves the document under a new name, answering the dialog.
    void SaveAs(const std::string &path)
    {
        prompts.fileAnswers << Chosen(path);
        w->mnuFiveSaveAs->trigger();
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
    }
    void Open(const std::string &path)
    {
        prompts.fileAnswers << Chosen(path);
        w->mnuFileOpen->trigger();
        ASSERT_EQ(w->Document().FileName(), QString::fromStdString(path));
    }
};

const TCalcLink *Leg(const TCalcList &list, const std::string &from)
{
    for (int i = 0; i < list.Count(); ++i)
        if (const TCalcLink *leg = list.Link(i); leg && leg->FromName == from)
            return leg;
    return nullptr;
}

// Picks the item of a recent-files menu that opens path.
void Pick(QMenu *menu, const QString &path)
{
    for (QAction *a : menu->actions()) {
        if (auto *item = qobject_cast<TRecentMenuItem *>(a); item && item->FileName == path) {
            item->trigger();
            // The menus are rebuilt once the click is over.
            QCoreApplication::processEvents();
            return;
        }
    }
    ADD_FAILURE() << "no item for " << path.toStdString() << " in " << menu->objectName().toStdString();
}

} // namespace

TEST_F(MainDialogsTest, UtmSettingsReachTheGridDistancesTheSummaryTheWorksheetAndTheFile)
{
    TypeCells(UtmTraverse);
    const std::string path = dir.File("utm.trv");
    SaveAs(path);
    ASSERT_FALSE(w->Document().Modified());

    // Cancel takes nothing back.
    WithDialog<TfrmUTM>(w->mnuProjectUTM, [&](TfrmUTM &d) {
        d.chkUTM->click();
        ChooseByKeys(d.cmbDatum, 1);
        d.cmdCancel->click();
    });
    EXPECT_FALSE(w->Document().UTMSettings().OnUTM);
    EXPECT_FALSE(w->Document().Modified());
    const QPointer<TfrmUTM> dialog = w->frmUTM;
    ASSERT_TRUE(dialog);

    // The grid with "Indian 1975 (Thailand)" and a mean elevation, from the tool button.
    WithDialog<TfrmUTM>(w->tbtUTM->defaultAction(), [&](TfrmUTM &d) {
        EXPECT_EQ(&d, dialog.data()) << "the dialog is kept";
        EXPECT_FALSE(d.chkUTM->isChecked());
        d.chkUTM->click();
        ChooseByKeys(d.cmbDatum, 1);
        ChooseByKeys(d.cmbDatum, 0);
        EXPECT_EQ(d.cmbDatum->currentText(), "Indian 1975 (Thailand)");
        EXPECT_EQ(d.cmbEllipsoid->currentText(), "Everest 1830");
        d.radMeanElev->click();
        Retype(d.txtMeanElev, QStringLiteral("250"));
        d.cmdOK->click();
    });
    EXPECT_TRUE(w->Document().Modified());
    const TUTMSettings settings = w->Document().UTMSettings();
    EXPECT_TRUE(settings.OnUTM);
    EXPECT_TRUE(settings.UseMeanElevation);
    EXPECT_EQ(+settings.MeanElevation, MeanElevation);
    const TDatumInfo datum = w->Document().DatumInfo();
    EXPECT_EQ(+datum.DatumIndex, 0);
    EXPECT_EQ(+datum.EllipsoidIndex, 0);
    EXPECT_EQ(+datum.SemiMajorAxis, Everest1830.a);
    EXPECT_EQ(+datum.InvFlattening, Everest1830.invF);

    const QString log = Compute();
    EXPECT_TRUE(log.contains("UTM")) << log.toStdString();
    ASSERT_TRUE(w->Document().ComputationExists());
    const TCalcList &list = *w->Document().CalcList();
    const TCalcLink *bm = Leg(list, "B");
    const TCalcLink *mc = Leg(list, "M");
    ASSERT_TRUE(bm && mc);

    // B to M runs due north from B, M to C due east from where M was carried to.
    const GridLeg first = ReduceToGrid(Everest1830, 1520000, 660100, 100, 0, MeanElevation);
    const GridLeg second = ReduceToGrid(Everest1830, 1520000 + first.distance, 660100, 100, 90, MeanElevation);
    EXPECT_NEAR(bm->GridDistance, first.distance, 1e-4);
    EXPECT_NEAR(mc->GridDistance, second.distance, 1e-4);
    // About 160 km off the central meridian the grid stretches more than the elevation and k0
    // shrink it: the test would not see a reduction left out.
    EXPECT_GT(std::fabs(first.distance - 100), 0.005);

    const double errorNorthing = 100 - first.distance;
    const double errorEasting = 100 - second.distance;
    const double closure = std::hypot(errorNorthing, errorEasting);
    const double sumGrid = first.distance + second.distance;
    const double meanLatitude = (first.footpointDegrees + second.footpointDegrees) / 2;
    const TSummaryResult summary = w->Document().Summary();
    EXPECT_NEAR(summary.SumGridDistance, sumGrid, 2e-4);
    EXPECT_DOUBLE_EQ(summary.SumObservedDistance, 200);
    EXPECT_NEAR(summary.ErrorNorthing, errorNorthing, 1e-4);
    EXPECT_NEAR(summary.ErrorEasting, errorEasting, 1e-4);
    EXPECT_NEAR(summary.LinearClosure, closure, 1e-4);
    EXPECT_NEAR(summary.ClosingRatio, sumGrid / closure, sumGrid / closure * 0.01);
    EXPECT_NEAR(summary.MeanLatitude, meanLatitude, 1e-6);
    EXPECT_EQ(summary.MeanElevation, MeanElevation);

    // The summary dialog from the menu shows the same.
    WithDialog<TfrmSummary>(w->mnuProjectCalcResult, [&](TfrmSummary &d) {
        EXPECT_EQ(d.windowTitle(), "Compuation result");
        EXPECT_NEAR(LeadingNumber(d.lblSumGridDist->text()), sumGrid, 5e-4 + 2e-4);
        EXPECT_EQ(d.lblSumObsDist->text(), "200.000 m.");
        EXPECT_NEAR(LeadingNumber(d.lblErrNorth->text()), errorNorthing, 5e-4 + 1e-4);
        EXPECT_NEAR(LeadingNumber(d.lblErrEast->text()), errorEasting, 5e-4 + 1e-4);
        EXPECT_NEAR(LeadingNumber(d.lblMisclosure->text()), closure, 5e-4 + 1e-4);
        EXPECT_EQ(d.lblMeanElev->text(), "250.000 m.");
        EXPECT_NEAR(DmsDegrees(d.lblMeanLat->text()), meanLatitude, 0.06 / 3600);
        ASSERT_TRUE(d.lblClosRatio->text().startsWith(" 1 : "));
        EXPECT_NEAR(d.lblClosRatio->text().mid(5).toDouble(), sumGrid / closure, sumGrid / closure * 0.01);
        d.cmdOK->click();
    });

    // The worksheet's title and summary blocks.
    const QStringList texts = ResultSheetTexts();
    EXPECT_TRUE(texts.contains("TRAVERSE COMPUTATION ON UTM"));
    EXPECT_EQ(After(texts, "Mean Elevation = "), "250.0 m.");
    EXPECT_NEAR(LeadingNumber(After(texts, "Sum Grid Distance = ")), sumGrid, 5e-4 + 2e-4);

    // Saved, opened again: the same settings in the file, in the dialog and in the computation.
    w->mnuFileSave->trigger();
    EXPECT_FALSE(w->Document().Modified());
    TBlockFileReadWrite reader(path);
    ASSERT_TRUE(reader.LoadFile()) << reader.LastError();
    EXPECT_TRUE(reader.UTMSettings == settings);
    EXPECT_TRUE(reader.DatumInfo == datum);

    w->mnuFileNew->trigger();
    TUTMSettings cleared = settings;
    cleared.OnUTM = false;
    w->Document().SetUTMSettings(cleared);
    Open(path);
    WithDialog<TfrmUTM>(w->mnuProjectUTM, [&](TfrmUTM &d) {
        EXPECT_TRUE(d.chkUTM->isChecked());
        EXPECT_TRUE(d.radMeanElev->isChecked());
        EXPECT_EQ(d.txtMeanElev->text(), "250");
        EXPECT_EQ(d.cmbDatum->currentText(), "Indian 1975 (Thailand)");
        EXPECT_EQ(d.txtSemi->text(), "6377276.34518");
        EXPECT_EQ(d.txtFlat->text(), "300.80173");
        d.cmdCancel->click();
    });
    Compute();
    EXPECT_EQ(w->Document().Summary().SumGridDistance, summary.SumGridDistance);
}

TEST_F(MainDialogsTest, ProjectInformationReachesTheWorksheetAndTheFile)
{
    TypeCells(UtmTraverse);
    const std::string path = dir.File("project.trv");
    SaveAs(path);
    ASSERT_FALSE(w->Document().Modified());

    struct Field {
        QLineEdit *TfrmProjInfo::*edit;
        const char *text;
    };
    const Field fields[] = {
        {&TfrmProjInfo::txtProjInfo, "Canal 7 widening"},
        {&TfrmProjInfo::txtOrganization, "Irrigation Office"},
        {&TfrmProjInfo::txtLocation, "  Lop Buri  "},
        {&TfrmProjInfo::txtTraverseNo, "Main line"},
        {&TfrmProjInfo::txtDate, "2024-03-05"},
        {&TfrmProjInfo::txtLoopNo, "7"},
        {&TfrmProjInfo::txtStartSta, "B"},
        {&TfrmProjInfo::txtStopSta, "C"},
    };

    // Typing and Cancel: the record and the modified flag stay.
    const TProjectInfo before = w->Document().ProjectInfo();
    WithDialog<TfrmProjInfo>(w->mnuProjectInfo, [&](TfrmProjInfo &d) {
        for (const Field &f : fields)
            QTest::keyClicks(d.*f.edit, QString::fromUtf8(f.text));
        d.chkSignSep->click();
        d.cmdCancel->click();
    });
    EXPECT_TRUE(w->Document().ProjectInfo() == before);
    EXPECT_FALSE(w->Document().Modified());

    // OK from the tool button takes the texts, trimmed, and marks the document.
    const QPointer<TfrmProjInfo> kept = w->frmProjInfo;
    ASSERT_TRUE(kept);
    WithDialog<TfrmProjInfo>(w->tbtMainInfo->defaultAction(), [&](TfrmProjInfo &d) {
        EXPECT_EQ(&d, kept.data()) << "the dialog is kept";
        for (const Field &f : fields)
            Retype(d.*f.edit, QString::fromUtf8(f.text));
        d.cmdOK->click();
    });
    EXPECT_TRUE(w->Document().Modified());
    const TProjectInfo info = w->Document().ProjectInfo();
    EXPECT_EQ(QString::fromUtf16(info.ProjectName), "Canal 7 widening");
    EXPECT_EQ(QString::fromUtf16(info.Location), "Lop Buri");

    // The texts head the worksheet.
    Compute();
    const QStringList texts = ResultSheetTexts();
    for (const char *shown : {"Irrigation Office", "Project : Canal 7 widening", "Location : Lop Buri", "Loop No. : 7",
                              "Observed Date : 2024-03-05", "From Station : B", "To Station : C"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(shown))) << shown;

    // And go into the saved file.
    w->mnuFileSave->trigger();
    EXPECT_FALSE(w->Document().Modified());
    TBlockFileReadWrite reader(path);
    ASSERT_TRUE(reader.LoadFile()) << reader.LastError();
    EXPECT_TRUE(reader.ProjectInfo == info);
}

TEST_F(MainDialogsTest, SummaryOnlyOfAResultOfTheOpenTraverse)
{
    // Before a computation, and after New, there is no result to sum up: nothing is shown.
    w->mnuProjectCalcResult->trigger();
    EXPECT_FALSE(w->frmSummary);

    TypeCells(FiveStations);
    Compute();
    WithDialog<TfrmSummary>(w->tbtSummary->defaultAction(), [&](TfrmSummary &d) {
        EXPECT_EQ(d.lblSumObsDist->text(), "200.000 m.");
        d.cmdOK->click();
    });

    prompts.messageAnswers << QMessageBox::No; // the grid was changed: do not save
    w->mnuFileNew->trigger();
    bool shown = false;
    QTimer::singleShot(0, [&shown] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            shown = true;
            dialog->reject();
        }
    });
    w->mnuProjectCalcResult->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
}

TEST_F(MainDialogsTest, AboutBoxShowsTheRunningVersion)
{
    ASSERT_TRUE(frmAboutBox) << "the program body makes the about box";
    EXPECT_FALSE(frmAboutBox->isVisible());
    WithDialog<TfrmAboutBox>(w->mnuHelpAbout, [&](TfrmAboutBox &box) {
        EXPECT_EQ(&box, frmAboutBox.data());
        EXPECT_EQ(box.windowTitle(), "About  Quandrelite");
        ASSERT_GE(box.ScrollText->Lines.size(), 3);
        EXPECT_EQ(box.ScrollText->Lines[2], "&version " + ProgramFileVersion());
        EXPECT_TRUE(box.ScrollText->Active());
        box.Button1->click();
    });
    EXPECT_FALSE(frmAboutBox->isVisible());
}

TEST_F(MainDialogsTest, RecentFilesSurviveARestartAndOpenFromBothMenus)
{
    TempAppData appData;
    // The window of the fixture read its list before the folder was set: start again.
    FreeForms();
    StartProgram();
    EXPECT_TRUE(w->mnuFileRecent->actions().isEmpty());

    TypeCells(UtmTraverse);
    QStringList paths;
    for (const char *name : {"one.trv", "two.trv", "three.trv"}) {
        const std::string path = dir.File(name);
        SaveAs(path);
        paths.prepend(QString::fromStdString(path));
    }
    // Save As lists nothing; Open does.
    EXPECT_TRUE(w->mnuFileRecent->actions().isEmpty());
    for (auto it = paths.crbegin(); it != paths.crend(); ++it)
        Open(it->toStdString());
    ASSERT_EQ(w->RecentFiles->Recent(), paths);

    // Quit and start again.
    FreeForms();
    ASSERT_FALSE(frmMain);
    const QString ini = appData.Path() + "/Quandrelite/Quandrelite.ini";
    ASSERT_TRUE(QFileInfo::exists(ini));
    StartProgram();
    EXPECT_TRUE(w->Document().FileName().isEmpty());
    for (QMenu *menu : {w->mnuFileRecent, w->PopupMenu1}) {
        const QList<QAction *> items = menu->actions();
        ASSERT_EQ(items.size(), 3) << menu->objectName().toStdString();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(items[i]->text(), QStringLiteral("(%1) %2").arg(i + 1).arg(paths[i]));
    }

    // The oldest, picked from the menu, opens and goes to the top.
    Pick(w->mnuFileRecent, paths[2]);
    EXPECT_EQ(w->Document().FileName(), paths[2]);
    EXPECT_EQ(w->windowTitle(), "Quandrelite V3.06 " + paths[2]);
    EXPECT_EQ(Cell(5, StationColumn), "M");
    EXPECT_EQ(w->RecentFiles->Recent(), (QStringList{paths[2], paths[0], paths[1]}));
    EXPECT_EQ(w->PopupMenu1->actions().at(0)->text(), "(1) " + paths[2]);

    // From the pop-up menu, after an edit: the unsaved change is asked about first.
    Type(5, StationColumn, "M2");
    prompts.asked.clear();
    prompts.messageAnswers << QMessageBox::Cancel;
    Pick(w->PopupMenu1, paths[0]);
    ASSERT_EQ(prompts.MessagesAsked().size(), 1);
    EXPECT_EQ(w->Document().FileName(), paths[2]) << "Cancel keeps the document";
    EXPECT_EQ(Cell(5, StationColumn), "M2");
    prompts.messageAnswers << QMessageBox::No;
    Pick(w->PopupMenu1, paths[0]);
    EXPECT_EQ(w->Document().FileName(), paths[0]);
    EXPECT_EQ(Cell(5, StationColumn), "M");
    EXPECT_EQ(w->RecentFiles->Recent(), (QStringList{paths[0], paths[2], paths[1]}));

    // Save As lists nothing; a Save that writes the file does.
    const QString four = QString::fromStdString(dir.File("four.trv"));
    SaveAs(four.toStdString());
    EXPECT_EQ(w->RecentFiles->Recent().size(), 3);
    Type(5, StationColumn, "M4");
    w->mnuFileSave->trigger();
    EXPECT_FALSE(w->Document().Modified());
    EXPECT_EQ(w->RecentFiles->Recent(), (QStringList{four, paths[0], paths[2], paths[1]}));
}
