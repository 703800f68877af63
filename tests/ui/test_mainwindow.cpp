/*
 * Tests of the main window as the program body builds it: its state and controls at start, the
 * tool bar, the menus, the status-bar panels and hints, its size on the screen, and the tool-bar
 * pictures across themes and screen scales. Most tests use the MainWindowTest fixture. Its SetUp
 * calls PrepareApplication(false) and then CreateForms, and its TearDown calls FreeForms, so each
 * test gets fresh windows. The plain TEST cases run that same sequence themselves, some once per
 * theme, and end with PrepareApplication(false) so that later tests start light. Hover and Leave
 * send synthetic enter and leave events so the hint code runs without a mouse. The picture tests
 * grab the status bar or a button's icon and compare ink rows, fill colours or edge maps.
 */
#include "platform/dialogs.h"
#include "platform/screenscale.h"
#include "ui/printoutspreadsheet.h"
#include "ui/Main.h"
#include "ui/TravGrid.h"
#include "ui/logwindow.h"
#include "ui/programbody.h"
#include "ui/progressbar3d.h"
#include "tests/common/text_ink.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusTipEvent>
#include <QPainter>
#include <QImage>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The program's windows as the program body makes them, freed at the end of each test.
class MainWindowTest : public ::testing::Test {
protected:
    // The theme is prepared before the forms are made, so the windows are built with its palette.
    // ASSERT stops the test when no main form exists, so w is never null in a test body.
    void SetUp() override
    {
        // false chooses the light theme. StartsLightOrDarkAsAsked shows that true gives a window
        // lightness below 100.
        PrepareApplication(false);
        CreateForms();
        ASSERT_TRUE(frmMain);
        w = frmMain;
    }
    // After FreeForms, frmMain is null again, as StartsLightOrDarkAsAsked checks, and the next
    // SetUp builds new windows.
    void TearDown() override { FreeForms(); }

    // Short name for frmMain, set only after SetUp has checked it.
    TfrmMain *w = nullptr;
};

// Sends the enter event at the button's centre. A 43 x 43 button gets the local point (21.5,
// 21.5). sendEvent delivers it at once, so the hint is in the panel when the call returns.
void Hover(QWidget *button)
{
    // The halves are taken as doubles so an odd size gives a true centre, not one rounded down.
    const QPointF at(button->width() / 2.0, button->height() / 2.0);
    QEnterEvent enter(at, at, button->mapToGlobal(at));
    QCoreApplication::sendEvent(button, &enter);
}

// A bare Leave event, carrying no position, is enough to end the hover.
void Leave(QWidget *button)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
}

} // namespace

// Each pass makes and frees its own forms, because the theme must be chosen before CreateForms.
TEST(ProgramBody, StartsLightOrDarkAsAsked)
{
    for (bool dark : {false, true}) {
        PrepareApplication(dark);
        CreateForms();
        ASSERT_TRUE(frmMain);
        // Both themes use the Fusion style; the dark one differs only in its palette.
        EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");
        const int windowLightness = frmMain->palette().color(QPalette::Window).lightness();
        if (dark)
            EXPECT_LT(windowLightness, 100);
        else
            EXPECT_GT(windowLightness, 180);
        EXPECT_EQ(QApplication::applicationName(), "Quandrelite");
        EXPECT_EQ(frmMain->windowTitle(), "Quandrelite V3.06");
        frmMain->show();
        QApplication::processEvents();
        EXPECT_TRUE(frmMain->isVisible());
        // Row and column 0 at the top-left of the view mean that the grid is not scrolled after
        // show.
        EXPECT_EQ(frmMain->InputGrid->rowAt(0), 0) << "the titles are in view";
        EXPECT_EQ(frmMain->InputGrid->columnAt(0), 0);
        FreeForms();
        EXPECT_FALSE(frmMain);
    }
    // Leaves the process in the light theme that the other tests expect.
    PrepareApplication(false);
}

TEST_F(MainWindowTest, StateAndControlsAtStart)
{
    EXPECT_EQ(w->windowTitle(), "Quandrelite V3.06");
    EXPECT_EQ(w->PlainCaption(), "Quandrelite V3.06");
    EXPECT_EQ(w->CaptionWithFile("/data/loop.trv"), "Quandrelite V3.06 - /data/loop.trv");
    EXPECT_DOUBLE_EQ(w->Document().ProgramVersion(), 3.06);
    EXPECT_DOUBLE_EQ(TDocument::FormatVersion, 2.5);
    // Zero stands for no file opened yet.
    EXPECT_DOUBLE_EQ(w->Document().OpenedFileVersion(), 0);
    EXPECT_FALSE(w->Document().Modified());
    EXPECT_FALSE(w->SaveAborted);
    EXPECT_FALSE(w->Document().Computed());
    EXPECT_TRUE(w->FirstActivate);
    EXPECT_TRUE(w->Document().FileName().isEmpty());
    EXPECT_EQ(w->Document().OutputFormat(), TResultLayout::Simple);

    ASSERT_EQ(w->PageControl1->count(), 2);
    EXPECT_EQ(w->PageControl1->tabText(0), "Input table");
    EXPECT_EQ(w->PageControl1->tabText(1), "Computation table");
    EXPECT_EQ(w->PageControl1->currentWidget(), w->TabSheet1);
    EXPECT_EQ(w->TabSheet1->font().pointSize(), 24);
    EXPECT_EQ(w->PageControl1->font().pointSize(), 10);
    ASSERT_TRUE(w->InputGrid);
    EXPECT_EQ(w->InputGrid->parentWidget(), w->TabSheet1);
    EXPECT_FALSE(w->InputGrid->ShowHeaders());
    EXPECT_FALSE(w->InputGrid->IsUpdating());
    EXPECT_EQ(w->InputGrid->CellDisplayText(0, 1), "Station") << "the sheet is laid out";
    ASSERT_TRUE(w->ResultSheet);
    EXPECT_EQ(w->ResultSheet->parentWidget(), w->TabSheet2);
    EXPECT_EQ(w->ResultSheet->ColCount(), 16);
    EXPECT_EQ(w->ResultSheet->RowCount(), 500);
    EXPECT_EQ(w->ResultSheet->OutputMode(), TResultLayout::Simple);

    ASSERT_EQ(w->cboOutputFormat->count(), 2);
    EXPECT_EQ(w->cboOutputFormat->itemText(0), "Simple (Portrait)");
    EXPECT_EQ(w->cboOutputFormat->itemText(1), "Full (Landscape)");
    EXPECT_EQ(w->cboOutputFormat->currentIndex(), 0);

    ASSERT_TRUE(w->Progress3D);
    // isVisibleTo(w) checks the bar is hidden within the window, even though the window itself is
    // not shown.
    EXPECT_FALSE(w->Progress3D->isVisibleTo(w));
    EXPECT_EQ(w->Progress3D->size(), QSize(400, 35));
    EXPECT_EQ(w->Progress3D->MaxValue(), 100);
    ASSERT_TRUE(w->StatusProgress);
    EXPECT_FALSE(w->StatusProgress->isVisibleTo(w));
    EXPECT_EQ(w->StatusProgress->geometry(), QRect(5, 0, 50, 15));
    EXPECT_EQ(w->StatusProgress->maximum(), 100);

    EXPECT_EQ(w->Document().Computation().OutputFormat(), TResultLayout::Simple);
    EXPECT_EQ(w->Document().OutputLines(), nullptr);
    EXPECT_EQ(w->Document().CalcList(), nullptr);
    // Each entry refers to the document's own header field, so the loop reads the live header and
    // not a copy.
    struct Field {
        const TShortString128 &field;
        const char *text;
    } header[] = {{w->Document().Header().FileVersion, "3.06"},
                  {w->Document().Header().InternalName, "Quandrelite"},
                  {w->Document().Header().LegalTrademarks, "Darezored & Quandrelite"},
                  {w->Document().Header().OriginalFilename, ""},
                  {w->Document().Header().ProductName, "Quandrelite"},
                  {w->Document().Header().ProductVersion, ""},
                  {w->Document().Header().Comments, "Quandrelite for Civil/Surveyor"}};
    for (const Field &f : header)
        EXPECT_EQ(ShortStringText(f.field), f.text);
    EXPECT_TRUE(HasTraverseSignature(w->Document().Header()));
    EXPECT_FALSE(ShortStringText(w->Document().Header().CompanyName).empty());
    EXPECT_FALSE(ShortStringText(w->Document().Header().FileDescription).empty());
    // The header of a new document equals a freshly made one.
    EXPECT_EQ(w->Document().OpenedHeader(), MakeFileHeader());
    EXPECT_TRUE(w->Document().LogLines().isEmpty());
    ASSERT_TRUE(w->LogBox);

    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(w->PanelText(i).isEmpty()) << i;
    // These are the panels' set widths; the rectangles they really get are checked in the
    // 1280-pixel test.
    EXPECT_EQ(w->StatusBar1->Panels[0].Width, 1000);
    EXPECT_EQ(w->StatusBar1->Panels[1].Width, 1050);
    EXPECT_EQ(w->StatusBar1->Panels[2].Width, 50);
}

TEST_F(MainWindowTest, ToolBarOrderTipsAndEnabledState)
{
    struct Item {
        QToolButton *button;
        int image;
        const char *tip;
        bool enabled;
    };
    // Entries are in tool-bar order, and a null button marks a separator. The two separators after
    // the plot button start disabled like the result buttons, while the earlier ones are enabled.
    // The image indexes run 0 to 9.
    const Item items[] = {
        {w->tbtMainNew, 0, "Create new traverse file", true},
        {w->tbtMainOpen, 1, "Open traverse file ...", true},
        {w->tbtMainSave, 2, "Save traverse file", true},
        {nullptr, -1, "", true},
        {w->tbtMainInfo, 3, "Edit project information and traverse settings...", true},
        {nullptr, -1, "", true},
        {w->tbtUTM, 4, "UTM settings...", true},
        {w->tbtMainCalc, 5, "Calculate traverse...", true},
        {w->tbtMemo, 6, "View result of traverse computation...", false},
        {w->tbtSummary, 7, "Check result and error...", false},
        {w->tbtViewPlot, 8, "Traverse plot...", false},
        {nullptr, -1, "", false},
        {nullptr, -1, "", false},
        {w->tbtSavespreadsheet, 9, "Save to Excel or Libreoffice Calc...", false},
    };
    // Ten buttons and four separators.
    const QList<QAction *> bar = w->ToolBarItems();
    ASSERT_EQ(bar.size(), 14);
    for (int i = 0; i < 14; ++i) {
        const Item &it = items[i];
        if (!it.button) {
            EXPECT_TRUE(bar[i]->isSeparator()) << i;
            EXPECT_EQ(bar[i]->isEnabled(), it.enabled) << i;
            continue;
        }
        // widgetForAction proves the expected button is the widget at that place on the bar.
        EXPECT_EQ(w->tlbMain->widgetForAction(bar[i]), it.button) << i;
        EXPECT_EQ(it.button->toolTip(), it.tip) << i;
        EXPECT_EQ(it.button->property("imageIndex").toInt(), it.image) << i;
        EXPECT_EQ(it.button->isEnabled(), it.enabled) << i;
        EXPECT_FALSE(it.button->icon().isNull()) << i;
    }
    // Menu item and tool button share one action per command.
    const std::pair<QToolButton *, QAction *> shared[] = {
        {w->tbtMainNew, w->mnuFileNew},          {w->tbtMainOpen, w->mnuFileOpen},
        {w->tbtMainSave, w->mnuFileSave},        {w->tbtMainInfo, w->mnuProjectInfo},
        {w->tbtUTM, w->mnuProjectUTM},           {w->tbtMainCalc, w->mnuProjectCalc},
        {w->tbtMemo, w->mnuProjectProjectInfo},  {w->tbtSummary, w->mnuProjectCalcResult},
        {w->tbtViewPlot, w->mnuProjectViewPlot}, {w->tbtSavespreadsheet, w->mnuSaveAsSpreadSheet},
    };
    for (const auto &[button, action] : shared)
        EXPECT_EQ(button->defaultAction(), action) << action->text().toStdString();
    // A result button waits for a computation whatever becomes of its action, whose menu item
    // stays enabled.
    w->mnuProjectProjectInfo->setText(w->mnuProjectProjectInfo->text() + " ");
    EXPECT_FALSE(w->tbtMemo->isEnabled());
    EXPECT_TRUE(w->mnuProjectProjectInfo->isEnabled());
    // The picture is the button's; the menu item shows none.
    EXPECT_FALSE(w->tbtMemo->icon().isNull());
    EXPECT_TRUE(w->mnuProjectProjectInfo->icon().isNull());

    // This enables every result button and separator 11 together, which the next three checks
    // sample.
    w->SetResultButtonsEnabled(true);
    EXPECT_TRUE(w->tbtMemo->isEnabled());
    EXPECT_TRUE(w->tbtSavespreadsheet->isEnabled());
    EXPECT_TRUE(bar[11]->isEnabled());
}

TEST_F(MainWindowTest, HoverHintsStayUntilTheNextOne)
{
    struct Case {
        QToolButton *button;
        const char *hint;
    } cases[] = {
        {w->tbtMainNew, "New traverse file"},
        {w->tbtMainOpen, "Open traverse file..."},
        {w->tbtMainSave, "Save traverse file..."},
        {w->tbtMainInfo, "Edit Traverse Data: Project Name, Survey Date, Starting and Closing Stations"},
        {w->tbtUTM, "Config UTM Projection"},
        {w->tbtMainCalc, "Calculate and Adjust Traverse Data (Note: Minimum of 5 stations required)"},
        {w->tbtMemo, "Review Previous Traverse Calculation Records"},
        {w->tbtSummary, "Verify calculation results against tolerance limits"},
        {w->tbtViewPlot, "Plot Traverse Map"},
        {w->tbtSavespreadsheet, "Export to Excel, LibreOffice Calc"},
    };
    // The window is shown before the hover events are sent.
    w->show();
    for (const Case &c : cases) {
        Hover(c.button);
        EXPECT_EQ(w->PanelText(1), QString::fromUtf8(c.hint));
        Leave(c.button);
        EXPECT_EQ(w->PanelText(1), QString::fromUtf8(c.hint)) << "the hint stays after the mouse has left";
        EXPECT_TRUE(w->PanelText(0).isEmpty());
        EXPECT_TRUE(w->PanelText(2).isEmpty());
    }
    // The commands without a button carry their hints as well.
    const Case unbound[] = {
        {nullptr, "ตั้งค่าเครื่องพิมพ์"},
        {nullptr, "ตรวจดูผลลัพธ์ก่อนจัดพิมพ์"},
        {nullptr, "เชื่อมต่อ Microsoft Excel เพื่อจัดส่งผลลัพธ์รายการคำนวณออกไปแสดงผล"},
    };
    // These three commands have no button, so their hints are reached through showStatusText. It
    // returns true when a status-tip event was sent to w. The expected texts are the actions' tips
    // exactly as written.
    QAction *commands[] = {w->actPrint, w->actPrintPreview, w->mnuProjectLinkExcel};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(commands[i]->showStatusText(w));
        EXPECT_EQ(w->PanelText(1), QString::fromUtf8(unbound[i].hint));
    }
    // An empty tip (a menu closing) leaves the hint in place, and the status bar shows no
    // message line of its own.
    QStatusTipEvent empty{QString()};
    QCoreApplication::sendEvent(w, &empty);
    EXPECT_EQ(w->PanelText(1), QString::fromUtf8(unbound[2].hint));
    // The tip is taken into panel 1 and is not shown as the status bar's own temporary message.
    EXPECT_TRUE(w->StatusBar1->currentMessage().isEmpty());
}

TEST_F(MainWindowTest, MenuCaptionsAndShortcuts)
{
    struct Item {
        QAction *action;
        const char *caption;
        const char *shortcut;
    } items[] = {
        {w->mnuFileNew, "New", "Ctrl+N"},
        {w->mnuFileOpen, "Open...", "Ctrl+O"},
        {w->mnuFileSave, "Save", "Ctrl+S"},
        {w->mnuFiveSaveAs, "Save As...", "Ctrl+Alt+S"},
        {w->mnuFileExit, "E&xit", ""},
        {w->mnuEditCut, "Cut", "Ctrl+X"},
        {w->mnuEditCopy, "Copy", "Ctrl+C"},
        {w->mnuEditPaste, "Paste", "Ctrl+V"},
        {w->mnuProjectInfo, "Project Information ...", ""},
        {w->mnuProjectUTM, "UTM settings...", ""},
        {w->mnuProjectCalc, "Compute ...", ""},
        {w->mnuProjectProjectInfo, "Computation log ...", ""},
        {w->mnuProjectCalcResult, "Computation result ...", ""},
        {w->mnuProjectViewPlot, "Traverse plot ...", ""},
        {w->mnuProjectLinkExcel, "Send result to Microsoft Excel ...", ""},
        {w->mnuSaveAsSpreadSheet, "Save result to spreadsheet...", ""},
        {w->mnuHelpAbout, "About ...", ""},
    };
    for (const Item &it : items) {
        ASSERT_TRUE(it.action);
        EXPECT_EQ(it.action->text(), it.caption);
        // An empty string gives an empty key sequence, so items listed without a shortcut are
        // checked to have none.
        EXPECT_EQ(it.action->shortcut(), QKeySequence(QString::fromLatin1(it.shortcut))) << it.caption;
        EXPECT_TRUE(it.action->isEnabled()) << it.caption;
    }
    // The four top-level menus of the menu bar, in order.
    const QList<QAction *> menus = w->mnuMain->actions();
    ASSERT_EQ(menus.size(), 4);
    EXPECT_EQ(menus[0]->text(), "&File");
    EXPECT_EQ(menus[1]->text(), "&Edit");
    EXPECT_EQ(menus[2]->text(), "&Traverse");
    EXPECT_EQ(menus[3]->text(), "&Help");
    // File: New, Open, -, Save, Save As, -, Recent, -, Exit.
    const QList<QAction *> file = w->mnuFile->actions();
    ASSERT_EQ(file.size(), 9);
    EXPECT_TRUE(file[2]->isSeparator());
    // Index 6 is the action that opens the Recent submenu.
    EXPECT_EQ(file[6]->menu(), w->mnuFileRecent);
    EXPECT_EQ(file[6]->text(), "Recent");
    // This count includes the Traverse menu's separators.
    EXPECT_EQ(w->mnuProject->actions().size(), 11);
}

TEST_F(MainWindowTest, StatusPanelsPaintOnlyWithTextAndTheThirdCarriesTheProgressBar)
{
    w->show();
    QApplication::processEvents();
    // Each call grabs the bar afresh and reads a pixel 3 pixels in from the panel's right edge, at
    // mid height. That spot lies away from the left-aligned text, so it shows the panel's fill.
    auto pixel = [&](int panel) {
        const QImage img = w->StatusBar1->grab().toImage();
        const QRect r = w->StatusBar1->PanelRect(panel);
        return QColor(img.pixel(r.right() - 3, r.center().y()));
    };
    const QColor empty = pixel(0);
    // An empty panel is not filled with the green brush.
    EXPECT_NE(empty, QColor(192, 220, 192));
    w->SetPanelText(0, "Open file :  a.trv completed");
    EXPECT_EQ(w->PanelText(0), "Open file :  a.trv completed");
    EXPECT_EQ(pixel(0), QColor(192, 220, 192));

    // The progress bar keeps its first place until the third panel has a text and is painted.
    w->StatusBar1->grab();
    EXPECT_EQ(w->StatusProgress->geometry(), QRect(5, 0, 50, 15));
    w->SetPanelText(2, "Saved by: Quandrelite");
    w->StatusBar1->grab();
    // The bar fills the third panel's rectangle shrunk by 1 pixel on each side, less 5 pixels of
    // width. A panel at (1900, 2) of 60 x 20 gives an inner rectangle of (1901, 3, 58, 18) and a
    // bar of (1901, 3, 53, 18).
    const QRect third = w->StatusBar1->PanelRect(2).adjusted(1, 1, -1, -1);
    EXPECT_EQ(w->StatusProgress->geometry(), QRect(third.left(), third.top(), third.width() - 5, third.height()));
}

// The status bar shows its texts whole: "ที่นี่ผู้ใหญ่" with its tone marks over the upper vowels in
// the first panel, and the message of a save, whose Latin descenders and Thai lower vowels reach
// below the line, in the italic third. In a picture of the bar each text's ink is as high as
// that of the text drawn alone, with a free row between it and its panel's edges.
void ExpectStatusTextsShownWhole(TfrmMain *w)
{
    w->show();
    w->resize(2000, 600); // every panel as wide as its text
    const QString thai = QString::fromUtf8("ที่นี่ผู้ใหญ่");
    const QString saved = QString::fromUtf8("Saved by: Quandrelite | Format Version: 2.50 เป็นรุ่นปัจจุบันล่าสุดแล้ว");
    w->SetPanelText(0, thai);
    w->SetPanelText(2, saved);
    QApplication::processEvents();
    const QImage picture = w->StatusBar1->grab().toImage();
    struct Panel {
        int index;
        QColor brush;
        bool italic;
    };
    // Panel 0 is filled green with upright text, and panel 2 is filled yellow with italic text.
    for (const Panel &p : {Panel{0, QColor(192, 220, 192), false}, Panel{2, QColor(243, 243, 173), true}}) {
        SCOPED_TRACE(p.index);
        QFont font = w->StatusBar1->font();
        font.setItalic(p.italic);
        const QString text = w->PanelText(p.index);
        const QRect inner = w->StatusBar1->PanelRect(p.index).adjusted(1, 1, -1, -1);
        // The 2 spare pixels keep the measured line inside the inner rectangle.
        ASSERT_GE(inner.width() - 2, QFontMetrics(font).horizontalAdvance(text)) << "the whole line is in the panel";
        const QRgb brush = p.brush.rgb();
        // rows covers the picture's rows inside the panel that hold any pixel other than the
        // brush. whole is taken from the font and text alone at the bar's vertical dpi.
        const textink::InkRows rows = textink::RowsOf(picture, inner, [&](QRgb px) { return px != brush; });
        const textink::InkRows whole = textink::UnclippedRows(font, text, w->StatusBar1->logicalDpiY());
        ASSERT_FALSE(whole.Empty());
        // Equal heights mean that no mark above or below the line was cut off by the panel.
        EXPECT_EQ(rows.Height(), whole.Height())
            << "rows " << rows.top << " to " << rows.bottom << " of " << inner.top() << " to " << inner.bottom();
        // One clear row of brush must lie between the ink and each inner edge.
        EXPECT_GE(rows.top, inner.top() + 1);
        EXPECT_LE(rows.bottom, inner.bottom() - 1);
    }
}

TEST_F(MainWindowTest, StatusBarShowsThaiAndDescendersWhole) { ExpectStatusTextsShownWhole(w); }

TEST_F(MainWindowTest, StatusBarShowsThaiAndDescendersWholeAt144Dpi)
{
    // A scale of 1.5 means 144 dpi, which is 1.5 times 96.
    if (ScreenScaleFactor() != 1.5)
        GTEST_SKIP() << "needs a 144-dpi screen (the offscreen-144dpi run)";
    ExpectStatusTextsShownWhole(w);
}

TEST_F(MainWindowTest, AllThreeStatusPanelsAreReadableInA1280PixelWindow)
{
    // The text widths being checked hold only at a scale of 1.0.
    if (ScreenScaleFactor() != 1.0)
        GTEST_SKIP() << "the texts are measured on a 96-dpi screen";
    w->show();
    w->resize(1280, 700);
    QApplication::processEvents();
    // The longest texts of the window's own roads: a file opened from a folder, its format
    // message and the widest hint.
    w->SetPanelText(0, "Open file :  loop 7 (north boundary).trv completed");
    w->SetPanelText(2, "Saved by: Quandrelite | Format Version:  2.50 File is already in the latest format.");
    // Each hover puts a different, long hint into panel 1, so the layout is checked with each of
    // them.
    for (QToolButton *b : {w->tbtMainInfo, w->tbtMainCalc, w->tbtMainNew}) {
        Hover(b);
        const QFontMetrics metrics(w->StatusBar1->font());
        int right = -1;
        for (int i = 0; i < 3; ++i) {
            const QRect r = w->StatusBar1->PanelRect(i);
            SCOPED_TRACE(w->PanelText(i).toStdString());
            // right starts at -1, so the first panel may begin at 0. Each later panel must begin
            // past the right edge of the one before it.
            EXPECT_GE(r.left(), right + 1) << "side by side";
            EXPECT_LE(r.right(), w->StatusBar1->width() - 1) << "within the window";
            // The text, drawn 2 pixels into the panel's inner rectangle, fits in it.
            EXPECT_GE(r.width() - 2 - 2, metrics.horizontalAdvance(w->PanelText(i)));
            right = r.right();
        }
    }
    // The third panel stays where it is whatever hint the second shows.
    const QRect third = w->StatusBar1->PanelRect(2);
    Hover(w->tbtViewPlot);
    EXPECT_EQ(w->StatusBar1->PanelRect(2), third);

    // A narrower window shares its width among the panels in proportion to what they need.
    w->resize(640, 500);
    QApplication::processEvents();
    const int width = w->StatusBar1->width();
    // The last panel reaches the bar's right edge.
    EXPECT_EQ(w->StatusBar1->PanelRect(2).right(), width - 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(w->StatusBar1->PanelRect(i).width(), width / 6) << i;
}

TEST_F(MainWindowTest, OutputLayoutBoxSitsAtThePageControlsTopRight)
{
    w->show();
    for (const QSize size : {QSize(1030, 595), QSize(800, 500)}) {
        w->resize(size);
        QApplication::processEvents();
        const QRect pc = w->PageControl1->geometry();
        // The box's right edge is 4 pixels in from the page control's right edge. A page control
        // at x 0 with width 1030 puts it at 1025.
        EXPECT_EQ(w->Panel1->geometry().right(), pc.left() + pc.width() - 4 - 1);
        // The box is one pixel above the page control's top.
        EXPECT_EQ(w->Panel1->y(), pc.top() - 1);
    }
    // The combo box drives the document's layout both ways.
    w->cboOutputFormat->setCurrentIndex(1);
    EXPECT_EQ(w->Document().OutputFormat(), TResultLayout::Full);
    w->cboOutputFormat->setCurrentIndex(0);
    EXPECT_EQ(w->Document().OutputFormat(), TResultLayout::Simple);
}

TEST_F(MainWindowTest, LogCommandShowsTheLogLines)
{
    // "unset" tells a dialog that never appeared apart from one that showed an empty log.
    QString seen = "unset";
    // The zero timer must be queued before the trigger. It fires inside the modal loop of the log
    // dialog, reads the text and clicks OK so that trigger() returns. If some other modal window
    // is up, it does nothing.
    auto readAndClose = [&] {
        QTimer::singleShot(0, [&] {
            if (QApplication::activeModalWidget() == w->LogBox->Form) {
                seen = w->LogBox->Memo->toPlainText();
                w->LogBox->OKButton->click();
            }
        });
    };
    readAndClose();
    w->mnuProjectProjectInfo->trigger();
    EXPECT_EQ(seen, "") << "an empty log before the first computation";
    // The current computation's log goes into the document's log lines.
    std::string line = "Preparing data to compute traverse...";
    TComputation &computation = w->Document().Computation();
    // Calls the log callback directly, as the computation would.
    computation.OnLog(computation, line);
    readAndClose();
    w->mnuProjectProjectInfo->trigger();
    EXPECT_EQ(seen, "Preparing data to compute traverse...");
}

TEST_F(MainWindowTest, ResultCommandsAndEditItemsDoNothingBeforeAComputation)
{
    // The prompter records every message it is asked to show, so an empty list means no prompt
    // appeared.
    ScriptedPrompter prompts;
    // The commands on a result do nothing before a computation.
    for (QAction *a : {w->mnuProjectCalcResult, w->mnuProjectViewPlot, w->mnuProjectLinkExcel, w->mnuSaveAsSpreadSheet})
        a->trigger();
    EXPECT_TRUE(prompts.asked.isEmpty());
    // The Edit items do nothing.
    prompts.asked.clear();
    for (QAction *a : {w->mnuEditCut, w->mnuEditCopy, w->mnuEditPaste})
        a->trigger();
    EXPECT_TRUE(prompts.asked.isEmpty());
}

TEST_F(MainWindowTest, GridChangesMarkTheDocumentAndExitClosesTheWindow)
{
    ASSERT_TRUE(w->InputGrid->OnGridChanged);
    // Calls the grid's change callback directly, as an edit would.
    w->InputGrid->OnGridChanged(w->InputGrid);
    EXPECT_TRUE(w->Document().Modified());
    w->show();
    QApplication::processEvents();
    // The unsaved changes are asked about; No closes without saving.
    ScriptedPrompter prompts;
    // The queued answer No lets the window close without saving.
    prompts.messageAnswers << QMessageBox::No;
    w->mnuFileExit->trigger();
    QApplication::processEvents();
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].text, "You have unsaved changes. Do you want to save before exiting?");
    // frmMain may be null after closing or may still be set but hidden, and the check allows
    // either.
    EXPECT_FALSE(frmMain && frmMain->isVisible());
}

// Run on the default screen (800 x 600), on a 144-dpi screen of 1920 x 1200 and on one of
// 1280 x 800, where the window's design size at 144 dpi (1545 x 893) does not fit.
TEST(MainWindowOnScreen, OpensWithinTheAvailableArea)
{
    // The same steps as the fixture, done here because this test runs on its own screen setup.
    PrepareApplication(false);
    CreateForms();
    ASSERT_TRUE(frmMain);
    frmMain->show();
    QApplication::processEvents();
    const QRect area = frmMain->screen()->availableGeometry();
    const QRect frame = frmMain->frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
                                      << " on " << area.width() << "x" << area.height();
    // As large as designed, as far as the screen holds it with the frame around it.
    const QSize design(ScaledPixels(1030), ScaledPixels(595));
    // The frame's extra size is taken off the available area before bounding. With a frame that
    // adds 16 x 39 pixels, a 1280 x 800 area bounds a design of 1545 x 893 to 1264 x 761.
    EXPECT_EQ(frmMain->size(), design.boundedTo(area.size() - (frame.size() - frmMain->size())));
    // Menu bar, status bar and the "No" column are all on the screen.
    for (QWidget *part : {static_cast<QWidget *>(frmMain->mnuMain), static_cast<QWidget *>(frmMain->StatusBar1)})
        EXPECT_TRUE(area.contains(QRect(part->mapToGlobal(QPoint(0, 0)), part->size())));
    // Cell (1, 0) is the first data row of the "No" column.
    const QRect numbers = frmMain->InputGrid->visualRect(frmMain->InputGrid->model()->index(1, 0));
    EXPECT_TRUE(area.contains(QRect(frmMain->InputGrid->viewport()->mapToGlobal(numbers.topLeft()), numbers.size())));
    FreeForms();
}

namespace {

// Lays the picture on an opaque canvas of the tool-bar colour, so transparent pixels compare as
// they look on the bar.
QImage OnBackground(const QPixmap &picture, const QColor &background)
{
    QImage canvas(picture.size(), QImage::Format_ARGB32);
    canvas.fill(background);
    QPainter p(&canvas);
    p.drawPixmap(0, 0, picture);
    return canvas;
}

// The outlines of a picture as the eye meets them: at each pixel, the largest step in any
// colour channel to the pixel right of it and to the one below.
std::vector<double> Edges(const QImage &image)
{
    // The largest absolute step of red, green or blue. Alpha is ignored because the canvas is
    // opaque.
    auto step = [](QRgb a, QRgb b) {
        return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
    };
    std::vector<double> edges;
    // The loops stop one short of the right and bottom edges, so a 32 x 32 picture gives 31 x 31,
    // or 961, values.
    for (int y = 0; y + 1 < image.height(); ++y)
        for (int x = 0; x + 1 < image.width(); ++x)
            edges.push_back(std::max(step(image.pixel(x, y), image.pixel(x + 1, y)),
                                     step(image.pixel(x, y), image.pixel(x, y + 1))));
    return edges;
}

// How closely two series follow each other (-1 to 1).
double Correlation(const std::vector<double> &a, const std::vector<double> &b)
{
    // This is Pearson's correlation. The loops run over a.size(), so the two series must be of
    // equal length, which Edges gives for pictures of one size.
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ma += a[i];
        mb += b[i];
    }
    ma /= double(a.size());
    mb /= double(b.size());
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    // Returns 0 when either series is constant, such as a blank picture, which then fails the 0.8
    // check.
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

} // namespace

// A disabled tool-bar picture keeps its drawing on the tool bar: its outlines lie where the
// enabled picture has them, and those that stand out in the enabled picture still stand out.
TEST(ToolBarImages, DisabledPicturesStayRecognisableInBothThemes)
{
    for (bool dark : {false, true}) {
        PrepareApplication(dark);
        CreateForms();
        ASSERT_TRUE(frmMain);
        // Outlines are measured against the colour the bar really shows in each theme.
        const QColor background = frmMain->tlbMain->palette().color(QPalette::Window);
        for (QToolButton *b : {frmMain->tbtMainNew, frmMain->tbtMainOpen, frmMain->tbtMainSave, frmMain->tbtMainInfo,
                               frmMain->tbtUTM, frmMain->tbtMainCalc, frmMain->tbtMemo, frmMain->tbtSummary,
                               frmMain->tbtViewPlot, frmMain->tbtSavespreadsheet}) {
            SCOPED_TRACE(b->objectName().toStdString() + (dark ? " dark" : " light"));
            const std::vector<double> on =
                Edges(OnBackground(b->icon().pixmap(b->iconSize(), QIcon::Normal), background));
            const std::vector<double> off =
                Edges(OnBackground(b->icon().pixmap(b->iconSize(), QIcon::Disabled), background));
            double strong = 0;
            int count = 0;
            // The threshold of 60 picks the enabled picture's strong outlines. The disabled
            // picture's edge values at those same pixels are summed.
            for (std::size_t i = 0; i < on.size(); ++i)
                if (on[i] > 60) {
                    strong += off[i];
                    ++count;
                }
            // Every picture needs some strong outlines, and this also keeps the average from
            // dividing by zero.
            ASSERT_GT(count, 0);
            EXPECT_GE(Correlation(on, off), 0.8) << "the outlines lie where the enabled picture has them";
            EXPECT_GE(strong / count, 35) << "the strong outlines still stand out";
        }
        FreeForms();
    }
    PrepareApplication(false);
}

TEST(ToolImages, SizeFollowsTheScreenScale)
{
    struct Case {
        double scale;
        int size;
    } cases[] = {{1.0, 32}, {1.25, 32}, {1.5, 32}, {1.51, 49}, {2.0, 49}, {2.01, 65}, {3.0, 65}, {3.5, 65}};
    for (const Case &c : cases)
        EXPECT_EQ(ToolImageSizeForScale(c.scale), c.size) << c.scale;
    for (int size : {32, 49, 65}) {
        const TToolImageList list = MakeToolImageList(size);
        // Ten pictures, one for each tool button, matching the image indexes 0 to 9.
        ASSERT_EQ(list.Images.size(), 10);
        for (const QPixmap &pm : list.Images) {
            EXPECT_EQ(pm.size(), QSize(size, size));
            const QImage img = pm.toImage();
            // Either the centre pixel or the one a third of the way across must be drawn. For size
            // 49 these are (24, 24) and (16, 24).
            EXPECT_EQ(qAlpha(img.pixel(size / 2, size / 2)) > 0 || qAlpha(img.pixel(size / 3, size / 2)) > 0, true)
                << "something is drawn in the middle";
        }
    }
}

namespace {

// The window's own choice at the screen the test runs on.
void ExpectToolBarImages(int imageSize, int buttonSize)
{
    PrepareApplication(false);
    CreateForms();
    ASSERT_TRUE(frmMain);
    // The picture size that the window chose for the current screen, and the sizes of its bar and
    // buttons.
    EXPECT_EQ(frmMain->ToolImages().Size, imageSize);
    EXPECT_EQ(frmMain->tlbMain->iconSize(), QSize(imageSize, imageSize));
    EXPECT_EQ(frmMain->tbtMainNew->size(), QSize(buttonSize, buttonSize));
    EXPECT_EQ(frmMain->tbtMainNew->iconSize(), QSize(imageSize, imageSize));
    FreeForms();
}

} // namespace

TEST(ToolBarImages, At96Dpi)
{
    if (ScreenScaleFactor() != 1.0)
        GTEST_SKIP() << "needs a 96-dpi screen";
    // At a scale of 1.0: 32-pixel pictures in 43-pixel buttons.
    ExpectToolBarImages(32, 43);
}

TEST(ToolBarImages, At144Dpi)
{
    if (ScreenScaleFactor() != 1.5)
        GTEST_SKIP() << "needs a 144-dpi screen (the offscreen-144dpi run)";
    // A scale of 1.5 still maps to 32-pixel pictures, but the buttons grow to 65 pixels.
    ExpectToolBarImages(32, 65);
}

TEST(ToolBarImages, At288Dpi)
{
    if (ScreenScaleFactor() != 3.0)
        GTEST_SKIP() << "needs a 288-dpi screen (the offscreen-288dpi run)";
    // A scale of 3.0 maps to 65-pixel pictures in 129-pixel buttons.
    ExpectToolBarImages(65, 129);
}
