// The printer set-up dialog: the printer's paper and orientation.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QRadioButton;
class QWidget;

// Shows the printer set-up dialog for printer, modally over parent; true when the user
// confirmed (the printer then holds the choices). An installed printer gets the system's
// page set-up dialog; a printer that writes PDF files, which that dialog cannot serve, gets
// TPrinterSetupForm.
bool RunPrinterSetupDialog(QPrinter &printer, QWidget *parent);

// "Print Setup" for a printer that writes PDF files: the paper size and the orientation.
class TPrinterSetupForm : public QDialog {
    Q_OBJECT
public:
    TPrinterSetupForm(QPrinter &printer, QWidget *parent = nullptr);

    // The choices to the printer.
    void ApplyToPrinter();

    QLabel *lblPrinter = nullptr;
    QComboBox *cbxPaperSize = nullptr;
    QRadioButton *portrait = nullptr;
    QRadioButton *landscape = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    QPrinter &FPrinter;
};
