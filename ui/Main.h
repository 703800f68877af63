// The program's document window: the input grid, the result worksheet, the menu, the tool bar
// and the status bar, and the state of the one traverse it holds.
#pragma once

#include "platform/dialogs.h"
#include "ui/document.h"
#include "ui/toolimages.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>
#include <QStringList>

#include <array>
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
class TPrintOutSpreadSheet;
class TTravGrid;
class TProgressBar3D;
class TfrmMain;

// The application's title: window captions and message boxes use it.
inline const QString ApplicationTitle = QStringLiteral("Quandrelite");

// The status bar with three panels that the main window paints itself.
class TMainStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit TMainStatusBar(TfrmMain *owner);

    struct Panel {
        QString Text;
        int Width = 50;
    };
    std::array<Panel, 3> Panels;
    // The panel's rectangle in the status bar (panels lie side by side from the left).
    QRect PanelRect(int index) const;
    void SetPanelText(int index, const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TfrmMain *FOwner;
};

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // --- controls ---
    QMenuBar *mnuMain = nullptr;
    QMenu *mnuFile = nullptr;
    QAction *mnuFileNew = nullptr;
    QAction *mnuFileOpen = nullptr;
    QAction *MenuItem1 = nullptr;
    QAction *mnuFileSave = nullptr;
    QAction *mnuFiveSaveAs = nullptr;
    QAction *MenuItem2 = nullptr;
    QMenu *mnuFileRecent = nullptr;
    QAction *MenuItem3 = nullptr;
    QAction *mnuFileExit = nullptr;
    QMenu *mnuEdit = nullptr;
    QAction *mnuEditCut = nullptr;
    QAction *mnuEditCopy = nullptr;
    QAction *mnuEditPaste = nullptr;
    QMenu *mnuProject = nullptr;
    QAction *mnuProjectInfo = nullptr;
    QAction *mnuProjectUTM = nullptr;
    QAction *N6 = nullptr;
    QAction *mnuProjectCalc = nullptr;
    QAction *mnuProjectProjectInfo = nullptr;
    QAction *mnuProjectCalcResult = nullptr;
    QAction *N8 = nullptr;
    QAction *mnuProjectViewPlot = nullptr;
    QAction *N9 = nullptr;
    QAction *mnuProjectLinkExcel = nullptr;
    QAction *mnuSaveAsSpreadSheet = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *mnuHelpAbout = nullptr;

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
    TTravGrid *InputGrid = nullptr;             // the input grid on TabSheet1
    TPrintOutSpreadSheet *ResultSheet = nullptr; // the result worksheet on TabSheet2
    std::unique_ptr<TCalcMemoBox> LogBox;
    QPointer<QProgressBar> StatusProgress;
    QPointer<TProgressBar3D> Progress3D;
    // The last save command wrote nothing.
    bool SaveAborted = false;
    bool FirstActivate = true;
    // The program's command-line arguments, the program itself first. On the first activation
    // a traverse file named as the first argument is opened.
    QStringList CommandLine;

    // The tool bar's items in the order the tool bar counts them, separators included.
    QList<QAction *> ToolBarItems() const;
    // Tool-bar items 8 to 13: the commands on a computation's result.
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
    // Save and Save As without the error guard; SaveAborted tells whether the file was written.
    void SaveDocument();
    void SaveDocumentAs();
    // Writes the document with the grid's rows to path atomically; reports a failure and
    // returns false.
    bool WriteTraverseFile(const QString &path);
    // With unsaved changes, asks whether to save them first: true when the command may go on.
    bool QuerySaveChanges();
    // The closing question: true when the window may close.
    bool FormClose();
    // The compute command without its question and log window: builds the input list,
    // computes and lays the worksheet out. False when the grid holds a cell that is not a
    // number (reported; the last computation stays).
    bool ComputeTraverse();
    // Lays the result worksheet out from the document's records, summary and result lines.
    void LayOutResult();

public slots:
    void FormResize();
    void FormActivate();

    void GridChanged();

    // Hints of the tool buttons, put into the second status panel.
    void tbtMainNewMouseMove();
    void tbtMainOpenMouseMove();
    void tbtMainSaveMouseMove();
    void tbtMainInfoMouseMove();
    void tbtUTMMouseMove();
    void tbtMainCalcMouseMove();
    void tbtMemoMouseMove();
    void tbtSummaryMouseMove();
    void tbtViewPlotMouseMove();
    void tbtSavespreadsheetMouseMove();
    void tbtPrintMouseMove();
    void tbtPrintPreviewMouseMove();
    void tbtLinkExcelMouseMove();

    // Commands.
    void NewFile();
    void tbtMainNewClick();
    void tbtMainOpenClick();
    void tbtMainSaveClick();
    void mnuFileSaveAsClick();
    void mnuFileExitClick();
    void tbtMainInfoClick();
    void tbtUTMClick();
    void tbtMainCalcClick();
    void tbtMemoClick();
    void tbtSummaryClick();
    void tbtViewPlotClick();
    void tbtSavespreadsheetClick();
    void mnuSaveAsSpreadSheetClick();
    void tbtLinkExcelClick();
    void cboOutputFormatChange();
    void mnuHelpAboutClick();
    void mnuFilePrintPreviewClick();
    void tbtPrintPreviewClick();
    void mnuFilePrinterSetupClick();
    void tbtPrintClick();
    void OpenFromCommandLine(const QString &path);

    // Menu items: each calls the command above.
    void mnuFileClick();
    void mnuFileNewClick();
    void mnuFileOpenClick();
    void mnuFileSaveClick();
    void mnuEditCutClick();
    void mnuEditCopyClick();
    void mnuEditPasteClick();
    void mnuEditDeleteClick();
    void mnuProjectInfoClick();
    void mnuProjectUTMClick();
    void mnuProjectCalcClick();
    void mnuProjectProjectInfoClick();
    void mnuProjectCalcResultClick();
    void mnuProjectViewPlotClick();
    void mnuProjectLinkExcelClick();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void BuildMenu();
    void BuildToolBar();
    void BuildStatusBar();
    void BuildPages();
    QToolButton *AddToolButton(int image, const QString &hint, void (TfrmMain::*click)(),
                               void (TfrmMain::*hover)());
    // Commands that are not in this build yet say so.
    void NotBuiltYet(const QString &command);

    TDocument FDocument;
    const TToolImageList *FToolImages = nullptr;
    bool FShownOnce = false;
    QList<QAction *> FToolBarItems;
    QHash<QObject *, void (TfrmMain::*)()> FHoverHandlers;
};

// The application's main window, created by the program body.
extern QPointer<TfrmMain> frmMain;
