// A window with the drawing panel showing a plot-shaped drawing, for looking at the panel by eye.
//
//   zoom_harness [--dark] [--state extents|zoomed|band|pan] [--grab file.png]
//
// With --grab the window is drawn into the file and the program ends; without it the window
// stays open. The states: the drawing at its extents; zoomed in three steps on a station; a
// rubber band being dragged over it; a pan line being dragged.
#include "platform/theme.h"
#include "plot/Zoomer.h"
#include "tests/drawing/plot_fixture.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>

namespace {

// A closed loop of stations round a hill, every fifth a control station.
std::vector<drawingtest::PlotStation> LoopTraverse(int count)
{
    std::vector<drawingtest::PlotStation> stations;
    for (int i = 0; i < count; ++i) {
        const double a = 2 * 3.14159265358979 * i / count;
        const double r = 400 + 60 * std::sin(5 * a);
        stations.push_back({{612000 + r * std::cos(a) * 1.4, 1525000 + r * std::sin(a), 0},
                            i % 5 == 0,
                            std::fmod(90 + 360.0 * i / count, 180.0),
                            (i % 5 == 0 ? "BM" : "T") + std::to_string(i)});
    }
    return stations;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"dark", "Dark look."});
    parser.addOption({"state", "extents, zoomed, band or pan.", "state", "extents"});
    parser.addOption({"grab", "Draw the window into this file and end.", "file"});
    parser.process(app);
    ApplyForcedTheme(parser.isSet("dark"));

    const auto stations = LoopTraverse(40);
    const auto drawing = drawingtest::PlotShapedDrawing("Quandrelite", stations);
    // The plot's extents are those of its stations.
    Point3D max{-1e10, -1e10, 0}, min{1e10, 1e10, 0};
    for (const auto &s : stations) {
        MaxPoint(max, s.at);
        MinPoint(min, s.at);
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("Traverse Plot - harness"));
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *panel = new Zoom_panel(&window);
    layout->addWidget(panel);
    window.resize(768 * window.logicalDpiX() / 96, 382 * window.logicalDpiX() / 96);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    panel->SetExtents(min.x, max.x, min.y, max.y, 20, 20);
    panel->SetDrawing(drawing.get(), QStringLiteral("FF_ROMAN"));

    const QString state = parser.value("state");
    QWidget *box = panel->PaintBox;
    const QPoint middle = box->rect().center();
    // Station 10, at the top of the loop.
    double unused = 0;
    const ScreenPoint top = panel->WorldToScreen(stations[10].at, nullptr, unused);
    if (state == "zoomed" || state == "band") {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(top.x, top.y + 40));
        QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(top.x, top.y + 40));
        QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(top.x, top.y + 40));
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(panel->ZoomInButton, Qt::LeftButton);
        QTest::mouseMove(box, middle + QPoint(37, -21));
    }
    if (state == "band") {
        QTest::mousePress(box, Qt::LeftButton, {}, middle - QPoint(150, 80));
        QTest::mouseMove(box, middle + QPoint(120, 60));
    } else if (state == "pan") {
        QTest::mousePress(box, Qt::MiddleButton, {}, middle - QPoint(100, 50));
        QTest::mouseMove(box, middle + QPoint(90, 40));
    }
    QApplication::processEvents();

    if (parser.isSet("grab")) {
        const bool saved = window.grab().save(parser.value("grab"));
        std::printf("%s: dpi %d, paint box %dx%d, scale read-out \"%s\", position \"%s\"\n",
                    saved ? "saved" : "NOT saved", window.logicalDpiX(), box->width(), box->height(),
                    qPrintable(panel->ScaleLabel->text()), qPrintable(panel->CoordLabel->text()));
        return saved ? 0 : 1;
    }
    return QApplication::exec();
}
