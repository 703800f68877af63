/*
 * Builds the traverse plot window and its drawing. The constructor lays out a tool bar, the zoom
 * panel and a status line. Every show that is not a spontaneous one calls FormShow, which runs
 * BuildPlot. BuildPlot makes a fresh drawing, reads the template file into it, runs PlotLegs and
 * then PlotStations, and hands the result to the panel through FillLayerList. The drawing lives in
 * FDrawing and the panel only points at it, so the panel is detached whenever FDrawing is replaced
 * or destroyed. The copy and save commands work on FDrawing and the panel's current view mapping.
 * InstallStationTemplate puts the built-in template file in place when none is there.
 */
#include "plot/plottraverse.h"

#include "base/atomicfile.h"
#include "drawing/blocks.h"
#include "drawing/stationtemplate.h"
#include "engine/datamanager.h"
#include "platform/appdata.h"
#include "platform/screenscale.h"
#include "plot/Zoomer.h"
#include "plot/busybox.h"
#include "plot/paintercanvas.h"
#include "plot/plotimages.h"
#include "plot/readerprompts.h"
#include "plot/stationlabel.h"

#include <QClipboard>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

// The program's copy of the template lives in the library's resources, which a static library
// has to register itself (from the global namespace).
static void RegisterPlotResources()
{
    // The function-local static runs its initializer once, on the first call, so the resource is
    // registered once however often this function is called.
    static const bool registered = [] {
        Q_INIT_RESOURCE(plotwindow);
        return true;
    }();
    (void)registered;
}

// Shown when the mouse moves over the canvas; the three button hints reach the status line through
// the statusHint property.
const QString TfrmPlotTraverse::CanvasHint =
    QStringLiteral("Left click and drag to zoom. Middle click and drag to pan map.");
const QString TfrmPlotTraverse::CopyHint = QStringLiteral("Copy image to clipboard.");
const QString TfrmPlotTraverse::SaveHint = QStringLiteral("Save to Autocad DXF file format.");
const QString TfrmPlotTraverse::ExitHint = QStringLiteral("Exit traverse plotting.");

namespace {

// Set on each tool button in BuildToolBar and read back in eventFilter; objects without it leave
// the status text unchanged.
const char *const StatusHintProperty = "statusHint";

// Colours of the plot (0x00BBGGRR).
constexpr TColor Red = 0x0000FF;
constexpr TColor Blue = 0xFF0000;
constexpr TColor Purple = 0x800080;

// The two layers BuildPlot creates and that PlotLegs and PlotStations fill.
const char *const LegLayer = "Traverse_Line";
const char *const StationLayer = "Traverse_BM";
// The block names looked up in the template's block list and written on the inserts and labels.
const char *const ControlBlock = "BM";
const char *const StationBlock = "TBM";
// The station symbols are inserted at six times their size, and their circles drawn so.
constexpr Point3D SymbolScale{6, 6, 6};
// Label heights (drawing units) of control and other stations.
constexpr double ControlLabelHeight = 16.0;
constexpr double StationLabelHeight = 14.0;
// Attribute flags of the labels: visible.
constexpr int LabelFlags = 8;

// The same font name goes to the panel and to ViewPicture, so the copied picture draws its text
// like the panel does.
const QString PlotFont = QStringLiteral("FF_ROMAN");

// The plot is flat: z is always 0, and only the adjusted easting and northing are used.
Point3D PlotPoint(const TCalcStation &s) { return {s.AdjustedEasting, s.AdjustedNorthing, 0}; }

// The first block of that name in the list, or null.
Block_ *FindBlock(Entity_List &blocks, std::string_view name)
{
    // Duplicates are allowed in the list; only the first one with the name is returned.
    for (auto &e : blocks.entities)
        if (auto *b = dynamic_cast<Block_ *>(e.get()); b && b->name == name)
            return b;
    return nullptr;
}

} // namespace

// BuildToolBar must run before the layout is made, because the layout adds ToolBar1.
TfrmPlotTraverse::TfrmPlotTraverse(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmPlotTraverse"));
    setWindowTitle(QStringLiteral("Traverse Plotting"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);

    BuildToolBar();

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    // The panel is a child of Panel1, so Qt deletes it together with the dialog.
    CadWin = new Zoom_panel(Panel1);
    CadWin->setObjectName(QStringLiteral("CadWin"));
    CadWin->SetZoomFactor(1.25);
    auto *panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(CadWin);
    // Over the canvas, any mouse move replaces a button hint with the canvas hint.
    CadWin->OnMouseMove = [this](QMouseEvent &) { StatusPanel->setText(CanvasHint); };
    // A repaint after each mouse release shows the result of a zoom or pan drag.
    CadWin->OnMouseUp = [this](QMouseEvent &) { CadWin->PaintBox->update(); };
    // Drawing failures inside the panel are reported in a box instead of being lost in the paint.
    CadWin->OnDrawError = [this](const std::string &reason) {
        ShowMessageBox(this, QMessageBox::Critical,
                       QStringLiteral("The plot could not be drawn: ") + QString::fromStdString(reason));
    };

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setMinimumHeight(ScaledPixels(30));
    StatusPanel = new QLabel(StatusBar1);
    StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
    StatusPanel->setMinimumWidth(ScaledPixels(50));
    StatusBar1->addWidget(StatusPanel, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(Panel1, 1);
    layout->addWidget(StatusBar1);
    resize(ScaledPixels(768), ScaledPixels(382));

    SaveDialog1.defaultSuffix = QStringLiteral(".dxf");
    // The filter text is a list of description|pattern pairs separated by bars.
    SaveDialog1.filters = ParseFileFilters(QStringLiteral("Autocad DXF  (*.dxf)|*.dxf;*.dxf|All files (*.*)|*.*"));
}

// FDrawing is destroyed right after this body runs, but the child panel is deleted only later by
// the QDialog base. The panel therefore has to give up its pointer here.
TfrmPlotTraverse::~TfrmPlotTraverse()
{
    // The panel draws the drawing until it is told not to.
    CadWin->SetDrawing(nullptr, QString());
}

void TfrmPlotTraverse::BuildToolBar()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    // The icon size depends on the screen scale, and each picture is drawn at that size instead of
    // being scaled.
    ToolImageSize = PlotImageSizeForScale(ScreenScaleFactor());
    ToolBar1->setIconSize(QSize(ToolImageSize, ToolImageSize));
    ToolBar1->setMinimumHeight(ScaledPixels(42));
    const int buttonSize = ScaledPixels(44);
    // Each button is drawn, sized, given its hint, and watched by this dialog.
    auto button = [&](const char *name, int image, const QString &hint) {
        auto *b = new QToolButton(ToolBar1);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(QIcon(DrawPlotImage(image, ToolImageSize)));
        b->setIconSize(QSize(ToolImageSize, ToolImageSize));
        b->setFixedSize(buttonSize, buttonSize);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setProperty(StatusHintProperty, hint);
        // With mouse tracking on, move events arrive even when no button is held, so the hint
        // appears on hover.
        b->setMouseTracking(true);
        b->installEventFilter(this);
        ToolBar1->addWidget(b);
        return b;
    };
    tbtSaveDXF = button("tbtSaveDXF", plSaveDXF, SaveHint);
    ToolBar1->addSeparator();
    tbtCopyToClipboard = button("tbtCopyToClipboard", plCopyToClipboard, CopyHint);
    ToolBar1->addSeparator();
    tbtExit = button("tbtExit", plExit, ExitHint);
    connect(tbtSaveDXF, &QToolButton::clicked, this, &TfrmPlotTraverse::tbtSaveDXFClick);
    connect(tbtCopyToClipboard, &QToolButton::clicked, this, &TfrmPlotTraverse::tbtCopyToClipboardClick);
    connect(tbtExit, &QToolButton::clicked, this, &TfrmPlotTraverse::tbtExitClick);
}

// Any watched object that carries the hint property writes it to the status line. The event is
// still passed on.
bool TfrmPlotTraverse::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        const QVariant hint = watched->property(StatusHintProperty);
        if (hint.isValid())
            StatusPanel->setText(hint.toString());
    }
    return QDialog::eventFilter(watched, event);
}

QString TfrmPlotTraverse::TemplatePath()
{
    return ProductDataFolder() + QStringLiteral("/Resources/") + QLatin1String(StationTemplateFileName);
}

QString TfrmPlotTraverse::MissingTemplateText(const QString &path)
{
    return QStringLiteral("Cannot find based file \"") + QLatin1String(StationTemplateFileName) +
           QStringLiteral("\" for traverse plot\nin ") + path;
}

// Three wordings: both blocks missing, only BM missing, or otherwise the TBM wording.
QString TfrmPlotTraverse::MissingBlocksText(const QString &path, bool controlBlockMissing, bool stationBlockMissing)
{
    QString text = QStringLiteral("The template drawing ") + path;
    if (controlBlockMissing && stationBlockMissing)
        return text +
               QStringLiteral(" has no blocks \"BM\" and \"TBM\": the stations are plotted without their symbols.");
    if (controlBlockMissing)
        return text + QStringLiteral(" has no block \"BM\": the control stations are plotted without their symbol.");
    return text + QStringLiteral(" has no block \"TBM\": the traverse stations are plotted without their symbol.");
}

// --- show and build ---

void TfrmPlotTraverse::showEvent(QShowEvent *event)
{
    // The base handler runs first, so the window is already being shown when the build starts.
    QDialog::showEvent(event);
    // Shown again from the task bar is no new show.
    if (!event->spontaneous())
        FormShow();
}

void TfrmPlotTraverse::FormShow()
{
    // With no list the window opens empty: nothing is built and nothing is closed.
    if (!FCalcList)
        return;
    setWindowTitle(QString::fromStdString(FitText((QStringLiteral("Traverse Plot - ") + FileName).toStdString())));
    bool built = false;
    // built starts false, so if Guarded returns without BuildPlot having returned, the window is
    // still closed.
    Guarded(this, [this, &built] { built = BuildPlot(); });
    // Without a plot there is nothing to show: the window closes once it is up.
    if (!built)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

bool TfrmPlotTraverse::BuildPlot()
{
    // The panel stops drawing the previous drawing before it goes, and draws the new one only
    // once it is complete (message boxes on the way let paints through).
    CadWin->SetDrawing(nullptr, QString());
    // The old drawing is freed here, which is safe only because the panel was detached on the line
    // before.
    FDrawing = std::make_unique<DXF_Object>("Quandrelite");
    for (const char *name : {LegLayer, StationLayer}) {
        auto layer = std::make_unique<DXF_Layer>(name);
        layer->colour_index = 7;
        FDrawing->append_layer(std::move(layer));
    }
    const QString path = TemplatePath();
    // When the file is missing, the drawing keeps only its two layers and is never handed to the
    // panel.
    if (!QFileInfo(path).isFile()) {
        ShowMessage(this, MissingTemplateText(path));
        return false;
    }
    {
        // What the reader passes over is of no interest here.
        std::vector<std::string> skipped;
        // The busy box has to exist before the prompts, which keep a reference to *Thinking_box.
        CreateThinkingBox();
        TReaderPrompts prompts(*Thinking_box, this);
        // The template object is local to this block and is destroyed once its content has been
        // absorbed into FDrawing.
        const std::unique_ptr<DXF_Object> stationTemplate =
            DXF_Object::create_from_dxf(path.toStdString(), &skipped, prompts);
        FDrawing->absorb(*stationTemplate);
    }
    // PlotLegs sets the drawing's extents from the stations before PlotStations adds symbols and
    // labels, and the extents are read back only after both.
    PlotLegs();
    PlotStations();
    ExtentsMax = FDrawing->extents_max();
    ExtentsMin = FDrawing->extents_min();
    FillLayerList();
    CadWin->SetExtents(ExtentsMin.x, ExtentsMax.x, ExtentsMin.y, ExtentsMax.y, 20, 20);
    CadWin->PaintBox->update();
    return true;
}

void TfrmPlotTraverse::PlotLegs()
{
    const TCalcList &list = *FCalcList;
    const int count = list.Count();
    // The list alternates stations at even positions and links at odd ones. With count 7, the
    // stations are 0, 2, 4 and 6, and the legs run 0–2, 2–4 and 4–6, each with link i+1.
    for (int i = 0; i + 2 < count; i += 2) {
        const TCalcStation *s = list.Station(i);
        const TCalcStation *e = list.Station(i + 2);
        // A leg whose end is missing or has no valid coordinates is skipped, and the legs on
        // either side of it are still drawn.
        if (!s || !e || !s->CoordinatesValid || !e->CoordinatesValid)
            continue;
        auto line = std::make_unique<Line_>(PlotPoint(*s), PlotPoint(*e), 0);
        const TCalcLink *leg = list.Link(i + 1);
        // For example, a leg between two control stations is red; a leg that starts at a computed
        // station is red only if its link has a control azimuth.
        const bool red = (s->HasCoordinates && e->HasCoordinates) || (leg && leg->HasControlAzimuth);
        line->assign_colour(red ? Red : Blue);
        FDrawing->put_entity(std::move(line), LegLayer);
    }

    // The view's extents are those of the stations.
    bool any = false;
    // Starting values far outside any real coordinates, so the first valid station replaces them.
    Point3D max{-1e10, -1e10, 0}, min{1e10, 1e10, 0};
    for (int j = 0; j < count; j += 2)
        if (const TCalcStation *s = list.Station(j); s && s->CoordinatesValid) {
            any = true;
            MaxPoint(max, PlotPoint(*s));
            MinPoint(min, PlotPoint(*s));
        }
    // Without a single valid station, the drawing's own extents are left as they are.
    if (any) {
        FDrawing->emax.x = max.x;
        FDrawing->emax.y = max.y;
        FDrawing->emin.x = min.x;
        FDrawing->emin.y = min.y;
    }
}

void TfrmPlotTraverse::PlotStations()
{
    // The template's blocks are on layer "0". The list is found or created, so it exists even when
    // the template had no blocks.
    Entity_List &blocks = FDrawing->find_or_create_layer("0").find_or_create_list(BlockListName);
    // Every block with either name gets the scale, not only the first one that FindBlock returns.
    for (auto &e : blocks.entities)
        if (auto *b = dynamic_cast<Block_ *>(e.get()); b && (b->name == ControlBlock || b->name == StationBlock))
            b->radius_scale = SymbolScale;
    Block_ *const controlSymbol = FindBlock(blocks, ControlBlock);
    Block_ *const stationSymbol = FindBlock(blocks, StationBlock);
    bool controlSymbolWanted = false, stationSymbolWanted = false;

    const TCalcList &list = *FCalcList;
    const int count = list.Count();
    // A loop that closes on its first station: its closing station (the last but one) and the
    // last station get no control symbol.
    bool closesOnFirst = false;
    // Example: with count 7, station 0 is compared with station 4, and a match marks stations 4
    // and 6 as the closing and last stations.
    if (count >= 3)
        if (const TCalcStation *first = list.Station(0), *closing = list.Station(count - 3); first && closing)
            closesOnFirst = first->Name == closing->Name;

    for (int j = 0; j < count; j += 2) {
        const TCalcStation *s = list.Station(j);
        if (!s)
            continue;
        // The last station has no leaving link, so its angle is taken with the 90-degree fallback.
        const TCalcLink *leaving = j + 1 < count ? list.Link(j + 1) : nullptr;
        const double r = StationLabelRotation(*s, leaving);
        if (!s->CoordinatesValid)
            continue;
        const Point3D p = PlotPoint(*s);
        auto point = std::make_unique<Point_>(ZAxis3D, p, 0);
        // A station with given coordinates counts as a control station: it is drawn blue, carries
        // BM and a height of 16. Other stations are purple, carry TBM and a height of 14.
        const bool control = s->HasCoordinates;
        const TColor colour = control ? Blue : Purple;
        point->assign_colour(colour);

        // Only control stations at the two closing positions lose their symbol and label. Their
        // point is still drawn.
        const bool symbol = !(control && closesOnFirst && (j == count - 3 || j == count - 1));
        if (symbol) {
            (control ? controlSymbolWanted : stationSymbolWanted) = true;
            Block_ *block = control ? controlSymbol : stationSymbol;
            const double height = control ? ControlLabelHeight : StationLabelHeight;
            if (block) {
                auto label = std::make_unique<Attrib_>(ZAxis3D, p, p, s->Name, control ? ControlBlock : StationBlock,
                                                       LabelFlags, 0, height, 0);
                label->assign_colour(colour);
                label->rotation = r;
                label->h_justify = 0;
                label->v_justify = 2;
                std::vector<std::unique_ptr<Attrib_>> labels;
                labels.push_back(std::move(label));
                // Control symbols stay unrotated, while traverse symbols turn with their label.
                auto insert = std::make_unique<Insert_>(ZAxis3D, p, SymbolScale, control ? 0 : r, 256,
                                                        std::move(labels), block->name);
                insert->assign_colour(Purple);
                // Both pointers point into the block list of layer "0" in FDrawing.
                insert->block = block;
                insert->block_list = &blocks;
                FDrawing->put_entity(std::move(insert), StationLayer);
            } else {
                // No symbol to carry the label: it stands as a text of its own.
                auto label = std::make_unique<Text_>(ZAxis3D, p, p, s->Name, height, 0, 0);
                label->assign_colour(colour);
                label->rotation = r;
                label->v_justify = 2;
                FDrawing->put_entity(std::move(label), StationLayer);
            }
        }
        // The point goes in after its symbol or label, and it is added even when neither is.
        FDrawing->put_entity(std::move(point), StationLayer);
    }

    const bool controlMissing = controlSymbolWanted && !controlSymbol;
    const bool stationMissing = stationSymbolWanted && !stationSymbol;
    // One message covers both blocks, after all stations have been plotted.
    if (controlMissing || stationMissing)
        ShowMessageBox(this, QMessageBox::Warning, MissingBlocksText(TemplatePath(), controlMissing, stationMissing));
}

void TfrmPlotTraverse::FillLayerList()
{
    // A drawing with no layers is freed, and the panel then receives null.
    if (FDrawing && FDrawing->layer_count() == 0)
        FDrawing.reset();
    CadWin->SetDrawing(FDrawing.get(), PlotFont);
}

// --- commands ---

QImage TfrmPlotTraverse::ViewPicture()
{
    // A zero-sized paint box gives a null image, which the copy command skips.
    const QSize size = CadWin->PaintBox->size();
    QImage picture(size, QImage::Format_RGB32);
    if (picture.isNull())
        return picture;
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    // For example, with a 200×100 paint box the rectangle 0,0 to 199,99 puts the frame on the
    // outermost pixel rows and columns.
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    if (FDrawing)
        DrawDrawing(painter, *FDrawing, CadWin->WorldToScreenMapping(), PlotFont);
    return picture;
}

void TfrmPlotTraverse::tbtCopyToClipboardClick()
{
    Guarded(this, [this] {
        QImage picture;
        // A drawing failure is reported in its own box, and the clipboard is not changed.
        try {
            picture = ViewPicture();
        } catch (const std::exception &error) {
            ShowMessageBox(this, QMessageBox::Critical,
                           QStringLiteral("The plot could not be drawn: ") + QString::fromUtf8(error.what()));
            return;
        }
        if (!picture.isNull())
            QGuiApplication::clipboard()->setImage(picture);
    });
}

void TfrmPlotTraverse::tbtSaveDXFClick()
{
    Guarded(this, [this] {
        const FileDialogAnswer answer = Prompts().SaveFileName(this, SaveDialog1);
        // Cancelling the dialog, giving an empty name, or having no drawing leaves without writing
        // anything.
        if (!answer.accepted || answer.fileName.isEmpty() || !FDrawing)
            return;
        // Labels are written where they were last drawn, taken back into world coordinates.
        FDrawing->screen_to_world = CadWin->ScreenToWorldMapping();
        int leftOut = 0;
        try {
            // save_dxf returns how many objects it left out; write failures arrive as
            // DXF_io_error.
            leftOut = FDrawing->save_dxf(answer.fileName.toStdString());
        } catch (const DXF_io_error &error) {
            ShowMessageBox(this, QMessageBox::Critical, QString::fromUtf8(error.what()));
            return;
        }
        // Separate singular and plural wordings; zero objects left out gives no message.
        if (leftOut == 1)
            ShowMessageBox(this, QMessageBox::Warning,
                           QStringLiteral("1 drawing object held a number that is not finite (NaN or infinity) and "
                                          "was left out of the saved file."));
        else if (leftOut > 1)
            ShowMessageBox(this, QMessageBox::Warning,
                           QStringLiteral("%1 drawing objects held a number that is not finite (NaN or infinity) and "
                                          "were left out of the saved file.")
                               .arg(leftOut));
    });
}

// Closing ends the modal show; the drawing stays in FDrawing until the next build.
void TfrmPlotTraverse::tbtExitClick() { close(); }

// --- the template ---

bool InstallStationTemplate()
{
    const QString path = TfrmPlotTraverse::TemplatePath();
    // An existing file, even one that differs, is never overwritten.
    if (QFileInfo::exists(path))
        return true;
    // Registration must come before the ":/plot/" resource path can be opened.
    RegisterPlotResources();
    QFile copy(QStringLiteral(":/plot/") + QLatin1String(StationTemplateFileName));
    // The folder is created only after the resource has opened, because || stops at the first
    // failure.
    if (!copy.open(QIODevice::ReadOnly) || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const QByteArray bytes = copy.readAll();
    std::string error;
    // The result is only whether the write succeeded; the error text is not passed on.
    return WriteFileAtomically(path.toStdString(), std::string_view(bytes.constData(), std::size_t(bytes.size())),
                               error);
}
