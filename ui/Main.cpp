#include "ui/Main.h"

#include "output/excel/excelautomation.h"
#include "output/report/reportlines.h"
#include "platform/appdata.h"
#include "platform/screenscale.h"
#include "sheet/io/registry.h"
#include "ui/dialogs/mrumanager.h"
#include "ui/dialogs/printersetup.h"
#include "ui/programbody.h"
#include "ui/printoutspreadsheet.h"
#include "ui/TravGrid.h"
#include "ui/logwindow.h"
#include "ui/progressbar3d.h"

#include <QAction>
#include <QActionEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollBar>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

QPointer<TfrmMain> frmMain;

namespace {

// Status-panel colours (red, green, blue).
const QColor Panel1Brush(192, 220, 192);
const QColor Panel2Brush(255, 230, 230);
const QColor Panel2Text(0, 128, 128);
const QColor Panel3Brush(243, 243, 173);

QString VersionText(double version) { return QString::number(version, 'f', 2); }

} // namespace

// --- status bar ---

TMainStatusBar::TMainStatusBar(TfrmMain *owner) : QStatusBar(owner), FOwner(owner) { setSizeGripEnabled(false); }

void TMainStatusBar::SetHints(const QStringList &hints)
{
    FHints = hints;
    update();
}

void TMainStatusBar::FitHeightToText()
{
    QFont italic = font();
    italic.setItalic(true);
    const QString sample = TallestTextSample();
    const TextInk ink = Taller(InkExtent(font(), sample), InkExtent(italic, sample));
    // A panel's inner rectangle lies two rows inside the bar (a free row and the panel's edge)
    // on either side; the text has a few free rows above and below it in there.
    const int free = ScaledPixels(2);
    const int needed = 2 + free + ink.above + ink.below + free + 2;
    const int height = std::max(needed, QFontMetrics(font()).height() + ScaledPixels(8));
    FTextBaseline = free + ink.above + (height - needed) / 2;
    setFixedHeight(height);
    update();
}

int TMainStatusBar::NeededWidth(int index) const
{
    const QFontMetrics metrics(font());
    int text = metrics.horizontalAdvance(Panels[index].Text);
    if (index == 1)
        for (const QString &hint : FHints)
            text = std::max(text, metrics.horizontalAdvance(hint));
    // The text starts 2 pixels into the panel, inside its edges.
    const int needed = std::max(text + 8, ScaledPixels(Panels[2].Width));
    return index < 2 ? std::min(needed, ScaledPixels(Panels[index].Width)) : needed;
}

QRect TMainStatusBar::PanelRect(int index) const
{
    std::array<int, 3> widths{};
    long long total = 0;
    for (int i = 0; i < int(widths.size()); ++i)
        total += widths[i] = NeededWidth(i);
    if (total > width() && total > 0) {
        int given = 0;
        for (int i = 0; i < int(widths.size()) - 1; ++i)
            given += widths[i] = int(widths[i] * (long long)width() / total);
        widths.back() = std::max(width() - given, 0);
    }
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += widths[i];
    return QRect(left, 1, widths[index], height() - 2);
}

void TMainStatusBar::SetPanelText(int index, const QString &text)
{
    if (index < 0 || index >= int(Panels.size()) || Panels[index].Text == text)
        return;
    Panels[index].Text = text;
    update();
}

void TMainStatusBar::paintEvent(QPaintEvent *)
{
    QPainter canvas(this);
    canvas.fillRect(rect(), palette().color(QPalette::Window));
    for (int i = 0; i < int(Panels.size()); ++i) {
        const QRect r = PanelRect(i);
        // Panel edges: the first panel raised, the others sunk.
        const QColor light = palette().color(QPalette::Light);
        const QColor dark = palette().color(QPalette::Mid);
        canvas.setPen(i == 0 ? light : dark);
        canvas.drawLine(r.topLeft(), r.topRight());
        canvas.drawLine(r.topLeft(), r.bottomLeft());
        canvas.setPen(i == 0 ? dark : light);
        canvas.drawLine(r.bottomLeft(), r.bottomRight());
        canvas.drawLine(r.topRight(), r.bottomRight());
        canvas.save();
        if (FOwner)
            FOwner->StatusBar1DrawPanel(canvas, i, r.adjusted(1, 1, -1, -1));
        canvas.restore();
    }
}

// --- the window ---

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    CommandLine = QCoreApplication::arguments();
    imlTool32 = MakeToolImageList(32);
    imlTool48 = MakeToolImageList(49);
    imlTool64 = MakeToolImageList(65);
    FToolImages = &imlTool64; // the form's own choice

    QFont formFont(QStringLiteral("MS Sans Serif"));
    formFont.setPixelSize(ScaledPixels(11));
    setFont(formFont);

    OpenDialog1.title = QStringLiteral("Open Quandrelite file...");
    OpenDialog1.defaultSuffix = QStringLiteral(".trv");
    OpenDialog1.filters = ParseFileFilters(QStringLiteral("Quandrelite  (*.trv)|*.trv;*.TRV|All files (*.*)|*.*"));
    SaveAsDialog2.title = QStringLiteral("Save as Quandrelite.");
    SaveAsDialog2.filters = ParseFileFilters(QStringLiteral("Quandrelite(*.trv)|*.trv;*.TRV"));
    SaveAsDialog2.confirmOverwrite = true;
    SaveAsDialog2.defaultSuffix = QStringLiteral("trv");
    SaveDialog.title = QStringLiteral("Save Traverse result file as");
    SaveDialog.defaultSuffix = QStringLiteral(".xlsx");
    SaveDialog.confirmOverwrite = true;
    // One filter per spreadsheet writer, in the registry's order: the chosen filter's index
    // picks the writer.
    const sheet::io::WriterRegistry &writers = sheet::io::WriterRegistry::Default();
    for (int i = 0; i < writers.Count(); ++i) {
        const QString pattern = QStringLiteral("*.") + QString::fromStdString(writers.At(i)->DefaultExtension());
        SaveDialog.filters << FileFilter{QString::fromStdString(writers.At(i)->FilterText()), {pattern}};
    }

    BuildCommands();
    BuildMenu();
    BuildToolBar();
    BuildPages();
    BuildStatusBar();
    PopupMenu1 = new QMenu(this);

    // Design size, centred on the desktop, as far as the screen holds it; the frame the window
    // manager adds is known only once the window is shown (FitFrameOnScreen).
    const QSize design(ScaledPixels(1030), ScaledPixels(595));
    if (const QScreen *scr = QWidget::screen()) {
        const QRect place = FitOnScreen(design, QMargins(), scr->availableGeometry());
        resize(place.size());
        move(place.topLeft());
    } else {
        resize(design);
    }

    FormCreate();
}

TfrmMain::~TfrmMain()
{
    // The log window is a window of its own: it goes with the main window.
    LogBox.reset();
    delete StatusProgress;
    delete Progress3D;
}

// A tool button that shows its command's action with a picture of its own (the menus show no
// pictures) and, for the commands on a result, waits for a computation: closed, it stays
// disabled whatever its action says, while the action's menu item stays enabled.
class TCommandButton : public QToolButton {
public:
    TCommandButton(QAction *command, QWidget *parent) : QToolButton(parent) { setDefaultAction(command); }

    void SetPicture(const QIcon &picture)
    {
        FPicture = picture;
        Follow();
    }
    void SetOpen(bool open)
    {
        FOpen = open;
        Follow();
    }

protected:
    void actionEvent(QActionEvent *event) override
    {
        // The button takes the action's state on every change of the action; its picture and
        // its gate hold.
        QToolButton::actionEvent(event);
        Follow();
    }

private:
    void Follow()
    {
        setIcon(FPicture);
        setEnabled(FOpen && (!defaultAction() || defaultAction()->isEnabled()));
    }

    QIcon FPicture;
    bool FOpen = true;
};

void TfrmMain::BuildCommands()
{
    // Each command with its menu caption, shortcut, tool tip (the commands with a tool button)
    // and hint; a command without handler does nothing.
    struct Command {
        QAction *TfrmMain::*member;
        const char *name;
        const char *caption;
        const char *shortcut;
        const char *toolTip;
        const char *hint;
        void (TfrmMain::*handler)();
        // A command on the result of a computation: it acts only on a result of the traverse
        // that is open (TDocument::ResultAvailable) and does nothing otherwise.
        bool onResult = false;
    };
    static const Command commands[] = {
        {&TfrmMain::mnuFileNew, "mnuFileNew", "New", "Ctrl+N", "Create new traverse file", "New traverse file",
         &TfrmMain::NewFile},
        {&TfrmMain::mnuFileOpen, "mnuFileOpen", "Open...", "Ctrl+O", "Open traverse file ...", "Open traverse file...",
         &TfrmMain::tbtMainOpenClick},
        {&TfrmMain::mnuFileSave, "mnuFileSave", "Save", "Ctrl+S", "Save traverse file", "Save traverse file...",
         &TfrmMain::tbtMainSaveClick},
        {&TfrmMain::mnuFiveSaveAs, "mnuFiveSaveAs", "Save As...", "Ctrl+Alt+S", "", "", &TfrmMain::mnuFileSaveAsClick},
        {&TfrmMain::mnuFileExit, "mnuFileExit", "E&xit", "", "", "", &TfrmMain::mnuFileExitClick},
        {&TfrmMain::mnuEditCut, "mnuEditCut", "Cut", "Ctrl+X", "", "", nullptr},
        {&TfrmMain::mnuEditCopy, "mnuEditCopy", "Copy", "Ctrl+C", "", "", nullptr},
        {&TfrmMain::mnuEditPaste, "mnuEditPaste", "Paste", "Ctrl+V", "", "", nullptr},
        {&TfrmMain::mnuProjectInfo, "mnuProjectInfo", "Project Information ...", "",
         "Edit project information and traverse settings...",
         "Edit Traverse Data: Project Name, Survey Date, Starting and Closing Stations", &TfrmMain::tbtMainInfoClick},
        {&TfrmMain::mnuProjectUTM, "mnuProjectUTM", "UTM settings...", "", "UTM settings...", "Config UTM Projection",
         &TfrmMain::tbtUTMClick},
        {&TfrmMain::mnuProjectCalc, "mnuProjectCalc", "Compute ...", "", "Calculate traverse...",
         "Calculate and Adjust Traverse Data (Note: Minimum of 5 stations required)", &TfrmMain::tbtMainCalcClick},
        {&TfrmMain::mnuProjectProjectInfo, "mnuProjectProjectInfo", "Computation log ...", "",
         "View result of traverse computation...", "Review Previous Traverse Calculation Records",
         &TfrmMain::tbtMemoClick},
        {&TfrmMain::mnuProjectCalcResult, "mnuProjectCalcResult", "Computation result ...", "",
         "Check result and error...", "Verify calculation results against tolerance limits", &TfrmMain::tbtSummaryClick,
         true},
        {&TfrmMain::mnuProjectViewPlot, "mnuProjectViewPlot", "Traverse plot ...", "", "Traverse plot...",
         "Plot Traverse Map", &TfrmMain::tbtViewPlotClick, true},
        {&TfrmMain::mnuProjectLinkExcel, "mnuProjectLinkExcel", "Send result to Microsoft Excel ...", "", "",
         "เชื่อมต่อ Microsoft Excel เพื่อจัดส่งผลลัพธ์รายการคำนวณออกไปแสดงผล", &TfrmMain::tbtLinkExcelClick, true},
        {&TfrmMain::mnuSaveAsSpreadSheet, "mnuSaveAsSpreadSheet", "Save result to spreadsheet...", "",
         "Save to Excel or Libreoffice Calc...", "Export to Excel, LibreOffice Calc",
         &TfrmMain::mnuSaveAsSpreadSheetClick, true},
        {&TfrmMain::mnuHelpAbout, "mnuHelpAbout", "About ...", "", "", "", &TfrmMain::mnuHelpAboutClick},
        {&TfrmMain::actPrintPreview, "actPrintPreview", "Print preview", "", "", "ตรวจดูผลลัพธ์ก่อนจัดพิมพ์",
         &TfrmMain::mnuFilePrintPreviewClick},
        {&TfrmMain::actPrinterSetup, "actPrinterSetup", "Printer setup", "", "", "",
         &TfrmMain::mnuFilePrinterSetupClick},
        {&TfrmMain::actPrint, "actPrint", "Print", "", "", "ตั้งค่าเครื่องพิมพ์", &TfrmMain::tbtPrintClick},
    };
    for (const Command &c : commands) {
        auto *command = new QAction(QString::fromUtf8(c.caption), this);
        command->setObjectName(QLatin1String(c.name));
        command->setShortcut(QKeySequence(QString::fromLatin1(c.shortcut)));
        if (*c.toolTip)
            command->setToolTip(QString::fromUtf8(c.toolTip));
        command->setStatusTip(QString::fromUtf8(c.hint));
        if (const auto handler = c.handler)
            connect(command, &QAction::triggered, this, [this, handler, onResult = c.onResult] {
                Guarded(this, [this, handler, onResult] {
                    if (!onResult || FDocument.ResultAvailable())
                        (this->*handler)();
                });
            });
        this->*c.member = command;
    }
}

void TfrmMain::BuildMenu()
{
    mnuMain = menuBar();
    mnuMain->setObjectName(QStringLiteral("mnuMain"));
    auto menu = [this](const char *name, const QString &caption) {
        QMenu *m = mnuMain->addMenu(caption);
        m->setObjectName(QLatin1String(name));
        return m;
    };
    auto separator = [](QMenu *m, const char *name) {
        QAction *a = m->addSeparator();
        a->setObjectName(QLatin1String(name));
        return a;
    };

    mnuFile = menu("mnuFile", QStringLiteral("&File"));
    mnuFile->addActions({mnuFileNew, mnuFileOpen});
    MenuItem1 = separator(mnuFile, "MenuItem1");
    mnuFile->addActions({mnuFileSave, mnuFiveSaveAs});
    MenuItem2 = separator(mnuFile, "MenuItem2");
    mnuFileRecent = mnuFile->addMenu(QStringLiteral("Recent"));
    mnuFileRecent->setObjectName(QStringLiteral("mnuFileRecent"));
    MenuItem3 = separator(mnuFile, "MenuItem3");
    mnuFile->addAction(mnuFileExit);

    mnuEdit = menu("mnuEdit", QStringLiteral("&Edit"));
    mnuEdit->addActions({mnuEditCut, mnuEditCopy, mnuEditPaste});

    mnuProject = menu("mnuProject", QStringLiteral("&Traverse"));
    mnuProject->addActions({mnuProjectInfo, mnuProjectUTM});
    N6 = separator(mnuProject, "N6");
    mnuProject->addActions({mnuProjectCalc, mnuProjectProjectInfo, mnuProjectCalcResult});
    N8 = separator(mnuProject, "N8");
    mnuProject->addAction(mnuProjectViewPlot);
    N9 = separator(mnuProject, "N9");
    mnuProject->addActions({mnuProjectLinkExcel, mnuSaveAsSpreadSheet});

    mnuHelp = menu("mnuHelp", QStringLiteral("&Help"));
    mnuHelp->addAction(mnuHelpAbout);
}

QToolButton *TfrmMain::AddToolButton(const char *name, QAction *command, int image)
{
    auto *button = new TCommandButton(command, tlbMain);
    button->setObjectName(QLatin1String(name));
    button->setProperty("imageIndex", image);
    button->setAutoRaise(true);
    tlbMain->addWidget(button);
    FButtons << button;
    return button;
}

void TfrmMain::BuildToolBar()
{
    tlbMain = new QToolBar(this);
    tlbMain->setObjectName(QStringLiteral("tlbMain"));
    tlbMain->setMovable(false);
    tlbMain->setFloatable(false);
    tlbMain->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, tlbMain);
    auto separator = [this](const char *name) {
        QAction *a = tlbMain->addSeparator();
        a->setObjectName(QLatin1String(name));
        return a;
    };

    tbtMainNew = AddToolButton("tbtMainNew", mnuFileNew, tiNew);
    tbtMainOpen = AddToolButton("tbtMainOpen", mnuFileOpen, tiOpen);
    tbtMainSave = AddToolButton("tbtMainSave", mnuFileSave, tiSave);
    ToolButton1 = separator("ToolButton1");
    tbtMainInfo = AddToolButton("tbtMainInfo", mnuProjectInfo, tiProjectInfo);
    ToolButton2 = separator("ToolButton2");
    tbtUTM = AddToolButton("tbtUTM", mnuProjectUTM, tiUTMSettings);
    tbtMainCalc = AddToolButton("tbtMainCalc", mnuProjectCalc, tiCompute);
    tbtMemo = AddToolButton("tbtMemo", mnuProjectProjectInfo, tiComputationLog);
    tbtSummary = AddToolButton("tbtSummary", mnuProjectCalcResult, tiComputationResult);
    tbtViewPlot = AddToolButton("tbtViewPlot", mnuProjectViewPlot, tiTraversePlot);
    ToolButton4 = separator("ToolButton4");
    ToolButton6 = separator("ToolButton6");
    tbtSavespreadsheet = AddToolButton("tbtSavespreadsheet", mnuSaveAsSpreadSheet, tiSaveSpreadsheet);

    for (QToolButton *b : {tbtMemo, tbtSummary, tbtViewPlot, tbtSavespreadsheet})
        FResultButtons << static_cast<TCommandButton *>(b);
    FResultSeparators = {ToolButton4, ToolButton6};
}

void TfrmMain::BuildPages()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(central);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setFont(QFont(QStringLiteral("Tahoma")));
    layout->addWidget(PageControl1);
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet2, QStringLiteral("TabSheet2"));
    setCentralWidget(central);

    Panel1 = new QWidget(central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *panelLayout = new QHBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    cboOutputFormat = new QComboBox(Panel1);
    cboOutputFormat->setObjectName(QStringLiteral("cboOutputFormat"));
    // The layouts in the order of their values: the item's index is the layout.
    for (const TResultLayoutDescription &layout : ResultLayouts())
        cboOutputFormat->addItem(QString::fromUtf8(layout.Name.data(), qsizetype(layout.Name.size())));
    cboOutputFormat->setCurrentIndex(0);
    cboOutputFormat->setFont(QFont(QStringLiteral("Noto Sans")));
    panelLayout->addWidget(cboOutputFormat);
    Panel1->raise();
    // The page control's own moves and size changes place the panel as well.
    PageControl1->installEventFilter(this);
    connect(cboOutputFormat, &QComboBox::currentIndexChanged, this, &TfrmMain::cboOutputFormatChange);
}

void TfrmMain::BuildStatusBar()
{
    StatusBar1 = new TMainStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(ScaledPixels(13));
    StatusBar1->setFont(f);
    StatusBar1->FitHeightToText();
    setStatusBar(StatusBar1);
    QStringList hints;
    for (const QAction *command : findChildren<QAction *>())
        if (!command->statusTip().isEmpty())
            hints << command->statusTip();
    StatusBar1->SetHints(hints);
}

void TfrmMain::FormCreate()
{
    // 1. The tool-bar pictures follow the screen's scale.
    const double s = ScreenScaleFactor();
    if (s <= 1.5)
        FToolImages = &imlTool32;
    else if (s <= 2)
        FToolImages = &imlTool48;
    else if (s <= 3)
        FToolImages = &imlTool64;
    const int button = ScaledPixels(43);
    tlbMain->setIconSize(QSize(FToolImages->Size, FToolImages->Size));
    for (TCommandButton *b : std::as_const(FButtons)) {
        b->SetPicture(QIcon(FToolImages->Images.value(b->property("imageIndex").toInt())));
        b->setIconSize(QSize(FToolImages->Size, FToolImages->Size));
        b->setFixedSize(button, button);
    }

    // 2. The recent-files list, read from its file in the application-data folder.
    RecentFiles = new TMRUMenuManager(this);
    RecentFiles->setObjectName(QStringLiteral("RecentFiles"));
    RecentFiles->SetMaxRecent(5);
    RecentFiles->SetIniFileName(ProductDataFile(QStringLiteral("Quandrelite.ini")));
    RecentFiles->SetMenuItem(mnuFileRecent);
    RecentFiles->SetPopupMenu(PopupMenu1);
    RecentFiles->SetMaxItemLength(128);
    RecentFiles->SetMenuCaptionMask(QStringLiteral("(%d) %s"));
    RecentFiles->OnRecentFile = [this](TMRUMenuManager &sender, const QString &fileName) {
        RecentFileClick(sender, fileName);
    };

    // 3.-4. The document (records, header of saved files, versions) is made with the window.
    FirstActivate = true;
    SaveAborted = false;

    // 5. Pages.
    QFont pageFont = PageControl1->font();
    pageFont.setPointSize(10);
    PageControl1->setFont(pageFont);

    Panel1->setFixedSize(cboOutputFormat->sizeHint());

    // 6.-7. The input grid and the result worksheet, each filling its tab.
    auto *gridLayout = new QVBoxLayout(TabSheet1);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    InputGrid = new TTravGrid(TabSheet1);
    InputGrid->setObjectName(QStringLiteral("InputGrid"));
    InputGrid->SetShowHeaders(false);
    gridLayout->addWidget(InputGrid);
    InputGrid->BeginUpdate();
    InputGrid->InitSheet();
    InputGrid->EndUpdate();
    InputGrid->OnGridChanged = [this](QObject *) { GridChanged(); };

    auto *sheetLayout = new QVBoxLayout(TabSheet2);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    ResultSheet = new TPrintOutSpreadSheet(TabSheet2);
    ResultSheet->setObjectName(QStringLiteral("ResultSheet"));
    ResultSheet->SetColCount(TPrintOutSpreadSheet::ColCountFor(FDocument.OutputFormat()));
    ResultSheet->SetRowCount(500);
    sheetLayout->addWidget(ResultSheet);

    // 8. Tab captions; the input table in front.
    QFont sheetFont = TabSheet1->font();
    sheetFont.setPointSize(24);
    TabSheet1->setFont(sheetFont);
    PageControl1->setTabText(0, QStringLiteral("Input table"));
    PageControl1->setTabText(1, QStringLiteral("Computation table"));
    PageControl1->setCurrentWidget(TabSheet1);

    // 9.-10. The document holds the computation and its log lines; the log window.
    LogBox = std::make_unique<TCalcMemoBox>(this);

    // 11. The result commands wait for a computation.
    SetResultButtonsEnabled(false);

    // 13. The 3-D progress bar, hidden.
    Progress3D = new TProgressBar3D(this);
    Progress3D->setObjectName(QStringLiteral("Progress3D"));
    Progress3D->SetSize(400, 35);
    Progress3D->SetMinValue(0);
    Progress3D->SetMaxValue(100);
    Progress3D->SetProgress(0);
    Progress3D->hide();

    // 14. The export to a spreadsheet program, on the platform's connector.
    CreateExcelExport(excel::MakeDefaultConnector());

    // 15. Status panels.
    StatusBar1->Panels[0].Width = 1000;
    StatusBar1->Panels[1].Width = 1050;
    StatusBar1->Panels[2].Width = 50;

    // 16. Caption.
    setWindowTitle(PlainCaption());

    // 17. The status-bar progress bar, hidden until it is needed.
    StatusProgress = new QProgressBar(StatusBar1);
    StatusProgress->setObjectName(QStringLiteral("StatusProgress"));
    StatusProgress->setTextVisible(false);
    StatusProgress->setGeometry(5, 0, 50, 15);
    StatusProgress->setRange(0, 100);
    StatusProgress->setValue(0);
    StatusProgress->hide();
}

void TfrmMain::CreateExcelExport(std::unique_ptr<excel::Connector> connector)
{
    ExcelExport = std::make_unique<TExcelAutomation>(std::move(connector));
    ExcelExport->OnProgress = [this](TExcelAutomation &sender, std::int32_t &percent) {
        ExcelProgress(sender, percent);
    };
}

void TfrmMain::SetResultButtonsEnabled(bool enabled)
{
    for (TCommandButton *b : std::as_const(FResultButtons))
        b->SetOpen(enabled);
    for (QAction *separator : std::as_const(FResultSeparators))
        separator->setEnabled(enabled);
}

QList<QAction *> TfrmMain::ToolBarItems() const { return tlbMain->actions(); }

QString TfrmMain::PanelText(int index) const
{
    if (index < 0 || index >= int(StatusBar1->Panels.size()))
        return QString();
    return StatusBar1->Panels[index].Text;
}

void TfrmMain::SetPanelText(int index, const QString &text) { StatusBar1->SetPanelText(index, text); }

QString TfrmMain::PlainCaption() const
{
    return ApplicationTitle + QStringLiteral(" V") + VersionText(FDocument.ProgramVersion());
}

QString TfrmMain::CaptionWithFile(const QString &path) const { return PlainCaption() + QStringLiteral(" - ") + path; }

void TfrmMain::StatusBar1DrawPanel(QPainter &canvas, int index, const QRect &rect)
{
    if (index < 0 || index >= int(StatusBar1->Panels.size()))
        return;
    const QString text = StatusBar1->Panels[index].Text;
    if (text.isEmpty())
        return;
    QColor brush, pen = Qt::black;
    QFont font = StatusBar1->font();
    switch (index) {
    case 0: brush = Panel1Brush; break;
    case 1:
        brush = Panel2Brush;
        pen = Panel2Text;
        break;
    default:
        brush = Panel3Brush;
        font.setItalic(true);
        if (StatusProgress)
            StatusProgress->setGeometry(rect.left(), rect.top(), rect.width() - 5, rect.height());
        break;
    }
    canvas.fillRect(rect, brush);
    canvas.setPen(pen);
    canvas.setFont(font);
    canvas.setClipRect(rect);
    // One line on the bar's own baseline, whatever fonts the text falls back to: a line break
    // shows as a space.
    QString line = text;
    for (QChar &ch : line)
        if (ch == QLatin1Char('\n') || ch == QLatin1Char('\r') || ch == QChar::LineSeparator ||
            ch == QChar::ParagraphSeparator)
            ch = QLatin1Char(' ');
    canvas.drawText(QPoint(rect.left() + 2, rect.top() + StatusBar1->TextBaseline()), line);
}

// --- events ---

void TfrmMain::FitFrameOnScreen()
{
    // Once, when the frame is first known: later moves are the user's.
    const QRect client = geometry(), frame = frameGeometry();
    if (FFramed || frame == client)
        return;
    FFramed = true;
    const QScreen *scr = QWidget::screen();
    if (!scr || scr->availableGeometry().contains(frame))
        return;
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                           frame.bottom() - client.bottom());
    const QRect place = FitOnScreen(client.size(), margins, scr->availableGeometry());
    resize(place.size());
    move(place.topLeft() - QPoint(margins.left(), margins.top()));
}

bool TfrmMain::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::Move:
        // A window manager puts its frame around the window a moment after it is shown.
        if (isVisible())
            FitFrameOnScreen();
        break;
    case QEvent::WindowActivate: FormActivate(); break;
    case QEvent::StatusTip: {
        // The hint of the command under the mouse goes into the second panel and stays there
        // until the next one; the empty tip of leaving a menu changes nothing. The status
        // bar's own message line is not used.
        const QString hint = static_cast<QStatusTipEvent *>(e)->tip();
        if (!hint.isEmpty())
            SetPanelText(1, hint);
        return true;
    }
    default: break;
    }
    return QMainWindow::event(e);
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == PageControl1 && (e->type() == QEvent::Resize || e->type() == QEvent::Move))
        FormResize();
    return QMainWindow::eventFilter(watched, e);
}

void TfrmMain::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // The frame, title bar and all, lies on the screen; where the platform draws the frame
    // itself it is known now.
    FitFrameOnScreen();
    // The grids chose their current cells while they had no size yet, which scrolled them
    // away from the first row and column; now that they are laid out they start at the top left.
    if (!FShownOnce) {
        FShownOnce = true;
        for (QAbstractScrollArea *grid :
             {static_cast<QAbstractScrollArea *>(InputGrid), static_cast<QAbstractScrollArea *>(ResultSheet)}) {
            if (!grid)
                continue;
            grid->horizontalScrollBar()->setValue(0);
            grid->verticalScrollBar()->setValue(0);
        }
    }
}

void TfrmMain::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    FormResize();
}

void TfrmMain::FormResize()
{
    if (!Panel1 || !PageControl1)
        return;
    const QRect pc = PageControl1->geometry();
    Panel1->move(pc.left() + pc.width() - Panel1->width() - 4, pc.top() - 1);
}

void TfrmMain::FormActivate()
{
    if (!FirstActivate)
        return;
    FirstActivate = false;
    if (CommandLine.size() > 1 && QFileInfo::exists(CommandLine.at(1)))
        OpenFromCommandLine(CommandLine.at(1));
}

void TfrmMain::GridChanged() { FDocument.SetModified(true); }

// --- commands ---

void TfrmMain::tbtViewPlotClick()
{
    if (!FDocument.ResultAvailable() || !frmPlotTraverse)
        return;
    frmPlotTraverse->FileName = FDocument.FileName();
    frmPlotTraverse->SetCalcList(FDocument.CalcList());
    frmPlotTraverse->exec();
    // The list belongs to the computation, which the next command may replace.
    frmPlotTraverse->SetCalcList(nullptr);
}

// The only road to the print-preview window: no control of the window reaches it.
void TfrmMain::mnuFilePrintPreviewClick()
{
    if (!PrintPreviewForm)
        return;
    // The report's table always reads the simple layout's fields, whichever layout is shown.
    PrintPreviewForm->ShowReport(FDocument.ProjectInfo(), FDocument.UTMSettings(), FDocument.Summary(),
                                 ReportLines(FDocument.Computation()), FDocument.FileName());
}

void TfrmMain::tbtPrintPreviewClick() { mnuFilePrintPreviewClick(); }

void TfrmMain::mnuFilePrinterSetupClick()
{
    if (PrintPreviewForm)
        RunPrinterSetupDialog(PrintPreviewForm->Printer(), this);
}

// Bound to no control, and without effect.
void TfrmMain::tbtPrintClick() {}
