// The result-summary dialog: the closure summary of the last computation (angular error and
// correction per section, mean latitude and elevation, distance sums, errors in northing and
// easting, linear misclosure, closing ratio). It only displays.
#pragma once

#include "engine/datamanager.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TfrmSummary : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSummary(QWidget *owner = nullptr);

    // Copies the project record (only its sign-separator option is read) and the summary, fills
    // the controls and shows the dialog modally.
    void ShowSummary(const TProjectInfo &projectInfo, const TSummaryResult &summary);
    // Fills the controls from the copies.
    void FillControls();

    TProjectInfo ProjectInfo{};
    TSummaryResult Summary{};

    QPlainTextEdit *memErrorAngle = nullptr;
    QPlainTextEdit *memCorrAngle = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *lblMeanLat = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *lblMeanElev = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *lblSumObsDist = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *lblSumGridDist = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *lblErrNorth = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *lblErrEast = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *lblMisclosure = nullptr;
    QLabel *Label11 = nullptr;
    QLabel *lblClosRatio = nullptr;
    QPushButton *cmdOK = nullptr;

public slots:
    void cmdOKClick();
};
