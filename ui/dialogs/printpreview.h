// The print-preview window "Traverse Computation Result": the printed report's pages, one at
// a time on a white page with a shadow in a grey scroll box, at a chosen zoom, with page
// navigation, page setup (which renders the report again), printer set-up and printing.
//
// The program makes it once, at start-up, for its printer; the report's inputs are handed
// over by ShowReport, which renders the report and shows the window modally.
#pragma once

#include "engine/datamanager.h"
#include "output/report/drawoptions.h"
#include "output/report/lmf.h"

#include <QDialog>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPainter;
class QPrinter;
class QScrollArea;
class QStatusBar;
class QToolBar;
class QToolButton;
class TPrintPreviewForm;

// The page surface: white, hidden until the first zoom; it has its owner draw the current page.
class TDrawPanel : public QWidget {
    Q_OBJECT
public:
    TDrawPanel(TPrintPreviewForm *owner, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TPrintPreviewForm *FOwner;
};

// The status bar's one panel: its text on the bar's colour, in "Tahoma" 9 points.
class TStatusPanel : public QWidget {
    Q_OBJECT
public:
    explicit TStatusPanel(QWidget *parent = nullptr);
    const QString &Text() const { return FText; }
    void SetText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString FText;
};

class TPrintPreviewForm : public QDialog {
    Q_OBJECT
public:
    // Zoom choices: the items of the scale box.
    enum : int { siWholePage = 8, siPageWidth = 7, siTyped = -1 };
    // Typed zooms are held to this range of percentages (a text that is no whole number gives 0).
    static constexpr int MinTypedZoom = 1;
    static constexpr int MaxTypedZoom = 1000;

    // printer: the program's printer, which the window renders for, shows the proportions of
    // and prints on; it must outlive the window. Creating the window applies the stored page
    // setup to the report options and to the printer's orientation, and stores it again.
    explicit TPrintPreviewForm(QPrinter &printer, QWidget *owner = nullptr);
    ~TPrintPreviewForm() override;

    // The print-preview command: copies the report's inputs (lines in the simple layout, as
    // ReportLines gives them), renders the report and shows the window modally.
    void ShowReport(const TProjectInfo &projectInfo, const TUTMSettings &utmSettings, const TSummaryResult &summary,
                    std::vector<std::string> outputLines, const QString &fileName);

    // Renders the report from the inputs below (RenderPages).
    void BuildReport();
    // Replaces the pages with those of a new rendering in the printer's page; a fault that
    // stops the rendering is reported (the pages made until then stay).
    void RenderPages();
    // Sizes and places the page panel and its shadow for ScaleIndex.
    void UpdateZoom();
    void SetPageCount(int n);
    void SetCurrentPage(int n);
    void RepaintPage();
    // Draws page index (0-based) framed into rect; nothing for an index outside the pages.
    void DrawPage(QPainter &painter, const QRect &rect, int index);
    // The page at 0-based index, or null.
    TlmfImage *GetPage(int index);
    // Prints pages first to last (1-based) on the printer; nothing unless both lie within
    // 1 .. PageCount and are pages that exist. False, after a message, when the printer could
    // not be started.
    bool PrintPages(int first, int last);
    bool PrintAllPages();
    void DrawPageOnPrinter(QPainter &painter, const QRect &rect, TlmfImage &page);

    QPrinter &Printer() const { return *FPrinter; }

    // The report's inputs.
    TProjectInfo ProjectInfo = MakeProjectInfo();
    TUTMSettings UTMSettings = MakeUTMSettings();
    TSummaryResult Summary;
    std::vector<std::string> OutputLines;
    QString FileName;
    TDrawOptions DrawOptions;

    int ScaleIndex = siWholePage;
    int PageCount = 1;
    int CurrentPage = 1;
    int PrintFromPage = 1;
    std::vector<TlmfImage> Pages;

    QToolBar *tbrMain = nullptr;
    QToolButton *tbtPrintDialog = nullptr;
    QToolButton *tbtPrinterSetupDialog = nullptr;
    QToolButton *tbtPrevPage = nullptr;
    QToolButton *tbtNextPage = nullptr;
    QComboBox *cbxScale = nullptr;
    QToolButton *btnRefresh = nullptr;
    QToolButton *tbtPageSetup = nullptr;
    QToolButton *tbtExit = nullptr;
    QScrollArea *sbxMain = nullptr;
    QWidget *pnlShadow = nullptr;
    TDrawPanel *DrawPanel = nullptr;
    QStatusBar *stbMain = nullptr;
    TStatusPanel *StatusPanel = nullptr;
    // "Page %d from %d", beside the status panel.
    QLabel *lblPagePosition = nullptr;

    // The status texts shown while the mouse moves over the tool buttons and the scale box.
    static const QString PrintDialogHint;
    static const QString PrinterSetupHint;
    static const QString PrevPageHint;
    static const QString NextPageHint;
    static const QString ScaleHint;
    static const QString RefreshHint;
    static const QString PageSetupHint;

public slots:
    void mniScaleClick(int index);
    void btnRefreshClick();
    void tbtPrevPageClick();
    void tbtNextPageClick();
    void tbtPageSetupClick();
    void tbtPrintDialogClick();
    void tbtPrinterSetupDialogClick();
    // Prints every page (no control is bound to it).
    void tbtPrintClick();
    void tbtExitClick();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildToolBar();
    void EnablePageButtons();
    void ShowPagePosition();
    // The vertical scroll position less the wheel's turn.
    void ScrollByWheel(QWheelEvent *event);
    void ClearPages();

    QPrinter *FPrinter;
    // The scroll box's content: the grey surface that holds the shadow and the page panel.
    QWidget *FCanvas = nullptr;
    bool FInZoom = false;
    bool FZoomAgain = false;
};
