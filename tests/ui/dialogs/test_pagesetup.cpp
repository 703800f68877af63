/*
 * Tests the page setup dialog: how its margin, header, footer and page-number controls map onto
 * TDrawOptions, how it keeps its controls in an XML settings file in the app-data folder, what it
 * hands the printer, and how input from the keyboard or from the file that cannot be used is
 * refused. Building the dialog restores the stored controls; UpdateOptions copies the controls
 * into the options and StoreValues writes the file, and OK in Execute has the effect of both, as
 * the next-run checks show. Helpers type and click as a user would, and RunDialog arranges for a
 * modal dialog to be driven and closed once Execute shows it, since Execute blocks until then.
 */
#include "ui/dialogs/pagesetupdlg.h"

#include "ui/dialogs/printersetup.h"

#include "dialog_helpers.h"
#include "print_helpers.h"

#include "platform/appdata.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The settings file is named only ".xml", inside the product folder under app data.
QString SettingsFile() { return ProductDataFile(QStringLiteral(".xml")); }

std::string Font(const TFontSpec &f) { return "'" + f.Name + "' " + std::to_string(f.Size); }

// The values the dialog writes into the options, in one line.
std::string Summary(const TDrawOptions &o)
{
    std::ostringstream s;
    // Enums are cast to int, so alignments and the page-number choice show as numbers; margins are
    // in centimetres, whatever unit the dialog showed.
    s << "L" << o.MarginLeft << " T" << o.MarginTop << " R" << o.MarginRight << " B" << o.MarginBottom << " | header '"
      << o.Header << "' " << o.HeaderMargin << " align" << static_cast<int>(o.HeaderAlign) << " " << Font(o.HeaderFont)
      << " | footer '" << o.Footer << "' " << o.FooterMargin << " align" << static_cast<int>(o.FooterAlign) << " "
      << Font(o.FooterFont) << " | number " << static_cast<int>(o.PrintPageNumber) << " align"
      << static_cast<int>(o.PageNumAlign) << " '" << o.PageNumText << "' " << Font(o.PageNumFont);
    return s.str();
}

// The design values: what a dialog built with no settings file puts into the options.
const std::string Defaults = "L2 T2 R1 B2 | header '' 1.5 align2 'MS Sans Serif' 8 | footer '' 1.5 align2 "
                             "'MS Sans Serif' 8 | number 0 align1 'Page %d' 'times new roman [monotype]' 6";

// The options as the program sees them at its next start: a dialog made, applied and stored.
std::string NextRun(QPrinter *printer = nullptr)
{
    // A fresh dialog restores the stored controls, and UpdateOptions copies them into fresh
    // options, so this is what a restart would see.
    TDrawOptions o;
    TPageSetupForm d(nullptr, o, printer);
    d.UpdateOptions();
    return Summary(o);
}

// Replaces the edit's text by typing; characters beyond ASCII arrive as key events that carry
// only their text, as an input method delivers them.
void Type(QLineEdit *edit, const QString &text)
{
    // Selecting all and deleting empties the edit first, so an empty text leaves it blank.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    for (QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(edit, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// A click near the button's left end, where a radio button's circle is.
void Click(QAbstractButton *b)
{
    // x = min(8, width / 2) lands inside even a narrow button; a radio button ignores clicks it
    // does not count as hitting it.
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(std::min(8, b->width() / 2), b->height() / 2));
}

// One showing of the dialog, with act driving it and then OK or Cancel pressed.
int RunDialog(TPageSetupForm &dialog, std::function<void(TPageSetupForm &)> act, bool ok)
{
    // The callback is set up before Execute, which blocks; when the dialog shows modally it runs
    // act and then presses OK or Cancel.
    WhenModal([&](QWidget *modal) {
        EXPECT_EQ(modal, &dialog);
        act(dialog);
        Click(ok ? dialog.OKBut : dialog.CancelBut);
    });
    return dialog.Execute();
}

} // namespace

TEST(PageSetup, AFirstRunAppliesTheDesignValuesAndWritesTheFile)
{
    TempAppData appData;
    // Starts with no settings file, so every value comes from the design.
    ASSERT_FALSE(QFile::exists(SettingsFile()));
    TDrawOptions o;
    auto printer = PdfPrinter();
    {
        TPageSetupForm d(nullptr, o, printer.get());
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Page Setup"));
        EXPECT_TRUE(d.CentBut->isChecked());
        EXPECT_TRUE(d.PortBut->isChecked());
        EXPECT_TRUE(d.PortShape->isVisibleTo(&d));
        EXPECT_FALSE(d.LandShape->isVisibleTo(&d));
        d.UpdateOptions();
        // Storing must succeed on a first run; the file is created in the product folder under the
        // temporary app data.
        EXPECT_TRUE(d.StoreValues());
    }
    EXPECT_EQ(Summary(o), Defaults);
    // The dialog sets the printer's orientation from its portrait button.
    EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(SettingsFile(), appData.Path() + QStringLiteral("/Quandrelite/.xml"));
    const QString stored = QString::fromUtf8(ReadFileBytes(SettingsFile()));
    // Each control is stored as an element named after it, with its text or checked state as an
    // attribute.
    EXPECT_TRUE(stored.contains(QStringLiteral("<LeftEdit Text=\"2\"/>")));
    EXPECT_TRUE(stored.contains(QStringLiteral("<PageNumEdit Text=\"Page %d\"/>")));
    EXPECT_TRUE(stored.contains(QStringLiteral("<LandBut Checked=\"False\"/>")));
    EXPECT_TRUE(stored.contains(QStringLiteral("<Font Name=\"times new roman [monotype]\" Size=\"6\"")));
    EXPECT_EQ(NextRun(), Defaults);
}

TEST(PageSetup, ChoicesMadeInTheDialog)
{
    struct Case {
        const char *name;
        std::function<void(TPageSetupForm &)> act;
        bool ok;
        std::string options; // the options afterwards, and at the next run
        QPageLayout::Orientation orientation;
    };
    // Inches: the edits keep their numbers when the unit changes, so 1 and 0.5 typed become 2.54
    // and 1.27 cm, and the untouched 1 and 2 become 2.54 and 5.08 cm.
    const Case cases[] = {
        {"centimetre margins",
         [](TPageSetupForm &d) {
             Type(d.LeftEdit, "3.5");
             Type(d.RightEdit, "0.5");
             Type(d.TopEdit, "1");
             Type(d.BotEdit, "2.25");
         },
         true,
         "L3.5 T1 R0.5 B2.25 | header '' 1.5 align2 'MS Sans Serif' 8 | footer '' 1.5 align2 'MS Sans Serif' 8 | "
         "number 0 align1 'Page %d' 'times new roman [monotype]' 6",
         QPageLayout::Portrait},
        {"inch margins are turned into centimetres",
         [](TPageSetupForm &d) {
             Click(d.InchBut);
             Type(d.LeftEdit, "1");
             Type(d.TopEdit, "0.5");
         },
         true,
         "L2.54 T1.27 R2.54 B5.08 | header '' 1.5 align2 'MS Sans Serif' 8 | footer '' 1.5 align2 'MS Sans Serif' 8 "
         "| number 0 align1 'Page %d' 'times new roman [monotype]' 6",
         QPageLayout::Portrait},
        {"landscape goes to the printer",
         [](TPageSetupForm &d) {
             Click(d.LandBut);
             EXPECT_FALSE(d.PortShape->isVisible());
             EXPECT_TRUE(d.LandShape->isVisible());
         },
         true, Defaults, QPageLayout::Landscape},
        {"edits that hold no number give their fallbacks",
         [](TPageSetupForm &d) {
             // A field that is not a number keeps its design value: left 2, top 2 and right 1;
             // "1e1" is read as 10, and the header and footer margins fall back to 0.75.
             Type(d.LeftEdit, "2,5"); // a comma is no decimal separator here
             Type(d.TopEdit, "abc");
             Type(d.RightEdit, "");
             Type(d.BotEdit, "1e1");
             Type(d.HdrMarginEdit, "x");
             Type(d.FtrMarginEdit, "nan");
         },
         true,
         "L2 T2 R1 B10 | header '' 0.75 align2 'MS Sans Serif' 8 | footer '' 0.75 align2 'MS Sans Serif' 8 | "
         "number 0 align1 'Page %d' 'times new roman [monotype]' 6",
         QPageLayout::Portrait},
        {"page lines",
         [](TPageSetupForm &d) {
             // From these clicks: left gives alignment 0, right 1 and the design centre 2; the top
             // button gives page number 1, and none gives 2.
             Type(d.HeaderEdit, QStringLiteral("Canal ท่าเรือ"));
             Click(d.HdrLeftBut);
             Type(d.FooterEdit, "Survey Division");
             Click(d.FtrRightBut);
             Type(d.FtrMarginEdit, "1");
             Click(d.PageTopBut);
             Click(d.PageCenterBut);
             Type(d.PageNumEdit, "- %d -");
         },
         true,
         "L2 T2 R1 B2 | header 'Canal ท่าเรือ' 1.5 align0 'MS Sans Serif' 8 | footer 'Survey Division' 1 align1 "
         "'MS Sans Serif' 8 | number 1 align2 '- %d -' 'times new roman [monotype]' 6",
         QPageLayout::Portrait},
        {"no page number", [](TPageSetupForm &d) { Click(d.PageNoneBut); }, true,
         "L2 T2 R1 B2 | header '' 1.5 align2 'MS Sans Serif' 8 | footer '' 1.5 align2 'MS Sans Serif' 8 | number 2 "
         "align1 'Page %d' 'times new roman [monotype]' 6",
         QPageLayout::Portrait},
        {"cancel keeps the options, the printer and the file",
         [](TPageSetupForm &d) {
             Click(d.InchBut);
             Type(d.LeftEdit, "9");
             Click(d.LandBut);
             Type(d.HeaderEdit, "not kept");
             Click(d.PageNoneBut);
         },
         false, Defaults, QPageLayout::Portrait},
    };
    // Each case starts from its own app-data folder and printer, so no file or orientation carries
    // over.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempAppData appData;
        auto printer = PdfPrinter();
        TDrawOptions o;
        {
            // The start-up round stores the design values first.
            TPageSetupForm first(nullptr, o, printer.get());
            first.UpdateOptions();
            // Storing first makes the file exist, so the cancel case can show its bytes do not
            // change.
            first.StoreValues();
        }
        const QByteArray before = ReadFileBytes(SettingsFile());
        {
            TPageSetupForm d(nullptr, o, printer.get());
            EXPECT_EQ(RunDialog(d, c.act, c.ok), c.ok ? QDialog::Accepted : QDialog::Rejected);
        }
        EXPECT_EQ(Summary(o), c.options);
        EXPECT_EQ(printer->pageLayout().orientation(), c.orientation);
        // Only Cancel promises an unchanged file; OK may rewrite it.
        if (!c.ok) {
            EXPECT_EQ(ReadFileBytes(SettingsFile()), before);
        }
        // The next run restores what OK stored, the orientation included.
        auto next = PdfPrinter();
        // A new printer shows that the orientation comes back from the file, not from the printer
        // used before.
        EXPECT_EQ(NextRun(next.get()), c.options);
        EXPECT_EQ(next->pageLayout().orientation(), c.orientation);
    }
}

TEST(PageSetup, AChosenFontIsShownOnItsButtonAndKept)
{
    TempAppData appData;
    TDrawOptions o;
    {
        TPageSetupForm d(nullptr, o);
        RunDialog(
            d,
            [](TPageSetupForm &d) {
                // The font dialog is modal over the page setup, so it needs its own WhenModal, set
                // up before the click that opens it.
                WhenModal([&d](QWidget *modal) {
                    auto *fonts = qobject_cast<QFontDialog *>(modal);
                    ASSERT_NE(fonts, nullptr);
                    ASSERT_NE(modal, &d);
                    QFont f(QStringLiteral("Liberation Serif"));
                    f.setPointSize(12);
                    f.setBold(true);
                    fonts->setCurrentFont(f);
                    fonts->accept();
                });
                Click(d.HdrFontBut);
                // The button shows the chosen font as name, size and pt.
                EXPECT_EQ(d.HdrFontBut->text(), QStringLiteral("Liberation Serif 12 pt"));
                // A font dialog cancelled changes nothing.
                WhenModal([](QWidget *modal) {
                    ASSERT_NE(qobject_cast<QFontDialog *>(modal), nullptr);
                    static_cast<QDialog *>(modal)->reject();
                });
                Click(d.FtrFontBut);
                // Cancelling the font dialog leaves the footer button with its design text.
                EXPECT_EQ(d.FtrFontBut->text(), QStringLiteral("Font..."));
            },
            true);
    }
    EXPECT_EQ(o.HeaderFont.Name, "Liberation Serif");
    EXPECT_EQ(o.HeaderFont.Size, 12);
    // Name, size and bold all reach the options from the font dialog.
    EXPECT_TRUE(o.HeaderFont.Bold);
    EXPECT_EQ(o.FooterFont.Name, "MS Sans Serif");

    TDrawOptions next;
    TPageSetupForm d(nullptr, next);
    // The button text is restored from the file at the next build, before any UpdateOptions call.
    EXPECT_EQ(d.HdrFontBut->text(), QStringLiteral("Liberation Serif 12 pt"));
    EXPECT_EQ(d.FtrFontBut->text(), QStringLiteral("Font..."));
    d.UpdateOptions();
    EXPECT_EQ(next.HeaderFont, o.HeaderFont);
}

TEST(PageSetup, ThePrinterSetUpFromTheDialogShowsItsOrientation)
{
    TempAppData appData;
    TDrawOptions o;
    auto printer = PdfPrinter();
    TPageSetupForm d(nullptr, o, printer.get());
    RunDialog(
        d,
        [](TPageSetupForm &d) {
            WhenModal([&d](QWidget *modal) {
                ASSERT_NE(qobject_cast<TPrinterSetupForm *>(modal), nullptr);
                // The printer setup dialog's landscape radio button is found by its object name.
                auto *landscape = modal->findChild<QRadioButton *>(QStringLiteral("landscape"));
                ASSERT_NE(landscape, nullptr);
                Click(landscape);
                static_cast<QDialog *>(modal)->accept();
            });
            Click(d.PrinterSetupBut);
            // Accepting that dialog checks the page setup's own landscape button to match.
            EXPECT_TRUE(d.LandBut->isChecked());
        },
        true);
    EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Landscape);
}

TEST(PageSetup, AFileThatCannotBeReadOrWrittenIsReported)
{
    TempAppData appData;
    // The settings file's name is taken by a folder.
    ASSERT_TRUE(QDir().mkpath(SettingsFile()));
    ScriptedPrompter prompts;
    TDrawOptions o;
    TPageSetupForm d(nullptr, o);
    EXPECT_EQ(RunDialog(
                  d, [](TPageSetupForm &d) { Type(d.LeftEdit, "4"); }, true),
              QDialog::Accepted);
    EXPECT_EQ(o.MarginLeft, 4.0);
    // Two warnings: one when the dialog is built and reads, one when OK saves; the dialog is still
    // accepted and the options updated.
    ASSERT_EQ(prompts.asked.size(), 2);
    EXPECT_EQ(prompts.asked[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(prompts.asked[0].text.startsWith(QStringLiteral("The page setup could not be read from \"") +
                                                 QDir::toNativeSeparators(SettingsFile())))
        << prompts.asked[0].text.toStdString();
    EXPECT_EQ(prompts.asked[1].icon, QMessageBox::Warning);
    EXPECT_TRUE(prompts.asked[1].text.startsWith(QStringLiteral("The page setup could not be saved to \"") +
                                                 QDir::toNativeSeparators(SettingsFile())))
        << prompts.asked[1].text.toStdString();
    // A failed save leaves the folder in place.
    EXPECT_TRUE(QFileInfo(SettingsFile()).isDir());
}

TEST(PageSetup, StoredValuesThatCannotBeUsed)
{
    struct Case {
        const char *name;
        QByteArray file;
        bool reported;
        std::string options;
    };
    const Case cases[] = {
        {"a damaged file is reported and the design values are used", "<CONFIG><PageSetupForm><LeftEdit Text=\"5\"/>",
         true, Defaults},
        {"unknown controls and properties are passed over",
         "<CONFIG><PageSetupForm><Nothing Text=\"1\"/><LeftEdit Colour=\"red\" Text=\"5\"/>"
         "<Deep><A><B><C><D><E><F><G><H><I><J Text=\"1\"/></I></H></G></F></E></D></C></B></A></Deep>"
         "</PageSetupForm></CONFIG>",
         false,
         "L5 T2 R1 B2 | header '' 1.5 align2 'MS Sans Serif' 8 | footer '' 1.5 align2 'MS Sans Serif' 8 | number 0 "
         "align1 'Page %d' 'times new roman [monotype]' 6"},
        {"fonts without a name or with sizes out of reason keep the design font",
         "<CONFIG><PageSetupForm><HeaderFontDialog><Font Name=\"Liberation Sans\" Size=\"99999\"/>"
         "</HeaderFontDialog><FooterFontDialog><Font Name=\"\" Size=\"9\"/></FooterFontDialog>"
         "<PageNumFontDialog><Font Name=\"Liberation Sans\" Size=\"-3\"/></PageNumFontDialog>"
         "</PageSetupForm></CONFIG>",
         false, Defaults},
        {"a radio button stored unchecked does not clear its group",
         "<CONFIG><PageSetupForm><CentBut Checked=\"False\"/><InchBut Checked=\"False\"/>"
         "<PortBut Checked=\"False\"/><LandBut Checked=\"False\"/></PageSetupForm></CONFIG>",
         false, Defaults},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempAppData appData;
        WriteFileBytes(SettingsFile(), c.file);
        ScriptedPrompter prompts;
        TDrawOptions o;
        {
            TPageSetupForm d(nullptr, o);
            d.UpdateOptions();
            d.StoreValues();
            // Each radio group still has a checked button after reading.
            EXPECT_TRUE(d.CentBut->isChecked() || d.InchBut->isChecked());
            EXPECT_TRUE(d.PortBut->isChecked() || d.LandBut->isChecked());
        }
        EXPECT_EQ(Summary(o), c.options);
        ASSERT_EQ(prompts.asked.size(), c.reported ? 1 : 0);
        if (c.reported) {
            EXPECT_TRUE(prompts.asked[0].text.startsWith(QStringLiteral("The page setup could not be read from")));
        }
        // Stored again whole: the next run reads it without a word.
        EXPECT_EQ(NextRun(), c.options);
        EXPECT_EQ(prompts.asked.size(), c.reported ? 1 : 0);
    }
}

TEST(PageSetup, CheckedTagOfAContainer)
{
    TempAppData appData;
    TDrawOptions o;
    TPageSetupForm d(nullptr, o);
    // Gives the tag of the checked radio button placed directly in the container, or -1 for null
    // or for none.
    EXPECT_EQ(TPageSetupForm::CheckedTag(d.Panel1), 0);
    EXPECT_EQ(TPageSetupForm::CheckedTag(d.Panel2), 1);
    EXPECT_EQ(TPageSetupForm::CheckedTag(d.HeaderGroup), 2);
    EXPECT_EQ(TPageSetupForm::CheckedTag(d.PageMarginGroup), 1);
    // Radio buttons below a child panel are not the container's own.
    EXPECT_EQ(TPageSetupForm::CheckedTag(d.PageNumGroup), -1);
    EXPECT_EQ(TPageSetupForm::CheckedTag(nullptr), -1);
    // With auto-exclusivity off, unchecking the centre button leaves the header group with none
    // checked.
    d.HdrLeftBut->setAutoExclusive(false);
    d.HdrCenterBut->setAutoExclusive(false);
    d.HdrCenterBut->setChecked(false);
    EXPECT_EQ(TPageSetupForm::CheckedTag(d.HeaderGroup), -1);
    d.UpdateOptions();
    // The -1 passes unchanged into HeaderAlign.
    EXPECT_EQ(static_cast<int>(o.HeaderAlign), -1);
}

TEST(PageSetup, MarginsThatLeaveNoRoomAreRefusedInTheDialogAndFromTheFile)
{
    // The printer's page is A4 without printer margins: 20.987 cm by 29.705 cm.
    struct Case {
        const char *name;
        bool inches;
        bool landscape;
        std::vector<std::pair<const char *, QString>> edits; // object name and text
        const char *refused;                                 // the field named, or nullptr
        QString why;                                         // refused: the reason given
        std::string options;                                 // accepted: the options
    };
    // Messages cut values to two decimals: width 20.987 shows as 20.98 cm and 8.26 in, and 10 cm
    // as 3.93 in; 29 + 0 leaves 0.705, shown as 0.7, and landscape 6 + 6 leaves 8.98 of 20.98.
    const Case cases[] = {
        {"a negative margin", false, false, {{"LeftEdit", "-1"}}, "LeftEdit", "Left margin must not be below 0", ""},
        {"a negative margin in inches",
         true,
         false,
         {{"BotEdit", "-0.5"}},
         "BotEdit",
         "Bottom margin must not be below 0",
         ""},
        {"a margin of 1e308",
         false,
         false,
         {{"RightEdit", "1e308"}},
         "RightEdit",
         "Left margin and right margin leave nothing of the page's width of 20.98 cm; at least 10 cm must be left "
         "for the report",
         ""},
        {"15 cm left and right",
         false,
         false,
         {{"LeftEdit", "15"}, {"RightEdit", "15"}},
         "LeftEdit",
         "Left margin and right margin leave nothing of the page's width of 20.98 cm; at least 10 cm must be left "
         "for the report",
         ""},
        {"a top margin of 29 cm over a bottom margin of 0",
         false,
         false,
         {{"TopEdit", "29"}, {"BotEdit", "0"}},
         "TopEdit",
         "Top margin and bottom margin leave 0.7 cm of the page's height of 29.7 cm; at least 10 cm must be left for "
         "the report",
         ""},
        {"inches that leave too little",
         true,
         false,
         {{"LeftEdit", "4"}, {"RightEdit", "4"}},
         "LeftEdit",
         "Left margin and right margin leave 0.26 in of the page's width of 8.26 in; at least 3.93 in must be left "
         "for the report",
         ""},
        {"margins that fit upright but not across",
         false,
         true,
         {{"TopEdit", "6"}, {"BotEdit", "6"}},
         "TopEdit",
         "Top margin and bottom margin leave 8.98 cm of the page's height of 20.98 cm; at least 10 cm must be left "
         "for the report",
         ""},
        {"a header line above the page",
         false,
         false,
         {{"HdrMarginEdit", "-0.5"}},
         "HdrMarginEdit",
         "Header margin must be between 0 and 29.7 cm, the page's height",
         ""},
        {"a footer line below the page",
         false,
         false,
         {{"FtrMarginEdit", "30"}},
         "FtrMarginEdit",
         "Footer margin must be between 0 and 29.7 cm, the page's height",
         ""},
        {"margins that leave just enough",
         false,
         false,
         {{"LeftEdit", "5.5"}, {"RightEdit", "5.4"}, {"TopEdit", "10"}, {"BotEdit", "9.7"}},
         nullptr,
         "",
         "L5.5 T10 R5.4 B9.7 | header '' 1.5 align2 'MS Sans Serif' 8 | footer '' 1.5 align2 'MS Sans Serif' 8 | "
         "number 0 align1 'Page %d' 'times new roman [monotype]' 6"},
        {"usual margins, lines at the page's edges",
         false,
         false,
         {{"LeftEdit", "2.5"}, {"RightEdit", "0"}, {"HdrMarginEdit", "0"}, {"FtrMarginEdit", "29.7"}},
         nullptr,
         "",
         "L2.5 T2 R0 B2 | header '' 0 align2 'MS Sans Serif' 8 | footer '' 29.7 align2 'MS Sans Serif' 8 | "
         "number 0 align1 'Page %d' 'times new roman [monotype]' 6"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Typed in the dialog: OK says which field and why, and leaves the dialog open on that
        // field; the options stay as they were.
        {
            TempAppData appData;
            auto printer = PdfPrinter();
            ScriptedPrompter prompts;
            TDrawOptions o;
            TPageSetupForm d(nullptr, o, printer.get());
            const std::string before = Summary(o);
            // When refused, act presses OK itself and checks the message, focus and selection,
            // then RunDialog presses Cancel, so the result is Rejected.
            const int result = RunDialog(
                d,
                [&](TPageSetupForm &d) {
                    if (c.inches)
                        Click(d.InchBut);
                    if (c.landscape)
                        Click(d.LandBut);
                    for (const auto &[name, text] : c.edits)
                        Type(d.findChild<QLineEdit *>(name), text);
                    // For accepted cases act stops here and RunDialog presses OK.
                    if (!c.refused)
                        return;
                    Click(d.OKBut);
                    EXPECT_TRUE(d.isVisible());
                    // The message is the reason with a full stop added.
                    EXPECT_EQ(prompts.MessagesAsked(), QStringList{c.why + u'.'});
                    auto *refused = d.findChild<QLineEdit *>(c.refused);
                    EXPECT_EQ(d.focusWidget(), refused);
                    EXPECT_EQ(refused->selectedText(), refused->text());
                },
                !c.refused);
            EXPECT_EQ(result, c.refused ? QDialog::Rejected : QDialog::Accepted);
            EXPECT_EQ(Summary(o), c.refused ? before : c.options);
        }
        // Read from the file: the standard values, and a message that says why.
        {
            TempAppData appData;
            // The same edits are written to the file, with the unit and orientation radio buttons
            // stored as a user's choice would be.
            QByteArray xml = "<CONFIG><PageSetupForm>";
            if (c.inches)
                xml += "<CentBut Checked=\"False\"/><InchBut Checked=\"True\"/>";
            if (c.landscape)
                xml += "<PortBut Checked=\"False\"/><LandBut Checked=\"True\"/>";
            for (const auto &[name, text] : c.edits)
                xml += "<" + QByteArray(name) + " Text=\"" + text.toUtf8() + "\"/>";
            WriteFileBytes(SettingsFile(), xml + "</PageSetupForm></CONFIG>");
            auto printer = PdfPrinter();
            ScriptedPrompter prompts;
            TDrawOptions o;
            TPageSetupForm d(nullptr, o, printer.get());
            d.UpdateOptions();
            // A refused value from the file gives up the whole file: the design values and
            // portrait are used, and the reason is quoted in the message.
            if (c.refused) {
                EXPECT_EQ(prompts.MessagesAsked(),
                          QStringList{QStringLiteral("The page setup could not be read from \"%1\" (%2); the standard "
                                                     "values are used.")
                                          .arg(QDir::toNativeSeparators(SettingsFile()), c.why)});
                EXPECT_EQ(Summary(o), Defaults);
                EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Portrait);
            } else {
                EXPECT_TRUE(prompts.MessagesAsked().isEmpty());
                EXPECT_EQ(Summary(o), c.options);
            }
        }
    }
}

TEST(PageSetup, PageLineTextsAreBoundedInTheDialogAndFromTheFile)
{
    TempAppData appData;
    {
        TDrawOptions o;
        TPageSetupForm d(nullptr, o);
        RunDialog(
            d,
            [](TPageSetupForm &d) {
                for (QLineEdit *e : {d.HeaderEdit, d.FooterEdit, d.PageNumEdit}) {
                    e->selectAll();
                    // Typing 300 characters leaves only 256 in each edit, and OK passes those 256
                    // on.
                    QTest::keyClicks(e, QString(300, u'x'));
                }
            },
            true);
        EXPECT_EQ(o.Header, std::string(256, 'x'));
        EXPECT_EQ(o.Footer, std::string(256, 'x'));
        EXPECT_EQ(o.PageNumText, std::string(256, 'x'));
    }
    struct Case {
        const char *control;
        int length;
        QString refused; // the reason given, or empty
    };
    const Case cases[] = {
        {"HeaderEdit", 256, ""},
        {"HeaderEdit", 257, "Header title is longer than 256 characters"},
        {"FooterEdit", 10000, "Footer title is longer than 256 characters"},
        {"PageNumEdit", 257, "Page number format is longer than 256 characters"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.control) + " " + std::to_string(c.length));
        // Thai letters: three bytes each in the file, one character in the edit.
        const QString text(c.length, QChar(0x0E01));
        // All cases share one app-data folder; each writes the file anew with only the control
        // under test.
        WriteFileBytes(SettingsFile(), "<CONFIG><PageSetupForm><" + QByteArray(c.control) + " Text=\"" + text.toUtf8() +
                                           "\"/></PageSetupForm></CONFIG>");
        ScriptedPrompter prompts;
        TDrawOptions o;
        TPageSetupForm d(nullptr, o);
        d.UpdateOptions();
        if (c.refused.isEmpty()) {
            EXPECT_TRUE(prompts.MessagesAsked().isEmpty());
            EXPECT_EQ(d.findChild<QLineEdit *>(c.control)->text(), text);
        } else {
            ASSERT_EQ(prompts.MessagesAsked().size(), 1);
            // The reason names the control's label and the limit, inside the standard read-failure
            // message.
            EXPECT_TRUE(prompts.MessagesAsked()[0].contains(" (" + c.refused + "); the standard values are used."))
                << prompts.MessagesAsked()[0].toStdString();
            EXPECT_EQ(Summary(o), Defaults);
        }
    }
}
