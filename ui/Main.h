// The program's document window: the input grid, the result worksheet, the menu, the tool bar
// and the status bar, and the state of the one traverse it holds.
#pragma once

#include "platform/dialogs.h"
#include "ui/document.h"
#include "ui/toolimages.h"

#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>

class QAction;
class QCloseEvent;
class QComboBox;
class QMenu;
class QProgressBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class TCalcMemoBox;
class TCommandButton;
class TExcelAutomation;
class TMRUMenuManager;
class TfrmProjInfo;
class TfrmSummary;
class TfrmUTM;
class TPrintOutSpreadSheet;
class TTravGrid;
class TProgressBar3D;
class TfrmMain;
namespace excel {
class Connector;
}

// The application's title: window captions and message boxes use it.
inline const QString ApplicationTitle = QStringLiteral("Quandrelite");

// The status bar with three panels that the main window paints itself.
class TMainStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit TMainStatusBar(TfrmMain *owner);

    struct Panel {
        QString Text;
        int Width = 50; // the panel's width in the window's design
    };
    std::array<Panel, 3> Panels;
    // The panel's rectangle in the status bar. The panels lie side by side from the left, each
    // as wide as its text needs: the first two at most their design widths, the third (which
    // holds the progress bar) at least its own, the second as wide as the widest hint it shows
    // whatever it shows now, so that the third stays in place. When the bar is narrower than
    // they need, they share it in proportion to what they need.
    QRect PanelRect(int index) const;
    void SetPanelText(int index, const QString &text);
    // The hints the second panel shows.
    void SetHints(const QStringList &hints);
    // Makes the bar as tall as the ink of its texts needs in its font, upright and italic, the
    // fallback font of Thai included, with free rows above and below, and places the texts'
    // baseline accordingly. Called once the bar has its font.
    void FitHeightToText();
    // Where a panel's text goes: its baseline, below the top of the panel's inner rectangle.
    int TextBaseline() const { return FTextBaseline; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int NeededWidth(int index) const;

    TfrmMain *FOwner;
    QStringList FHints;
    int FTextBaseline = 0;
};

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // --- commands ---
    // One action per command, shared by its menu item and its tool button: the action's text is
    // the menu item's caption, its tool tip the button's, and its status tip the hint the
    // second status panel shows while the mouse is over the button or the item. Every action
    // runs its handler through the error guard. The members carry the menu items' names.
    QAction *mnuFileNew = nullptr;
    QAction *mnuFileOpen = nullptr;
    QAction *mnuFileSave = nullptr;
    QAction *mnuFiveSaveAs = nullptr;
    QAction *mnuFileExit = nullptr;
    QAction *mnuEditCut = nullptr;   // does nothing (the input grid's own menu has the clipboard)
    QAction *mnuEditCopy = nullptr;  // does nothing
    QAction *mnuEditPaste = nullptr; // does nothing
    QAction *mnuProjectInfo = nullptr;
    QAction *mnuProjectUTM = nullptr;
    QAction *mnuProjectCalc = nullptr;
    QAction *mnuProjectProjectInfo = nullptr; // the computation log
    QAction *mnuProjectCalcResult = nullptr;
    QAction *mnuProjectViewPlot = nullptr;
    QAction *mnuProjectLinkExcel = nullptr;
    QAction *mnuSaveAsSpreadSheet = nullptr;
    QAction *mnuHelpAbout = nullptr;
    // Commands that no menu item or button shows.
    QAction *actPrintPreview = nullptr;
    QAction *actPrinterSetup = nullptr;
    QAction *actPrint = nullptr;

    // --- controls ---
    QMenuBar *mnuMain = nullptr;
    QMenu *mnuFile = nullptr;
    QAction *MenuItem1 = nullptr;
    QAction *MenuItem2 = nullptr;
    QMenu *mnuFileRecent = nullptr;
    QAction *MenuItem3 = nullptr;
    QMenu *mnuEdit = nullptr;
    QMenu *mnuProject = nullptr;
    QAction *N6 = nullptr;
    QAction *N8 = nullptr;
    QAction *N9 = nullptr;
    QMenu *mnuHelp = nullptr;

    // The tool bar's buttons show the actions of their commands.
    QToolBar *tlbMain = nullptr;
    QToolButton *tbtMainNew = nullptr;
    QToolButton *tbtMainOpen = nullptr;
    QToolButton *tbtMainSave = nullptr;
    QAction *ToolButton1 = nullptr;
    QToolButton *tbtMainInfo = nullptr;
    QAction *ToolButton2 = nullptr;
    QToolButton *tbtUTM = nullptr;
    QToolButton *tbtMainCalc = nullptr;
    QToolButton *tbtMemo = nullptr;
    QToolButton *tbtSummary = nullptr;
    QToolButton *tbtViewPlot = nullptr;
    QAction *ToolButton4 = nullptr;
    QAction *ToolButton6 = nullptr;
    QToolButton *tbtSavespreadsheet = nullptr;

    TMainStatusBar *StatusBar1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QWidget *Panel1 = nullptr;
    QComboBox *cboOutputFormat = nullptr;
    QMenu *PopupMenu1 = nullptr;

    FileDialogOptions OpenDialog1;
    FileDialogOptions SaveAsDialog2;
    FileDialogOptions SaveDialog;

    TToolImageList imlTool32;
    TToolImageList imlTool48;
    TToolImageList imlTool64;

    // --- the document and what shows it ---
    TDocument &Document() { return FDocument; }
    const TDocument &Document() const { return FDocument; }
    TTravGrid *InputGrid = nullptr;              // the input grid on TabSheet1
    TPrintOutSpreadSheet *ResultSheet = nullptr; // the result worksheet on TabSheet2
    std::unique_ptr<TCalcMemoBox> LogBox;
    QPointer<QProgressBar> StatusProgress;
    QPointer<TProgressBar3D> Progress3D;
    // Sends the result to a spreadsheet program; kept for the window's whole life. Its progress
    // moves StatusProgress.
    std::unique_ptr<TExcelAutomation> ExcelExport;
    // Makes the exporter anew on connector (the platform's when the window is made).
    void CreateExcelExport(std::unique_ptr<excel::Connector> connector);
    // The recent-files list under mnuFileRecent and in PopupMenu1, a child of the window: it
    // writes its file when the window goes.
    TMRUMenuManager *RecentFiles = nullptr;
    // The dialogs of the project information, the UTM settings and the result summary, made on
    // first use and kept.
    QPointer<TfrmProjInfo> frmProjInfo;
    QPointer<TfrmUTM> frmUTM;
    QPointer<TfrmSummary> frmSummary;
    // The last save command wrote nothing.
    bool SaveAborted = false;
    bool FirstActivate = true;
    // The program's command-line arguments, the program itself first. On the first activation
    // a traverse file named as the first argument is opened.
    QStringList CommandLine;

    // The tool bar's items in the order the tool bar counts them, separators included.
    QList<QAction *> ToolBarItems() const;
    // The tool-bar buttons of the commands on a computation's result (log, result summary, plot,
    // save to spreadsheet) and the separators among them wait for a computation; the menu items
    // of those commands stay enabled, their handlers look for a result themselves.
    void SetResultButtonsEnabled(bool enabled);
    // The image list the tool bar shows.
    const TToolImageList &ToolImages() const { return *FToolImages; }

    // The texts of the status panels (0 first).
    QString PanelText(int index) const;
    void SetPanelText(int index, const QString &text);

    // The caption forms.
    QString PlainCaption() const;
    QString CaptionWithFile(const QString &path) const;

    // Paints one status panel; a panel without text draws nothing.
    void StatusBar1DrawPanel(QPainter &canvas, int index, const QRect &rect);

    // --- the file and computation commands' steps (ui/maincommands.cpp) ---
    // Reads a traverse file into the window. A file that is refused changes nothing of the
    // document and is reported; true when it was accepted.
    bool OpenFile(const QString &path);
    // The caption after an open from the command line.
    QString CommandLineCaption(const QString &path) const;
    // Writes the document with the grid's rows to path atomically; reports a failure and
    // returns false.
    bool WriteTraverseFile(const QString &path);
    // With unsaved changes, asks the question whether to save them first (New, Open and
    // closing the window ask it, each in its own words): true when the command may go on.
    bool QuerySaveChanges(const QString &question);
    static const QString SaveBeforeExitQuestion;
    static const QString SaveBeforeNewQuestion;
    static const QString SaveBeforeOpenQuestion;
    // The compute command without its question and log window: builds the input list,
    // computes and lays the worksheet out. False when the grid holds a cell that is not a
    // number (reported; the last computation stays).
    bool ComputeTraverse();
    // Lays the result worksheet out from the document's records, summary and result lines.
    void LayOutResult();
    // A save dialog opens in the folder of the document's file and suggests its name, with the
    // extension given in place of its own (its own when none is given); without a file, the
    // dialog's own folder and no name.
    void SuggestFileName(FileDialogOptions &dialog, const QString &extension) const;

public slots:
    void FormResize();
    void FormActivate();

    void GridChanged();
    // A file picked from the recent-files list (it exists): opened as by Open.
    void RecentFileClick(TMRUMenuManager &sender, const QString &fileName);
    // The exporter's progress: the percentage done moves the status bar's progress bar.
    void ExcelProgress(TExcelAutomation &sender, std::int32_t &percent);

    // Command handlers; their actions run them through the error guard.
    void NewFile();
    void tbtMainOpenClick();
    // Save and Save As; SaveAborted tells whether the file was written.
    void tbtMainSaveClick();
    void mnuFileSaveAsClick();
    void mnuFileExitClick();
    void tbtMainInfoClick();
    void tbtUTMClick();
    void tbtMainCalcClick();
    void tbtMemoClick();
    void tbtSummaryClick();
    void tbtViewPlotClick();
    void mnuSaveAsSpreadSheetClick();
    void tbtLinkExcelClick();
    void mnuHelpAboutClick();
    void mnuFilePrintPreviewClick();
    void tbtPrintPreviewClick();
    void mnuFilePrinterSetupClick();
    void tbtPrintClick();

    void cboOutputFormatChange();
    void OpenFromCommandLine(const QString &path);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void BuildCommands();
    void BuildMenu();
    void BuildToolBar();
    void BuildStatusBar();
    void BuildPages();
    // The tool button that shows a command's action with a tool-bar picture.
    QToolButton *AddToolButton(const char *name, QAction *command, int image);
    // The first time the window has a frame: moves and shrinks it, should the frame reach
    // beyond the screen's available area.
    void FitFrameOnScreen();

    TDocument FDocument;
    const TToolImageList *FToolImages = nullptr;
    bool FShownOnce = false;
    // The window manager has framed the window once.
    bool FFramed = false;
    QList<TCommandButton *> FButtons;
    QList<TCommandButton *> FResultButtons;
    QList<QAction *> FResultSeparators;
};

// The application's main window, created by the program body.
extern QPointer<TfrmMain> frmMain;
