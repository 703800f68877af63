/*
 * Lets the user choose paper size and orientation for a QPrinter. RunPrinterSetupDialog sends a
 * printer with native output to Qt's page set-up dialog, which writes into the printer itself. Any
 * other printer gets TPrinterSetupForm. The form reads the printer's current size and orientation
 * when it is built. ApplyToPrinter writes the choices back, and only after the user confirmed.
 */
#include "ui/dialogs/printersetup.h"

#include "ui/dialogs/dialogframe.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The sizes the combo box offers, in this order; a current size outside them is added ahead of
// them.
const QPageSize::PageSizeId PaperSizes[] = {QPageSize::A3, QPageSize::A4,     QPageSize::A5,
                                            QPageSize::B5, QPageSize::Letter, QPageSize::Legal};

} // namespace

bool RunPrinterSetupDialog(QPrinter &printer, QWidget *parent)
{
    // The system dialog works on the printer directly, so no apply step follows it.
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        QPageSetupDialog dialog(&printer, parent);
        dialog.setObjectName(QStringLiteral("PrinterSetupDialog"));
        return dialog.exec() == QDialog::Accepted;
    }
    TPrinterSetupForm dialog(printer, parent);
    CentreWindow(&dialog, parent);
    // On cancel the printer is left as it was: choices reach it only through ApplyToPrinter.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.ApplyToPrinter();
    return true;
}

TPrinterSetupForm::TPrinterSetupForm(QPrinter &printer, QWidget *parent) : QDialog(parent), FPrinter(printer)
{
    SetUpDialog(this, QStringLiteral("PrinterSetupDialog"), QStringLiteral("Print Setup"));
    // The label names the output file when the printer already has one.
    const QString target =
        printer.outputFileName().isEmpty()
            ? QStringLiteral("Print to file (PDF)")
            : QStringLiteral("Print to file (PDF): %1").arg(QDir::toNativeSeparators(printer.outputFileName()));
    lblPrinter = new QLabel(target, this);
    lblPrinter->setObjectName(QStringLiteral("lblPrinter"));

    auto *paper = new QGroupBox(QStringLiteral("Paper"), this);
    cbxPaperSize = new QComboBox(paper);
    cbxPaperSize->setObjectName(QStringLiteral("cbxPaperSize"));
    const QPageSize current = printer.pageLayout().pageSize();
    bool listed = false;
    for (QPageSize::PageSizeId id : PaperSizes) {
        // Each item carries its QPageSize as data, so ApplyToPrinter takes the size from the data
        // and not from the shown name.
        cbxPaperSize->addItem(QPageSize::name(id), QVariant::fromValue(QPageSize(id)));
        listed = listed || current.id() == id;
    }
    // A size outside the list stays choosable.
    if (!listed && current.isValid())
        cbxPaperSize->insertItem(0, current.name(), QVariant::fromValue(current));
    // A listed current size is found by its name. Otherwise index 0 is chosen, which is the
    // inserted current size, or A3 when the current size was invalid and nothing was inserted.
    cbxPaperSize->setCurrentIndex(listed ? cbxPaperSize->findText(QPageSize::name(current.id())) : 0);
    auto *paperRow = new QHBoxLayout(paper);
    paperRow->addWidget(new QLabel(QStringLiteral("Size:"), paper));
    paperRow->addWidget(cbxPaperSize, 1);

    auto *orientation = new QGroupBox(QStringLiteral("Orientation"), this);
    portrait = new QRadioButton(QStringLiteral("Portrait"), orientation);
    portrait->setObjectName(QStringLiteral("portrait"));
    landscape = new QRadioButton(QStringLiteral("Landscape"), orientation);
    landscape->setObjectName(QStringLiteral("landscape"));
    (printer.pageLayout().orientation() == QPageLayout::Landscape ? landscape : portrait)->setChecked(true);
    auto *orientationColumn = new QVBoxLayout(orientation);
    orientationColumn->addWidget(portrait);
    orientationColumn->addWidget(landscape);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto *main = new QVBoxLayout(this);
    main->addWidget(lblPrinter);
    main->addWidget(paper);
    main->addWidget(orientation);
    main->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    SetFixedDialogFrame(this);
}

void TPrinterSetupForm::ApplyToPrinter()
{
    // An item without a valid size leaves the paper size unchanged; the orientation is set in
    // every case.
    const QPageSize size = cbxPaperSize->currentData().value<QPageSize>();
    if (size.isValid())
        FPrinter.setPageSize(size);
    FPrinter.setPageOrientation(landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
}
