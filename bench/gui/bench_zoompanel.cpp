// The drawing panel redrawing a 999-station plot-shaped drawing (legs, station symbols with their
// labels, station points) after a zoom step and after a pan, with the whole traverse in view: the
// time from the view's change to the paint box painted (the goal is a frame, 16 ms).
#include "plot/Zoomer.h"
#include "tests/drawing/plot_fixture.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// An open traverse winding over some ten kilometres: legs of 80 to 120 m, every seventh station
// a control station, the labels turned to the bisector of each station's angle.
std::vector<drawingtest::PlotStation> WindingTraverse(int count)
{
    std::vector<drawingtest::PlotStation> stations;
    Point3D at{612000, 1525000, 0};
    double bearing = 0.3;
    for (int i = 0; i < count; ++i) {
        stations.push_back(
            {at, i % 7 == 0, std::fmod(90 + 37.0 * i, 180.0), (i % 7 == 0 ? "BM" : "T") + std::to_string(i)});
        const double leg = 100 + 20 * std::sin(i * 0.7);
        bearing += 0.35 * std::sin(i * 0.11) + 0.05;
        at.x += leg * std::sin(bearing);
        at.y += leg * std::cos(bearing);
    }
    return stations;
}

struct Plot {
    std::vector<drawingtest::PlotStation> stations = WindingTraverse(999);
    std::unique_ptr<DXF_Object> drawing = drawingtest::PlotShapedDrawing("Quandrelite", stations);
    Zoom_panel panel;

    Plot()
    {
        Point3D max{-1e10, -1e10, 0}, min{1e10, 1e10, 0};
        for (const auto &s : stations) {
            MaxPoint(max, s.at);
            MinPoint(min, s.at);
        }
        panel.resize(1280, 800);
        panel.show();
        QCoreApplication::processEvents();
        panel.SetExtents(min.x, max.x, min.y, max.y, 20, 20);
        panel.SetDrawing(drawing.get(), QStringLiteral("FF_ROMAN"));
        panel.PaintBox->repaint();
    }
};

void BM_ZoomStepRepaint999Stations(benchmark::State &state)
{
    Plot plot;
    double factor = 1 / plot.panel.ZoomFactor();
    for (auto _ : state) {
        plot.panel.ZoomBy(factor);
        plot.panel.PaintBox->repaint();
        factor = 1 / factor;
    }
}
BENCHMARK(BM_ZoomStepRepaint999Stations)->Unit(benchmark::kMillisecond);

void BM_PanRepaint999Stations(benchmark::State &state)
{
    Plot plot;
    int step = 1;
    for (auto _ : state) {
        plot.panel.PanBy({400, 300}, {400 + 37 * step, 300 + 23 * step});
        plot.panel.PaintBox->repaint();
        step = -step;
    }
}
BENCHMARK(BM_PanRepaint999Stations)->Unit(benchmark::kMillisecond);

} // namespace
