#include "ui/Main.h"

#include "platform/screenscale.h"
#include "ui/printoutspreadsheet.h"
#include "ui/TravGrid.h"
#include "ui/logwindow.h"
#include "ui/progressbar3d.h"

#include <QAction>
#include <QActionGroup>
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
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

QPointer<TfrmMain> frmMain;

namespace {

// Status-panel colours (red, green, blue).
const QColor Panel1Brush(192, 220, 192);
const QColor Panel2Brush(255, 230, 230);
const QColor Panel2Text(0, 128, 128);
const QColor Panel3Brush(243, 243, 173);

QString VersionText(double version)
{
    return QString::number(version, 'f', 2);
}

} // namespace

// --- status bar ---

TMainStatusBar::TMainStatusBar(TfrmMain *owner) : QStatusBar(owner), FOwner(owner)
{
    setSizeGripEnabled(false);
}

QRect TMainStatusBar::PanelRect(int index) const
{
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += Panels[i].Width;
    return QRect(left, 1, Panels[index].Width, height() - 2);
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
    SaveDialog.filters = ParseFileFilters(QStringLiteral(
        "Excel XML spreadsheet (*.xlsx)|*.xlsx|Excel 97-2003 spreadsheets (*.xls)|*.xls|"
        "Excel 5 spreadsheet (*.xls)|*.xls|Excel 2.1 spreadsheets (*.xls)|*.xls|"
        "LibreOffice/OpenOffice spreadsheet (*.ods)|*.ods|Comma-delimited files (*.csv)|*.csv|"
        "WikiTable (WikiMedia-Format, *.wikitable_wikimedia)|*.wikitable_wikimedia"));

    BuildMenu();
    BuildToolBar();
    BuildPages();
    BuildStatusBar();
    PopupMenu1 = new QMenu(this);

    // Design size, centred on the desktop.
    resize(ScaledPixels(1030), ScaledPixels(595));
    if (const QScreen *scr = QWidget::screen()) {
        QRect g(QPoint(0, 0), frameGeometry().size());
        g.moveCenter(scr->availableGeometry().center());
        move(g.topLeft());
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

void TfrmMain::BuildMenu()
{
    mnuMain = menuBar();
    mnuMain->setObjectName(QStringLiteral("mnuMain"));

    auto add = [this](QMenu *menu, const char *name, const QString &caption, const QKeySequence &key,
                      void (TfrmMain::*handler)()) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        if (handler)
            connect(a, &QAction::triggered, this, handler);
        return a;
    };
    auto separator = [](QMenu *menu, const char *name) {
        QAction *a = menu->addSeparator();
        a->setObjectName(QLatin1String(name));
        return a;
    };

    mnuFile = mnuMain->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    connect(mnuFile, &QMenu::aboutToShow, this, &TfrmMain::mnuFileClick);
    mnuFileNew = add(mnuFile, "mnuFileNew", QStringLiteral("New"), QKeySequence(QStringLiteral("Ctrl+N")),
                     &TfrmMain::mnuFileNewClick);
    mnuFileOpen = add(mnuFile, "mnuFileOpen", QStringLiteral("Open..."), QKeySequence(QStringLiteral("Ctrl+O")),
                      &TfrmMain::mnuFileOpenClick);
    MenuItem1 = separator(mnuFile, "MenuItem1");
    mnuFileSave = add(mnuFile, "mnuFileSave", QStringLiteral("Save"), QKeySequence(QStringLiteral("Ctrl+S")),
                      &TfrmMain::mnuFileSaveClick);
    mnuFiveSaveAs = add(mnuFile, "mnuFiveSaveAs", QStringLiteral("Save As..."),
                        QKeySequence(QStringLiteral("Ctrl+Alt+S")), &TfrmMain::mnuFileSaveAsClick);
    MenuItem2 = separator(mnuFile, "MenuItem2");
    mnuFileRecent = mnuFile->addMenu(QStringLiteral("Recent"));
    mnuFileRecent->setObjectName(QStringLiteral("mnuFileRecent"));
    MenuItem3 = separator(mnuFile, "MenuItem3");
    mnuFileExit = add(mnuFile, "mnuFileExit", QStringLiteral("E&xit"), QKeySequence(), &TfrmMain::mnuFileExitClick);

    mnuEdit = mnuMain->addMenu(QStringLiteral("&Edit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuEditCut = add(mnuEdit, "mnuEditCut", QStringLiteral("Cut"), QKeySequence(QStringLiteral("Ctrl+X")),
                     &TfrmMain::mnuEditCutClick);
    mnuEditCopy = add(mnuEdit, "mnuEditCopy", QStringLiteral("Copy"), QKeySequence(QStringLiteral("Ctrl+C")),
                      &TfrmMain::mnuEditCopyClick);
    mnuEditPaste = add(mnuEdit, "mnuEditPaste", QStringLiteral("Paste"), QKeySequence(QStringLiteral("Ctrl+V")),
                       &TfrmMain::mnuEditPasteClick);

    mnuProject = mnuMain->addMenu(QStringLiteral("&Traverse"));
    mnuProject->setObjectName(QStringLiteral("mnuProject"));
    mnuProjectInfo = add(mnuProject, "mnuProjectInfo", QStringLiteral("Project Information ..."), QKeySequence(),
                         &TfrmMain::mnuProjectInfoClick);
    mnuProjectUTM = add(mnuProject, "mnuProjectUTM", QStringLiteral("UTM settings..."), QKeySequence(),
                        &TfrmMain::mnuProjectUTMClick);
    N6 = separator(mnuProject, "N6");
    mnuProjectCalc = add(mnuProject, "mnuProjectCalc", QStringLiteral("Compute ..."), QKeySequence(),
                         &TfrmMain::mnuProjectCalcClick);
    mnuProjectProjectInfo = add(mnuProject, "mnuProjectProjectInfo", QStringLiteral("Computation log ..."),
                                QKeySequence(), &TfrmMain::mnuProjectProjectInfoClick);
    mnuProjectCalcResult = add(mnuProject, "mnuProjectCalcResult", QStringLiteral("Computation result ..."),
                               QKeySequence(), &TfrmMain::mnuProjectCalcResultClick);
    N8 = separator(mnuProject, "N8");
    mnuProjectViewPlot = add(mnuProject, "mnuProjectViewPlot", QStringLiteral("Traverse plot ..."), QKeySequence(),
                             &TfrmMain::mnuProjectViewPlotClick);
    N9 = separator(mnuProject, "N9");
    mnuProjectLinkExcel = add(mnuProject, "mnuProjectLinkExcel", QStringLiteral("Send result to Microsoft Excel ..."),
                              QKeySequence(), &TfrmMain::mnuProjectLinkExcelClick);
    mnuSaveAsSpreadSheet = add(mnuProject, "mnuSaveAsSpreadSheet", QStringLiteral("Save result to spreadsheet..."),
                               QKeySequence(), &TfrmMain::mnuSaveAsSpreadSheetClick);

    mnuHelp = mnuMain->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpAbout = add(mnuHelp, "mnuHelpAbout", QStringLiteral("About ..."), QKeySequence(),
                       &TfrmMain::mnuHelpAboutClick);
}

QToolButton *TfrmMain::AddToolButton(int image, const QString &hint, void (TfrmMain::*click)(),
                                     void (TfrmMain::*hover)())
{
    auto *button = new QToolButton(tlbMain);
    button->setProperty("imageIndex", image);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setMouseTracking(true);
    connect(button, &QToolButton::clicked, this, click);
    button->installEventFilter(this);
    FHoverHandlers.insert(button, hover);
    FToolBarItems << tlbMain->addWidget(button);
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
        FToolBarItems << a;
        return a;
    };

    tbtMainNew = AddToolButton(tiNew, QStringLiteral("Create new traverse file"), &TfrmMain::tbtMainNewClick,
                               &TfrmMain::tbtMainNewMouseMove);
    tbtMainOpen = AddToolButton(tiOpen, QStringLiteral("Open traverse file ..."), &TfrmMain::tbtMainOpenClick,
                                &TfrmMain::tbtMainOpenMouseMove);
    tbtMainSave = AddToolButton(tiSave, QStringLiteral("Save traverse file"), &TfrmMain::tbtMainSaveClick,
                                &TfrmMain::tbtMainSaveMouseMove);
    ToolButton1 = separator("ToolButton1");
    tbtMainInfo = AddToolButton(tiProjectInfo, QStringLiteral("Edit project information and traverse settings..."),
                                &TfrmMain::tbtMainInfoClick, &TfrmMain::tbtMainInfoMouseMove);
    ToolButton2 = separator("ToolButton2");
    tbtUTM = AddToolButton(tiUTMSettings, QStringLiteral("UTM settings..."), &TfrmMain::tbtUTMClick,
                           &TfrmMain::tbtUTMMouseMove);
    tbtMainCalc = AddToolButton(tiCompute, QStringLiteral("Calculate traverse..."), &TfrmMain::tbtMainCalcClick,
                                &TfrmMain::tbtMainCalcMouseMove);
    tbtMemo = AddToolButton(tiComputationLog, QStringLiteral("View result of traverse computation..."),
                            &TfrmMain::tbtMemoClick, &TfrmMain::tbtMemoMouseMove);
    tbtSummary = AddToolButton(tiComputationResult, QStringLiteral("Check result and error..."),
                               &TfrmMain::tbtSummaryClick, &TfrmMain::tbtSummaryMouseMove);
    tbtViewPlot = AddToolButton(tiTraversePlot, QStringLiteral("Traverse plot..."), &TfrmMain::tbtViewPlotClick,
                                &TfrmMain::tbtViewPlotMouseMove);
    ToolButton4 = separator("ToolButton4");
    ToolButton6 = separator("ToolButton6");
    tbtSavespreadsheet = AddToolButton(tiSaveSpreadsheet, QStringLiteral("Save to Excel or Libreoffice Calc..."),
                                       &TfrmMain::tbtSavespreadsheetClick, &TfrmMain::tbtSavespreadsheetMouseMove);

    const char *names[] = {"tbtMainNew", "tbtMainOpen", "tbtMainSave", "tbtMainInfo", "tbtUTM", "tbtMainCalc",
                           "tbtMemo", "tbtSummary", "tbtViewPlot", "tbtSavespreadsheet"};
    QToolButton *buttons[] = {tbtMainNew, tbtMainOpen, tbtMainSave, tbtMainInfo, tbtUTM, tbtMainCalc,
                              tbtMemo, tbtSummary, tbtViewPlot, tbtSavespreadsheet};
    for (int i = 0; i < 10; ++i)
        buttons[i]->setObjectName(QLatin1String(names[i]));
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
    StatusBar1->setFixedHeight(QFontMetrics(f).height() + ScaledPixels(8));
    setStatusBar(StatusBar1);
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
    for (QAction *item : std::as_const(FToolBarItems))
        if (auto *b = qobject_cast<QToolButton *>(tlbMain->widgetForAction(item))) {
            b->setIcon(QIcon(FToolImages->Images.value(b->property("imageIndex").toInt())));
            b->setIconSize(QSize(FToolImages->Size, FToolImages->Size));
            b->setFixedSize(button, button);
        }

    // 2. The recent-files list comes with the file commands.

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
    ResultSheet->SetColCount(16);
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

void TfrmMain::SetResultButtonsEnabled(bool enabled)
{
    for (int i = 8; i <= 13 && i < FToolBarItems.size(); ++i) {
        FToolBarItems[i]->setEnabled(enabled);
        if (QWidget *w = tlbMain->widgetForAction(FToolBarItems[i]))
            w->setEnabled(enabled);
    }
}

QList<QAction *> TfrmMain::ToolBarItems() const
{
    return FToolBarItems;
}

QString TfrmMain::PanelText(int index) const
{
    if (index < 0 || index >= int(StatusBar1->Panels.size()))
        return QString();
    return StatusBar1->Panels[index].Text;
}

void TfrmMain::SetPanelText(int index, const QString &text)
{
    StatusBar1->SetPanelText(index, text);
}

QString TfrmMain::PlainCaption() const
{
    return ApplicationTitle + QStringLiteral(" V") + VersionText(FDocument.ProgramVersion());
}

QString TfrmMain::CaptionWithFile(const QString &path) const
{
    return PlainCaption() + QStringLiteral(" - ") + path;
}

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
    case 1: brush = Panel2Brush; pen = Panel2Text; break;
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
    canvas.drawText(rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

// --- events ---

bool TfrmMain::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QMainWindow::event(e);
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == PageControl1 && (e->type() == QEvent::Resize || e->type() == QEvent::Move))
        FormResize();
    switch (e->type()) {
    case QEvent::MouseMove:
    case QEvent::HoverMove:
    case QEvent::Enter:
        if (const auto handler = FHoverHandlers.value(watched))
            (this->*handler)();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, e);
}

void TfrmMain::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // The grids chose their current cells while they had no size yet, which scrolled them
    // away from the first row and column; now that they are laid out they start at the top left.
    if (!FShownOnce) {
        FShownOnce = true;
        for (QAbstractScrollArea *grid : {static_cast<QAbstractScrollArea *>(InputGrid),
                                          static_cast<QAbstractScrollArea *>(ResultSheet)}) {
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
    if (CommandLine.size() > 1 && QFileInfo(CommandLine.at(1)).isFile())
        OpenFromCommandLine(CommandLine.at(1));
}

void TfrmMain::GridChanged()
{
    FDocument.SetModified(true);
}

// --- hints ---

void TfrmMain::tbtMainNewMouseMove() { SetPanelText(1, QStringLiteral("New traverse file")); }
void TfrmMain::tbtMainOpenMouseMove() { SetPanelText(1, QStringLiteral("Open traverse file...")); }
void TfrmMain::tbtMainSaveMouseMove() { SetPanelText(1, QStringLiteral("Save traverse file...")); }
void TfrmMain::tbtMainInfoMouseMove()
{
    SetPanelText(1, QStringLiteral("Edit Traverse Data: Project Name, Survey Date, Starting and Closing Stations"));
}
void TfrmMain::tbtUTMMouseMove() { SetPanelText(1, QStringLiteral("Config UTM Projection")); }
void TfrmMain::tbtMainCalcMouseMove()
{
    SetPanelText(1, QStringLiteral("Calculate and Adjust Traverse Data (Note: Minimum of 5 stations required)"));
}
void TfrmMain::tbtMemoMouseMove() { SetPanelText(1, QStringLiteral("Review Previous Traverse Calculation Records")); }
void TfrmMain::tbtSummaryMouseMove()
{
    SetPanelText(1, QStringLiteral("Verify calculation results against tolerance limits"));
}
void TfrmMain::tbtViewPlotMouseMove() { SetPanelText(1, QStringLiteral("Plot Traverse Map")); }
void TfrmMain::tbtSavespreadsheetMouseMove() { SetPanelText(1, QStringLiteral("Export to Excel, LibreOffice Calc")); }
void TfrmMain::tbtPrintMouseMove() { SetPanelText(1, QStringLiteral("ตั้งค่าเครื่องพิมพ์")); }
void TfrmMain::tbtPrintPreviewMouseMove() { SetPanelText(1, QStringLiteral("ตรวจดูผลลัพธ์ก่อนจัดพิมพ์")); }
void TfrmMain::tbtLinkExcelMouseMove()
{
    SetPanelText(1, QStringLiteral("เชื่อมต่อ Microsoft Excel เพื่อจัดส่งผลลัพธ์รายการคำนวณออกไปแสดงผล"));
}

// --- commands ---

void TfrmMain::NotBuiltYet(const QString &command)
{
    ShowMessage(this, QStringLiteral("\"%1\" is not available in this build yet.").arg(command));
}

void TfrmMain::tbtMainInfoClick() { NotBuiltYet(QStringLiteral("Project Information")); }
void TfrmMain::tbtUTMClick() { NotBuiltYet(QStringLiteral("UTM settings")); }

void TfrmMain::tbtSummaryClick() { NotBuiltYet(QStringLiteral("Computation result")); }
void TfrmMain::tbtViewPlotClick() { NotBuiltYet(QStringLiteral("Traverse plot")); }
void TfrmMain::tbtLinkExcelClick() { NotBuiltYet(QStringLiteral("Send result to Microsoft Excel")); }

void TfrmMain::mnuHelpAboutClick() { NotBuiltYet(QStringLiteral("About")); }
void TfrmMain::mnuFilePrintPreviewClick() { NotBuiltYet(QStringLiteral("Print preview")); }
void TfrmMain::tbtPrintPreviewClick() { mnuFilePrintPreviewClick(); }
void TfrmMain::mnuFilePrinterSetupClick() { NotBuiltYet(QStringLiteral("Printer setup")); }
void TfrmMain::tbtPrintClick() {}

void TfrmMain::mnuFileClick() {}
void TfrmMain::mnuFileNewClick() { tbtMainNewClick(); }
void TfrmMain::mnuFileOpenClick() { tbtMainOpenClick(); }
void TfrmMain::mnuFileSaveClick() { tbtMainSaveClick(); }
void TfrmMain::mnuEditCutClick() {}
void TfrmMain::mnuEditCopyClick() {}
void TfrmMain::mnuEditPasteClick() {}
void TfrmMain::mnuEditDeleteClick() {}
void TfrmMain::mnuProjectInfoClick() { tbtMainInfoClick(); }
void TfrmMain::mnuProjectUTMClick() { tbtUTMClick(); }
void TfrmMain::mnuProjectCalcClick() { tbtMainCalcClick(); }
void TfrmMain::mnuProjectProjectInfoClick() { tbtMemoClick(); }
void TfrmMain::mnuProjectCalcResultClick() { tbtSummaryClick(); }
void TfrmMain::mnuProjectViewPlotClick() { tbtViewPlotClick(); }
void TfrmMain::mnuProjectLinkExcelClick() { tbtLinkExcelClick(); }
