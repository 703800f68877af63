// The drawing panel: a paint box that shows a part of the plane of eastings and northings, with
// scroll bars, zoom buttons and read-outs of the pointer's position and of the zoom. It owns the
// mappings between world and screen coordinates that drawings are drawn through; what is drawn
// is the drawing handed to it and whatever its owner paints in OnPaint.
#pragma once

#include "drawing/canvas.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <string>

class DXF_Object;
class QEvent;
class QLabel;
class QMouseEvent;
class QPainter;
class QResizeEvent;
class QScrollBar;
class QTimer;
class QToolButton;

// A view: the scale in pixels per world unit and the world window of the paint box.
struct ZoomView {
    double ScaleX = 0;
    double ScaleY = 0;
    // World x at the left and right edge, world y at the bottom and top edge.
    double XMin = 0;
    double XMax = 0;
    double YMin = 0;
    double YMax = 0;
    // The world point in the middle.
    double CentreX = 0;
    double CentreY = 0;
};

class Zoom_panel : public QWidget {
    Q_OBJECT
public:
    // Each zoom step divides (zoom out) or multiplies (zoom in) the scale by the zoom factor.
    static constexpr double DefaultZoomFactor = 1.25;
    // How far the scale may go from the one that shows the extents, either way.
    static constexpr double ZoomLimit = 1e4;
    // Zooming in stops where the extents would span this many pixels, so that every point of
    // the drawing maps well inside the range of screen coordinates.
    static constexpr double MaxExtentsPixels = 1 << 24;
    // The scale of a fitted view stays within these (pixels per world unit).
    static constexpr double MinFitScale = 1e-12;
    static constexpr double MaxFitScale = 1e12;
    // Size of the zoom buttons.
    static constexpr int ButtonSize = 40;
    static constexpr int FirstRepeatMs = 500;
    static constexpr int RepeatMs = 25;

    explicit Zoom_panel(QWidget *parent = nullptr);
    ~Zoom_panel() override;

    double ZoomFactor() const { return FZoomFactor; }
    // A factor that is not a positive finite number is ignored.
    void SetZoomFactor(double factor);

    // Fits the world rectangle into the paint box less the margins (pixels) on each side, at the
    // larger of the two scales that fit its width and its height (a side of no length takes the
    // scale 1): its shorter side fills the room and its longer side may reach beyond the paint
    // box. This becomes the extents view and the current view. Nothing is repainted. A rectangle
    // with a coordinate that is not finite is ignored.
    void SetExtents(double xMin, double xMax, double yMin, double yMax, int xMargin, int yMargin);
    // The screen point of p (after the matrix, when given; z is ignored), each coordinate rounded
    // (ties to even) and kept within +-ScreenLimit; scale receives the pixels per world unit.
    ScreenPoint WorldToScreen(const Point3D &p, const Matrix4 *m, double &scale) const;
    // The world point of a screen point.
    void ScreenToWorld(int sx, int sy, double &x, double &y) const;
    // The two mappings as the drawing model takes them, bound to this panel.
    world_to_screen_func WorldToScreenMapping() const;
    screen_to_world_func ScreenToWorldMapping() const;

    // The paint box shows white until it is painted again or given a drawing.
    void ClearCanvas();
    // Divides the scale by the factor about the middle of the view (a factor above 1 zooms out);
    // the scale stays within the zoom limits. Repaints.
    void ZoomBy(double factor);
    // Fits the world rectangle into the paint box (no margins), keeping the view before it as
    // the previous view; the scale stays within the zoom limits. The caller repaints.
    void ZoomToWindow(double xMin, double xMax, double yMin, double yMax);
    // Moves the view by the world distance between two screen points. Repaints.
    void PanBy(ScreenPoint from, ScreenPoint to);
    // Centres the view on the screen point at the same scale. Repaints.
    void CentreOn(ScreenPoint p);
    // Shows the previous view again (which stays the previous view). Repaints.
    void ZoomPrevious();
    void UpdateScrollBars();
    void LayoutControls();

    // The drawing the paint box draws (not owned; null for none) through the world-to-screen
    // mapping, with fonts of the family given, before OnPaint runs. A drawing that fails to draw
    // is dropped: once the paint is over the paint box is painted empty again and OnDrawError
    // receives the reason.
    void SetDrawing(DXF_Object *drawing, const QString &fontFamily);
    DXF_Object *Drawing() const { return FDrawing; }

    const ZoomView &ExtentsView() const { return FExtentsView; }
    const ZoomView &CurrentView() const { return FCurrentView; }
    const ZoomView &PreviousView() const { return FPreviousView; }
    // Set by the first SetExtents; until then zooming, panning, scrolling and the read-outs do
    // nothing.
    bool ViewInitialised() const { return FViewInitialised; }
    bool ZoomInHeld() const { return FZoomInHeld; }
    bool ZoomOutHeld() const { return FZoomOutHeld; }
    // A rubber band (left button) or a pan line (middle button) is being drawn.
    bool Boxing() const { return FBoxing; }
    bool Panning() const { return FPanning; }
    ScreenPoint DragStart() const { return FDragStart; }
    ScreenPoint DragEnd() const { return FDragEnd; }

    // Events. None of them may throw.
    std::function<void()> OnZoomin;
    std::function<void()> OnZoomout;
    std::function<void()> OnZoomreset;
    // Paints over the drawing on the paint box.
    std::function<void(QPainter &)> OnPaint;
    // Every mouse button pressed or released on the paint box, after the panel's own handling.
    std::function<void(QMouseEvent &)> OnMouseDown;
    std::function<void(QMouseEvent &)> OnMouseUp;
    // Mouse moves over the paint box, once the view is set.
    std::function<void(QMouseEvent &)> OnMouseMove;
    // A left double click on the paint box, after the view was centred on it.
    std::function<void()> OnDblClick;
    std::function<void(const std::string &)> OnDrawError;

    // The parts of the panel.
    QWidget *PaintBox = nullptr;
    QWidget *RightStrip = nullptr;
    QWidget *BottomStrip = nullptr;
    QScrollBar *VScrollBar = nullptr;
    QScrollBar *HScrollBar = nullptr;
    QToolButton *ExtentsButton = nullptr;
    QToolButton *PreviousButton = nullptr;
    QToolButton *ZoomInButton = nullptr;
    QToolButton *ZoomOutButton = nullptr;
    QTimer *RepeatTimer = nullptr;
    QLabel *CoordLabel = nullptr;
    QLabel *ScaleLabel = nullptr;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class ZoomPaintBox;

    void PaintBoxPaint(QPainter &painter);
    void PaintBoxMouseDown(QMouseEvent &event);
    void PaintBoxMouseMove(QMouseEvent &event);
    void PaintBoxMouseUp(QMouseEvent &event);
    void PaintBoxDblClick();
    void ScrollBarScroll(QScrollBar *bar, int action);
    void ZoomButtonClick(QToolButton *button);
    void PreviousButtonClick();
    void ZoomButtonMouseDown(QToolButton *button);
    void ZoomButtonMouseUp();
    void RepeatTimerTick();

    // The view that shows the world rectangle at the larger of the scales that fit its sides
    // into room pixels, within [minScale, maxScale], over the whole paint box.
    ZoomView FittedView(double room, double xMin, double xMax, double yMin, double yMax, double minScale,
                        double maxScale) const;
    double MinZoomScale() const { return FExtentsView.ScaleX / ZoomLimit; }
    void ShowScale();
    void DrawDragFigure(QPainter &painter) const;

    DXF_Object *FDrawing = nullptr;
    QString FDrawingFont;
    ZoomView FExtentsView;
    ZoomView FCurrentView;
    ZoomView FPreviousView;
    // The largest scale zooming in may reach.
    double FMaxZoomScale = 0;
    bool FViewInitialised = false;
    double FZoomFactor = DefaultZoomFactor;
    bool FZoomInHeld = false;
    bool FZoomOutHeld = false;
    bool FBoxing = false;
    bool FPanning = false;
    ScreenPoint FDragStart;
    ScreenPoint FDragEnd;
    bool FCleared = false;
};

// The scale read-out for the ratio of the current scale to the extents scale: "1 : 1.25" below
// 0.999, else "1.25 : 1"; three significant digits, no trailing zeros, scientific from four
// integer digits on ("1.23E+04"), with the user's decimal separator.
QString ZoomScaleText(double ratio);
// The position read-out: "X= 1234.500   Y= -2.000", three decimals, never in exponent form.
QString ZoomCoordText(double x, double y);
