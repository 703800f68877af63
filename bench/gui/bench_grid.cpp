// The grid control at the sizes it is used at: the input grid (2000 x 26) built, cleared,
// painted and scrolled, and a formatted 2000 x 19 sheet (a 999-station result) shown and
// scrolled page by page.
#include "sheet/grid/TravWorkSheetGrid.h"
#include "ui/TravGrid.h"

#include <QApplication>
#include <QPixmap>
#include <QScrollBar>

#include <benchmark/benchmark.h>

namespace {

void BM_InputGridCreateAndInit(benchmark::State &state)
{
    for (auto _ : state) {
        TTravGrid grid;
        grid.resize(1000, 700);
        grid.BeginUpdate();
        grid.InitSheet();
        grid.EndUpdate();
        benchmark::DoNotOptimize(grid.Sheet().CellAt(1997, 0));
    }
}
BENCHMARK(BM_InputGridCreateAndInit)->Unit(benchmark::kMillisecond);

void BM_InputGridClear(benchmark::State &state)
{
    TTravGrid grid;
    grid.BeginUpdate();
    grid.InitSheet();
    grid.EndUpdate();
    for (auto _ : state)
        grid.ClearGrid();
}
BENCHMARK(BM_InputGridClear)->Unit(benchmark::kMillisecond);

// One full repaint of the visible cells per step, the view moved one page down each time.
template <typename Grid> void ScrollAndPaint(benchmark::State &state, Grid &grid)
{
    grid.resize(1200, 800);
    grid.show();
    QCoreApplication::processEvents();
    QScrollBar *bar = grid.verticalScrollBar();
    for (auto _ : state) {
        int value = bar->value() + bar->pageStep();
        if (value > bar->maximum())
            value = 0;
        bar->setValue(value);
        QPixmap pixmap = grid.viewport()->grab();
        benchmark::DoNotOptimize(pixmap);
    }
}

void BM_InputGridScrollPage(benchmark::State &state)
{
    TTravGrid grid;
    grid.BeginUpdate();
    grid.InitSheet();
    grid.EndUpdate();
    ScrollAndPaint(state, grid);
}
BENCHMARK(BM_InputGridScrollPage)->Unit(benchmark::kMillisecond);

// A result-like sheet: alternating row fills, borders on every cell, number formats, a few
// merged heading blocks.
void FillResultLike(TsTravWorkSheetGrid &grid)
{
    using namespace sheet;
    Worksheet &ws = grid.Sheet();
    grid.BeginUpdate();
    grid.SetRowCount(2000);
    grid.SetColCount(19);
    Font font;
    font.name = "Tahoma";
    font.size = 9;
    for (int c = 1; c <= 17; ++c)
        grid.WriteHeaderCell("Head\r\ning", c, c, 11, 12, HorAlign::Center, VertAlign::Center, Color::Rgb(35, 86, 55),
                             White, font, BorderStyle{}, AllBorders);
    for (int r = 12; r < 1999; ++r)
        for (int c = 0; c < 17; ++c) {
            if (c == 1)
                ws.WriteText(r, c, "ST" + std::to_string(r));
            else
                ws.WriteNumber(r, c, 1000.0 + r * 0.123 + c, c > 10 ? "#,##0.000" : "0.000");
            ws.SetBackground(r, c, r % 2 ? White : Color::Rgb(218, 239, 226));
            ws.SetBorders(r, c, AllBorders);
            ws.SetRowHeight(r, 26);
        }
    grid.EndUpdate();
}

void BM_ResultLikeFill(benchmark::State &state)
{
    for (auto _ : state) {
        TsTravWorkSheetGrid grid;
        grid.resize(1200, 800);
        FillResultLike(grid);
        benchmark::DoNotOptimize(grid.Sheet().CellAt(1000, 5));
    }
}
BENCHMARK(BM_ResultLikeFill)->Unit(benchmark::kMillisecond);

void BM_ResultLikeScrollPage(benchmark::State &state)
{
    TsTravWorkSheetGrid grid;
    FillResultLike(grid);
    ScrollAndPaint(state, grid);
}
BENCHMARK(BM_ResultLikeScrollPage)->Unit(benchmark::kMillisecond);

} // namespace
