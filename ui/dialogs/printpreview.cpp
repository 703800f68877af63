/*
 * Shows rendered report pages in a modal window and prints them. ShowReport stores the report
 * inputs and calls RenderPages, which fills Pages through RenderReport. It then sets the page
 * count and the current page. TDrawPanel paints the current page by calling back into DrawPage.
 * UpdateZoom sizes and places the panel and its shadow inside the scroll box from ScaleIndex and
 * the printer's page geometry. Resizes, showing, page changes and the scale box all lead to
 * UpdateZoom. The tool bar opens the print, printer set-up and page set-up dialogs. Page set-up
 * renders the pages again; the other two only refit the panel.
 */
#include "ui/dialogs/printpreview.h"

#include "ui/dialogs/dialogframe.h"
#include "ui/dialogs/pagesetupdlg.h"
#include "ui/dialogs/previewimages.h"
#include "ui/dialogs/printersetup.h"

#include "output/report/lmfpainter.h"
#include "output/report/reportrenderer.h"
#include "platform/dialogs.h"
#include "platform/screenscale.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>

const QString TPrintPreviewForm::PrintDialogHint = QStringLiteral("พิมพ์ออกเครื่องพิมพ์");
const QString TPrintPreviewForm::PrinterSetupHint = QStringLiteral("ตั้งค่าเครื่องพิมพ์");
const QString TPrintPreviewForm::PrevPageHint = QStringLiteral("ไปหน้าก่อนหน้านี้");
const QString TPrintPreviewForm::NextPageHint = QStringLiteral("ไปหน้าถัดไป");
const QString TPrintPreviewForm::ScaleHint = QStringLiteral("เลือกขนาดการแสดงผล");
const QString TPrintPreviewForm::RefreshHint = QStringLiteral("วาดใหม่");
const QString TPrintPreviewForm::PageSetupHint = QStringLiteral("ตั้งหน้ากระดาษเครื่องพิมพ์");

namespace {

// The name of the dynamic property that holds a widget's status-bar hint; the event filter reads
// it on mouse moves.
const char *const StatusHintProperty = "statusHint";

// The scroll box's colour, and the shadow's.
const QColor ScrollBoxColour(0x80, 0x80, 0x80);
const QColor ShadowColour(0x4B, 0x4B, 0x4B);

// The zoom percentages of the scale box's first seven items.
constexpr int FixedZooms[] = {200, 150, 100, 75, 50, 25, 10};

// Panel sides are held below Qt's largest widget size.
constexpr std::int64_t MaxSide = 1 << 20;

QFont StatusFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(9);
    return font;
}

// Screen pixels per inch at the current scale factor; for example a factor of 1.25 gives 120.
int ScreenPixelsPerInch() { return static_cast<int>(std::lround(ScreenScaleFactor() * 96.0)); }

// The printer's page as the zoom needs it: size in printer pixels and both resolutions, with
// A4 at 600 dpi where the printer reports nothing usable.
struct TPrinterPage {
    std::int64_t Width, Height, XRes, YRes;
};

TPrinterPage PrinterPage(const QPrinter &printer)
{
    const TPageGeometry g = PageGeometryOf(printer);
    // The fallback is detected by comparing the geometry with the printer's own resolution and
    // size; any difference counts as fallen back.
    const bool fellBack = !(g == TPageGeometry{printer.logicalDpiX(), printer.width(), printer.height()});
    std::int64_t yres = printer.logicalDpiY();
    // The vertical resolution is only trusted with real geometry and within 1 to 10000; otherwise
    // it takes the horizontal one.
    if (fellBack || yres < 1 || yres > 10000)
        yres = g.XDPI;
    return {g.PageWidthPx, g.PageHeightPx, g.XDPI, yres};
}

// Negative sides, from a viewport smaller than the margins, become 0. The upper bound keeps the
// later int casts in range.
std::int64_t Side(std::int64_t v) { return std::clamp<std::int64_t>(v, 0, MaxSide); }

// Sets the window colour and turns on auto-fill so the colour is painted.
void Paint(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// Restores the normal cursor when it goes, whatever road it goes by.
struct TWaitCursor {
    // The constructor and destructor pair one override with one restore.
    TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

} // namespace

// ---------------------------------------------------------------------------
// TDrawPanel, TStatusPanel
// ---------------------------------------------------------------------------

TDrawPanel::TDrawPanel(TPrintPreviewForm *owner, QWidget *parent) : QWidget(parent), FOwner(owner)
{
    setObjectName(QStringLiteral("DrawPanel"));
    Paint(this, Qt::white);
    // Tab focus only, so the panel can take focus from the keyboard but not from a click.
    setFocusPolicy(Qt::TabFocus);
    hide();
}

void TDrawPanel::paintEvent(QPaintEvent *)
{
    if (!FOwner)
        return;
    QPainter painter(this);
    // CurrentPage counts from 1 and DrawPage indexes from 0.
    FOwner->DrawPage(painter, rect(), FOwner->CurrentPage - 1);
}

TStatusPanel::TStatusPanel(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("StatusPanel")); }

void TStatusPanel::SetText(const QString &text)
{
    // Setting the same text again causes no repaint.
    if (text == FText)
        return;
    FText = text;
    update();
}

void TStatusPanel::paintEvent(QPaintEvent *)
{
    // With no text nothing is painted, not even the background.
    if (FText.isEmpty())
        return;
    QPainter p(this);
    const QColor brush = palette().color(QPalette::Window);
    p.fillRect(rect(), brush);
    p.setFont(StatusFont());
    // Black on the bar's colour; white where the bar is dark, so the text stays readable.
    p.setPen(brush.lightness() < 128 ? Qt::white : Qt::black);
    p.drawText(rect().adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
               FText);
}

// ---------------------------------------------------------------------------
// TPrintPreviewForm
// ---------------------------------------------------------------------------

TPrintPreviewForm::TPrintPreviewForm(QPrinter &printer, QWidget *owner) : QDialog(owner), FPrinter(&printer)
{
    setObjectName(QStringLiteral("PrintPreviewForm"));
    setWindowTitle(QStringLiteral("Traverse Computation Result"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);

    BuildToolBar();

    sbxMain = new QScrollArea(this);
    sbxMain->setObjectName(QStringLiteral("sbxMain"));
    sbxMain->setWidgetResizable(false);
    sbxMain->setFrameShape(QFrame::NoFrame);
    // The viewport and the canvas get the same grey so no seam shows where the canvas ends.
    Paint(sbxMain->viewport(), ScrollBoxColour);
    FCanvas = new QWidget;
    FCanvas->setObjectName(QStringLiteral("sbxMainContent"));
    Paint(FCanvas, ScrollBoxColour);
    sbxMain->setWidget(FCanvas);
    pnlShadow = new QWidget(FCanvas);
    pnlShadow->setObjectName(QStringLiteral("pnlShadow"));
    Paint(pnlShadow, ShadowColour);
    // Disabled, so the shadow takes no mouse input.
    pnlShadow->setEnabled(false);
    pnlShadow->hide();
    DrawPanel = new TDrawPanel(this, FCanvas);
    DrawPanel->move(8, 8);
    // The filter refits the zoom on viewport resizes and turns the wheel into scrolling over these
    // widgets.
    for (QWidget *w : {sbxMain->viewport(), FCanvas, static_cast<QWidget *>(DrawPanel)})
        w->installEventFilter(this);

    stbMain = new QStatusBar(this);
    stbMain->setObjectName(QStringLiteral("stbMain"));
    stbMain->setSizeGripEnabled(false);
    StatusPanel = new TStatusPanel(stbMain);
    // The hint panel has a fixed width; the page position sits to its right as a permanent widget.
    StatusPanel->setFixedWidth(ScaledPixels(450));
    stbMain->addWidget(StatusPanel);
    lblPagePosition = new QLabel(stbMain);
    lblPagePosition->setObjectName(QStringLiteral("lblPagePosition"));
    stbMain->addPermanentWidget(lblPagePosition);
    // Room for the Thai texts, whose marks reach above and below the Latin letters.
    const QFontMetrics statusMetrics(StatusFont());
    stbMain->setFixedHeight(std::max(statusMetrics.height(), statusMetrics.boundingRect(PageSetupHint).height()) +
                            ScaledPixels(10));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbrMain);
    layout->addWidget(sbxMain, 1);
    layout->addWidget(stbMain);
    tbrMain->installEventFilter(this);
    stbMain->installEventFilter(this);
    resize(ScaledPixels(954), ScaledPixels(689));

    // The stored page setup goes into the report options and the printer, and back to its file.
    {
        // Setting up a TPageSetupForm without showing it moves the stored page setup into
        // DrawOptions and the printer. The block ends it before the zoom state below is set up.
        TPageSetupForm setup(this, DrawOptions, FPrinter);
        setup.UpdateOptions();
        setup.StoreValues();
    }

    // The fields are set before the calls because the calls read them. SetPageCount(0) still gives
    // one page, turns both page buttons off, and hides the status bar if it is showing.
    // SetCurrentPage(0) clamps to 1, which matches CurrentPage, so it returns at once.
    ScaleIndex = siWholePage;
    PageCount = 1;
    CurrentPage = 1;
    SetPageCount(0);
    SetCurrentPage(0);
    ShowPagePosition();
}

TPrintPreviewForm::~TPrintPreviewForm() = default;

void TPrintPreviewForm::BuildToolBar()
{
    tbrMain = new QToolBar(this);
    tbrMain->setObjectName(QStringLiteral("tbrMain"));
    tbrMain->setMovable(false);
    tbrMain->setFloatable(false);
    const int imageSize = PreviewImageSizeForScale(ScreenScaleFactor());
    const int buttonSize = ScaledPixels(40);
    tbrMain->setIconSize(QSize(imageSize, imageSize));
    tbrMain->setFixedHeight(ScaledPixels(44));

    // Mouse tracking delivers moves without a pressed button, so the hint shows on hover through
    // the event filter.
    auto hinted = [this](QWidget *w, const QString &statusHint) {
        w->setProperty(StatusHintProperty, statusHint);
        w->setMouseTracking(true);
        w->installEventFilter(this);
    };
    auto button = [&](const char *name, int image, const QString &hint, const QString &statusHint) {
        auto *b = new QToolButton(tbrMain);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(QIcon(DrawPreviewImage(image, imageSize)));
        b->setIconSize(QSize(imageSize, imageSize));
        b->setFixedSize(buttonSize, buttonSize);
        b->setAutoRaise(true);
        b->setToolTip(hint);
        // A button without a status hint, such as Exit, leaves the status text as it is when
        // hovered.
        if (!statusHint.isEmpty())
            hinted(b, statusHint);
        tbrMain->addWidget(b);
        return b;
    };

    tbtPrintDialog = button("tbtPrintDialog", piPrint, QStringLiteral("Print dialog"), PrintDialogHint);
    tbtPrinterSetupDialog =
        button("tbtPrinterSetupDialog", piPrinterSetup, QStringLiteral("Print Setup"), PrinterSetupHint);
    tbrMain->addSeparator();
    tbtPrevPage = button("tbtPrevPage", piPrevPage, QStringLiteral("Previous Page"), PrevPageHint);
    tbtNextPage = button("tbtNextPage", piNextPage, QStringLiteral("Next Page"), NextPageHint);
    tbrMain->addSeparator();

    cbxScale = new QComboBox(tbrMain);
    cbxScale->setObjectName(QStringLiteral("cbxScale"));
    cbxScale->setEditable(true);
    cbxScale->setInsertPolicy(QComboBox::NoInsert);
    // Typed text stays as typed: no completion from the items.
    cbxScale->setCompleter(nullptr);
    // Item indices double as ScaleIndex values: 0 to 6 map to FixedZooms in order, and UpdateZoom
    // handles the Page Width and Whole Page entries as siPageWidth and siWholePage.
    cbxScale->addItems({QStringLiteral("200%"), QStringLiteral("150%"), QStringLiteral("100%"), QStringLiteral("75%"),
                        QStringLiteral("50%"), QStringLiteral("25%"), QStringLiteral("10%"),
                        QStringLiteral("Page Width"), QStringLiteral("Whole Page")});
    cbxScale->setCurrentIndex(siWholePage);
    cbxScale->setMaxVisibleItems(20);
    QFont scaleFont = cbxScale->font();
    scaleFont.setPointSize(9);
    cbxScale->setFont(scaleFont);
    cbxScale->setFixedSize(ScaledPixels(138), std::max(ScaledPixels(22), cbxScale->sizeHint().height()));
    cbxScale->setToolTip(QStringLiteral("View mode"));
    hinted(cbxScale, ScaleHint);
    hinted(cbxScale->lineEdit(), ScaleHint);
    tbrMain->addWidget(cbxScale);
    btnRefresh = button("btnRefresh", piRefresh, QStringLiteral("Refresh"), RefreshHint);
    tbrMain->addSeparator();
    tbtPageSetup = button("tbtPageSetup", piPageSetup, QStringLiteral("Page Setup..."), PageSetupHint);
    tbtPageSetup->setText(QStringLiteral("Page Setup..."));
    tbtExit = button("tbtExit", piExit, QString(), QString());

    connect(cbxScale, &QComboBox::activated, this, &TPrintPreviewForm::mniScaleClick);
    // Typing into the scale box leaves the items: the typed percentage is taken on Enter or
    // on the refresh button.
    connect(cbxScale->lineEdit(), &QLineEdit::textEdited, this, [this] { ScaleIndex = siTyped; });
    connect(btnRefresh, &QToolButton::clicked, this, &TPrintPreviewForm::btnRefreshClick);
    connect(tbtPrevPage, &QToolButton::clicked, this, &TPrintPreviewForm::tbtPrevPageClick);
    connect(tbtNextPage, &QToolButton::clicked, this, &TPrintPreviewForm::tbtNextPageClick);
    connect(tbtPageSetup, &QToolButton::clicked, this, &TPrintPreviewForm::tbtPageSetupClick);
    connect(tbtPrintDialog, &QToolButton::clicked, this, &TPrintPreviewForm::tbtPrintDialogClick);
    connect(tbtPrinterSetupDialog, &QToolButton::clicked, this, &TPrintPreviewForm::tbtPrinterSetupDialogClick);
    connect(tbtExit, &QToolButton::clicked, this, &TPrintPreviewForm::tbtExitClick);
}

void TPrintPreviewForm::ShowReport(const TProjectInfo &projectInfo, const TUTMSettings &utmSettings,
                                   const TSummaryResult &summary, std::vector<std::string> outputLines,
                                   const QString &fileName)
{
    // The inputs are kept as members because RenderPages reads them again after every page set-up.
    ProjectInfo = projectInfo;
    UTMSettings = utmSettings;
    Summary = summary;
    OutputLines = std::move(outputLines);
    FileName = fileName;
    BuildReport();
    CentreWindow(this, parentWidget(), false);
    // exec blocks until the window is closed.
    exec();
}

void TPrintPreviewForm::BuildReport() { RenderPages(); }

void TPrintPreviewForm::ClearPages()
{
    Pages.clear();
    SetPageCount(0);
    SetCurrentPage(0);
}

void TPrintPreviewForm::RenderPages()
{
    // Clearing first resets the count and page. A fault then cannot leave pages from an earlier
    // run mixed in.
    ClearPages();
    TReportSetup setup;
    setup.Geometry = PageGeometryOf(*FPrinter);
    setup.ScreenPixelsPerInch = ScreenPixelsPerInch();
    TReportInput input;
    input.ProjectInfo = ProjectInfo;
    input.UTMSettings = UTMSettings;
    input.Summary = Summary;
    input.OutputLines = &OutputLines;
    std::string fault;
    {
        // The cursor is restored when this block ends, before any message box below, including
        // when RenderReport throws.
        TWaitCursor wait;
        try {
            const TQtTextMeasurer measurer;
            // An exception becomes fault text just like a reported fault. Whatever Pages holds
            // afterwards is still shown.
            fault = RenderReport(input, DrawOptions, setup, measurer, Pages);
        } catch (const std::exception &e) {
            fault = e.what();
        }
    }
    // The page count is capped at INT32_MAX to fit the int count.
    SetPageCount(static_cast<int>(std::min<std::size_t>(Pages.size(), INT32_MAX)));
    SetCurrentPage(1);
    RepaintPage();
    if (!fault.empty())
        ShowMessageBox(this, QMessageBox::Warning,
                       QStringLiteral("The report could not be drawn completely: ") + QString::fromStdString(fault));
}

void TPrintPreviewForm::UpdateZoom()
{
    // A call that arrives during an update, for example from a viewport resize the update causes,
    // only asks for one more round.
    if (FInZoom) {
        FZoomAgain = true;
        return;
    }
    FInZoom = true;
    // Showing or hiding a scroll bar resizes the scroll box's client, which asks for the zoom
    // again; a few rounds settle it.
    for (int round = 0; round < 4; ++round) {
        FZoomAgain = false;
        pnlShadow->hide();
        if (!DrawPanel)
            break;
        DrawPanel->hide();
        const TPrinterPage page = PrinterPage(*FPrinter);
        const std::int64_t cw = sbxMain->viewport()->width();
        const std::int64_t ch = sbxMain->viewport()->height();
        QScrollBar *hbar = sbxMain->horizontalScrollBar();
        QScrollBar *vbar = sbxMain->verticalScrollBar();

        std::int64_t w = DrawPanel->width(), h = DrawPanel->height();
        std::int64_t x = DrawPanel->x(), y = DrawPanel->y();
        std::int64_t rangeW = 0, rangeH = 0;
        bool known = true;
        // Fixed and typed zooms scale the printer page to screen inches. For example, 100% of a
        // page 4800 pixels wide at 600 dpi on a 96 ppi screen gives 100 * 4800 * 96 / 600 / 100 =
        // 768 pixels. The canvas then allows an 8-pixel margin on each side.
        if ((ScaleIndex >= 0 && ScaleIndex <= 6) || ScaleIndex == siTyped) {
            std::int64_t p = 0;
            if (ScaleIndex == siTyped) {
                bool ok = false;
                const qint64 typed = cbxScale->currentText().toLongLong(&ok);
                // Text that is not a whole number, such as "75%", gives 0 and so an empty panel.
                // Numbers are held between MinTypedZoom and MaxTypedZoom.
                p = ok ? std::clamp<qint64>(typed, MinTypedZoom, MaxTypedZoom) : 0;
            } else {
                p = FixedZooms[ScaleIndex];
            }
            const std::int64_t ppi = ScreenPixelsPerInch();
            w = Side(p * page.Width * ppi / page.XRes / 100);
            h = Side(p * page.Height * ppi / page.YRes / 100);
            x = 8;
            y = 8;
            rangeW = w + 16;
            rangeH = h + 16;
        } else if (ScaleIndex == siPageWidth) {
            // The width follows the viewport less 33 pixels, and the height keeps the page's
            // aspect. For example, a viewport 800 wide and a page of 4800 x 6600 give 767 x 1054,
            // with a canvas height of 1070.
            w = Side(cw - 33);
            h = Side(w * page.Height / page.Width);
            x = 8;
            y = 8;
            rangeH = h + 16;
        } else if (ScaleIndex == siWholePage) {
            // The height is fitted first and the width is narrowed if needed; the panel is then
            // centred. For example, a 800 x 600 viewport and a 4800 x 6600 page give h = 584 and w
            // = 424, placed at (188, 8).
            h = Side(ch - 16);
            w = Side(h * page.Width / page.Height);
            if (w > cw - 16) {
                w = Side(cw - 16);
                h = Side(w * page.Height / page.Width);
            }
            x = (cw - w) / 2;
            y = (ch - h) / 2;
        } else {
            // An unknown ScaleIndex keeps the panel's current geometry and only redraws the
            // shadow.
            known = false;
        }
        if (known) {
            // The canvas is never smaller than the viewport, so the grey fills the whole scroll
            // box.
            FCanvas->resize(static_cast<int>(std::max(cw, rangeW)), static_cast<int>(std::max(ch, rangeH)));
            hbar->setValue(0);
            vbar->setValue(0);
            DrawPanel->setGeometry(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
        }
        DrawPanel->show();
        // The shadow is offset 4 pixels down and right, and is stacked under the panel so only its
        // edges show.
        pnlShadow->setGeometry(DrawPanel->geometry().translated(4, 4));
        pnlShadow->stackUnder(DrawPanel);
        pnlShadow->show();
        if (!FZoomAgain)
            break;
    }
    FInZoom = false;
}

void TPrintPreviewForm::EnablePageButtons()
{
    tbtPrevPage->setEnabled(CurrentPage >= 2);
    tbtNextPage->setEnabled(CurrentPage < PageCount);
}

void TPrintPreviewForm::ShowPagePosition()
{
    lblPagePosition->setText(QStringLiteral("Page %1 from %2").arg(CurrentPage).arg(PageCount));
}

void TPrintPreviewForm::SetPageCount(int n)
{
    // A count of 0 is shown as 1 page. The current page is pulled back when it is past the new
    // count.
    PageCount = std::max(n, 1);
    if (CurrentPage > PageCount)
        CurrentPage = PageCount;
    const int barHeight = stbMain->height();
    // The status bar only shows with two or more pages, and the window grows or shrinks by the
    // bar's height to keep the page area the same size.
    if (PageCount >= 2 && stbMain->isHidden()) {
        stbMain->show();
        resize(width(), height() + barHeight);
    } else if (PageCount == 1 && !stbMain->isHidden()) {
        stbMain->hide();
        resize(width(), height() - barHeight);
    }
    EnablePageButtons();
    ShowPagePosition();
    UpdateZoom();
}

void TPrintPreviewForm::SetCurrentPage(int n)
{
    // Out-of-range moves are clamped. For example, Previous on page 1 asks for 0 and gets 1, which
    // is the current page, so nothing changes.
    n = std::clamp(n, 1, PageCount);
    if (n == CurrentPage)
        return;
    CurrentPage = n;
    EnablePageButtons();
    ShowPagePosition();
    sbxMain->horizontalScrollBar()->setValue(0);
    sbxMain->verticalScrollBar()->setValue(0);
    RepaintPage();
}

// repaint paints at once, not at the next event loop pass.
void TPrintPreviewForm::RepaintPage() { DrawPanel->repaint(); }

TlmfImage *TPrintPreviewForm::GetPage(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= Pages.size())
        return nullptr;
    return &Pages[static_cast<std::size_t>(index)];
}

void TPrintPreviewForm::DrawPage(QPainter &painter, const QRect &rect, int index)
{
    // Checking PageCount alone would not be enough, since the count is 1 even when there are no
    // pages.
    if (index < 0 || index >= PageCount)
        return;
    TlmfImage *page = GetPage(index);
    if (!page)
        return;
    const int w = rect.width(), h = rect.height();
    painter.save();
    painter.translate(rect.topLeft());
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    // The outline sits on the panel's last pixel row and column, hence w - 1 and h - 1.
    painter.drawRect(0, 0, w - 1, h - 1);
    // The frame inside the outline, in the panel's own colour.
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(1, 1, w - 4, h - 4);
    // The translation is undone before the page is drawn, so the page uses rect's own coordinates.
    painter.restore();
    ::DrawPage(painter, *page, rect);
}

void TPrintPreviewForm::DrawPageOnPrinter(QPainter &painter, const QRect &rect, TlmfImage &page)
{
    ::DrawPage(painter, page, rect);
}

bool TPrintPreviewForm::PrintPages(int first, int last)
{
    // Only pages that exist: the count shown is 1 also while there are none.
    const int pages = std::min(PageCount, static_cast<int>(std::min<std::size_t>(Pages.size(), INT32_MAX)));
    // Both ends must lie within the existing pages; with no pages every range is refused without a
    // message.
    if (first < 1 || first > pages || last < 1 || last > pages)
        return false;
    FPrinter->setDocName(QStringLiteral("Quandrelite - ") + QFileInfo(FileName).fileName());
    QPainter painter;
    if (!painter.begin(FPrinter)) {
        QString message;
        if (FPrinter->outputFormat() == QPrinter::PdfFormat)
            message = FPrinter->outputFileName().isEmpty()
                          ? QStringLiteral("The report was not printed: no printer is installed and no file was "
                                           "chosen to print to.")
                          : QStringLiteral("The report could not be printed to the file \"%1\".")
                                .arg(QDir::toNativeSeparators(FPrinter->outputFileName()));
        else
            message = QStringLiteral("The printer \"%1\" could not be started.").arg(FPrinter->printerName());
        ShowMessageBox(this, QMessageBox::Warning, message);
        return false;
    }
    // The job is ended on every road out.
    struct TEndJob {
        QPainter &Painter;
        ~TEndJob()
        {
            if (Painter.isActive())
                Painter.end();
        }
    } endJob{painter};
    // Each page fills the printer's whole page area in device pixels.
    const QRect r(0, 0, FPrinter->width(), FPrinter->height());
    for (int p = first; p <= last; ++p) {
        // A new page starts before each page except the first, so N pages take N - 1 calls.
        if (p > first)
            FPrinter->newPage();
        DrawPageOnPrinter(painter, r, Pages[static_cast<std::size_t>(p - 1)]);
    }
    if (!painter.end()) {
        ShowMessageBox(this, QMessageBox::Warning, QStringLiteral("The print job could not be finished."));
        return false;
    }
    return true;
}

// With no pages the last page is 0, which PrintPages refuses.
bool TPrintPreviewForm::PrintAllPages() { return PrintPages(1, static_cast<int>(Pages.size())); }

void TPrintPreviewForm::mniScaleClick(int index)
{
    ScaleIndex = index;
    // A typed scale waits for Enter or Refresh.
    if (ScaleIndex != siTyped)
        UpdateZoom();
}

void TPrintPreviewForm::btnRefreshClick()
{
    UpdateZoom();
    sbxMain->viewport()->update();
}

void TPrintPreviewForm::tbtPrevPageClick() { SetCurrentPage(CurrentPage - 1); }
void TPrintPreviewForm::tbtNextPageClick() { SetCurrentPage(CurrentPage + 1); }

void TPrintPreviewForm::tbtPageSetupClick()
{
    {
        TPageSetupForm dialog(this, DrawOptions, FPrinter);
        dialog.Execute();
    }
    // Rendered again however the dialog was closed.
    RenderPages();
}

void TPrintPreviewForm::tbtPrintDialogClick()
{
    PrintFromPage = CurrentPage;
    // The dialog range starts at 1 even with no pages, and is preset from the current page to the
    // last.
    const int pages = std::max(1, static_cast<int>(Pages.size()));
    QPrintDialog dialog(FPrinter, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange);
    dialog.setMinMax(1, pages);
    dialog.setFromTo(std::min(PrintFromPage, pages), pages);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog may have changed the printer's page, so the panel is refitted before printing.
    UpdateZoom();
    int first = 1, last = static_cast<int>(Pages.size());
    // Without a page range all pages print. A "to" of 0 means up to the last page.
    if (FPrinter->printRange() == QPrinter::PageRange && FPrinter->fromPage() > 0) {
        first = FPrinter->fromPage();
        last = FPrinter->toPage() > 0 ? FPrinter->toPage() : last;
    }
    PrintPages(first, last);
}

void TPrintPreviewForm::tbtPrinterSetupDialogClick()
{
    // An active job is aborted before its printer is changed.
    if (FPrinter->printerState() == QPrinter::Active)
        FPrinter->abort();
    if (RunPrinterSetupDialog(*FPrinter, this))
        UpdateZoom();
}

void TPrintPreviewForm::tbtPrintClick()
{
    // An active job is aborted first so a new job can begin on the printer.
    if (FPrinter->printerState() == QPrinter::Active)
        FPrinter->abort();
    PrintAllPages();
}

void TPrintPreviewForm::tbtExitClick() { close(); }

void TPrintPreviewForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    UpdateZoom();
}

void TPrintPreviewForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    UpdateZoom();
}

void TPrintPreviewForm::ScrollByWheel(QWheelEvent *event)
{
    QScrollBar *vbar = sbxMain->verticalScrollBar();
    // A positive delta, from turning the wheel away, lowers the value and scrolls up. One notch of
    // 120 moves 120 scroll-bar units.
    vbar->setValue(vbar->value() - event->angleDelta().y());
    event->accept();
}

void TPrintPreviewForm::wheelEvent(QWheelEvent *event) { ScrollByWheel(event); }

bool TPrintPreviewForm::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
        // Only the viewport's size matters, since the zoom is fitted to it.
        if (watched == sbxMain->viewport())
            UpdateZoom();
        break;
    case QEvent::Wheel:
        // The wheel scrolls the page wherever it turns over the window; over the scale box too,
        // which would otherwise change the zoom.
        if (watched == sbxMain->viewport() || watched == FCanvas || watched == DrawPanel || watched == cbxScale ||
            watched == cbxScale->lineEdit() || watched == tbrMain || watched == stbMain) {
            ScrollByWheel(static_cast<QWheelEvent *>(event));
            return true;
        }
        break;
    case QEvent::MouseMove: {
        // Widgets without the property return an invalid QVariant, so the status text stays as it
        // was.
        const QVariant hint = watched->property(StatusHintProperty);
        if (hint.isValid())
            StatusPanel->SetText(hint.toString());
        break;
    }
    case QEvent::KeyPress:
        if (watched == cbxScale || watched == cbxScale->lineEdit()) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                UpdateZoom();
                // The event is consumed, so the combo box itself does not also act on the key.
                return true;
            }
        }
        break;
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}
