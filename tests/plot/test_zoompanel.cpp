// The drawing panel on the offscreen screen, driven by QTest mouse and timer events: its
// mappings, the zoom steps, previous view, rubber band, pan, scroll bars, press and hold, the
// read-outs and what it paints.
#include "plot/Zoomer.h"

#include "drawing/layers.h"
#include "drawing/shapes.h"
#include "tests/drawing/plot_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Opaque white and red in the 0xAARRGGBB form that QImage::pixel returns once Grab has converted
// the image to Format_ARGB32, so grabbed pixels compare to them directly.
constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Red = 0xFFFF0000;
// Fed to SetExtents, SetZoomFactor and the mapping to check that a value that is not a number is
// refused or mapped to a bounded pixel.
constexpr double Nan = std::numeric_limits<double>::quiet_NaN();

// The paint box of the worked example: 1340 x 542 pixels.
constexpr int BoxW = 1340;
// With margins of 20 on each side the room for the extents is 1300 x 502 pixels; most scales in
// these tests follow from the 502.
constexpr int BoxH = 542;

// gtest builds a new fixture for each TEST_F, so every test starts from a new panel that has never
// been shown and has no extents.
class ZoomPanel : public ::testing::Test {
protected:
    // The unique_ptr owns the panel. It is deleted when the fixture is, after the test body and
    // all its lambdas that capture it have finished.
    std::unique_ptr<Zoom_panel> panel = std::make_unique<Zoom_panel>();

    // Shows the panel with a paint box of w x h pixels.
    void Show(int w = BoxW, int h = BoxH)
    {
        // Adds the strips' sizes so that the paint box gets exactly w x h. This holds only while
        // the layout puts RightStrip beside the paint box and BottomStrip below it, as
        // LayoutPlacesStripsButtonsAndLabels144Dpi checks.
        panel->resize(w + panel->RightStrip->width(), h + panel->BottomStrip->height());
        panel->show();
        // Waits until the window is on the screen so that the layout has run before the size is
        // checked. A failed ASSERT returns from Show only, and the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        ASSERT_EQ(panel->PaintBox->size(), QSize(w, h));
    }
    // Extents 100 wide and 50 tall with margins of 20: 10.04 pixels per unit.
    void ShowExample()
    {
        Show();
        // The extents fit by their shorter side. The 50-unit height goes into the 502-pixel
        // shorter side of the room, which gives 502 / 50 = 10.04.
        panel->SetExtents(0, 100, 0, 50, 20, 20);
    }
    ScreenPoint Map(double x, double y) const
    {
        double scale = 0;
        // The last argument receives a scale. Map discards it, and tests that need it call
        // WorldToScreen themselves.
        return panel->WorldToScreen({x, y, 0}, nullptr, scale);
    }
    QPointF World(int sx, int sy) const
    {
        double x = 0, y = 0;
        panel->ScreenToWorld(sx, sy, x, y);
        return {x, y};
    }
    // Renders the paint box off screen, running its paint handler. The conversion makes pixel()
    // comparable with White and Red whatever format the widget renders in.
    QImage Grab() const { return panel->PaintBox->grab().toImage().convertToFormat(QImage::Format_ARGB32); }
    void Press(Qt::MouseButton b, QPoint p) { QTest::mousePress(panel->PaintBox, b, {}, p); }
    void Move(QPoint p) { QTest::mouseMove(panel->PaintBox, p); }
    void Release(Qt::MouseButton b, QPoint p) { QTest::mouseRelease(panel->PaintBox, b, {}, p); }
    // Sends only one move between press and release, so the panel sees just the end point of the
    // drag.
    void Drag(Qt::MouseButton b, QPoint from, QPoint to)
    {
        Press(b, from);
        Move(to);
        Release(b, to);
    }
    // One tick of the repeat timer, as the event loop would deliver it.
    void Tick()
    {
        // Delivers the event the running timer would get, so timeout fires synchronously and no
        // real time passes. The held-button tests count steps one tick at a time this way.
        QTimerEvent tick(panel->RepeatTimer->timerId());
        QCoreApplication::sendEvent(panel->RepeatTimer, &tick);
    }
    // The zoom relative to the fit. One zoom in from the extents gives 1.25, and two zoom outs
    // give 1 / 1.5625.
    double Ratio() const { return panel->CurrentView().ScaleX / panel->ExtentsView().ScaleX; }
};

// EXPECT_DOUBLE_EQ allows a difference of four units in the last place and does not stop the test,
// so every differing field is reported.
void ExpectSameView(const ZoomView &a, const ZoomView &b)
{
    EXPECT_DOUBLE_EQ(a.ScaleX, b.ScaleX);
    EXPECT_DOUBLE_EQ(a.ScaleY, b.ScaleY);
    EXPECT_DOUBLE_EQ(a.XMin, b.XMin);
    EXPECT_DOUBLE_EQ(a.XMax, b.XMax);
    EXPECT_DOUBLE_EQ(a.YMin, b.YMin);
    EXPECT_DOUBLE_EQ(a.YMax, b.YMax);
    EXPECT_DOUBLE_EQ(a.CentreX, b.CentreX);
    EXPECT_DOUBLE_EQ(a.CentreY, b.CentreY);
}

// A red pixel at p or next to it (a line through p may pass a pixel beside it).
bool RedNear(const QImage &image, ScreenPoint p)
{
    // p must lie at least one pixel inside the image so that all nine reads are within it.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.pixel(p.x + dx, p.y + dy) == Red)
                return true;
    return false;
}

// A drawing of one red line across the world rectangle (0, 0) - (100, 50).
std::unique_ptr<DXF_Object> OneLine()
{
    auto drawing = std::make_unique<DXF_Object>("T");
    // One layer holding one line from (0, 0) to (100, 50). The painting tests expect it in Red,
    // and its middle is world point (50, 25).
    drawing->create_layer("L", false).file_entity(std::make_unique<Line_>(Point3D{0, 0, 0}, Point3D{100, 50, 0}, 1));
    return drawing;
}

// --- mappings and fitting ----------------------------------------------------------

TEST_F(ZoomPanel, WorkedExampleFitsTheShorterSideIntoTheRoom)
{
    ShowExample();
    const ZoomView &v = panel->CurrentView();
    EXPECT_DOUBLE_EQ(v.ScaleX, 10.04);
    EXPECT_DOUBLE_EQ(v.ScaleY, 10.04);
    // 100 units x 10.04 = 1004 pixels across, and 50 x 10.04 = 502 down.
    const ScreenPoint a = Map(0, 0), b = Map(100, 50);
    EXPECT_EQ(b.x - a.x, 1004);
    // Screen y grows downwards, so the world point with the larger y has the smaller screen y.
    EXPECT_EQ(a.y - b.y, 502);
    // The middle of the extents lands on the middle of the box, (670, 271).
    EXPECT_EQ(Map(50, 25).x, BoxW / 2);
    EXPECT_EQ(Map(50, 25).y, BoxH / 2);
    // The view covers the whole paint box, margins included.
    EXPECT_DOUBLE_EQ(v.XMax - v.XMin, BoxW / 10.04);
    EXPECT_DOUBLE_EQ(v.YMax - v.YMin, BoxH / 10.04);
    ExpectSameView(panel->ExtentsView(), v);
    EXPECT_TRUE(panel->ViewInitialised());
    // Neither the bars nor the read-outs are touched.
    EXPECT_EQ(panel->HScrollBar->value(), 500);
    EXPECT_EQ(panel->HScrollBar->pageStep(), 917);
    EXPECT_EQ(panel->ScaleLabel->text(), "1 : 1");
}

TEST_F(ZoomPanel, ExtentsOfEveryShape)
{
    Show();
    struct Case {
        const char *what;
        double xMin, xMax, yMin, yMax;
        double scale;
    };
    // Traces: a width of 50 against a height of 100 makes the width the shorter side, 502 / 50 =
    // 10.04. With no width, the height alone gives 502 / 50. With no width, 502 / 10000 = 0.0502
    // is raised to 1, yet with both sides present a scale under 1 is kept (0.502 in
    // PageStepsMoveElevenTwelfthsOfThePageInWholeUnits). Swapped corners give the same view as
    // ordered ones.
    const Case cases[] = {
        {"twice as tall as wide: the width fills the room", 0, 50, 0, 100, 10.04},
        {"no width: the height decides", 5, 5, 0, 50, 10.04},
        {"no width, and the height's scale below 1: scale 1", 5, 5, 0, 10000, 1},
        {"a single point: scale 1", 7, 7, 3, 3, 1},
        {"corners given the other way round", 100, 0, 50, 0, 10.04},
    };
    for (const Case &k : cases) {
        // The same panel is refitted each time, so every case also checks that SetExtents replaces
        // the previous view whole.
        panel->SetExtents(k.xMin, k.xMax, k.yMin, k.yMax, 20, 20);
        const ZoomView &v = panel->CurrentView();
        EXPECT_DOUBLE_EQ(v.ScaleX, k.scale) << k.what;
        EXPECT_DOUBLE_EQ(v.ScaleY, k.scale) << k.what;
        EXPECT_DOUBLE_EQ(v.CentreX, (k.xMin + k.xMax) / 2) << k.what;
        EXPECT_DOUBLE_EQ(v.CentreY, (k.yMin + k.yMax) / 2) << k.what;
        const ScreenPoint c = Map(v.CentreX, v.CentreY);
        EXPECT_EQ(c.x, BoxW / 2) << k.what;
        EXPECT_EQ(c.y, BoxH / 2) << k.what;
    }
    panel->SetExtents(0, 50, 0, 100, 20, 20);
    // The height is the longer side here, so it spans 100 x 10.04 = 1004 pixels and runs off the
    // room.
    EXPECT_EQ(Map(0, 0).y - Map(0, 100).y, 2 * 502) << "the height spans twice the room";
}

TEST_F(ZoomPanel, MappingsAreInverseToHalfAPixelAndApplyTheMatrix)
{
    ShowExample();
    // Points inside, outside and on the edge of the extents. Screen points are whole pixels, so
    // the round trip may be off by up to half a pixel, 0.5 / 10.04 world units.
    for (const QPointF p : {QPointF(0, 0), QPointF(12.345, 47.5), QPointF(-300.25, 1e3), QPointF(99.99, -0.01)}) {
        const ScreenPoint s = Map(p.x(), p.y());
        const QPointF back = World(s.x, s.y);
        EXPECT_LE(std::fabs(back.x() - p.x()) * 10.04, 0.5) << p.x();
        EXPECT_LE(std::fabs(back.y() - p.y()) * 10.04, 0.5) << p.y();
    }
    // The z shift of 99 cannot move the screen point. Only the x and y of the moved point reach
    // the result.
    const Matrix4 shift = TranslationMatrix({10, 5, 99});
    double scale = 0;
    // The matrix is applied to the world point before mapping, so (0, 0) shifted by (10, 5) lands
    // where (10, 5) does.
    const ScreenPoint moved = panel->WorldToScreen({0, 0, 0}, &shift, scale);
    EXPECT_EQ(moved.x, Map(10, 5).x);
    EXPECT_EQ(moved.y, Map(10, 5).y);
    EXPECT_DOUBLE_EQ(scale, 10.04);
    // The bound callbacks are the same mappings.
    const ScreenPoint viaFunc = panel->WorldToScreenMapping()({10, 5, 0}, nullptr, scale);
    EXPECT_EQ(viaFunc.x, moved.x);
    double x = 0, y = 0;
    // The middle of the box maps back exactly to the middle of the extents, (50, 25).
    panel->ScreenToWorldMapping()(BoxW / 2, BoxH / 2, x, y);
    EXPECT_DOUBLE_EQ(x, 50);
    EXPECT_DOUBLE_EQ(y, 25);
}

TEST_F(ZoomPanel, BeforeTheExtentsNothingMovesAndNothingDivides)
{
    Show();
    // OnMouseMove must stay silent until a view exists, since no world coordinates can be read
    // out.
    bool moved = false;
    panel->OnMouseMove = [&](QMouseEvent &) { moved = true; };
    EXPECT_FALSE(panel->ViewInitialised());
    // With no view there is no scale to apply, so every point maps to (0, 0) whatever its size,
    // and the inverse gives (0, 0) too.
    EXPECT_EQ(Map(1e6, -1e6).x, 0);
    EXPECT_EQ(Map(1e6, -1e6).y, 0);
    EXPECT_EQ(World(300, 200), QPointF(0, 0));
    // Every way to change the view runs here without extents: the buttons, band, pan, scroll bar,
    // window zoom and previous. The view must stay the default ZoomView after all of them.
    QTest::mouseClick(panel->ZoomInButton, Qt::LeftButton);
    QTest::mouseClick(panel->ExtentsButton, Qt::LeftButton);
    QTest::mouseClick(panel->PreviousButton, Qt::LeftButton);
    Drag(Qt::LeftButton, {10, 10}, {300, 300});
    Drag(Qt::MiddleButton, {10, 10}, {300, 300});
    panel->HScrollBar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    panel->ZoomToWindow(0, 10, 0, 10);
    panel->ZoomPrevious();
    ExpectSameView(panel->CurrentView(), ZoomView{});
    EXPECT_FALSE(moved);
    // Two spaces here against three in ZoomCoordText's output, so the label still holds its first
    // text and no read-out was written.
    EXPECT_EQ(panel->CoordLabel->text(), "X= 0.000  Y= 0.000");
    EXPECT_EQ(panel->ScaleLabel->text(), "1 : 1");
    // Non-finite coordinates in either position leave the panel with no view.
    panel->SetExtents(Nan, 100, 0, 50, 20, 20);
    panel->SetExtents(0, std::numeric_limits<double>::infinity(), 0, 50, 20, 20);
    EXPECT_FALSE(panel->ViewInitialised()) << "a rectangle that is not finite is ignored";
}

TEST_F(ZoomPanel, ResizeKeepsTheView)
{
    ShowExample();
    const ZoomView before = panel->CurrentView();
    const ScreenPoint p = Map(30, 40);
    // Shrinks the paint box by 300 x 100 pixels. processEvents lets the resize and layout be
    // handled before the checks.
    panel->resize(panel->width() - 300, panel->height() - 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->PaintBox->width(), BoxW - 300);
    // The view is not refitted to the new size. A world point keeps its pixel, so the mapping does
    // not depend on the size of the box.
    ExpectSameView(panel->CurrentView(), before);
    EXPECT_EQ(Map(30, 40).x, p.x);
    EXPECT_EQ(Map(30, 40).y, p.y);
}

// --- zoom steps, previous and extents -------------------------------------------------

TEST_F(ZoomPanel, ZoomButtonsStepAboutTheMiddleAndShowTheScale)
{
    ShowExample();
    int in = 0, out = 0, reset = 0;
    // Each callback counts the buttons' steps. The extents button reports through OnZoomreset.
    panel->OnZoomin = [&] { ++in; };
    panel->OnZoomout = [&] { ++out; };
    panel->OnZoomreset = [&] { ++reset; };
    QTest::mouseClick(panel->ZoomInButton, Qt::LeftButton);
    // Zoom in multiplies the scale by the zoom factor, 1.25, and keeps the world point at the
    // middle of the box in place.
    EXPECT_DOUBLE_EQ(panel->CurrentView().ScaleX, 10.04 * 1.25);
    EXPECT_EQ(Map(50, 25).x, BoxW / 2);
    EXPECT_EQ(Map(50, 25).y, BoxH / 2);
    EXPECT_EQ(panel->ScaleLabel->text(), "1.25 : 1");
    QTest::mouseClick(panel->ExtentsButton, Qt::LeftButton);
    EXPECT_EQ(panel->ScaleLabel->text(), "1 : 1");
    QTest::mouseClick(panel->ZoomOutButton, Qt::LeftButton);
    // Below 1 the ratio is shown inverted: 1 / 0.8 = 1.25. Two outs give 1 / 1.5625, shown as 1.56
    // to three significant digits.
    EXPECT_EQ(panel->ScaleLabel->text(), "1 : 1.25");
    EXPECT_DOUBLE_EQ(panel->CurrentView().ScaleX, 10.04 / 1.25);
    QTest::mouseClick(panel->ZoomOutButton, Qt::LeftButton);
    EXPECT_EQ(panel->ScaleLabel->text(), "1 : 1.56");
    EXPECT_EQ(in, 1);
    EXPECT_EQ(out, 2);
    EXPECT_EQ(reset, 1);
    // Another factor; one that is not a positive number is refused.
    panel->SetZoomFactor(2);
    // Zero, negative and NaN factors leave the factor at 2.
    panel->SetZoomFactor(0);
    panel->SetZoomFactor(-3);
    panel->SetZoomFactor(Nan);
    EXPECT_DOUBLE_EQ(panel->ZoomFactor(), 2);
    QTest::mouseClick(panel->ZoomInButton, Qt::RightButton);
    // After two zoom outs the ratio is 1 / 1.5625. The right-button click multiplies it by the new
    // factor 2, giving 1.28.
    EXPECT_DOUBLE_EQ(panel->CurrentView().ScaleX, 10.04 / 1.25 / 1.25 * 2) << "any mouse button zooms";
}

TEST_F(ZoomPanel, PreviousShowsTheViewBeforeAndStaysThere)
{
    ShowExample();
    QTest::mouseClick(panel->ZoomInButton, Qt::LeftButton);
    const ZoomView zoomed = panel->CurrentView();
    QTest::mouseClick(panel->ZoomInButton, Qt::LeftButton);
    // Previous holds only one view. A second Previous shows that same view again instead of going
    // further back.
    QTest::mouseClick(panel->PreviousButton, Qt::LeftButton);
    ExpectSameView(panel->CurrentView(), zoomed);
    EXPECT_EQ(panel->ScaleLabel->text(), "1.25 : 1");
    QTest::mouseClick(panel->PreviousButton, Qt::LeftButton);
    ExpectSameView(panel->CurrentView(), zoomed);
    // Previous after zoom to extents returns to the view before it.
    QTest::mouseClick(panel->ExtentsButton, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(panel->CurrentView().ScaleX, 10.04);
    QTest::mouseClick(panel->PreviousButton, Qt::LeftButton);
    ExpectSameView(panel->CurrentView(), zoomed);
}

TEST_F(ZoomPanel, ScaleAndPositionTexts)
{
    const struct {
        double ratio;
        const char *text;
    } scales[] = {
        {1, "1 : 1"},           {1.25, "1.25 : 1"}, {1.5625, "1.56 : 1"}, {0.8, "1 : 1.25"},
        {0.9991, "0.999 : 1"},  {12.5, "12.5 : 1"}, {999.4, "999 : 1"},   {999.6, "1E+03 : 1"},
        {1234, "1.23E+03 : 1"}, {1e4, "1E+04 : 1"}, {1e-4, "1 : 1E+04"},  {1.0 / 150, "1 : 150"},
    };
    // Three significant digits. At 1000 and above the number switches to exponent form, so 999.4
    // stays "999" but 999.6 rounds to 1000 and becomes "1E+03". A ratio below 1 is written as 1
    // over its inverse, so 1e-4 gives "1 : 1E+04".
    for (const auto &k : scales)
        EXPECT_EQ(ZoomScaleText(k.ratio), k.text) << k.ratio;
    // Coordinates are always fixed-point with three decimals, rounded (2.0006 gives 2.001), never
    // in exponent form, even for 1e20.
    EXPECT_EQ(ZoomCoordText(1234.5, -2), "X= 1234.500   Y= -2.000");
    EXPECT_EQ(ZoomCoordText(0.0004, 2.0006), "X= 0.000   Y= 2.001");
    EXPECT_EQ(ZoomCoordText(1e20, 0), "X= 100000000000000000000.000   Y= 0.000");

    // The user's decimal separator, and no thousands separators.
    const QLocale saved;
    // German uses a comma for decimals and a full stop for thousands. The expected texts show the
    // comma and no thousands separator.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ZoomScaleText(1.25), "1,25 : 1");
    EXPECT_EQ(ZoomScaleText(1234), "1,23E+03 : 1");
    EXPECT_EQ(ZoomCoordText(1234567.25, -2), "X= 1234567,250   Y= -2,000");
    QLocale::setDefault(saved);
}

TEST_F(ZoomPanel, PointerPositionIsReadOut)
{
    ShowExample();
    int moves = 0;
    panel->OnMouseMove = [&](QMouseEvent &e) {
        // The owner gets the event with its position in paint box pixels, after the panel has
        // written the read-out.
        ++moves;
        EXPECT_EQ(e.position().toPoint(), QPoint(BoxW / 2, BoxH / 2));
    };
    Move({BoxW / 2, BoxH / 2});
    EXPECT_EQ(panel->CoordLabel->text(), "X= 50.000   Y= 25.000");
    EXPECT_EQ(moves, 1);
}

// --- press and hold ------------------------------------------------------------------

TEST_F(ZoomPanel, HoldingAZoomButtonRepeatsAfter500ThenEvery25Ms)
{
    ShowExample();
    int steps = 0;
    panel->OnZoomin = [&] { ++steps; };
    // The press itself makes the first step, then starts the timer with its 500 ms first delay.
    QTest::mousePress(panel->ZoomInButton, Qt::LeftButton);
    EXPECT_EQ(steps, 1) << "one step at once";
    EXPECT_TRUE(panel->ZoomInHeld());
    EXPECT_TRUE(panel->RepeatTimer->isActive());
    EXPECT_EQ(panel->RepeatTimer->interval(), 500);
    Tick();
    EXPECT_EQ(steps, 2);
    // After the first repeat the timer switches to 25 ms for the rest of the hold.
    EXPECT_EQ(panel->RepeatTimer->interval(), 25);
    Tick();
    Tick();
    EXPECT_EQ(steps, 4);
    // Four steps in all, one from the press and three from ticks: 1.25^4 ≈ 2.44.
    EXPECT_DOUBLE_EQ(Ratio(), std::pow(1.25, 4));
    QTest::mouseRelease(panel->ZoomInButton, Qt::LeftButton);
    EXPECT_FALSE(panel->ZoomInHeld());
    EXPECT_FALSE(panel->RepeatTimer->isActive());

    // Zoom out, with the right button.
    int outSteps = 0;
    panel->OnZoomout = [&] { ++outSteps; };
    // The press and one tick make two zoom-out steps. From 1.25^4 that leaves 1.25^2.
    QTest::mousePress(panel->ZoomOutButton, Qt::RightButton);
    Tick();
    QTest::mouseRelease(panel->ZoomOutButton, Qt::RightButton);
    EXPECT_EQ(outSteps, 2);
    EXPECT_DOUBLE_EQ(Ratio(), std::pow(1.25, 2));
}

TEST_F(ZoomPanel, PressAndReleaseBefore500MsZoomsOneStep)
{
    ShowExample();
    int steps = 0;
    panel->OnZoomin = [&] { ++steps; };
    // On a busy machine a wait may last longer than asked: the counts are checked only when the
    // button was held for less than 450 ms.
    QElapsedTimer held;
    held.start();
    QTest::mousePress(panel->ZoomInButton, Qt::LeftButton);
    QTest::qWait(200);
    const qint64 shortHold = held.elapsed();
    QTest::mouseRelease(panel->ZoomInButton, Qt::LeftButton);
    QTest::qWait(600);
    if (shortHold < 450) {
        EXPECT_EQ(steps, 1);
    }

    // Held on, it goes on by itself (counted from one step, however the first hold went).
    steps = 1;
    held.restart();
    QTest::mousePress(panel->ZoomInButton, Qt::LeftButton);
    QTest::qWait(300);
    if (held.elapsed() < 450) {
        EXPECT_EQ(steps, 2) << "no repeat before 500 ms";
    }
    // 500 ms to the first repeat and then 25 ms each; four more steps need about 600 ms. Five
    // seconds leaves room for a slow machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return steps >= 6; }, 5000));
    QTest::mouseRelease(panel->ZoomInButton, Qt::LeftButton);
    const int released = steps;
    QTest::qWait(100);
    // Release stops the timer, so no step arrives during the next 100 ms.
    EXPECT_EQ(steps, released);
}

TEST_F(ZoomPanel, HoldingStopsAtTheZoomLimitsAndEveryMappedPointStaysInRange)
{
    ShowExample();
    QTest::mousePress(panel->ZoomInButton, Qt::LeftButton);
    // Far more steps than any limit allows: 1.25^2000 would overflow a double if nothing stopped
    // it.
    for (int i = 0; i < 2000; ++i) // 50 s of holding
        Tick();
    QTest::mouseRelease(panel->ZoomInButton, Qt::LeftButton);
    // The ratio is clamped at ZoomLimit exactly, not at the last power of 1.25 below it.
    EXPECT_DOUBLE_EQ(Ratio(), Zoom_panel::ZoomLimit);
    EXPECT_EQ(panel->ScaleLabel->text(), "1E+04 : 1");
    EXPECT_LT(std::abs(Map(0, 0).x), ScreenLimit / 2) << "the extents stay well inside the screen range";
    // Results beyond the screen range are clamped to ±ScreenLimit per axis. A NaN coordinate maps
    // to 0.
    EXPECT_EQ(Map(1e300, -1e300).x, ScreenLimit);
    EXPECT_EQ(Map(1e300, -1e300).y, ScreenLimit);
    EXPECT_EQ(Map(-std::numeric_limits<double>::max(), Nan).x, -ScreenLimit);
    EXPECT_EQ(Map(-std::numeric_limits<double>::max(), Nan).y, 0);

    QTest::mousePress(panel->ZoomOutButton, Qt::LeftButton);
    for (int i = 0; i < 2000; ++i)
        Tick();
    QTest::mouseRelease(panel->ZoomOutButton, Qt::LeftButton);
    // Zooming out stops at the inverse limit, which the scale text shows as "1 : 1E+04".
    EXPECT_DOUBLE_EQ(Ratio(), 1 / Zoom_panel::ZoomLimit);
    EXPECT_EQ(panel->ScaleLabel->text(), "1 : 1E+04");
}

TEST_F(ZoomPanel, ZoomingInStopsWhereTheExtentsWouldLeaveTheScreenRange)
{
    Show();
    // A route a hundred kilometres long and ten metres wide: its width fills the room.
    panel->SetExtents(500000, 600000, 4000000, 4000010, 20, 20);
    for (int i = 0; i < 100; ++i)
        panel->ZoomBy(0.5);
    // The width of the extents in pixels is capped at MaxExtentsPixels, with a relative slack of
    // one millionth for rounding.
    EXPECT_LE(100000 * panel->CurrentView().ScaleX, Zoom_panel::MaxExtentsPixels * 1.000001);
    // The left end of the route lies far to the left of the box, yet still inside the screen
    // range.
    EXPECT_LT(Map(500000, 4000000).x, -BoxW);
    EXPECT_GT(Map(500000, 4000000).x, -ScreenLimit);
    EXPECT_LT(Map(600000, 4000000).x, ScreenLimit);
    // Huge coordinates fit, map and read out without overflow.
    const double big = std::numeric_limits<double>::max();
    // The width from -max to +max does not fit in a double. The fit must still give a scale of at
    // least MinFitScale and finite view bounds.
    panel->SetExtents(-big, big, -big, big, 20, 20);
    const ZoomView &v = panel->CurrentView();
    EXPECT_GE(v.ScaleX, Zoom_panel::MinFitScale);
    EXPECT_TRUE(std::isfinite(v.XMin) && std::isfinite(v.XMax) && std::isfinite(v.YMin) && std::isfinite(v.YMax));
    panel->ZoomBy(1.25);
    // Reads out a point of that huge view, which must yield digits, not "inf" or "nan".
    Move({5, 5});
    EXPECT_FALSE(panel->CoordLabel->text().contains("inf", Qt::CaseInsensitive));
    EXPECT_FALSE(panel->CoordLabel->text().contains("nan", Qt::CaseInsensitive));
    // A rectangle of 1e-300 would ask for an enormous scale. It is capped at MaxFitScale.
    panel->SetExtents(0, 1e-300, 0, 1e-300, 20, 20);
    EXPECT_DOUBLE_EQ(panel->CurrentView().ScaleX, Zoom_panel::MaxFitScale);
}

TEST_F(ZoomPanel, APanLetsGoOfAHeldZoomButton)
{
    ShowExample();
    QTest::mousePress(panel->ZoomInButton, Qt::LeftButton);
    // A middle press on the paint box while a zoom button is held ends the hold and stops the
    // timer.
    Press(Qt::MiddleButton, {100, 100});
    EXPECT_FALSE(panel->ZoomInHeld());
    const double ratio = Ratio();
    // The tick after the pan has begun must not zoom.
    Tick();
    EXPECT_DOUBLE_EQ(Ratio(), ratio);
    EXPECT_FALSE(panel->RepeatTimer->isActive());
    Release(Qt::MiddleButton, {100, 100});
}

// --- rubber band, pan and double click ------------------------------------------------------

TEST_F(ZoomPanel, RubberBandZoomsToTheWindowDragged)
{
    ShowExample();
    const ZoomView before = panel->CurrentView();
    // The middle of the band dragged below, from (100, 100) to (300, 200).
    const QPointF centre = World(200, 150);
    Press(Qt::LeftButton, {100, 100});
    EXPECT_TRUE(panel->Boxing());
    Move({300, 200});
    // The band is drawn from the start to the pointer.
    const QImage band = Grab();
    // The band's four corners and edge midpoints are red, and its inside stays white.
    for (const QPoint p : {QPoint(100, 100), QPoint(300, 200), QPoint(200, 100), QPoint(100, 150), QPoint(300, 150)})
        EXPECT_EQ(band.pixel(p), Red) << p.x() << "," << p.y();
    EXPECT_EQ(band.pixel(200, 150), White);
    Release(Qt::LeftButton, {300, 200});
    EXPECT_FALSE(panel->Boxing());
    // The band's shorter side (100 pixels) fills the paint box's shorter side.
    EXPECT_NEAR(panel->CurrentView().ScaleX / (before.ScaleX * BoxH / 100), 1, 1e-12);
    EXPECT_NEAR(panel->CurrentView().CentreX, centre.x(), 1e-9);
    EXPECT_NEAR(panel->CurrentView().CentreY, centre.y(), 1e-9);
    ExpectSameView(panel->PreviousView(), before);
    // The read-out shows the new ratio against the extents, 5.42 : 1.
    EXPECT_EQ(panel->ScaleLabel->text(), ZoomScaleText(BoxH / 100.0));
    EXPECT_EQ(Grab().pixel(100, 100), White) << "the band is gone";
}

TEST_F(ZoomPanel, DragsOfTwoPixelsOrLessDoNothing)
{
    ShowExample();
    const ZoomView before = panel->CurrentView();
    const QPoint from(400, 300);
    // A drag of 2 pixels or less on either axis is ignored, so (2, 80) and (80, -1) do nothing.
    // This holds for both the band and the pan.
    for (const QPoint by : {QPoint(2, 80), QPoint(80, 2), QPoint(-2, -80), QPoint(0, 0), QPoint(80, -1)}) {
        Drag(Qt::LeftButton, from, from + by);
        Drag(Qt::MiddleButton, from, from + by);
        ExpectSameView(panel->CurrentView(), before);
    }
    Drag(Qt::LeftButton, from, from + QPoint(3, -3));
    EXPECT_GT(panel->CurrentView().ScaleX, before.ScaleX) << "three pixels each way are enough";
}

TEST_F(ZoomPanel, MiddleDragPansTheDrawingAlongWithThePointer)
{
    ShowExample();
    const ZoomView before = panel->CurrentView();
    const QPointF grabbed = World(200, 200);
    Press(Qt::MiddleButton, {200, 200});
    // The pan changes the cursor for its duration. Release restores the cross.
    EXPECT_TRUE(panel->Panning());
    EXPECT_EQ(panel->PaintBox->cursor().shape(), Qt::PointingHandCursor);
    Move({260, 230});
    // No drawing is set, so the red pixels are the pan's guide line from the press point to the
    // pointer. (230, 215) is the middle of (200, 200) to (260, 230).
    const QImage line = Grab();
    EXPECT_EQ(line.pixel(200, 200), Red);
    EXPECT_EQ(line.pixel(230, 215), Red);
    Release(Qt::MiddleButton, {260, 230});
    EXPECT_FALSE(panel->Panning());
    EXPECT_EQ(panel->PaintBox->cursor().shape(), Qt::CrossCursor);
    // The world point under the press follows the pointer to (260, 230): a shift of 60 / 10.04
    // units left and 30 / 10.04 units up in world terms. The scale does not change.
    const ScreenPoint now = Map(grabbed.x(), grabbed.y());
    EXPECT_EQ(now.x, 260);
    EXPECT_EQ(now.y, 230);
    EXPECT_DOUBLE_EQ(panel->CurrentView().ScaleX, before.ScaleX);
    // A pan counts as a view change for Previous.
    ExpectSameView(panel->PreviousView(), before);
}

TEST_F(ZoomPanel, DoubleClickCentresOnThePointAtTheSameScale)
{
    ShowExample();
    int doubles = 0;
    panel->OnDblClick = [&] { ++doubles; };
    const QPointF target = World(300, 100);
    // As the window system sends a double click: a click, then a double click in place of the
    // second press.
    QTest::mouseClick(panel->PaintBox, Qt::LeftButton, {}, QPoint(300, 100));
    QTest::mouseDClick(panel->PaintBox, Qt::LeftButton, {}, QPoint(300, 100));
    QTest::mouseRelease(panel->PaintBox, Qt::LeftButton, {}, QPoint(300, 100));
    EXPECT_NEAR(panel->CurrentView().CentreX, target.x(), 1e-9);
    EXPECT_NEAR(panel->CurrentView().CentreY, target.y(), 1e-9);
    // Centring keeps the scale of the fit, 10.04.
    EXPECT_DOUBLE_EQ(panel->CurrentView().ScaleX, 10.04);
    EXPECT_EQ(Map(target.x(), target.y()).x, BoxW / 2);
    EXPECT_EQ(doubles, 1);
    EXPECT_FALSE(panel->Boxing());
}

TEST_F(ZoomPanel, EveryButtonEventReachesTheOwnerAfterThePanel)
{
    ShowExample();
    std::vector<std::pair<Qt::MouseButton, bool>> downs, ups;
    // Records at each callback whether the panel had already started a band or pan, which shows
    // the panel handles the event before the owner.
    panel->OnMouseDown = [&](QMouseEvent &e) { downs.emplace_back(e.button(), panel->Boxing() || panel->Panning()); };
    panel->OnMouseUp = [&](QMouseEvent &e) { ups.emplace_back(e.button(), panel->Boxing() || panel->Panning()); };
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::MiddleButton, Qt::RightButton})
        QTest::mouseClick(panel->PaintBox, b, {}, QPoint(50, 50));
    ASSERT_EQ(downs.size(), 3u);
    ASSERT_EQ(ups.size(), 3u);
    EXPECT_EQ(downs[0], std::make_pair(Qt::LeftButton, true)) << "the band had begun";
    EXPECT_EQ(downs[1], std::make_pair(Qt::MiddleButton, true)) << "the pan had begun";
    // The right button starts neither band nor pan.
    EXPECT_EQ(downs[2], std::make_pair(Qt::RightButton, false));
    for (const auto &u : ups)
        EXPECT_FALSE(u.second) << "band and pan had ended";
}

// --- scroll bars -----------------------------------------------------------------------

// Where a part of a scroll bar (an arrow, the groove beside the slider, the slider) lies.
QRect ScrollBarPart(QScrollBar *bar, QStyle::SubControl part)
{
    // Fills the same style option the bar paints with, so the style reports where each part lies
    // on this bar. Any field left unset could move the rectangles.
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = bar->orientation();
    if (bar->orientation() == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

void ClickScrollBar(QScrollBar *bar, QStyle::SubControl part)
{
    // An empty rectangle means the style has no such part. A failed ASSERT returns from this
    // helper only.
    const QRect r = ScrollBarPart(bar, part);
    ASSERT_FALSE(r.isEmpty());
    QTest::mouseClick(bar, Qt::LeftButton, {}, r.center());
}

TEST_F(ZoomPanel, ScrollBarsShowTheViewsShareAndPlace)
{
    ShowExample();
    QTest::mouseClick(panel->ExtentsButton, Qt::LeftButton);
    // The bars count in thousandths of the extents view. A view equal to it fills the whole page
    // of 1000, centred at 500.
    EXPECT_EQ(panel->HScrollBar->pageStep(), 1000);
    EXPECT_EQ(panel->HScrollBar->value(), 500);
    EXPECT_EQ(panel->VScrollBar->pageStep(), 1000);
    EXPECT_EQ(panel->VScrollBar->value(), 500);
    QTest::mouseClick(panel->ZoomInButton, Qt::LeftButton);
    // One zoom in shows 1 / 1.25 of the extents, a page of 800.
    EXPECT_EQ(panel->HScrollBar->pageStep(), 800);
    EXPECT_EQ(panel->VScrollBar->pageStep(), 800);
    QTest::mouseClick(panel->ZoomOutButton, Qt::LeftButton);
    QTest::mouseClick(panel->ZoomOutButton, Qt::LeftButton);
    // The page is capped at 1000. Two outs from 1.25 give a view 1.25 times wider than the
    // extents.
    EXPECT_EQ(panel->HScrollBar->pageStep(), 1000) << "a view wider than the extents shows a full page";
}

TEST_F(ZoomPanel, ArrowStepsMoveOneWorldUnit)
{
    ShowExample();
    QTest::mouseClick(panel->ExtentsButton, Qt::LeftButton);
    const ZoomView before = panel->CurrentView();
    // The arrow moves the view by one world unit, shifting its centre and both of its x bounds.
    ClickScrollBar(panel->HScrollBar, QStyle::SC_ScrollBarAddLine);
    EXPECT_DOUBLE_EQ(panel->CurrentView().CentreX, before.CentreX + 1);
    EXPECT_DOUBLE_EQ(panel->CurrentView().XMin, before.XMin + 1);
    EXPECT_DOUBLE_EQ(panel->CurrentView().XMax, before.XMax + 1);
    // The bar shows where the view now is: one unit of 1340 / 10.04 units.
    EXPECT_EQ(panel->HScrollBar->value(), 500 + static_cast<int>(std::nearbyint(1000 / (BoxW / 10.04))));

    ClickScrollBar(panel->VScrollBar, QStyle::SC_ScrollBarAddLine);
    EXPECT_DOUBLE_EQ(panel->CurrentView().CentreY, before.CentreY - 1) << "down the bar is down the world";
    EXPECT_DOUBLE_EQ(panel->CurrentView().YMax, before.YMax - 1);
    EXPECT_GT(panel->VScrollBar->value(), 500) << "the position grows downwards";
    // The up arrow undoes the down arrow exactly, in world and on the bar.
    ClickScrollBar(panel->VScrollBar, QStyle::SC_ScrollBarSubLine);
    EXPECT_DOUBLE_EQ(panel->CurrentView().CentreY, before.CentreY);
    EXPECT_EQ(panel->VScrollBar->value(), 500);
}

TEST_F(ZoomPanel, PageStepsMoveElevenTwelfthsOfThePageInWholeUnits)
{
    Show();
    // Both sides are 1000 long, so the shorter side of the room, 502 pixels, gives 502 / 1000 =
    // 0.502.
    panel->SetExtents(0, 1000, 0, 1000, 20, 20); // 0.502 pixels per unit
    for (int i = 0; i < 5; ++i)
        QTest::mouseClick(panel->ZoomInButton, Qt::LeftButton);
    const double extentsWidth = BoxW / 0.502, extentsHeight = BoxH / 0.502;
    const int page = panel->HScrollBar->pageStep();
    // Five zoom ins give 1000 / 1.25^5 ≈ 327.68, a page of 328.
    EXPECT_EQ(page, static_cast<int>(std::nearbyint(1000 / std::pow(1.25, 5))));
    const ZoomView before = panel->CurrentView();
    ClickScrollBar(panel->HScrollBar, QStyle::SC_ScrollBarAddPage);
    // The step starts from the rounded page: 2669.32 units x 328 / 1000 ≈ 875.54, less a twelfth ≈
    // 802.58, rounded to 803 whole units.
    const double s = extentsWidth * page / 1000;
    EXPECT_DOUBLE_EQ(panel->CurrentView().CentreX, before.CentreX + std::nearbyint(s - s / 12));

    const int vPage = panel->VScrollBar->pageStep();
    ClickScrollBar(panel->VScrollBar, QStyle::SC_ScrollBarAddPage);
    const double t = extentsHeight * vPage / 1000;
    // The vertical page step moves the world down, the same way as the arrow.
    EXPECT_DOUBLE_EQ(panel->CurrentView().CentreY, before.CentreY - std::nearbyint(t - t / 12));
}

TEST_F(ZoomPanel, DraggingTheSliderCarriesTheViewAlong)
{
    ShowExample(); // extents 133 units wide and 54 tall
    // Three zoom ins leave a page of 1000 / 1.953125 = 512, so the slider has room to move.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(panel->ZoomInButton, Qt::LeftButton);
    for (QScrollBar *bar : {panel->HScrollBar, panel->VScrollBar}) {
        const bool across = bar == panel->HScrollBar;
        const QRect slider = ScrollBarPart(bar, QStyle::SC_ScrollBarSlider);
        const QRect groove = ScrollBarPart(bar, QStyle::SC_ScrollBarGroove);
        const int before = bar->value();
        // Twelve moves of 5 pixels across, or 2 down, are 60 and 24 pixels in all.
        const QPoint step = across ? QPoint(5, 0) : QPoint(0, 2);
        QTest::mousePress(bar, Qt::LeftButton, {}, slider.center());
        for (int i = 1; i <= 12; ++i)
            QTest::mouseMove(bar, slider.center() + i * step);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, slider.center() + 12 * step);
        // The slider stays under the pointer, and the view's middle goes with it.
        const int moved = across ? 60 : 24;
        const int room = across ? groove.width() - slider.width() : groove.height() - slider.height();
        // The slider travels over the groove less its own length, so moving that whole room
        // changes the value by 1000. A tolerance of 3 allows for the style's rounding.
        const int expected = before + static_cast<int>(std::lround(1000.0 * moved / room));
        EXPECT_NEAR(bar->value(), expected, 3) << (across ? "across" : "down");
        const ZoomView &e = panel->ExtentsView(), &c = panel->CurrentView();
        // The bar gives the view's centre in thousandths of the extents. Down the bar is from the
        // top, so it is 1000 minus the share measured from the bottom.
        const double along = across ? (c.CentreX - e.XMin) / (e.XMax - e.XMin) * 1000
                                    : 1000 - (c.CentreY - e.YMin) / (e.YMax - e.YMin) * 1000;
        EXPECT_NEAR(along, bar->value(), 0.5) << (across ? "across" : "down");
    }
}

// --- painting ---------------------------------------------------------------------------

TEST_F(ZoomPanel, PaintsTheDrawingThenTheOwnersPaint)
{
    ShowExample();
    const auto drawing = OneLine();
    panel->SetDrawing(drawing.get(), QStringLiteral("FF_ROMAN"));
    bool ownerPainted = false;
    // OnPaint runs after the drawing, on the same painter, so its green point is seen over the
    // drawing.
    panel->OnPaint = [&](QPainter &painter) {
        ownerPainted = true;
        painter.setPen(Qt::green);
        painter.drawPoint(5, 5);
    };
    QImage image = Grab();
    EXPECT_TRUE(ownerPainted);
    EXPECT_EQ(image.pixel(5, 5), QColor(Qt::green).rgba());
    const ScreenPoint mid = Map(50, 25);
    EXPECT_EQ(image.pixel(mid.x, mid.y), Red);
    // 20 pixels above the line's middle is white: the line is thin and nothing else is drawn.
    EXPECT_EQ(image.pixel(mid.x, mid.y - 20), White);

    // After a zoom the line runs through the same world point, now elsewhere on the screen.
    panel->CentreOn(Map(25, 12.5));
    QTest::mouseClick(panel->ZoomInButton, Qt::LeftButton);
    const ScreenPoint quarter = Map(25, 12.5);
    image = Grab();
    EXPECT_TRUE(RedNear(image, quarter));

    // Cleared, the paint box is white until it is painted again.
    panel->ClearCanvas();
    ownerPainted = false;
    image = Grab();
    EXPECT_FALSE(RedNear(image, quarter));
    EXPECT_EQ(image.pixel(5, 5), White);
    EXPECT_FALSE(ownerPainted);
    EXPECT_TRUE(RedNear(Grab(), quarter));
    // A drawing handed over after clearing is drawn at the next paint.
    panel->ClearCanvas();
    panel->SetDrawing(drawing.get(), QStringLiteral("FF_ROMAN"));
    EXPECT_TRUE(RedNear(Grab(), quarter));
    // With no drawing and no OnPaint, the paint box stays blank.
    panel->SetDrawing(nullptr, QString());
    panel->OnPaint = nullptr;
    image = Grab();
    EXPECT_FALSE(RedNear(image, quarter));
}

TEST_F(ZoomPanel, PaintsAPlotShapedDrawing)
{
    Show(800, 600);
    std::vector<drawingtest::PlotStation> stations;
    for (int i = 0; i < 12; ++i)
        stations.push_back(
            {{1000.0 + 40 * i, 2000.0 + 25 * (i % 4), 0}, i % 3 == 0, 45.0 * i, "S" + std::to_string(i)});
    const auto drawing = drawingtest::PlotShapedDrawing("Quandrelite", stations);
    // A 440-unit square in an 800 x 600 box: 560 / 440 ≈ 1.27 pixels per unit.
    panel->SetExtents(1000, 1440, 1800, 2240, 20, 20);
    panel->SetDrawing(drawing.get(), QStringLiteral("FF_ROMAN"));
    const QImage image = Grab();
    // The leg from station 1 (not a control station) to station 2 is blue at its middle.
    const ScreenPoint a = Map(1040, 2025), b = Map(1080, 2050);
    int blue = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            blue += image.pixel((a.x + b.x) / 2 + dx, (a.y + b.y) / 2 + dy) == 0xFF0000FFu;
    EXPECT_GT(blue, 0);
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            coloured += image.pixel(x, y) != White;
    // Every pixel that is not white counts, so the threshold covers legs, symbols and labels
    // together.
    EXPECT_GT(coloured, 2000) << "legs, symbols and labels";
}

TEST_F(ZoomPanel, ADrawingThatFailsToDrawIsDroppedAndReportedOnce)
{
    ShowExample();
    auto drawing = OneLine();
    // An insert of a block that exists nowhere.
    drawing->create_layer("I", false)
        .file_entity(std::make_unique<Insert_>(ZAxis3D, Point3D{1, 1, 0}, Point3D{1, 1, 1}, 0, 1,
                                               std::vector<std::unique_ptr<Attrib_>>(), "NOWHERE"));
    std::vector<std::string> errors;
    panel->OnDrawError = [&](const std::string &reason) { errors.push_back(reason); };
    panel->SetDrawing(drawing.get(), QString());
    Grab();
    // Grab has painted, but the report is queued; it reaches OnDrawError only once the event loop
    // runs.
    EXPECT_TRUE(errors.empty()) << "reported after the paint, not inside it";
    QCoreApplication::processEvents();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Block reference NOWHERE not found");
    // The panel drops the drawing, so the next paint neither fails nor reports again.
    EXPECT_EQ(panel->Drawing(), nullptr);
    Grab();
    QCoreApplication::processEvents();
    EXPECT_EQ(errors.size(), 1u);

    // Failing on the screen, the paint leaves what it drew there only until the paint that
    // follows it, which the failure asks for.
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } count;
    panel->PaintBox->installEventFilter(&count);
    int failed = 0;
    panel->OnDrawError = [&](const std::string &reason) {
        errors.push_back(reason);
        // Records how many paints had happened when the failure was reported: one, the paint that
        // failed.
        failed = count.paints;
    };
    panel->SetDrawing(drawing.get(), QString());
    // Waits up to one second, in steps of 10 ms, for the screen paint to fail and report.
    for (int i = 0; i < 100 && errors.size() < 2; ++i)
        QTest::qWait(10);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(failed, 1);
    for (int i = 0; i < 100 && count.paints == failed; ++i)
        QTest::qWait(10);
    // One more paint follows the failed one. It draws without the dropped drawing over what the
    // failed paint left.
    EXPECT_EQ(count.paints, failed + 1) << "the part drawn is painted over";
    panel->PaintBox->removeEventFilter(&count);
}

// --- sizes of zero and layout -------------------------------------------------------------

TEST_F(ZoomPanel, APaintBoxOfNoSizeDividesNothing)
{
    // Smaller than the strips, so the paint box has no room at all. A scale from it would divide
    // by zero.
    panel->resize(10, 10); // smaller than the strips: the paint box has no size
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    EXPECT_EQ(panel->PaintBox->size(), QSize(0, 0));
    panel->SetExtents(0, 100, 0, 50, 20, 20);
    const ZoomView &v = panel->CurrentView();
    // The fit still gives a positive, finite scale when the room is empty.
    EXPECT_GT(v.ScaleX, 0);
    EXPECT_TRUE(std::isfinite(v.ScaleX));
    QTest::mouseClick(panel->ExtentsButton, Qt::LeftButton);
    panel->ZoomBy(1.25);
    panel->ZoomToWindow(0, 0, 0, 0);
    panel->HScrollBar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    panel->VScrollBar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // Every view change runs against a box of no size. None of them may leave a value that is not
    // finite.
    panel->PanBy({0, 0}, {5, 5});
    for (double d : {v.ScaleX, v.XMin, v.XMax, v.YMin, v.YMax, v.CentreX, v.CentreY})
        EXPECT_TRUE(std::isfinite(d));
    // The zoomed view still reports a full page, so the bar keeps a value in range.
    EXPECT_EQ(panel->HScrollBar->pageStep(), 1000);
    // Painting a box of no size must also go through.
    Grab();
}

TEST_F(ZoomPanel, LayoutPlacesStripsButtonsAndLabels144Dpi)
{
    Show(900, 500);
    // The bar's thickness comes from the style, so the expected geometry follows the platform's
    // style.
    const int bar = panel->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, panel->HScrollBar);
    const int w = panel->width(), h = panel->height();
    // Twice the scroll bar's height, or the buttons' when that is more.
    const int strip = std::max(2 * bar, 40);
    EXPECT_EQ(panel->BottomStrip->geometry(), QRect(0, h - strip, w, strip));
    EXPECT_EQ(panel->RightStrip->geometry(), QRect(w - bar, 0, bar, h - strip));
    // The horizontal bar stops 160 pixels short of the right edge, leaving room for four 40-pixel
    // buttons.
    EXPECT_EQ(panel->HScrollBar->geometry(), QRect(0, 0, w - 160, bar));
    EXPECT_EQ(panel->VScrollBar->geometry(), QRect(0, 0, bar, h - strip));
    int left = w - 160;
    // Left to right: zoom out, zoom in, previous, extents. Each has an icon.
    for (QToolButton *b : {panel->ZoomOutButton, panel->ZoomInButton, panel->PreviousButton, panel->ExtentsButton}) {
        EXPECT_EQ(b->geometry(), QRect(left, 0, 40, 40));
        EXPECT_FALSE(b->icon().isNull());
        left += 40;
    }
    // Both labels sit below the horizontal bar in the bottom strip. The scale read-out is 80
    // pixels left of the buttons.
    EXPECT_EQ(panel->CoordLabel->pos(), QPoint(8, bar));
    EXPECT_EQ(panel->ScaleLabel->pos(), QPoint(w - 160 - 80, bar));
    // Navy and maroon read-outs; light blue and light red on a dark background.
    EXPECT_EQ(panel->CoordLabel->palette().color(QPalette::WindowText), QColor(0, 0, 0x80));
    EXPECT_EQ(panel->ScaleLabel->palette().color(QPalette::WindowText), QColor(0x80, 0, 0));
    // A dark window colour switches both read-outs to light colours, so they stay readable.
    panel->setPalette(QPalette(QColor(0x35, 0x35, 0x35)));
    EXPECT_EQ(panel->CoordLabel->palette().color(QPalette::WindowText), QColor(0x9C, 0xC8, 0xFF));
    EXPECT_EQ(panel->ScaleLabel->palette().color(QPalette::WindowText), QColor(0xFF, 0x9C, 0x9C));
    EXPECT_EQ(panel->PaintBox->geometry(), QRect(0, 0, 900, 500));
    // The DPI is checked only when the environment names one, so the test also runs on screens of
    // other densities.
    if (const char *dpi = std::getenv("QUANDRELITE_EXPECT_DPI")) {
        EXPECT_EQ(panel->logicalDpiX(), std::atoi(dpi));
    }
}

} // namespace
