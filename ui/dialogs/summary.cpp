/*
 * Shows the closure summary of a computation, read only. The constructor builds two read-only
 * lists of per-section angles, a grid of eight caption and value label pairs, and an OK button.
 * ShowSummary copies the project record and summary, and FillControls formats them into the
 * controls before the dialog runs modally. Fixed, Metres and SectionLines turn numbers into the
 * texts shown.
 */
#include "ui/dialogs/summary.h"

#include "ui/dialogs/dialogframe.h"

#include "base/numtext.h"
#include "base/utf.h"
#include "engine/surveyutils.h"
#include "platform/screenscale.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstddef>

namespace {

// Formats with FormatFixed at the given number of decimals and converts the result to a QString.
QString Fixed(double value, int decimals) { return QString::fromStdString(FormatFixed(value, decimals)); }

// The same number with " m." appended, as every distance and elevation label shows it.
QString Metres(double value, int decimals) { return Fixed(value, decimals) + QStringLiteral(" m."); }

// One line per section: the caption, the section number from 1, the angle in seconds.
QString SectionLines(const QString &caption, const TdoubleArray &degrees)
{
    QStringList lines;
    // Sections are numbered from 1, and degrees become seconds by times 3600. For example, 0.0025°
    // at index 0 gives 9 seconds, written with two decimals after the caption and "1 = ".
    for (std::size_t i = 0; i < degrees.size(); ++i)
        lines << caption + QString::number(i + 1) + QStringLiteral(" = ") + Fixed(degrees[i] * 3600.0, 2) +
                     QStringLiteral("  second.");
    // The lines are joined with newlines and there is no trailing newline. An empty array gives an
    // empty text.
    return lines.join(u'\n');
}

} // namespace

TfrmSummary::TfrmSummary(QWidget *owner) : QDialog(owner)
{
    SetUpDialog(this, QStringLiteral("frmSummary"), QStringLiteral("Compuation result"));

    QFont valueFont(QStringLiteral("Arial"));
    valueFont.setPointSize(9);
    // Captions use the dialog's own font at 8 points, while values, memos and the button use Arial
    // 9.
    QFont captionFont = font();
    captionFont.setPointSize(8);

    // Builds the two memos identically. It captures the fonts by reference, so it is used only
    // inside the constructor.
    auto memo = [&](const char *name) {
        auto *m = new QPlainTextEdit(this);
        m->setObjectName(QString::fromLatin1(name));
        m->setReadOnly(true);
        m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
        m->setFont(valueFont);
        // Room for a line of a long traverse without a horizontal scroll bar.
        const QFontMetrics metrics(valueFont);
        // The width is that of a sample line with a two-digit section number and a wide angle. The
        // scaled extra room is for the frame and the always-shown vertical scroll bar, and the
        // height fits seven lines.
        const int text = metrics.horizontalAdvance(QStringLiteral("Correction angle section  99 = -9999.99  second."));
        m->setMinimumSize(text + ScaledPixels(36), metrics.lineSpacing() * 7 + ScaledPixels(10));
        return m;
    };
    memErrorAngle = memo("memErrorAngle");
    memCorrAngle = memo("memCorrAngle");

    auto *values = new QGridLayout;
    struct Pair {
        QLabel **caption;
        QLabel **value;
        const char *name;
        const char *text;
        int row;
        int column;
    };
    // Each entry names the caption and value label pointers to create, and a row and column pair.
    // Column c takes grid columns 2c for the caption and 2c+1 for the value.
    const Pair pairs[] = {
        {&Label1, &lblMeanLat, "lblMeanLat", "Mean Latitude : ", 0, 0},
        {&Label2, &lblMeanElev, "lblMeanElev", " Mean Elevation : ", 0, 1},
        {&Label3, &lblSumObsDist, "lblSumObsDist", "Sum of Observed distance :", 1, 0},
        {&Label5, &lblSumGridDist, "lblSumGridDist", " Sum of Grid Distance : ", 1, 1},
        {&Label4, &lblErrNorth, "lblErrNorth", "Error in Northing :", 2, 0},
        {&Label7, &lblErrEast, "lblErrEast", " Error in Easting :", 2, 1},
        {&Label6, &lblMisclosure, "lblMisclosure", "Misclosure :", 3, 0},
        {&Label11, &lblClosRatio, "lblClosRatio", " Closing Ratio   :", 3, 1},
    };
    for (const Pair &p : pairs) {
        *p.caption = new QLabel(QString::fromLatin1(p.text), this);
        (*p.caption)->setFont(captionFont);
        *p.value = new QLabel(this);
        (*p.value)->setObjectName(QString::fromLatin1(p.name));
        (*p.value)->setFont(valueFont);
        (*p.value)->setBackgroundRole(QPalette::Button);
        (*p.value)->setAutoFillBackground(true);
        (*p.value)->setMinimumWidth(ScaledPixels(150));
        (*p.value)->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // For example, "Error in Easting" at row 2, column 1 puts its caption in grid column 2,
        // right-aligned, and its value in column 3.
        values->addWidget(*p.caption, p.row, p.column * 2, Qt::AlignRight);
        values->addWidget(*p.value, p.row, p.column * 2 + 1);
    }
    // Only the two value columns stretch, so extra width goes to the values and not the captions.
    values->setColumnStretch(1, 1);
    values->setColumnStretch(3, 1);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setFont(valueFont);
    // As the default button, Enter closes the dialog through cmdOKClick.
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &TfrmSummary::cmdOKClick);

    auto *memos = new QHBoxLayout;
    memos->addWidget(memErrorAngle);
    memos->addWidget(memCorrAngle);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addStretch(1);
    auto *main = new QVBoxLayout(this);
    main->addLayout(memos);
    main->addLayout(values);
    main->addLayout(buttons);

    SetFixedDialogFrame(this);
}

void TfrmSummary::ShowSummary(const TProjectInfo &projectInfo, const TSummaryResult &summary)
{
    ProjectInfo = projectInfo;
    Summary = summary;
    // The controls are filled before exec, which blocks until the dialog closes.
    FillControls();
    CentreWindow(this, parentWidget());
    exec();
}

void TfrmSummary::FillControls()
{
    const TSummaryResult &s = Summary;
    // The latitude is shown only when both UTM and mean elevation are in use, otherwise a dash.
    // The sign-separator option picks DegToDMSStr's first argument: 0 when set, 1 otherwise.
    if (s.OnUTM && s.UseMeanElevation)
        lblMeanLat->setText(QString::fromStdU16String(DegToDMSStr(ProjectInfo.SignSeparator ? 0 : 1, s.MeanLatitude)));
    else
        lblMeanLat->setText(QStringLiteral(" -    "));
    // The elevation depends on UseMeanElevation alone, whatever OnUTM is.
    lblMeanElev->setText(s.UseMeanElevation ? Metres(s.MeanElevation, 3) : QStringLiteral(" -    m."));

    memErrorAngle->clear();
    memErrorAngle->setPlainText(SectionLines(QStringLiteral("Error angle section  "), s.ErrorAngles));
    memCorrAngle->clear();
    memCorrAngle->setPlainText(SectionLines(QStringLiteral("Correction angle section  "), s.CorrectionAngles));

    lblSumObsDist->setText(Metres(s.SumObservedDistance, 3));
    lblSumGridDist->setText(Metres(s.SumGridDistance, 3));
    lblErrNorth->setText(Metres(s.ErrorNorthing, 3));
    lblErrEast->setText(Metres(s.ErrorEasting, 3));
    lblMisclosure->setText(Metres(s.LinearClosure, 3));
    // The ratio is shown with no decimals after "1 : ", so for example 12500.4 appears as "1 :
    // 12500".
    lblClosRatio->setText(QStringLiteral(" 1 : ") + Fixed(s.ClosingRatio, 0));
}

// accept ends the exec started in ShowSummary.
void TfrmSummary::cmdOKClick() { accept(); }
