// The plot window with an engine-computed loop of 999 stations (the goals: open under 150 ms,
// a zoom or pan repaint within a frame, 16 ms).
//
// Opening: a show (the template read from disk, the drawing built, the panel set to its extents)
// and the first paint of the canvas, then the window hidden again. Repaints: a zoom step or a pan
// and the canvas painted, at the whole loop (the labels too small to draw) and zoomed in 22
// steps (the labels about 10 pixels high, every one drawn, most of them outside the canvas).
#include "engine/datamanager.h"
#include "plot/Zoomer.h"
#include "plot/busybox.h"
#include "plot/plottraverse.h"
#include "tests/plot/computed_loop.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// 995 traverse stations, B twice and A twice.
constexpr int TraverseStations = 995;

struct Plot {
    QTemporaryDir appData;
    plottest::ComputedLoop loop{TraverseStations};
    std::unique_ptr<TfrmPlotTraverse> window;

    // False, with the reason given to the benchmark, when the plot cannot be shown.
    bool Set(benchmark::State &state)
    {
        qputenv("appdata", appData.path().toLocal8Bit());
        if (!InstallStationTemplate()) {
            state.SkipWithError("the template could not be put in place");
            return false;
        }
        if (!loop.Computed() || (loop.List().Count() + 1) / 2 != 999) {
            state.SkipWithError("the engine did not compute the 999-station loop");
            return false;
        }
        CreateThinkingBox();
        window = std::make_unique<TfrmPlotTraverse>();
        window->SetCalcList(&loop.List());
        return true;
    }
    void ShowAndWait()
    {
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
        window->CadWin->PaintBox->repaint();
    }
};

void BM_OpenPlotWindow999Stations(benchmark::State &state)
{
    Plot plot;
    if (!plot.Set(state))
        return;
    for (auto _ : state) {
        plot.window->show();
        // The first paint, whether or not the screen has shown the window yet.
        benchmark::DoNotOptimize(plot.window->CadWin->PaintBox->grab());
        state.PauseTiming();
        plot.window->hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPlotWindow999Stations)->Unit(benchmark::kMillisecond);

// zoomSteps zoom-in steps from the whole loop before timing.
void ZoomedIn(Plot &plot, int zoomSteps)
{
    plot.ShowAndWait();
    for (int i = 0; i < zoomSteps; ++i)
        plot.window->CadWin->ZoomBy(1 / plot.window->CadWin->ZoomFactor());
    plot.window->CadWin->PaintBox->repaint();
}

void BM_ZoomStepRepaint999Stations(benchmark::State &state)
{
    Plot plot;
    if (!plot.Set(state))
        return;
    ZoomedIn(plot, int(state.range(0)));
    Zoom_panel &panel = *plot.window->CadWin;
    double factor = 1 / panel.ZoomFactor();
    for (auto _ : state) {
        panel.ZoomBy(factor);
        panel.PaintBox->repaint();
        factor = 1 / factor;
    }
}
BENCHMARK(BM_ZoomStepRepaint999Stations)->Arg(0)->Arg(22)->Unit(benchmark::kMillisecond);

void BM_PanRepaint999Stations(benchmark::State &state)
{
    Plot plot;
    if (!plot.Set(state))
        return;
    ZoomedIn(plot, int(state.range(0)));
    Zoom_panel &panel = *plot.window->CadWin;
    int step = 1;
    for (auto _ : state) {
        panel.PanBy({300, 150}, {300 + 37 * step, 150 + 23 * step});
        panel.PaintBox->repaint();
        step = -step;
    }
}
BENCHMARK(BM_PanRepaint999Stations)->Arg(0)->Arg(22)->Unit(benchmark::kMillisecond);

} // namespace
