// The "Page Setup" dialog of the printed report: page margins, paper orientation, the page
// header and footer lines, the page number and the fonts of these three lines.
//
// Its control values are kept between runs in the XML file ".xml" of the product's
// application-data folder: restored when the dialog is made, stored by OK and by StoreValues.
// Cancel leaves both the file and the report options as they were.
//
// Margins must leave room for the report: OK refuses a margin below 0, margins that leave less
// than MinPrintableCm of the page's width or height, and a header or footer line off the page,
// and says which field and why; stored values that do so are not taken from the file.
#pragma once

#include "output/report/drawoptions.h"

#include <QDialog>
#include <QSizeF>
#include <QString>

#include <array>
#include <utility>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QWidget;
class TXmlPropStorage;

// A font dialog's state: the font it keeps, shown and chosen through Qt's font dialog.
class TFontDialogBox {
public:
    explicit TFontDialogBox(TFontSpec font) : Font(std::move(font)) {}
    // Runs the font dialog over parent on Font; true, with Font the chosen font (its colour
    // and character set kept), when the user confirms.
    bool Execute(QWidget *parent, const QString &objectName);

    TFontSpec Font;
};

class TPageSetupForm : public QDialog {
    Q_OBJECT
public:
    // The settings file's name, in the product's application-data folder.
    static inline const QString SettingsFileName = QStringLiteral(".xml");
    // The longest header title, footer title and page-number format, in characters.
    static constexpr int MaxLineTextLength = 256;
    // The least width and height, in centimetres, that the margins must leave of the page (the
    // whole side of a smaller page).
    static constexpr double MinPrintableCm = 10.0;

    // options receives the values (OK, UpdateOptions); printer, when given, the orientation.
    // Both must outlive the dialog. The stored values are restored into the controls; a
    // settings file that cannot be read is reported and left for the next store to replace.
    TPageSetupForm(QWidget *owner, TDrawOptions &options, QPrinter *printer = nullptr);

    // Shows the dialog modally; the dialog's result.
    int Execute();
    // Applies the control values to the options and the printer without showing the dialog.
    void UpdateOptions() { ApplyToOptions(); }
    // The control values to the options, in this order: margins (centimetres; values typed
    // in inches are converted), page number, header line, footer line; then the orientation
    // to the printer. An edit that holds no number gives that value's fallback.
    void ApplyToOptions();
    // Writes the control values to the settings file; a failure is reported in a message box
    // and gives false.
    bool StoreValues();
    // Reads the settings file into the controls; a file that cannot be read, or whose values
    // cannot be used (a text too long for its field, margins that MarginFault refuses), is
    // reported and gives false (the controls keep their values).
    bool RestoreValues();

    // Why the margins in the edits cannot be used, naming the field, with that field in field
    // (when given); empty when they can. Checked against PageSizeCm.
    QString MarginFault(QLineEdit **field = nullptr) const;
    // The printer's page in centimetres (A4 without a printer or where it reports nothing
    // usable), turned as the orientation buttons say.
    QSizeF PageSizeCm() const;

    // The tag of the last checked radio button among container's direct children; -1 when
    // none is checked.
    static int CheckedTag(const QWidget *container);
    // Runs the font dialog; when confirmed, the button's caption names the chosen font.
    void ChooseFont(QPushButton *button, TFontDialogBox &fontDialog);
    // The dialog keeps font; the button's caption becomes "<name> <size> pt".
    static void ShowFontCaption(const TFontSpec &font, QPushButton *button, TFontDialogBox &fontDialog);

    // The settings file's path.
    QString SettingsPath() const;

    TDrawOptions *DrawOptions = nullptr;
    QPrinter *Printer = nullptr;

    QGroupBox *PageMarginGroup = nullptr;
    QRadioButton *InchBut = nullptr;
    QRadioButton *CentBut = nullptr;
    QLineEdit *LeftEdit = nullptr;
    QLineEdit *RightEdit = nullptr;
    QLineEdit *TopEdit = nullptr;
    QLineEdit *BotEdit = nullptr;

    QGroupBox *PageOrientGroup = nullptr;
    QRadioButton *PortBut = nullptr;
    QRadioButton *LandBut = nullptr;
    QFrame *PortShape = nullptr;
    QFrame *LandShape = nullptr;

    QGroupBox *HeaderGroup = nullptr;
    QLineEdit *HeaderEdit = nullptr;
    QLineEdit *HdrMarginEdit = nullptr;
    QRadioButton *HdrLeftBut = nullptr;
    QRadioButton *HdrRightBut = nullptr;
    QRadioButton *HdrCenterBut = nullptr;
    QPushButton *HdrFontBut = nullptr;

    QGroupBox *FooterGroup = nullptr;
    QLineEdit *FooterEdit = nullptr;
    QLineEdit *FtrMarginEdit = nullptr;
    QRadioButton *FtrLeftBut = nullptr;
    QRadioButton *FtrRightBut = nullptr;
    QRadioButton *FtrCenterBut = nullptr;
    QPushButton *FtrFontBut = nullptr;

    QGroupBox *PageNumGroup = nullptr;
    QWidget *Panel1 = nullptr;
    QRadioButton *PageBotBut = nullptr;
    QRadioButton *PageTopBut = nullptr;
    QRadioButton *PageNoneBut = nullptr;
    QWidget *Panel2 = nullptr;
    QRadioButton *PageLeftBut = nullptr;
    QRadioButton *PageRightBut = nullptr;
    QRadioButton *PageCenterBut = nullptr;
    QLineEdit *PageNumEdit = nullptr;
    QPushButton *PageNumFontBut = nullptr;

    QPushButton *PrinterSetupBut = nullptr;
    QPushButton *OKBut = nullptr;
    QPushButton *CancelBut = nullptr;

    TFontDialogBox HeaderFontDialog{TFontSpec{"MS Sans Serif", 8}};
    TFontDialogBox FooterFontDialog{TFontSpec{"MS Sans Serif", 8}};
    TFontDialogBox PageNumFontDialog{TFontSpec{"times new roman [monotype]", 6}};

public slots:
    void OKButClick();
    void PortButClick();
    void HdrFontButClick();
    void FtrFontButClick();
    void PageNumFontButClick();
    void PrinterSetupButClick();

private:
    // The font dialogs whose fonts are kept, by the names they are kept under.
    std::array<std::pair<const char *, TFontDialogBox *>, 3> StoredFonts();
    // The control values into storage, and back; ApplyValues gives why stored values cannot be
    // used (empty when they can).
    void CollectValues(TXmlPropStorage &storage);
    QString ApplyValues(const TXmlPropStorage &storage);

    // The controls of the header or of the footer group, bound to the members that hold them.
    struct TLineGroupControls {
        QGroupBox *&Group;
        QLineEdit *&TitleEdit;
        QLineEdit *&MarginEdit;
        QRadioButton *&LeftBut;
        QRadioButton *&RightBut;
        QRadioButton *&CenterBut;
        QPushButton *&FontBut;
    };
    // Makes the group of the header or the footer line into controls. line ("Header" or
    // "Footer") begins the group's caption, the names of the group and the title edit (line +
    // "Group", line + "Edit") and the edits' names in messages; abbreviation ("Hdr" or "Ftr")
    // begins the other controls' names (abbreviation + "MarginEdit", "LeftBut", "RightBut",
    // "CenterBut", "FontBut").
    void BuildLineGroup(TLineGroupControls controls, const QString &line, const QString &abbreviation);
    // A label naming buddy, made in buddy's parent; kept in FLabels.
    QLabel *BuddyLabel(const QString &text, QWidget *buddy);

    QList<QLabel *> FLabels;
};
