/*
 * Builds and runs the page-setup dialog of the printed report, and keeps its control values in an
 * XML property file between runs. The constructor makes every control, names it with the object
 * name that StoredControls lists, wires the slots and, last, calls RestoreValues. Persistence
 * finds controls by those names, so a renamed control silently stops being stored. OK first checks
 * the typed margins with MarginFault, then copies the controls into the draw options and printer
 * through ApplyToOptions, and writes the file through StoreValues. The three TFontDialogBox
 * members hold the chosen fonts, which the font buttons change and the file keeps.
 */
#include "ui/dialogs/pagesetupdlg.h"

#include "ui/dialogs/dialogframe.h"
#include "ui/dialogs/printersetup.h"
#include "ui/dialogs/xmlpropstorage.h"

#include "base/numtext.h"
#include "output/report/lmfpainter.h"
#include "platform/appdata.h"
#include "platform/dialogs.h"
#include "platform/screenscale.h"

#include <QDir>
#include <QFontDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Given to SetUpDialog and to every TXmlPropStorage made here, so values are written and read back
// under the same name.
const QString FormName = QStringLiteral("PageSetupForm");
// A stored flag is written as one of these two texts; ApplyValues treats only an exact TrueText as
// true.
const QString TrueText = QStringLiteral("True");
const QString FalseText = QStringLiteral("False");

// The controls whose values are kept, in the file's order. A line edit keeps its text, a radio
// button its check, a push button its caption.
const char *const StoredControls[] = {
    "BotEdit",     "CentBut",        "FooterEdit",   "FtrCenterBut", "FtrFontBut",    "FtrLeftBut",  "FtrMarginEdit",
    "FtrRightBut", "HdrCenterBut",   "HdrFontBut",   "HdrLeftBut",   "HdrMarginEdit", "HdrRightBut", "HeaderEdit",
    "InchBut",     "LandBut",        "LeftEdit",     "PageBotBut",   "PageCenterBut", "PageLeftBut", "PageNoneBut",
    "PageNumEdit", "PageNumFontBut", "PageRightBut", "PageTopBut",   "PortBut",       "RightEdit",   "TopEdit"};

// The largest font size, in points, taken from the file.
constexpr int MaxStoredFontSize = 1000;

// The tag is what CheckedTag returns, and ApplyToOptions casts it to an enum, so the tag is the
// value the option receives.
QRadioButton *Radio(const QString &caption, int tag, const QString &name, QWidget *parent)
{
    auto *b = new QRadioButton(caption, parent);
    b->setObjectName(name);
    b->setProperty("tag", tag);
    return b;
}

// The name a message gives the edit.
const char *const FieldNameProperty = "fieldName";

// The fieldName property names the edit in MarginFault's and ApplyValues' messages and captions
// the margin edits' labels.
QLineEdit *Edit(const QString &text, const QString &name, const QString &fieldName, QWidget *parent)
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setProperty(FieldNameProperty, fieldName);
    return e;
}

// Empty when the edit was not made by Edit, because an absent property converts to an empty
// string.
QString FieldName(const QLineEdit *edit) { return edit->property(FieldNameProperty).toString(); }

QPushButton *Button(const QString &caption, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// A page picture of the orientation group: a white sheet with a dark edge.
QFrame *Sheet(const char *name, int width, int height, QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::Box);
    f->setLineWidth(1);
    f->setFixedSize(ScaledPixels(width), ScaledPixels(height));
    QPalette p = f->palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, QColor(0x40, 0x40, 0x40));
    f->setPalette(p);
    f->setAutoFillBackground(true);
    return f;
}

// The edit's text as a number ("." as the decimal separator) times unit, or fallback when it
// holds no number.
double NumberOr(const QLineEdit *edit, double fallback, double unit = 1.0)
{
    double v = 0;
    // A failed parse returns fallback unscaled: an empty left margin with inches checked gives 2.0
    // (already centimetres), not 2 × 2.54. "1.5" with unit 2.54 gives 3.81.
    return TryParseDouble(edit->text().toStdString(), v) ? v * unit : fallback;
}

// Colour and character set are not carried into the QFont; a size of 0 or less leaves Qt's default
// point size.
QFont ToDialogFont(const TFontSpec &f)
{
    QFont font(QString::fromStdString(f.Name));
    if (f.Size > 0)
        font.setPointSize(f.Size);
    font.setBold(f.Bold);
    font.setItalic(f.Italic);
    font.setUnderline(f.Underline);
    font.setStrikeOut(f.StrikeOut);
    return font;
}

QString BoolText(bool v) { return v ? TrueText : FalseText; }

// Trims spaces, then accepts only a whole number within [low, high], both ends included; value is
// untouched on failure. " 12 " with 1..1000 gives 12, "0" is refused.
bool ParseInt(const QString &text, qint64 low, qint64 high, qint64 &value)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok || v < low || v > high)
        return false;
    value = v;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// TFontDialogBox
// ---------------------------------------------------------------------------

bool TFontDialogBox::Execute(QWidget *parent, const QString &objectName)
{
    // The dialog opens on the kept font, so cancelling leaves Font exactly as it was.
    QFontDialog dialog(ToDialogFont(Font), parent);
    dialog.setObjectName(objectName);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QFont chosen = dialog.selectedFont();
    // Starting from a copy of Font keeps Color and CharSet, which the Qt dialog does not edit.
    TFontSpec f = Font;
    f.Name = chosen.family().toStdString();
    // pointSize() is -1 for a font sized in pixels, so the fractional size is rounded instead
    // (10.5 gives 11, and never less than 1); when neither is positive the old size stays.
    if (chosen.pointSize() > 0)
        f.Size = chosen.pointSize();
    else if (chosen.pointSizeF() > 0)
        f.Size = std::max(1, static_cast<int>(std::lround(chosen.pointSizeF())));
    f.Bold = chosen.bold();
    f.Italic = chosen.italic();
    f.Underline = chosen.underline();
    f.StrikeOut = chosen.strikeOut();
    Font = f;
    return true;
}

// ---------------------------------------------------------------------------
// TPageSetupForm
// ---------------------------------------------------------------------------

TPageSetupForm::TPageSetupForm(QWidget *owner, TDrawOptions &options, QPrinter *printer)
    : QDialog(owner), DrawOptions(&options), Printer(printer)
{
    // Dialog setup must come before the controls, which are made as its children.
    SetUpDialog(this, FormName, QStringLiteral("Page Setup"), QStringLiteral("Tahoma"), 9);

    PageMarginGroup = new QGroupBox(QStringLiteral("Margin"), this);
    PageMarginGroup->setObjectName(QStringLiteral("PageMarginGroup"));
    InchBut = Radio(QStringLiteral("Inches"), 0, "InchBut", PageMarginGroup);
    CentBut = Radio(QStringLiteral("Centimeters"), 1, "CentBut", PageMarginGroup);
    // Centimetres are the default unit, which the default margin texts below are written in.
    CentBut->setChecked(true);
    LeftEdit = Edit(QStringLiteral("2"), "LeftEdit", QStringLiteral("Left margin"), PageMarginGroup);
    RightEdit = Edit(QStringLiteral("1"), "RightEdit", QStringLiteral("Right margin"), PageMarginGroup);
    TopEdit = Edit(QStringLiteral("2"), "TopEdit", QStringLiteral("Top margin"), PageMarginGroup);
    BotEdit = Edit(QStringLiteral("2"), "BotEdit", QStringLiteral("Bottom margin"), PageMarginGroup);
    {
        auto *grid = new QGridLayout(PageMarginGroup);
        grid->addWidget(InchBut, 0, 0);
        grid->addWidget(CentBut, 0, 1);
        int row = 1;
        // Each margin edit is labelled with the name messages give it.
        for (QLineEdit *edit : {LeftEdit, RightEdit, TopEdit, BotEdit}) {
            grid->addWidget(BuddyLabel(FieldName(edit), edit), row, 0);
            grid->addWidget(edit, row, 1);
            ++row;
        }
    }

    PageOrientGroup = new QGroupBox(QStringLiteral("Paper orientation"), this);
    PageOrientGroup->setObjectName(QStringLiteral("PageOrientGroup"));
    PortBut = Radio(QStringLiteral("Portrait"), 0, "PortBut", PageOrientGroup);
    PortBut->setChecked(true);
    LandBut = Radio(QStringLiteral("Landscape"), 1, "LandBut", PageOrientGroup);
    PortShape = Sheet("PortShape", 36, 50, PageOrientGroup);
    LandShape = Sheet("LandShape", 50, 36, PageOrientGroup);
    // Only the sheet of the checked orientation is shown, and portrait is checked at first.
    LandShape->hide();
    {
        auto *row = new QHBoxLayout(PageOrientGroup);
        auto *radios = new QVBoxLayout;
        radios->addWidget(PortBut);
        radios->addWidget(LandBut);
        row->addLayout(radios);
        row->addStretch(1);
        row->addWidget(PortShape);
        row->addWidget(LandShape);
        row->addStretch(1);
    }

    // BuildLineGroup assigns through references, so these calls fill HeaderGroup, HeaderEdit and
    // the other members; they must run before the layouts and connects below use them.
    BuildLineGroup({HeaderGroup, HeaderEdit, HdrMarginEdit, HdrLeftBut, HdrRightBut, HdrCenterBut, HdrFontBut},
                   QStringLiteral("Header"), QStringLiteral("Hdr"));
    BuildLineGroup({FooterGroup, FooterEdit, FtrMarginEdit, FtrLeftBut, FtrRightBut, FtrCenterBut, FtrFontBut},
                   QStringLiteral("Footer"), QStringLiteral("Ftr"));

    PageNumGroup = new QGroupBox(QStringLiteral("Page number"), this);
    PageNumGroup->setObjectName(QStringLiteral("PageNumGroup"));
    Panel1 = new QWidget(PageNumGroup);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    PageBotBut = Radio(QStringLiteral("Footer"), 0, "PageBotBut", Panel1);
    PageBotBut->setChecked(true);
    PageTopBut = Radio(QStringLiteral("Header"), 1, "PageTopBut", Panel1);
    PageNoneBut = Radio(QStringLiteral("None"), 2, "PageNoneBut", Panel1);
    Panel2 = new QWidget(PageNumGroup);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    PageLeftBut = Radio(QStringLiteral("Left"), 0, "PageLeftBut", Panel2);
    PageRightBut = Radio(QStringLiteral("Right"), 1, "PageRightBut", Panel2);
    PageRightBut->setChecked(true);
    PageCenterBut = Radio(QStringLiteral("Center"), 2, "PageCenterBut", Panel2);
    // Each set of page-number radios sits in its own panel because radio buttons are exclusive per
    // parent widget; in one parent, choosing Left would clear Footer. CheckedTag reads each panel
    // separately.
    for (auto [panel, buttons] : {std::pair{Panel1, std::array{PageBotBut, PageTopBut, PageNoneBut}},
                                  std::pair{Panel2, std::array{PageLeftBut, PageCenterBut, PageRightBut}}}) {
        auto *row = new QHBoxLayout(panel);
        row->setContentsMargins(0, 0, 0, 0);
        for (QRadioButton *b : buttons)
            row->addWidget(b);
        row->addStretch(1);
    }
    PageNumEdit = Edit(QStringLiteral("Page %d"), "PageNumEdit", QStringLiteral("Page number format"), PageNumGroup);
    PageNumEdit->setMaxLength(MaxLineTextLength);
    PageNumFontBut = Button(QStringLiteral("Font..."), "PageNumFontBut", PageNumGroup);
    {
        auto *grid = new QGridLayout(PageNumGroup);
        grid->addWidget(Panel1, 0, 0, 1, 3);
        grid->addWidget(Panel2, 1, 0, 1, 3);
        grid->addWidget(BuddyLabel(QStringLiteral("format (%d = Page)"), PageNumEdit), 2, 0);
        grid->addWidget(PageNumEdit, 2, 1);
        grid->addWidget(PageNumFontBut, 2, 2);
        grid->setColumnStretch(1, 1);
    }

    PrinterSetupBut = Button(QStringLiteral("Printer setup..."), "PrinterSetupBut", this);
    OKBut = Button(QStringLiteral("OK"), "OKBut", this);
    OKBut->setDefault(true);
    CancelBut = Button(QStringLiteral("Cancel"), "CancelBut", this);

    // The left column holds margins and orientation; the right column, which takes the extra
    // width, holds the header, footer and page-number groups.
    auto *columns = new QHBoxLayout;
    auto *leftColumn = new QVBoxLayout;
    leftColumn->addWidget(PageMarginGroup);
    leftColumn->addWidget(PageOrientGroup);
    leftColumn->addStretch(1);
    auto *rightColumn = new QVBoxLayout;
    rightColumn->addWidget(HeaderGroup);
    rightColumn->addWidget(FooterGroup);
    rightColumn->addWidget(PageNumGroup);
    columns->addLayout(leftColumn);
    columns->addLayout(rightColumn, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(PrinterSetupBut);
    buttons->addStretch(1);
    buttons->addWidget(OKBut);
    buttons->addWidget(CancelBut);
    auto *main = new QVBoxLayout(this);
    main->addLayout(columns);
    main->addLayout(buttons);

    connect(OKBut, &QPushButton::clicked, this, &TPageSetupForm::OKButClick);
    connect(CancelBut, &QPushButton::clicked, this, &QDialog::reject);
    // Both toggled signals go to one slot, which reads the buttons' current state, so its second
    // call on a switch changes nothing.
    connect(PortBut, &QRadioButton::toggled, this, &TPageSetupForm::PortButClick);
    connect(LandBut, &QRadioButton::toggled, this, &TPageSetupForm::PortButClick);
    connect(HdrFontBut, &QPushButton::clicked, this, &TPageSetupForm::HdrFontButClick);
    connect(FtrFontBut, &QPushButton::clicked, this, &TPageSetupForm::FtrFontButClick);
    connect(PageNumFontBut, &QPushButton::clicked, this, &TPageSetupForm::PageNumFontButClick);
    connect(PrinterSetupBut, &QPushButton::clicked, this, &TPageSetupForm::PrinterSetupButClick);

    SetFixedDialogFrame(this);
    // The labels come from FLabels, which BuddyLabel filled above, so this must follow the last
    // BuddyLabel call; edits get the edit colours separately.
    QList<QWidget *> texts(FLabels.begin(), FLabels.end());
    texts << PageMarginGroup << PageOrientGroup << HeaderGroup << FooterGroup << PageNumGroup;
    for (QRadioButton *r : findChildren<QRadioButton *>())
        texts << r;
    ApplySystemColors(texts, {LeftEdit, RightEdit, TopEdit, BotEdit, HeaderEdit, HdrMarginEdit, FooterEdit,
                              FtrMarginEdit, PageNumEdit});

    // Restoring comes last: ApplyValues finds controls by object name, so all must exist, and
    // stored values replace the defaults set above.
    RestoreValues();
}

// controls is copied, but its members are references, so each assignment writes the form's own
// field. With "Header" and "Hdr" the names are "HeaderGroup", "HeaderEdit" and "HdrMarginEdit",
// and these must match StoredControls.
void TPageSetupForm::BuildLineGroup(TLineGroupControls controls, const QString &line, const QString &abbreviation)
{
    QGroupBox *group = controls.Group = new QGroupBox(line + QStringLiteral(" Title"), this);
    group->setObjectName(line + QStringLiteral("Group"));
    auto abbreviated = [&](const char *control) { return abbreviation + QLatin1String(control); };
    controls.TitleEdit = Edit(QString(), line + QStringLiteral("Edit"), line + QStringLiteral(" title"), group);
    controls.TitleEdit->setMaxLength(MaxLineTextLength);
    controls.MarginEdit =
        Edit(QStringLiteral("1.5"), abbreviated("MarginEdit"), line + QStringLiteral(" margin"), group);
    controls.LeftBut = Radio(QStringLiteral("Left"), 0, abbreviated("LeftBut"), group);
    controls.RightBut = Radio(QStringLiteral("Right"), 1, abbreviated("RightBut"), group);
    controls.CenterBut = Radio(QStringLiteral("Center"), 2, abbreviated("CenterBut"), group);
    controls.CenterBut->setChecked(true);
    controls.FontBut = Button(QStringLiteral("Font..."), abbreviated("FontBut"), group);
    auto *grid = new QGridLayout(group);
    grid->addWidget(BuddyLabel(QStringLiteral("Title"), controls.TitleEdit), 0, 0);
    grid->addWidget(controls.TitleEdit, 0, 1, 1, 4);
    grid->addWidget(BuddyLabel(QStringLiteral("Margin"), controls.MarginEdit), 1, 0);
    grid->addWidget(controls.MarginEdit, 1, 1);
    grid->addWidget(controls.LeftBut, 2, 1);
    grid->addWidget(controls.CenterBut, 2, 2);
    grid->addWidget(controls.RightBut, 2, 3);
    grid->addWidget(controls.FontBut, 1, 3, 1, 2);
    grid->setColumnStretch(4, 1);
}

QLabel *TPageSetupForm::BuddyLabel(const QString &text, QWidget *buddy)
{
    // Made in the buddy's parent so the label lives in the same group as its edit.
    auto *l = new QLabel(text, buddy->parentWidget());
    l->setBuddy(buddy);
    FLabels << l;
    return l;
}

// Pointers into the form's own members, valid as long as the form; the names are the key prefixes
// used in the file.
std::array<std::pair<const char *, TFontDialogBox *>, 3> TPageSetupForm::StoredFonts()
{
    return {{{"FooterFontDialog", &FooterFontDialog},
             {"HeaderFontDialog", &HeaderFontDialog},
             {"PageNumFontDialog", &PageNumFontDialog}}};
}

QString TPageSetupForm::SettingsPath() const { return ProductDataFile(SettingsFileName); }

int TPageSetupForm::Execute()
{
    // Centred on the parent before the modal loop; the result is QDialog::Accepted or Rejected.
    CentreWindow(this, parentWidget());
    return exec();
}

int TPageSetupForm::CheckedTag(const QWidget *container)
{
    int tag = -1;
    if (!container)
        return tag;
    // Only direct children count, so the page-number radios are read through Panel1 and Panel2,
    // not PageNumGroup. With exclusive buttons at most one matches; with none checked the result
    // is -1.
    for (const QRadioButton *b : container->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly))
        if (b->isChecked())
            tag = b->property("tag").toInt();
    return tag;
}

void TPageSetupForm::ApplyToOptions()
{
    if (!DrawOptions)
        return;
    TDrawOptions &o = *DrawOptions;
    // 2.54 turns inches into centimetres: "1" in LeftEdit with inches checked gives 2.54.
    const double unit = InchBut->isChecked() ? 2.54 : 1.0;
    o.MarginLeft = NumberOr(LeftEdit, 2.0, unit);
    o.MarginTop = NumberOr(TopEdit, 2.0, unit);
    o.MarginRight = NumberOr(RightEdit, 1.0, unit);
    o.MarginBottom = NumberOr(BotEdit, 2.0, unit);

    o.PrintPageNumber = static_cast<TPrintPageNumber>(CheckedTag(Panel1));
    o.PageNumAlign = static_cast<TAlignment>(CheckedTag(Panel2));
    o.PageNumText = PageNumEdit->text().toStdString();
    o.PageNumFont = PageNumFontDialog.Font;

    o.Header = HeaderEdit->text().toStdString();
    // Header and footer margins are taken as typed, without the inch conversion.
    o.HeaderMargin = NumberOr(HdrMarginEdit, 0.75);
    o.HeaderAlign = static_cast<TAlignment>(CheckedTag(HeaderGroup));
    o.HeaderFont = HeaderFontDialog.Font;

    o.Footer = FooterEdit->text().toStdString();
    o.FooterMargin = NumberOr(FtrMarginEdit, 0.75);
    o.FooterAlign = static_cast<TAlignment>(CheckedTag(FooterGroup));
    o.FooterFont = FooterFontDialog.Font;

    // Without a printer only the options change; with neither orientation button checked the
    // printer keeps its orientation.
    if (Printer) {
        if (PortBut->isChecked())
            Printer->setPageOrientation(QPageLayout::Portrait);
        else if (LandBut->isChecked())
            Printer->setPageOrientation(QPageLayout::Landscape);
    }
}

void TPageSetupForm::OKButClick()
{
    QLineEdit *field = nullptr;
    // Validation comes first so nothing is applied or stored while a margin is refused.
    const QString fault = MarginFault(&field);
    if (!fault.isEmpty()) {
        ShowMessageBox(this, QMessageBox::Warning, fault + u'.');
        // Focusing and selecting the named edit lets the user retype it at once; the dialog stays
        // open.
        if (field) {
            field->setFocus();
            field->selectAll();
        }
        return;
    }
    // The options are applied before the file is written, and a failed write, reported by
    // StoreValues, does not stop OK from closing the dialog.
    ApplyToOptions();
    StoreValues();
    accept();
}

QSizeF TPageSetupForm::PageSizeCm() const
{
    // Pixels over dots per inch give inches, and 2.54 gives centimetres: 6000 px at 600 dpi is
    // 25.4 cm. Both sides are divided by XDPI.
    const TPageGeometry g = Printer ? PageGeometryOf(*Printer) : A4At600Dpi;
    double width = g.PageWidthPx * 2.54 / g.XDPI;
    double height = g.PageHeightPx * 2.54 / g.XDPI;
    // The page is turned to match the checked button: a 20 × 30 cm page with Landscape checked
    // comes back as 30 × 20.
    if ((PortBut->isChecked() && width > height) || (LandBut->isChecked() && height > width))
        std::swap(width, height);
    return {width, height};
}

QString TPageSetupForm::MarginFault(QLineEdit **field) const
{
    const bool inches = InchBut->isChecked();
    const double unit = inches ? 2.54 : 1.0;
    // A length in the unit the margins are typed in, to two decimals at most (cut, not
    // rounded, so that what is shown as left never reaches what is asked for when it falls
    // short).
    auto shown = [&](double cm, double unitCm, const QString &unitName) {
        // 1 cm shown in inches is 0.3937, which gives "0.39 in"; 3.459 cm in centimetres gives
        // "3.45 cm".
        return QString::fromStdString(GeneralNumberText(std::floor(cm / unitCm * 100.0) / 100.0)) + u' ' + unitName;
    };
    const QString unitName = inches ? QStringLiteral("in") : QStringLiteral("cm");
    // Records the offending edit only when the caller asked for it, and returns the message
    // unchanged.
    auto refuse = [&](QLineEdit *edit, const QString &why) {
        if (field)
            *field = edit;
        return why;
    };
    struct Margin {
        QLineEdit *Edit;
        double Cm;
    };
    const Margin left{LeftEdit, NumberOr(LeftEdit, 2.0, unit)}, right{RightEdit, NumberOr(RightEdit, 1.0, unit)},
        top{TopEdit, NumberOr(TopEdit, 2.0, unit)}, bottom{BotEdit, NumberOr(BotEdit, 2.0, unit)};
    // Written as !(Cm >= 0) so that a NaN also fails, since every comparison with NaN is false.
    for (const Margin &m : {left, right, top, bottom})
        if (!(m.Cm >= 0))
            return refuse(m.Edit, FieldName(m.Edit) + QStringLiteral(" must not be below 0"));

    const QSizeF page = PageSizeCm();
    // The two margins across one side of the page leave at least the least printable length
    // (the whole side of a smaller page); the larger of the two is the one to correct.
    auto across = [&](const Margin &a, const Margin &b, double side, const QString &sideName) {
        // On a 21 cm wide page, margins of 6 and 6 leave 9 cm, below the 10 cm needed, so they are
        // refused; on an 8 cm side the whole 8 cm must be left, so any positive margin fails.
        const double need = std::min(MinPrintableCm, side);
        const double room = side - a.Cm - b.Cm;
        if (room >= need)
            return QString();
        // The larger margin is blamed, and on a tie the first one (left or top).
        return refuse(a.Cm >= b.Cm ? a.Edit : b.Edit,
                      QStringLiteral("%1 and %2 leave %3 of the page's %4 of %5; at least %6 must be left for the "
                                     "report")
                          .arg(FieldName(a.Edit), FieldName(b.Edit).toLower(),
                               room > 0 ? shown(room, unit, unitName) : QStringLiteral("nothing"), sideName,
                               shown(side, unit, unitName), shown(need, unit, unitName)));
    };
    // Width is checked before height and only the first refusal is reported.
    QString why = across(left, right, page.width(), QStringLiteral("width"));
    if (why.isEmpty())
        why = across(top, bottom, page.height(), QStringLiteral("height"));
    if (!why.isEmpty())
        return why;

    // The header and footer margins are centimetres whatever the unit chosen.
    for (auto [edit, fallback] : {std::pair{HdrMarginEdit, 0.75}, std::pair{FtrMarginEdit, 0.75}}) {
        const double cm = NumberOr(edit, fallback);
        // The header or footer margin must lie in [0, page height]; a NaN fails here too.
        if (!(cm >= 0 && cm <= page.height()))
            return refuse(edit, QStringLiteral("%1 must be between 0 and %2, the page's height")
                                    .arg(FieldName(edit), shown(page.height(), 1.0, QStringLiteral("cm"))));
    }
    return {};
}

void TPageSetupForm::PortButClick()
{
    // Exactly one sheet is visible, and it always follows PortBut.
    PortShape->setVisible(PortBut->isChecked());
    LandShape->setVisible(!PortBut->isChecked());
}

void TPageSetupForm::ShowFontCaption(const TFontSpec &font, QPushButton *button, TFontDialogBox &fontDialog)
{
    fontDialog.Font = font;
    // A font "Arial" of size 10 gives the caption "Arial 10 pt"; the caption is stored separately
    // from the font, under ".Caption".
    button->setText(QStringLiteral("%1 %2 pt").arg(QString::fromStdString(font.Name)).arg(font.Size));
}

void TPageSetupForm::ChooseFont(QPushButton *button, TFontDialogBox &fontDialog)
{
    // The Qt dialog's object name is the button's name plus "Dialog", for example
    // "HdrFontButDialog"; a cancelled dialog leaves both the caption and the font unchanged.
    if (fontDialog.Execute(this, button->objectName() + QStringLiteral("Dialog")))
        ShowFontCaption(fontDialog.Font, button, fontDialog);
}

void TPageSetupForm::HdrFontButClick() { ChooseFont(HdrFontBut, HeaderFontDialog); }
void TPageSetupForm::FtrFontButClick() { ChooseFont(FtrFontBut, FooterFontDialog); }
void TPageSetupForm::PageNumFontButClick() { ChooseFont(PageNumFontBut, PageNumFontDialog); }

void TPageSetupForm::PrinterSetupButClick()
{
    // Without a printer the button does nothing.
    if (!Printer)
        return;
    // The printer's orientation, when changed there, is shown by the orientation buttons, so
    // that OK does not turn it back.
    if (RunPrinterSetupDialog(*Printer, this))
        (Printer->pageLayout().orientation() == QPageLayout::Landscape ? LandBut : PortBut)->setChecked(true);
}

void TPageSetupForm::CollectValues(TXmlPropStorage &storage)
{
    // Keys are the control name plus ".Text", ".Checked" ("True"/"False") or ".Caption", as in
    // "LeftEdit.Text". A name with no matching child gives a null widget, and no cast matches, so
    // nothing is written for it.
    for (const char *name : StoredControls) {
        const QString control = QString::fromLatin1(name);
        QWidget *w = findChild<QWidget *>(control);
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            storage.SetValue(control + QStringLiteral(".Text"), edit->text());
        else if (auto *radio = qobject_cast<QRadioButton *>(w))
            storage.SetValue(control + QStringLiteral(".Checked"), BoolText(radio->isChecked()));
        else if (auto *button = qobject_cast<QPushButton *>(w))
            storage.SetValue(control + QStringLiteral(".Caption"), button->text());
    }
    for (auto [name, box] : StoredFonts()) {
        // Font keys take the form "HeaderFontDialog.Font.Size"; colour and character set are
        // written as decimal numbers.
        const QString p = QString::fromLatin1(name) + QStringLiteral(".Font.");
        const TFontSpec &f = box->Font;
        storage.SetValue(p + QStringLiteral("Name"), QString::fromStdString(f.Name));
        storage.SetValue(p + QStringLiteral("Size"), QString::number(f.Size));
        storage.SetValue(p + QStringLiteral("Bold"), BoolText(f.Bold));
        storage.SetValue(p + QStringLiteral("Italic"), BoolText(f.Italic));
        storage.SetValue(p + QStringLiteral("Underline"), BoolText(f.Underline));
        storage.SetValue(p + QStringLiteral("StrikeOut"), BoolText(f.StrikeOut));
        storage.SetValue(p + QStringLiteral("Color"), QString::number(f.Color));
        storage.SetValue(p + QStringLiteral("CharSet"), QString::number(f.CharSet));
    }
}

bool TPageSetupForm::StoreValues()
{
    // The fresh storage holds only the values collected now, which Save then writes.
    TXmlPropStorage storage(SettingsPath(), FormName);
    CollectValues(storage);
    QString error;
    if (storage.Save(&error))
        return true;
    // The message goes over the parent when there is one, else over the dialog itself.
    ShowMessageBox(parentWidget() ? parentWidget() : this, QMessageBox::Warning,
                   QStringLiteral("The page setup could not be saved to \"%1\": %2")
                       .arg(QDir::toNativeSeparators(storage.FileName()), error));
    return false;
}

bool TPageSetupForm::RestoreValues()
{
    TXmlPropStorage storage(SettingsPath(), FormName);
    QString error;
    // A file that reads but holds no values counts as restored, and the controls keep their
    // defaults.
    bool restored = storage.Restore(&error);
    if (restored && !storage.Values().isEmpty()) {
        // What the controls hold now comes back when the stored values cannot be used.
        TXmlPropStorage current(SettingsPath(), FormName);
        CollectValues(current);
        error = ApplyValues(storage);
        if (error.isEmpty())
            error = MarginFault();
        if (!error.isEmpty()) {
            // Both a refused text and a refused margin bring back every control and font from the
            // snapshot.
            ApplyValues(current);
            restored = false;
        }
    }
    // The message carries the storage's read error or the reason the values were refused.
    if (!restored)
        ShowMessageBox(parentWidget() ? parentWidget() : this, QMessageBox::Warning,
                       QStringLiteral("The page setup could not be read from \"%1\" (%2); the standard values are "
                                      "used.")
                           .arg(QDir::toNativeSeparators(storage.FileName()), error));
    return restored;
}

QString TPageSetupForm::ApplyValues(const TXmlPropStorage &storage)
{
    for (const char *name : StoredControls) {
        const QString control = QString::fromLatin1(name);
        QWidget *w = findChild<QWidget *>(control);
        bool found = false;
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            const QString v = storage.Value(control + QStringLiteral(".Text"), &found);
            // The edit would cut a longer text short without a word.
            if (found && v.size() > edit->maxLength())
                return QStringLiteral("%1 is longer than %2 characters").arg(FieldName(edit)).arg(edit->maxLength());
            if (found)
                edit->setText(v);
        } else if (auto *radio = qobject_cast<QRadioButton *>(w)) {
            // Checking one button of a group clears the others.
            if (storage.Value(control + QStringLiteral(".Checked"), &found) == TrueText)
                radio->setChecked(true);
        } else if (auto *button = qobject_cast<QPushButton *>(w)) {
            const QString v = storage.Value(control + QStringLiteral(".Caption"), &found);
            if (found)
                button->setText(v);
        }
    }
    for (auto [name, box] : StoredFonts()) {
        const QString p = QString::fromLatin1(name) + QStringLiteral(".Font.");
        // A missing name reads as empty, so the whole font is skipped and the dialog's current
        // font stays.
        const QString family = storage.Value(p + QStringLiteral("Name"));
        qint64 size = 0;
        // A font without a name or with a size out of reason is not taken.
        if (family.trimmed().isEmpty() ||
            !ParseInt(storage.Value(p + QStringLiteral("Size")), 1, MaxStoredFontSize, size))
            continue;
        TFontSpec f = box->Font;
        f.Name = family.toStdString();
        f.Size = static_cast<std::int32_t>(size);
        // A missing flag keeps the current value; a present flag is true only when it reads
        // exactly TrueText.
        auto flag = [&](const QString &key, bool current) {
            bool found = false;
            const QString v = storage.Value(p + key, &found);
            return found ? v == TrueText : current;
        };
        f.Bold = flag(QStringLiteral("Bold"), f.Bold);
        f.Italic = flag(QStringLiteral("Italic"), f.Italic);
        f.Underline = flag(QStringLiteral("Underline"), f.Underline);
        f.StrikeOut = flag(QStringLiteral("StrikeOut"), f.StrikeOut);
        qint64 v = 0;
        // Colour and character set outside their ranges, or unreadable, keep the current values.
        if (ParseInt(storage.Value(p + QStringLiteral("Color")), 0, std::numeric_limits<std::uint32_t>::max(), v))
            f.Color = static_cast<TColor>(v);
        if (ParseInt(storage.Value(p + QStringLiteral("CharSet")), 0, 255, v))
            f.CharSet = static_cast<std::uint8_t>(v);
        box->Font = f;
    }
    // Makes the sheets match the restored orientation buttons, whichever way they were set; the
    // empty result means the values were usable.
    PortButClick();
    return {};
}
