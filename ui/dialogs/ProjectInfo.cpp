/*
 * Builds the project-information dialog and moves a TProjectInfo record between its controls and
 * the caller. TextFields and Edits list the record's eight fixed text arrays and the eight line
 * edits in the same order, so every copy loop pairs them by index. EditProjectInfo holds pointers
 * to the caller's record and modified flag, plus snapshots of both, for the length of the modal
 * run. cmdOKClick writes the controls into the record and raises the flag only on a real change,
 * while reject puts both snapshots back.
 */
#include "ui/dialogs/ProjectInfo.h"

#include "ui/dialogs/dialogframe.h"

#include "base/fields.h"
#include "base/utf.h"
#include "platform/screenscale.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <cstddef>

namespace {

// A view of one fixed-size text array in the record: its first unit and its length in units, taken
// with std::size so the two cannot drift apart.
struct TextField {
    char16_t *units;
    std::size_t capacity;
};

// The record's text fields in the order of the dialog's edits.
std::array<TextField, 8> TextFields(TProjectInfo &p)
{
    // The order here must match Edits(), since ShowProjectInfo and StoreProjectInfo pair entry i
    // with edit i.
    return {{{p.ProjectName, std::size(p.ProjectName)},
             {p.Organization, std::size(p.Organization)},
             {p.Location, std::size(p.Location)},
             {p.TraverseDescription, std::size(p.TraverseDescription)},
             {p.SurveyedDate, std::size(p.SurveyedDate)},
             {p.LoopNo, std::size(p.LoopNo)},
             {p.FromStation, std::size(p.FromStation)},
             {p.ToStation, std::size(p.ToStation)}}};
}

// The same texts and option as the user sees them.
bool SameContent(TProjectInfo a, TProjectInfo b)
{
    // Both records are taken by value because TextFields needs non-const records; the callers'
    // records are not touched.
    const auto fa = TextFields(a);
    const auto fb = TextFields(b);
    for (std::size_t i = 0; i < fa.size(); ++i)
        if (FixedText(fa[i].units, fa[i].capacity) != FixedText(fb[i].units, fb[i].capacity))
            return false;
    // Members other than the eight texts and SignSeparator play no part, so a record differing
    // only there counts as unchanged and leaves the modified flag alone.
    return a.SignSeparator == b.SignSeparator;
}

} // namespace

TfrmProjInfo::TfrmProjInfo(QWidget *owner) : QDialog(owner)
{
    SetUpDialog(this, QStringLiteral("frmProjInfo"), QStringLiteral("Project Information"), QStringLiteral("Tahoma"),
                9);

    GroupBox1 = new QGroupBox(QStringLiteral("Project Information"), this);
    struct Row {
        QLabel **label;
        QLineEdit **edit;
        const char *name;
        const char *caption;
    };
    const Row rows[] = {
        {&Label1, &txtProjInfo, "txtProjInfo", "Project Name : "},
        {&Label2, &txtOrganization, "txtOrganization", "Company/Organization :"},
        {&Label3, &txtLocation, "txtLocation", "Location  : "},
        {&Label4, &txtTraverseNo, "txtTraverseNo", "Traverse description :"},
        {&Label5, &txtDate, "txtDate", "Surveyed date :"},
        {&Label6, &txtLoopNo, "txtLoopNo", "Loop No :"},
        {&Label7, &txtStartSta, "txtStartSta", "From Station : "},
        {&Label8, &txtStopSta, "txtStopSta", "To Station  :"},
    };
    // Each edit is parented to GroupBox1, so Qt deletes it with the dialog; the label's buddy lets
    // its mnemonic focus the edit.
    for (const Row &row : rows) {
        *row.label = new QLabel(QString::fromUtf8(row.caption), GroupBox1);
        *row.edit = new QLineEdit(GroupBox1);
        (*row.edit)->setObjectName(QString::fromLatin1(row.name));
        (*row.edit)->setMinimumWidth(ScaledPixels(360));
        // Thai names keep the tone marks over their upper vowels.
        FitLineEditHeight(*row.edit, TallestTextSample());
        (*row.label)->setBuddy(*row.edit);
    }
    // One grid row per pair in the same order as rows, labels in the left column.
    LayOutPairs(GroupBox1, {{Label1, txtProjInfo},
                            {Label2, txtOrganization},
                            {Label3, txtLocation},
                            {Label4, txtTraverseNo},
                            {Label5, txtDate},
                            {Label6, txtLoopNo},
                            {Label7, txtStartSta},
                            {Label8, txtStopSta}});

    GroupBox2 = new QGroupBox(QStringLiteral("Angle settings for computation result."), this);
    auto *angleBox = new QVBoxLayout(GroupBox2);
    chkSignSep = new QCheckBox(QStringLiteral("use minus sign - to separate degree and minute. Example 130-12'12.21\""),
                               GroupBox2);
    chkSignSep->setObjectName(QStringLiteral("chkSignSep"));
    angleBox->addWidget(chkSignSep);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdOK, &QPushButton::clicked, this, &TfrmProjInfo::cmdOKClick);
    connect(cmdCancel, &QPushButton::clicked, this, &TfrmProjInfo::cmdCancelClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *main = new QVBoxLayout(this);
    main->addWidget(GroupBox1);
    main->addWidget(GroupBox2);
    main->addLayout(buttons);

    // Called after the main layout is set on the dialog, because the fixed size is applied through
    // dialog->layout(); called earlier, it would find no layout.
    SetFixedDialogFrame(this);
    ApplySystemColors();
}

std::array<QLineEdit *, 8> TfrmProjInfo::Edits() const
{
    // The same order as TextFields, so index 2 is both the Location array and txtLocation.
    return {txtProjInfo, txtOrganization, txtLocation, txtTraverseNo, txtDate, txtLoopNo, txtStartSta, txtStopSta};
}

void TfrmProjInfo::ApplySystemColors()
{
    const auto edits = Edits();
    ::ApplySystemColors(
        {Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8, GroupBox1, GroupBox2, chkSignSep},
        QList<QWidget *>(edits.begin(), edits.end()));
}

void TfrmProjInfo::showEvent(QShowEvent *event)
{
    // Run on every show, so a theme change between two runs of the dialog is picked up.
    ApplySystemColors();
    QDialog::showEvent(event);
}

bool TfrmProjInfo::EditProjectInfo(TProjectInfo &info, bool &modified)
{
    // The snapshots are taken before the controls are filled, so reject can restore exactly what
    // the caller passed in.
    Target = &info;
    ModifiedFlag = &modified;
    Backup = info;
    SavedModified = modified;
    ShowProjectInfo(info);
    CentreWindow(this, nullptr);
    const bool accepted = exec() == QDialog::Accepted;
    // Cleared after the modal run so that a later OK or reject finds null pointers and writes
    // nothing into caller memory that may be gone.
    Target = nullptr;
    ModifiedFlag = nullptr;
    return accepted;
}

void TfrmProjInfo::ShowProjectInfo(const TProjectInfo &info)
{
    // A local copy because TextFields needs a non-const record while info is const.
    TProjectInfo copy = info;
    const auto fields = TextFields(copy);
    const auto edits = Edits();
    for (std::size_t i = 0; i < fields.size(); ++i)
        edits[i]->setText(QString::fromStdU16String(FixedText(fields[i].units, fields[i].capacity)));
    chkSignSep->setChecked(info.SignSeparator);
}

void TfrmProjInfo::StoreProjectInfo(TProjectInfo &info) const
{
    const auto fields = TextFields(info);
    const auto edits = Edits();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // toStdString gives UTF-8; the text is trimmed in that form and then turned back into
        // UTF-16 for the record's arrays.
        const std::u16string text = Utf8ToUtf16(TrimBlanks(edits[i]->text().toStdString()));
        SetFixedText(fields[i].units, fields[i].capacity, text);
    }
    info.SignSeparator = chkSignSep->isChecked();
}

void TfrmProjInfo::cmdOKClick()
{
    if (Target) {
        StoreProjectInfo(*Target);
        // The flag is only ever raised here, never lowered, so a change made earlier in the
        // session stays marked even when this run restores the old texts.
        if (ModifiedFlag && !SameContent(*Target, Backup))
            *ModifiedFlag = true;
    }
    accept();
}

void TfrmProjInfo::cmdCancelClick() { reject(); }

void TfrmProjInfo::reject()
{
    // Reached by Cancel, Esc and the close box, each of which goes through reject().
    if (Target)
        *Target = Backup;
    if (ModifiedFlag)
        *ModifiedFlag = SavedModified;
    QDialog::reject();
}
