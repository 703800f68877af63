// The "Project Information" dialog: the texts that identify a traverse (project, organisation,
// location, description, date, loop number, first and last station) and the option that writes
// result angles with a minus sign between degrees and minutes.
#pragma once

#include "engine/datamanager.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmProjInfo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmProjInfo(QWidget *owner = nullptr);

    // Shows the record in the dialog, modally, and edits it in place. OK stores the controls
    // into info and sets modified when the record then differs from the one at entry; Cancel,
    // Esc and the close box leave info and modified exactly as they were. True after OK.
    bool EditProjectInfo(TProjectInfo &info, bool &modified);

    // Record to controls: each text up to its first zero unit (or its whole capacity).
    void ShowProjectInfo(const TProjectInfo &info);
    // Controls to record: each text trimmed of characters below code 33 and cut to its field's
    // capacity (512 or 128 UTF-16 units, never inside a surrogate pair), the rest of the field
    // zero-filled; the reserved block is not touched.
    void StoreProjectInfo(TProjectInfo &info) const;

    QGroupBox *GroupBox1 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label8 = nullptr;
    QLineEdit *txtProjInfo = nullptr;
    QLineEdit *txtOrganization = nullptr;
    QLineEdit *txtLocation = nullptr;
    QLineEdit *txtTraverseNo = nullptr;
    QLineEdit *txtDate = nullptr;
    QLineEdit *txtLoopNo = nullptr;
    QLineEdit *txtStartSta = nullptr;
    QLineEdit *txtStopSta = nullptr;
    QCheckBox *chkSignSep = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

public slots:
    void cmdOKClick();
    void cmdCancelClick();

protected:
    void showEvent(QShowEvent *event) override;
    // Esc and the close box cancel.
    void reject() override;

private:
    // The eight edits in the order of the record's text fields.
    std::array<QLineEdit *, 8> Edits() const;
    void ApplySystemColors();

    // Valid only while EditProjectInfo runs.
    TProjectInfo *Target = nullptr;
    bool *ModifiedFlag = nullptr;
    TProjectInfo Backup{};
    bool SavedModified = false;
};
