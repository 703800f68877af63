/*
 * Implements the zoom panel. A child paint box passes its paint and mouse events to the panel,
 * which keeps three views of the world plane (extents, current and previous) and maps between
 * world and screen through the current one. SetExtents must run first, because until
 * FViewInitialised is set the zooming, panning, scrolling and read-out methods return early.
 * Zooming, panning and centring save the current view as the previous one before changing it, then
 * refresh the scale read-out, the scroll bars and the picture as each needs. The buttons, the
 * scroll bars, the repeat timer and mouse drags all end in these same view operations.
 */
#include "plot/Zoomer.h"

#include "plot/paintercanvas.h"

#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>

// The button pictures live in the library's resources, which a static library has to register
// itself (from the global namespace).
static void RegisterZoomPanelPictures()
{
    // A static local is initialised only once, so the resources are registered on the first panel
    // built and never again.
    static const bool registered = [] {
        Q_INIT_RESOURCE(zoompanel);
        return true;
    }();
    (void)registered;
}

// The paint box: hands its paint and mouse events to the panel.
class ZoomPaintBox : public QWidget {
public:
    // The box is a child of the panel, so the panel it points to outlives it.
    explicit ZoomPaintBox(Zoom_panel *panel) : QWidget(panel), FPanel(panel)
    {
        // Each paint fills the whole box with white first, so Qt need not erase the background
        // before painting.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Moves arrive with no button held, so the coordinate read-out follows the pointer.
        setMouseTracking(true);
        setCursor(Qt::CrossCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        FPanel->PaintBoxPaint(painter);
    }
    void mousePressEvent(QMouseEvent *event) override { FPanel->PaintBoxMouseDown(*event); }
    void mouseMoveEvent(QMouseEvent *event) override { FPanel->PaintBoxMouseMove(*event); }
    void mouseReleaseEvent(QMouseEvent *event) override { FPanel->PaintBoxMouseUp(*event); }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        // The double click comes in place of the second press.
        if (event->button() == Qt::LeftButton)
            FPanel->PaintBoxDblClick();
        // The centring above uses FDragStart, which the first press set. This call then starts a
        // new rubber band (left) or pan (middle) at this point, as a plain press would.
        FPanel->PaintBoxMouseDown(*event);
    }

private:
    Zoom_panel *FPanel;
};

namespace {

// Pixels per world unit that fit a side of the world rectangle into room pixels; 1 for a side
// of no length.
double SideScale(double room, double lo, double hi)
{
    // fabs lets the bounds come in either order. For example, room 400, lo 0 and hi 200 give 2
    // pixels per world unit.
    const double length = std::fabs(hi - lo);
    return length > 0 ? room / length : 1.0;
}

// Keeps v within [lo, hi]. For example, Bounded(0.5, 1, 3) is 1 and Bounded(7, 1, 3) is 3.
double Bounded(double v, double lo, double hi)
{
    if (!(v >= lo)) // also NaN
        return lo;
    return std::min(v, hi);
}

// A whole number of pixels of a computed value: rounded (ties to even) and kept within the
// screen range.
int WholePixels(double v) { return RoundScreen(v); }

// Turns away rectangles that hold an infinity or NaN before they can reach the views.
bool AllFinite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// The event position is fractional, and toPoint rounds it to the nearest whole pixel.
ScreenPoint PointOf(const QMouseEvent &event)
{
    const QPoint p = event.position().toPoint();
    return {p.x(), p.y()};
}

// More than 2 pixels apart both across and down.
bool DraggedFar(ScreenPoint a, ScreenPoint b)
{
    // Widening to 64 bits keeps the difference of two ints from overflowing. Both axes must exceed
    // 2, so a drag from (0,0) to (50,1) counts as a click.
    return std::llabs(std::int64_t{a.x} - b.x) > 2 && std::llabs(std::int64_t{a.y} - b.y) > 2;
}

QToolButton *MakeButton(QWidget *parent, const char *picture)
{
    auto *button = new QToolButton(parent);
    button->setIcon(QIcon(QStringLiteral(":/zoompanel/") + QLatin1String(picture)));
    button->setIconSize(QSize(32, 32));
    // Pressing a button never takes the keyboard focus.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QLabel *MakeLabel(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    QFont font;
    // The families are tried in order, with Arial as the fallback.
    font.setFamilies({QStringLiteral("FF_ARIAL"), QStringLiteral("Arial")});
    font.setPointSize(9);
    label->setFont(font);
    // The labels are placed with move alone and no layout, so each must size itself to its text.
    label->adjustSize();
    return label;
}

// The read-outs are navy (position) and maroon (scale); on a dark background, where those
// could not be read, light blue and light red.
void ColourReadOuts(QWidget *panel, QLabel *coords, QLabel *scale)
{
    // A window colour with lightness under 128 counts as a dark background.
    const bool dark = panel->palette().color(QPalette::Window).lightness() < 128;
    const auto set = [](QLabel *label, const QColor &colour) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    };
    set(coords, dark ? QColor(0x9C, 0xC8, 0xFF) : QColor(0x00, 0x00, 0x80));
    set(scale, dark ? QColor(0xFF, 0x9C, 0x9C) : QColor(0x80, 0x00, 0x00));
}

QString WithUserSeparator(std::string text)
{
    // std::to_chars always writes '.', whatever the locale, so the locale's decimal point is put
    // in its place; under a comma locale "1.25" becomes "1,25".
    const QString point = QLocale().decimalPoint();
    QString s = QString::fromStdString(text);
    if (point != QLatin1String("."))
        s.replace(QLatin1Char('.'), point);
    return s;
}

// Removes the zeros after the last significant decimal, and the decimal point with them.
void TrimDecimals(std::string &digits)
{
    // A whole number keeps its zeros ("100" stays "100"). With a point present, the loop below
    // stops at the point at worst: "1.500" becomes "1.5" and "2.00" becomes "2".
    if (digits.find('.') == std::string::npos)
        return;
    while (digits.back() == '0')
        digits.pop_back();
    if (digits.back() == '.')
        digits.pop_back();
}

// Three significant digits, no trailing zeros; scientific (at least two exponent digits) from
// four integer digits on and below 0.00001.
QString ThreeDigits(double v)
{
    // Infinity and NaN take the locale's own text.
    if (!std::isfinite(v))
        return QLocale().toString(v);
    char buf[64];
    // Two decimals in scientific form give three significant digits, so 12345 becomes "1.23e+04".
    // Rounding comes first, so 999.6 gives "1.00e+03" and an exponent of 3.
    auto sci = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 2);
    const std::string scientific(buf, sci.ptr);
    const std::size_t e = scientific.find('e');
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    // An exponent of 3 or more means four integer digits after rounding. Zero yields exponent 0
    // and stays fixed, as does any value down to 0.00001.
    if (exponent >= 3 || (v != 0 && std::fabs(v) < 0.00001)) {
        std::string mantissa = scientific.substr(0, e);
        TrimDecimals(mantissa);
        const int magnitude = std::abs(exponent);
        // The mantissa and the exponent are rewritten with at least two exponent digits:
        // "1.23e+04" becomes "1.23E+04" and 1.5e-7 becomes "1.5E-07".
        std::string text =
            mantissa + (exponent < 0 ? "E-" : "E+") + (magnitude < 10 ? "0" : "") + std::to_string(magnitude);
        return WithUserSeparator(text);
    }
    // 2 minus the exponent decimals keeps three significant digits. For example, 12.345 (exponent
    // 1) gives "12.3", 0.012345 (exponent -2) gives "0.0123", and 123 gives "123".
    auto fixed = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, std::max(0, 2 - exponent));
    std::string text(buf, fixed.ptr);
    TrimDecimals(text);
    return WithUserSeparator(text);
}

QString Fixed3(double v)
{
    QLocale locale;
    // Without a group separator, 1234.5 reads "1234.500" rather than "1,234.500".
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(v, 'f', 3);
}

} // namespace

QString ZoomScaleText(double ratio)
{
    // Ratios below 0.999 are shown as one to the reciprocal, so 0.8 gives "1 : 1.25" and 1.25
    // gives "1.25 : 1".
    if (ratio < 0.999)
        return QStringLiteral("1 : ") + ThreeDigits(1 / ratio);
    return ThreeDigits(ratio) + QStringLiteral(" : 1");
}

QString ZoomCoordText(double x, double y)
{
    return QStringLiteral("X= ") + Fixed3(x) + QStringLiteral("   Y= ") + Fixed3(y);
}

// ---------------------------------------------------------------------------
// Zoom_panel
// ---------------------------------------------------------------------------

Zoom_panel::Zoom_panel(QWidget *parent) : QWidget(parent)
{
    // This must come before the buttons are made, so that their icons can load from the resources.
    RegisterZoomPanelPictures();
    RightStrip = new QWidget(this);
    BottomStrip = new QWidget(this);
    VScrollBar = new QScrollBar(Qt::Vertical, RightStrip);
    HScrollBar = new QScrollBar(Qt::Horizontal, BottomStrip);
    for (QScrollBar *bar : {VScrollBar, HScrollBar}) {
        // The bars count in thousandths of the extents. These values stand until UpdateScrollBars
        // sets them from a view.
        bar->setRange(0, 1000);
        bar->setPageStep(917);
        bar->setValue(500);
        // actionTriggered comes with the slider position already moved but the value not yet set,
        // and ScrollBarScroll measures the step from that difference.
        connect(bar, &QAbstractSlider::actionTriggered, this,
                [this, bar](int action) { ScrollBarScroll(bar, action); });
    }
    ExtentsButton = MakeButton(BottomStrip, "zoom-extend-icon");
    PreviousButton = MakeButton(BottomStrip, "zoom-prv-icon");
    ZoomInButton = MakeButton(BottomStrip, "zoom-in-icon");
    ZoomOutButton = MakeButton(BottomStrip, "zoom-out-icon");
    // The extents button goes through ZoomButtonClick, the same path as the zoom buttons.
    connect(ExtentsButton, &QToolButton::clicked, this, [this] { ZoomButtonClick(ExtentsButton); });
    connect(PreviousButton, &QToolButton::clicked, this, [this] { PreviousButtonClick(); });
    // The zoom buttons act on press and release of any mouse button, not on a click.
    ZoomInButton->installEventFilter(this);
    ZoomOutButton->installEventFilter(this);
    RepeatTimer = new QTimer(this);
    RepeatTimer->setTimerType(Qt::PreciseTimer);
    // The first repeat waits FirstRepeatMs; RepeatTimerTick then shortens the interval to
    // RepeatMs.
    RepeatTimer->setInterval(FirstRepeatMs);
    connect(RepeatTimer, &QTimer::timeout, this, [this] { RepeatTimerTick(); });
    PaintBox = new ZoomPaintBox(this);
    // The strips and bars stack above the paint box wherever they overlap it.
    PaintBox->lower();
    CoordLabel = MakeLabel(BottomStrip, QStringLiteral("X= 0.000  Y= 0.000"));
    ScaleLabel = MakeLabel(BottomStrip, QStringLiteral("1 : 1"));
    // The colours follow the current palette, and changeEvent sets them again whenever the palette
    // changes.
    ColourReadOuts(this, CoordLabel, ScaleLabel);
    LayoutControls();
}

Zoom_panel::~Zoom_panel() = default;

void Zoom_panel::SetZoomFactor(double factor)
{
    // Zero, negative and NaN factors leave the old factor in place.
    if (std::isfinite(factor) && factor > 0)
        FZoomFactor = factor;
}

void Zoom_panel::SetDrawing(DXF_Object *drawing, const QString &fontFamily)
{
    FDrawing = drawing;
    FDrawingFont = fontFamily;
    // A drawing handed over is shown at the next paint, even when the canvas was cleared.
    FCleared = false;
    PaintBox->update();
}

// --- mappings --------------------------------------------------------------

ScreenPoint Zoom_panel::WorldToScreen(const Point3D &p, const Matrix4 *m, double &scale) const
{
    // z plays no part in the result.
    const Point3D q = m ? TransformPoint(*m, p) : p;
    const ZoomView &v = FCurrentView;
    scale = v.ScaleX;
    // Screen y grows downwards while world y grows upwards, so y is measured down from the top
    // edge YMax. For example, with XMin 100, YMax 50 and scale 2, the world point (110, 40) maps
    // to (20, 20).
    return {RoundScreen((q.x - v.XMin) * v.ScaleX), RoundScreen((v.YMax - q.y) * v.ScaleY)};
}

void Zoom_panel::ScreenToWorld(int sx, int sy, double &x, double &y) const
{
    // Before the view is set its scales are 0, and every screen point is the view's corner.
    const ZoomView &v = FCurrentView;
    // This is the inverse of WorldToScreen: with the same view, the screen point (20, 20) gives
    // back (110, 40).
    x = (v.ScaleX > 0 ? sx / v.ScaleX : 0.0) + v.XMin;
    y = v.YMax - (v.ScaleY > 0 ? sy / v.ScaleY : 0.0);
}

world_to_screen_func Zoom_panel::WorldToScreenMapping() const
{
    // The mapping captures this, so it must not be called after the panel is gone.
    return [this](const Point3D &p, const Matrix4 *m, double &scale) { return WorldToScreen(p, m, scale); };
}

screen_to_world_func Zoom_panel::ScreenToWorldMapping() const
{
    return [this](int sx, int sy, double &x, double &y) { ScreenToWorld(sx, sy, x, y); };
}

// --- views -----------------------------------------------------------------

ZoomView Zoom_panel::FittedView(double room, double xMin, double xMax, double yMin, double yMax, double minScale,
                                double maxScale) const
{
    // room sets only the scale. The window itself always spans the whole paint box around the
    // centre.
    const double w = PaintBox->width(), h = PaintBox->height();
    ZoomView v;
    // With the larger scale, a 200 by 100 rectangle in a room of 400 takes scale 4 (not 2). The
    // 100 side then fills 400 pixels and the 200 side spans 800.
    const double scale =
        Bounded(std::max(SideScale(room, xMin, xMax), SideScale(room, yMin, yMax)), minScale, maxScale);
    v.ScaleX = v.ScaleY = scale;
    // Halves first, so that the sum of two huge coordinates cannot overflow.
    v.CentreX = xMin / 2 + xMax / 2;
    v.CentreY = yMin / 2 + yMax / 2;
    // For example, a paint box 600 wide at scale 4 gives XMin at 75 world units left of the
    // centre.
    v.XMin = v.CentreX - w * 0.5 / v.ScaleX;
    v.XMax = v.CentreX + w * 0.5 / v.ScaleX;
    v.YMin = v.CentreY - h * 0.5 / v.ScaleY;
    v.YMax = v.CentreY + h * 0.5 / v.ScaleY;
    return v;
}

void Zoom_panel::SetExtents(double xMin, double xMax, double yMin, double yMax, int xMargin, int yMargin)
{
    if (!AllFinite({xMin, xMax, yMin, yMax}))
        return;
    // A pending resize means the panel has not yet been laid out, so it is laid out now to give
    // the paint box its size.
    if (testAttribute(Qt::WA_PendingResizeEvent))
        LayoutControls();
    // The room for the rectangle: the shorter of the paint box's sides less the margins, one
    // pixel at least (a paint box not laid out yet has no size).
    const double roomX = PaintBox->width() - 2.0 * xMargin, roomY = PaintBox->height() - 2.0 * yMargin;
    const double room = std::max(1.0, std::min(roomX, roomY));
    FExtentsView = FittedView(room, xMin, xMax, yMin, yMax, MinFitScale, MaxFitScale);
    FCurrentView = FExtentsView;
    const double span = std::max(std::fabs(xMax - xMin), std::fabs(yMax - yMin));
    const double spanLimit = span > 0 ? MaxExtentsPixels / span : MaxFitScale * ZoomLimit;
    // The zoom-in limit is the smaller of ZoomLimit times the extents scale and the scale at which
    // the larger span fills MaxExtentsPixels, but never below the extents scale. For example, span
    // 1000 at extents scale 0.5 gives min(5000, 16777.216), so 5000.
    FMaxZoomScale = std::max(FExtentsView.ScaleX, std::min(FExtentsView.ScaleX * ZoomLimit, spanLimit));
    // Set only after the views, because every method that checks this flag reads them.
    FViewInitialised = true;
}

void Zoom_panel::ZoomBy(double factor)
{
    if (!FViewInitialised || !std::isfinite(factor) || !(factor > 0))
        return;
    // The view is saved before any change, so ZoomPrevious can return to it.
    FPreviousView = FCurrentView;
    ZoomView &v = FCurrentView;
    // The centre is recomputed from the window, halving first as FittedView does.
    v.CentreX = v.XMin / 2 + v.XMax / 2;
    v.CentreY = v.YMin / 2 + v.YMax / 2;
    // w and h are the window's size in pixels; they stay fixed while the scale changes, so the
    // window's world size grows or shrinks instead.
    const double w = (v.XMax - v.XMin) * v.ScaleX;
    const double h = (v.YMax - v.YMin) * v.ScaleY;
    // For example, scale 2 with factor 1.25 becomes 1.6, and the window widens by 1.25 about the
    // same centre.
    v.ScaleX = Bounded(v.ScaleX / factor, MinZoomScale(), FMaxZoomScale);
    v.ScaleY = Bounded(v.ScaleY / factor, MinZoomScale(), FMaxZoomScale);
    v.XMax = v.CentreX + w / v.ScaleX * 0.5;
    v.XMin = v.CentreX - w / v.ScaleX * 0.5;
    v.YMax = v.CentreY + h / v.ScaleY * 0.5;
    v.YMin = v.CentreY - h / v.ScaleY * 0.5;
    ShowScale();
    UpdateScrollBars();
    PaintBox->update();
}

void Zoom_panel::ZoomToWindow(double xMin, double xMax, double yMin, double yMax)
{
    if (!FViewInitialised || !AllFinite({xMin, xMax, yMin, yMax}))
        return;
    FPreviousView = FCurrentView;
    // There are no margins here, and room is at least 1 pixel even for an empty box.
    const double room = std::max(1, std::min(PaintBox->width(), PaintBox->height()));
    FCurrentView = FittedView(room, xMin, xMax, yMin, yMax, MinZoomScale(), FMaxZoomScale);
    ShowScale();
    UpdateScrollBars();
}

void Zoom_panel::PanBy(ScreenPoint from, ScreenPoint to)
{
    if (!FViewInitialised)
        return;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ScreenToWorld(from.x, from.y, x1, y1);
    ScreenToWorld(to.x, to.y, x2, y2);
    FPreviousView = FCurrentView;
    ZoomView &v = FCurrentView;
    // The window moves against the drag, so the world point under from ends under to. Dragging 10
    // pixels right at scale 2 moves the window 5 units left.
    const double dx = x2 - x1, dy = y2 - y1;
    v.XMin -= dx;
    v.XMax -= dx;
    v.CentreX -= dx;
    v.YMin -= dy;
    v.YMax -= dy;
    v.CentreY -= dy;
    // The scale is unchanged, so the scale read-out needs no update.
    UpdateScrollBars();
    PaintBox->update();
}

void Zoom_panel::CentreOn(ScreenPoint p)
{
    if (!FViewInitialised)
        return;
    double x = 0, y = 0;
    ScreenToWorld(p.x, p.y, x, y);
    FPreviousView = FCurrentView;
    ZoomView &v = FCurrentView;
    // The half sizes are kept, so the scale does not change.
    const double halfWidth = (v.XMax - v.XMin) / 2, halfHeight = (v.YMax - v.YMin) / 2;
    v.CentreX = x;
    v.CentreY = y;
    v.XMin = x - halfWidth;
    v.XMax = x + halfWidth;
    v.YMin = y - halfHeight;
    v.YMax = y + halfHeight;
    UpdateScrollBars();
    PaintBox->update();
}

void Zoom_panel::ZoomPrevious()
{
    if (!FViewInitialised)
        return;
    // The previous view is not swapped with the current one, so pressing Previous again shows the
    // same view.
    FCurrentView = FPreviousView;
    ShowScale();
    UpdateScrollBars();
    PaintBox->update();
}

void Zoom_panel::ShowScale()
{
    if (!FViewInitialised)
        return;
    // The extents view reads "1 : 1", since ThreeDigits(1) gives "1".
    ScaleLabel->setText(ZoomScaleText(FCurrentView.ScaleX / FExtentsView.ScaleX));
    ScaleLabel->adjustSize();
}

// --- scroll bars -------------------------------------------------------------

void Zoom_panel::UpdateScrollBars()
{
    if (!FViewInitialised)
        return;
    const ZoomView &e = FExtentsView, &c = FCurrentView;
    // The page is the view's share of the extents in thousandths; the position is where the
    // view's middle lies in the extents (the vertical bar counts downwards).
    const auto set = [](QScrollBar *bar, double extent, double shown, double centre, bool downwards) {
        int page = 1000, position = 500;
        if (extent > 0 && std::isfinite(extent)) {
            // For example, with extents 1000 wide, a view 250 wide and its centre 500 from the
            // left edge, the page is 250 and the value 500. A zero or non-finite extent leaves a
            // full page in the middle.
            page = std::clamp(WholePixels(shown * 1000 / extent), 1, 1000);
            const int along = WholePixels(centre / extent * 1000);
            // The vertical centre is measured up from YMin while the bar counts down from the top,
            // hence 1000 minus along.
            position = downwards ? 1000 - along : along;
        }
        bar->setPageStep(page);
        bar->setValue(position);
    };
    set(HScrollBar, e.XMax - e.XMin, c.XMax - c.XMin, c.CentreX - e.XMin, false);
    set(VScrollBar, e.YMax - e.YMin, c.YMax - c.YMin, c.CentreY - e.YMin, true);
}

void Zoom_panel::ScrollBarScroll(QScrollBar *bar, int action)
{
    if (!FViewInitialised)
        return;
    // d is the slider's move in thousandths; the bar's value is still the old one.
    const int d = bar->sliderPosition() - bar->value();
    // No movement means no change, as when a bar already stands at the end of its range.
    if (d == 0)
        return;
    const bool pageStep = action == QAbstractSlider::SliderPageStepAdd || action == QAbstractSlider::SliderPageStepSub;
    const bool arrowStep =
        action == QAbstractSlider::SliderSingleStepAdd || action == QAbstractSlider::SliderSingleStepSub;
    const ZoomView &e = FExtentsView;
    ZoomView &v = FCurrentView;
    // A page step moves eleven twelfths of the page's share of the extents, in whole world
    // units; an arrow step one world unit. Dragging the slider (or the wheel) moves the view's
    // middle to where the slider now stands, so that the slider stays under the pointer.
    if (bar == HScrollBar) {
        // For example, with extents 1200 wide, d of 250 gives s of 300, and a page step then
        // shifts the view by 275.
        const double s = (e.XMax - e.XMin) * d / 1000;
        const double shift = pageStep ? std::nearbyint(s - s / 12) : arrowStep ? d : s;
        v.CentreX += shift;
        v.XMin += shift;
        v.XMax += shift;
    } else {
        // The sign is flipped because the bar counts downwards while world y grows upwards.
        const double s = -(e.YMax - e.YMin) * d / 1000;
        const double shift = pageStep ? std::nearbyint(s - s / 12) : arrowStep ? -d : s;
        v.CentreY += shift;
        v.YMin += shift;
        v.YMax += shift;
    }
    // The bars are reset from the new view, which also sets the value the slider was heading for.
    // Scrolling keeps the previous view as it was.
    UpdateScrollBars();
    PaintBox->update();
}

// --- buttons and the repeat timer ---------------------------------------------------

void Zoom_panel::ZoomButtonClick(QToolButton *button)
{
    if (!FViewInitialised)
        return;
    if (button == ZoomOutButton) {
        // A factor above 1 divides the scale, so this zooms out; 1/factor zooms in.
        ZoomBy(FZoomFactor);
        if (OnZoomout)
            OnZoomout();
    } else if (button == ZoomInButton) {
        ZoomBy(1 / FZoomFactor);
        if (OnZoomin)
            OnZoomin();
    } else if (button == ExtentsButton) {
        const ZoomView before = FCurrentView;
        FCurrentView = FExtentsView;
        // ZoomBy(1) keeps the extents scale but refreshes the read-out, the bars and the picture.
        // It overwrote the previous view with the extents view, so the view from before the reset
        // is put back as the previous one.
        ZoomBy(1);
        FPreviousView = before;
        if (OnZoomreset)
            OnZoomreset();
    }
}

void Zoom_panel::PreviousButtonClick()
{
    if (FViewInitialised)
        ZoomPrevious();
}

void Zoom_panel::ZoomButtonMouseDown(QToolButton *button)
{
    // The held flags tell the timer which zoom to repeat; only the two zoom buttons are filtered
    // into this method.
    FZoomInHeld = button == ZoomInButton;
    FZoomOutHeld = button == ZoomOutButton;
    // Each press starts again with the longer first delay.
    RepeatTimer->setInterval(FirstRepeatMs);
    RepeatTimer->start();
    // The press zooms once straight away.
    ZoomButtonClick(button);
}

void Zoom_panel::ZoomButtonMouseUp()
{
    FZoomInHeld = false;
    FZoomOutHeld = false;
    RepeatTimer->stop();
}

void Zoom_panel::RepeatTimerTick()
{
    // After the first tick the timer runs at the short interval.
    if (RepeatTimer->interval() != RepeatMs)
        RepeatTimer->setInterval(RepeatMs);
    if (FZoomInHeld)
        ZoomButtonClick(ZoomInButton);
    else if (FZoomOutHeld)
        ZoomButtonClick(ZoomOutButton);
    else
        RepeatTimer->stop(); // a pan let go of the button
}

bool Zoom_panel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ZoomInButton || watched == ZoomOutButton) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        // A double click counts as a press, so rapid clicks each zoom.
        case QEvent::MouseButtonDblClick: ZoomButtonMouseDown(static_cast<QToolButton *>(watched)); break;
        case QEvent::MouseButtonRelease: ZoomButtonMouseUp(); break;
        default: break;
        }
    }
    // The events still go on to the button, so it shows pressed as usual.
    return QWidget::eventFilter(watched, event);
}

// --- the paint box -------------------------------------------------------------

void Zoom_panel::ClearCanvas()
{
    // The flag is used up by the next paint.
    FCleared = true;
    PaintBox->update();
}

void Zoom_panel::PaintBoxPaint(QPainter &painter)
{
    // The white fill covers every pixel, as the opaque-paint attribute requires.
    painter.fillRect(PaintBox->rect(), Qt::white);
    // A cleared paint skips the drawing, OnPaint and the drag figure. Resetting the flag lets the
    // next update draw again.
    if (FCleared) {
        FCleared = false;
        return;
    }
    if (FDrawing) {
        try {
            DrawDrawing(painter, *FDrawing, WorldToScreenMapping(), FDrawingFont);
        } catch (const std::exception &error) {
            // Drawn again it would fail again: it is dropped, and once the paint is over the
            // part drawn gives way to the empty canvas and the owner hears why.
            FDrawing = nullptr;
            // The text is copied because the exception is gone by the time the queued call runs.
            const std::string reason = error.what();
            // Queued, so the repaint and OnDrawError come after this paint has finished rather
            // than from inside it.
            QMetaObject::invokeMethod(
                this,
                [this, reason] {
                    PaintBox->update();
                    if (OnDrawError)
                        OnDrawError(reason);
                },
                Qt::QueuedConnection);
        }
    }
    // The owner's painting comes after the drawing, and the drag figure comes last so it lies on
    // top.
    if (OnPaint)
        OnPaint(painter);
    DrawDragFigure(painter);
}

// The rubber band or the pan line, red on white and in the inverse colour over the drawing.
void Zoom_panel::DrawDragFigure(QPainter &painter) const
{
    if (!FBoxing && !FPanning)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The inverting mode is used only where the paint engine supports it; elsewhere the figure is
    // plain red.
    if (painter.paintEngine() && painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes))
        painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    QPen pen(QColor(0xFF, 0x00, 0x00), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    // A cosmetic pen stays one pixel wide whatever the painter's transform.
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QPoint a(FDragStart.x, FDragStart.y), b(FDragEnd.x, FDragEnd.y);
    // The rectangle is built from the smaller corner, so a drag in any direction draws the same
    // box.
    if (FBoxing)
        painter.drawRect(QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                               QSize(std::abs(a.x() - b.x()), std::abs(a.y() - b.y()))));
    else
        painter.drawLine(a, b);
    painter.restore();
}

void Zoom_panel::PaintBoxMouseDown(QMouseEvent &event)
{
    const ScreenPoint p = PointOf(event);
    if (event.button() == Qt::LeftButton) {
        PaintBox->setCursor(Qt::CrossCursor);
        FBoxing = true;
        FDragStart = FDragEnd = p;
        PaintBox->update();
    } else if (event.button() == Qt::MiddleButton) {
        // A middle press ends any rubber band and any held zoom, so the repeat timer stops at its
        // next tick.
        FBoxing = false;
        FZoomInHeld = false;
        FZoomOutHeld = false;
        FPanning = true;
        FDragStart = FDragEnd = p;
        PaintBox->setCursor(Qt::PointingHandCursor);
        PaintBox->update();
    }
    // Other buttons reach OnMouseDown with no handling of their own.
    if (OnMouseDown)
        OnMouseDown(event);
}

void Zoom_panel::PaintBoxMouseMove(QMouseEvent &event)
{
    // Before the view is set, moves are dropped entirely, OnMouseMove included.
    if (!FViewInitialised)
        return;
    const ScreenPoint p = PointOf(event);
    if (FBoxing || FPanning) {
        FDragEnd = p;
        PaintBox->update();
    }
    double x = 0, y = 0;
    ScreenToWorld(p.x, p.y, x, y);
    CoordLabel->setText(ZoomCoordText(x, y));
    CoordLabel->adjustSize();
    if (OnMouseMove)
        OnMouseMove(event);
}

void Zoom_panel::PaintBoxMouseUp(QMouseEvent &event)
{
    if (event.button() == Qt::LeftButton && FBoxing) {
        FBoxing = false;
        PaintBox->setCursor(Qt::CrossCursor);
        PaintBox->update();
        // Small drags are ignored, so a plain click does not zoom.
        if (DraggedFar(FDragStart, FDragEnd)) {
            double ax = 0, ay = 0, bx = 0, by = 0;
            // The top-left pixel maps to the smaller x and the larger y, so ay is the top and by
            // the bottom of the world window.
            ScreenToWorld(std::min(FDragStart.x, FDragEnd.x), std::min(FDragStart.y, FDragEnd.y), ax, ay);
            ScreenToWorld(std::max(FDragStart.x, FDragEnd.x), std::max(FDragStart.y, FDragEnd.y), bx, by);
            // The repaint queued above also shows the new view, since ZoomToWindow does not
            // repaint.
            ZoomToWindow(ax, bx, by, ay);
        }
    } else if (event.button() == Qt::MiddleButton && FPanning) {
        FBoxing = false;
        FPanning = false;
        FZoomInHeld = false;
        FZoomOutHeld = false;
        PaintBox->setCursor(Qt::CrossCursor);
        PaintBox->update();
        // The pan runs to the release point itself rather than to FDragEnd.
        if (DraggedFar(FDragStart, FDragEnd))
            PanBy(FDragStart, PointOf(event));
    }
    if (OnMouseUp)
        OnMouseUp(event);
}

void Zoom_panel::PaintBoxDblClick()
{
    // FDragStart holds the first press of the double click.
    CentreOn(FDragStart);
    if (OnDblClick)
        OnDblClick();
}

// --- layout --------------------------------------------------------------------

void Zoom_panel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        ColourReadOuts(this, CoordLabel, ScaleLabel);
}

void Zoom_panel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutControls();
}

void Zoom_panel::LayoutControls()
{
    const int w = width(), h = height();
    const int barHeight = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, HScrollBar);
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, VScrollBar);
    // Twice a scroll bar's height, and no less than the buttons, so that they show whole.
    const int stripHeight = std::min(h, std::max(2 * barHeight, ButtonSize));
    const int b = ButtonSize;
    BottomStrip->setGeometry(0, h - stripHeight, w, stripHeight);
    RightStrip->setGeometry(std::max(0, w - barWidth), 0, std::min(w, barWidth), h - stripHeight);
    // The horizontal bar leaves room on its right for the four buttons.
    HScrollBar->setGeometry(0, 0, std::max(0, w - 4 * b), barHeight);
    VScrollBar->setGeometry(0, 0, RightStrip->width(), RightStrip->height());
    int left = HScrollBar->width();
    // The buttons sit from left to right, right after the bar.
    for (QToolButton *button : {ZoomOutButton, ZoomInButton, PreviousButton, ExtentsButton}) {
        button->setGeometry(left, 0, b, b);
        left += b;
    }
    CoordLabel->move(8, barHeight);
    // The scale label sits two button widths left of the zoom-out button, below the bar.
    ScaleLabel->move(ZoomOutButton->x() - 2 * b, barHeight);
    // The paint box fills whatever the right and bottom strips leave free.
    PaintBox->setGeometry(0, 0, std::max(0, w - RightStrip->width()), h - stripHeight);
    PaintBox->update();
}
