/*
 * Edits the UTM settings and the datum in one modal dialog. The datum and ellipsoid combos index
 * three parallel tables (names, semi-major axes, inverse flattenings), whose last row is user
 * defined. EditUTMSettings calls SetDatum, then LoadUTMSettings, then runs the dialog. OK runs
 * cmdApplyClick, which checks the edits through ReadEdits and ReadNumber and writes DatumInfo,
 * then sets Modified. Afterwards StoreUTMSettings reads the controls into a copy of the settings,
 * and both records go back to the caller only when Modified is set.
 */
#include "ui/dialogs/utm.h"

#include "ui/dialogs/dialogframe.h"

#include "base/fields.h"
#include "base/numtext.h"
#include "platform/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The range of ellipsoids the computation accepts.
constexpr double MinSemiMajorAxis = 1.0;
// ReadEdits refuses a user-defined semi-major axis outside MinSemiMajorAxis .. MaxSemiMajorAxis.
constexpr double MaxSemiMajorAxis = 1e12;

// ReadNumber compares edit text against this same formatting, so a number shown by NumberText and
// left untouched reads back as the stored value itself.
QString NumberText(double value) { return QString::fromStdString(GeneralNumberText(value)); }

} // namespace

TfrmUTM::TfrmUTM(QWidget *owner) : QDialog(owner)
{
    SetUpDialog(this, QStringLiteral("frmUTM"), QStringLiteral("UTM settings..."), QStringLiteral("Tahoma"), 9);

    // These lists are parallel to the combos, one row per datum. Row UserDefinedDatum starts at 0
    // and gets its numbers from a loaded record or from Apply.
    DatumNames = {QStringLiteral("Indian 1975 (Thailand)"), QStringLiteral("WGS 1984"), QStringLiteral("User defined")};
    EllipsoidNames = {QStringLiteral("Everest 1830"), QStringLiteral("World Geodetic System 1984"),
                      QStringLiteral("User defined")};
    SemiMajorAxes = {6377276.34518, 6378137.0, 0.0};
    InvFlattenings = {300.80173, 298.25722, 0.0};

    chkUTM = new QCheckBox(QStringLiteral("Compute traverse on UTM (Universal Transverse Mercator) Grid."), this);
    chkUTM->setObjectName(QStringLiteral("chkUTM"));
    chkUTM->setToolTip(QStringLiteral("ตั้งเป็นวงรอบยูทีเอ็ม"));

    GroupBox1 = new QGroupBox(QStringLiteral("Scale Factor"), this);
    radMeanElev = new QRadioButton(QStringLiteral("Compute from Mean Elevation (MSL.)"), GroupBox1);
    radMeanElev->setObjectName(QStringLiteral("radMeanElev"));
    radMeanElev->setChecked(true);
    radConstant = new QRadioButton(QStringLiteral("Use constant number :"), GroupBox1);
    radConstant->setObjectName(QStringLiteral("radConstant"));
    txtMeanElev = new QLineEdit(GroupBox1);
    txtMeanElev->setObjectName(QStringLiteral("txtMeanElev"));
    txtConstant = new QLineEdit(GroupBox1);
    txtConstant->setObjectName(QStringLiteral("txtConstant"));
    LayOutPairs(GroupBox1, {{radMeanElev, txtMeanElev}, {radConstant, txtConstant}});

    GroupBox2 = new QGroupBox(QStringLiteral("Datum"), this);
    Label1 = new QLabel(QStringLiteral("Datum Name : "), GroupBox2);
    Label2 = new QLabel(QStringLiteral("Ellipsoid : "), GroupBox2);
    cmbDatum = new QComboBox(GroupBox2);
    cmbDatum->setObjectName(QStringLiteral("cmbDatum"));
    cmbEllipsoid = new QComboBox(GroupBox2);
    cmbEllipsoid->setObjectName(QStringLiteral("cmbEllipsoid"));
    // The ellipsoid combo is never chosen directly; cmbDatumChange keeps it at the datum combo's
    // index.
    cmbEllipsoid->setEnabled(false);
    cmbDatum->addItems(DatumNames);
    cmbEllipsoid->addItems(EllipsoidNames);
    LayOutPairs(GroupBox2, {{Label1, cmbDatum}, {Label2, cmbEllipsoid}});

    GroupBox3 = new QGroupBox(QStringLiteral("Ellipsoid"), this);
    Label3 = new QLabel(QStringLiteral("Semi major axis (a) : "), GroupBox3);
    Label4 = new QLabel(QStringLiteral("Flattening (1/f) : "), GroupBox3);
    txtSemi = new QLineEdit(GroupBox3);
    txtSemi->setObjectName(QStringLiteral("txtSemi"));
    txtFlat = new QLineEdit(GroupBox3);
    txtFlat->setObjectName(QStringLiteral("txtFlat"));
    LayOutPairs(GroupBox3, {{Label3, txtSemi}, {Label4, txtFlat}});

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdApply = new QPushButton(QStringLiteral("Apply"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    // Apply stays disabled until EnableApply runs, and is disabled again after a successful Apply.
    cmdApply->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdApply);

    auto *main = new QVBoxLayout(this);
    main->addWidget(chkUTM);
    main->addWidget(GroupBox1);
    main->addWidget(GroupBox2);
    main->addWidget(GroupBox3);
    main->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &TfrmUTM::cmdOKClick);
    connect(cmdCancel, &QPushButton::clicked, this, &TfrmUTM::cmdCancelClick);
    connect(cmdApply, &QPushButton::clicked, this, &TfrmUTM::cmdApplyClick);
    // activated is emitted only when the user picks an item, not by setCurrentIndex in
    // LoadUTMSettings, so loading does not call cmbDatumChange.
    connect(cmbDatum, &QComboBox::activated, this, &TfrmUTM::cmbDatumChange);
    // toggled and textChanged are emitted for changes made by code as well, so loading the
    // controls can also reach EnableApply.
    connect(chkUTM, &QCheckBox::toggled, this, &TfrmUTM::chkUTMClick);
    for (QLineEdit *edit : {txtMeanElev, txtConstant, txtSemi, txtFlat})
        connect(edit, &QLineEdit::textChanged, this, &TfrmUTM::EnableApply);
    for (QRadioButton *radio : {radMeanElev, radConstant})
        connect(radio, &QRadioButton::toggled, this, &TfrmUTM::EnableApply);

    SetFixedDialogFrame(this);
    ApplySystemColors();
}

void TfrmUTM::ApplySystemColors()
{
    ::ApplySystemColors(
        {Label1, Label2, Label3, Label4, GroupBox1, GroupBox2, GroupBox3, chkUTM, radMeanElev, radConstant},
        {txtMeanElev, txtConstant, txtSemi, txtFlat, cmbDatum, cmbEllipsoid});
}

bool TfrmUTM::EditUTMSettings(TUTMSettings &settings, TDatumInfo &datum, bool &modified)
{
    // SetDatum must come first because LoadUTMSettings reads DatumIndex and DatumInfo.
    SetDatum(datum);
    LoadUTMSettings(settings);
    CentreWindow(this, parentWidget());
    // Showing the dialog runs showEvent, which loads the controls again from the records set just
    // above.
    exec();
    // Modified is true only after OK, so Cancel, Esc and the close box leave settings, datum and
    // modified untouched.
    if (!Modified)
        return false;
    // The controls are read into a copy, and settings is written only after the read succeeds.
    TUTMSettings taken = settings;
    if (!StoreUTMSettings(taken))
        return false;
    // modified is only ever set here, never cleared. If both records come back equal, it keeps the
    // value the caller passed.
    if (!(taken == settings) || !(DatumInfo == datum))
        modified = true;
    // DatumInfo was rewritten by cmdApplyClick when OK was pressed.
    datum = DatumInfo;
    settings = taken;
    return true;
}

void TfrmUTM::showEvent(QShowEvent *event)
{
    ApplySystemColors();
    // Modified is reset at each showing, so an OK from an earlier round does not carry over.
    Modified = false;
    SetDatum(DatumInfo);
    LoadUTMSettings(UTMSettings);
    QDialog::showEvent(event);
}

void TfrmUTM::SetDatum(const TDatumInfo &datum)
{
    DatumInfo = datum;
    DatumIndex = datum.DatumIndex;
    // For example, a record with index 5 or -1 shows as row 2, "User defined". DatumInfo keeps the
    // record's own index until Apply rewrites it.
    if (DatumIndex < 0 || DatumIndex >= DatumNames.size())
        DatumIndex = UserDefinedDatum;
}

void TfrmUTM::SetScaleControlsEnabled(bool enabled)
{
    for (QWidget *w : {static_cast<QWidget *>(txtMeanElev), static_cast<QWidget *>(txtConstant),
                       static_cast<QWidget *>(radMeanElev), static_cast<QWidget *>(radConstant)})
        w->setEnabled(enabled);
}

void TfrmUTM::ShowEllipsoidRow(int index)
{
    // Only the user-defined row is editable; the other rows show their table constants read only.
    const bool user = index == UserDefinedDatum;
    txtSemi->setEnabled(user);
    txtFlat->setEnabled(user);
    // index must lie in 0..2. Callers pass the clamped DatumIndex or a combo index that
    // cmbDatumChange has checked is not negative.
    txtSemi->setText(NumberText(SemiMajorAxes[static_cast<std::size_t>(index)]));
    txtFlat->setText(NumberText(InvFlattenings[static_cast<std::size_t>(index)]));
}

void TfrmUTM::LoadUTMSettings(const TUTMSettings &settings)
{
    UTMSettings = settings;
    cmbDatum->setCurrentIndex(DatumIndex);
    cmbEllipsoid->setCurrentIndex(DatumIndex);
    // The user-defined row takes the loaded record's numbers so that ShowEllipsoidRow displays
    // them.
    if (DatumIndex == UserDefinedDatum) {
        SemiMajorAxes[UserDefinedDatum] = DatumInfo.SemiMajorAxis;
        InvFlattenings[UserDefinedDatum] = DatumInfo.InvFlattening;
    }
    ShowEllipsoidRow(DatumIndex);

    chkUTM->setChecked(settings.OnUTM);
    SetScaleControlsEnabled(settings.OnUTM);
    if (!settings.OnUTM)
        radMeanElev->setChecked(true);
    // Only the edit of the chosen scale-factor source is filled; the other edit keeps whatever
    // text it had.
    if (settings.UseMeanElevation) {
        radMeanElev->setChecked(true);
        txtMeanElev->setText(NumberText(settings.MeanElevation));
    } else {
        radConstant->setChecked(true);
        txtConstant->setText(NumberText(settings.ScaleFactor));
    }
}

bool TfrmUTM::ReadNumber(QLineEdit *edit, const QString &field, const QString &example, double shownValue,
                         std::optional<double> blankValue, double &value)
{
    const std::string text = edit->text().toStdString();
    // An untouched edit returns shownValue itself rather than a re-parse of its formatted text.
    if (text == GeneralNumberText(shownValue)) {
        value = shownValue;
        return true;
    }
    const std::string trimmed = TrimBlanks(text);
    // A blank edit is allowed only where a blank value is given: mean elevation becomes 0 and the
    // constant becomes 1.0. The ellipsoid edits pass nullopt, so a blank there is refused.
    if (trimmed.empty() && blankValue) {
        value = *blankValue;
        return true;
    }
    if (TryParseDouble(trimmed, value))
        return true;
    // A blank edit asks for a number, while any other text is quoted back together with the
    // field's example.
    ShowMessageBox(this, QMessageBox::Warning,
                   trimmed.empty() ? field + QStringLiteral(": please type a number.")
                                   : field + QStringLiteral(": \"") + edit->text() +
                                         QStringLiteral("\" is not a number. Please type a number such as ") + example +
                                         QStringLiteral(" (with \".\" as the decimal point)."));
    edit->setFocus();
    edit->selectAll();
    return false;
}

bool TfrmUTM::ReadEdits(EditValues &values)
{
    // Starting from the stored values means the source that is not chosen keeps its stored number
    // unchanged.
    values.MeanElevation = UTMSettings.MeanElevation;
    values.ScaleFactor = UTMSettings.ScaleFactor;
    if (radMeanElev->isChecked()) {
        if (!ReadNumber(txtMeanElev, QStringLiteral("Mean elevation"), QStringLiteral("125.5"),
                        UTMSettings.MeanElevation, 0.0, values.MeanElevation))
            return false;
    } else if (!ReadNumber(txtConstant, QStringLiteral("Constant scale factor"), QStringLiteral("0.9996"),
                           UTMSettings.ScaleFactor, 1.0, values.ScaleFactor)) {
        return false;
    }

    const int i = cmbEllipsoid->currentIndex();
    values.SemiMajorAxis = SemiMajorAxes[static_cast<std::size_t>(i)];
    values.InvFlattening = InvFlattenings[static_cast<std::size_t>(i)];
    // Table datums need no reading, because their constants come straight from the table rows.
    if (i != UserDefinedDatum)
        return true;
    // The shown value for the user row is its table entry, so unchanged texts give back those
    // entries.
    if (!ReadNumber(txtSemi, QStringLiteral("Semi major axis (a)"), QStringLiteral("6378137"), values.SemiMajorAxis,
                    std::nullopt, values.SemiMajorAxis) ||
        !ReadNumber(txtFlat, QStringLiteral("Flattening (1/f)"), QStringLiteral("298.257"), values.InvFlattening,
                    std::nullopt, values.InvFlattening))
        return false;
    QLineEdit *refused = nullptr;
    QString why;
    // The range test is written as a negation so that NaN fails it too. For example, a = 0.5 is
    // refused, and so is 1/f = 1.
    if (!(values.SemiMajorAxis >= MinSemiMajorAxis && values.SemiMajorAxis <= MaxSemiMajorAxis)) {
        refused = txtSemi;
        why = QStringLiteral("Semi major axis (a) must be between 1 m and 1000000000000 m.");
    } else if (!(values.InvFlattening > 1.0)) {
        refused = txtFlat;
        why = QStringLiteral("Flattening (1/f) must be greater than 1.");
    }
    // Only one message is given, and the semi-major axis is checked before the flattening.
    if (!refused)
        return true;
    ShowMessageBox(this, QMessageBox::Warning, why);
    refused->setFocus();
    refused->selectAll();
    return false;
}

bool TfrmUTM::StoreUTMSettings(TUTMSettings &settings)
{
    EditValues values;
    if (!ReadEdits(values))
        return false;
    // The UTM switch and the radio choice are read here. The ellipsoid numbers are not part of
    // this record; they go to DatumInfo through Apply.
    UTMSettings.OnUTM = chkUTM->isChecked();
    UTMSettings.UseMeanElevation = radMeanElev->isChecked();
    UTMSettings.MeanElevation = values.MeanElevation;
    UTMSettings.ScaleFactor = values.ScaleFactor;
    settings = UTMSettings;
    return true;
}

bool TfrmUTM::cmdApplyClick()
{
    EditValues values;
    if (!ReadEdits(values))
        return false;
    cmdApply->setEnabled(false);
    const int i = cmbEllipsoid->currentIndex();
    // Updating the user row's table entries means a later reload shows the numbers just typed.
    if (i == UserDefinedDatum) {
        SemiMajorAxes[UserDefinedDatum] = values.SemiMajorAxis;
        InvFlattenings[UserDefinedDatum] = values.InvFlattening;
    }
    // The datum and ellipsoid indices are always equal because the two combos move together.
    DatumInfo.DatumIndex = i;
    DatumInfo.EllipsoidIndex = i;
    DatumInfo.InvFlattening = values.InvFlattening;
    DatumInfo.SemiMajorAxis = values.SemiMajorAxis;
    return true;
}

void TfrmUTM::cmdOKClick()
{
    // OK reuses Apply's checks; if an edit is refused, the dialog stays open with the focus on
    // that edit.
    if (!cmdApplyClick())
        return;
    Modified = true;
    accept();
}

void TfrmUTM::cmdCancelClick() { reject(); }

void TfrmUTM::reject()
{
    // Clearing Modified makes EditUTMSettings return false and take nothing back.
    Modified = false;
    QDialog::reject();
}

void TfrmUTM::cmbDatumChange(int index)
{
    if (index < 0)
        return;
    cmbEllipsoid->setCurrentIndex(index);
    ShowEllipsoidRow(index);
    if (index != DatumInfo.DatumIndex)
        Modified = true;
}

void TfrmUTM::chkUTMClick()
{
    // The scale-factor controls follow the UTM check box, so they are usable only while UTM is on.
    SetScaleControlsEnabled(chkUTM->isChecked());
    EnableApply();
}

void TfrmUTM::EnableApply() { cmdApply->setEnabled(true); }
