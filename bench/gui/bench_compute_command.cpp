// The main window's compute command on the largest traverse the input grid holds (999
// stations): from the grid's cells to the filled result worksheet (input list, computation,
// result lines and worksheet layout), without the question and the log window. Also the
// output-layout change, which rebuilds the lines and lays the worksheet out again.
#include "platform/dialogs.h"
#include "ui/Main.h"
#include "ui/printoutspreadsheet.h"
#include "ui/TravGrid.h"
#include "ui/programbody.h"

#include <QApplication>
#include <QComboBox>

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace travgrid;

// A link traverse running due east: controls A, B at the start and C, D at the end, 995
// stations between them, every leg 100 m, every angle 180 degrees; it closes exactly.
void TypeLongTraverse(TTravGrid &grid)
{
    sheet::Worksheet &ws = grid.Sheet();
    const int stations = 999;
    for (int i = 0; i < stations; ++i) {
        const int row = 2 * i + 1;
        const std::string name = i == 0              ? "A"
                                 : i == 1            ? "B"
                                 : i == stations - 2 ? "C"
                                 : i == stations - 1 ? "D"
                                                     : "P" + std::to_string(i - 1);
        WriteCellText(ws, row, StationColumn, name);
        if (i > 0 && i < stations - 1)
            WriteCellText(ws, row, AngleColumn, "180.0000");
        const double east = 1000 + 100.0 * i;
        if (i <= 1 || i >= stations - 2) {
            WriteCellText(ws, row, NorthingColumn, "1000");
            WriteCellText(ws, row, EastingColumn, GeneralNumberText(east));
        }
        if (i > 0 && i < stations - 2)
            WriteCellText(ws, row + 1, DistanceColumn, "100");
    }
    grid.Refresh();
}

struct Window {
    ScriptedPrompter prompts; // no box may wait for an answer
    explicit Window(bool shown = false)
    {
        PrepareApplication(false);
        CreateForms();
        TypeLongTraverse(*frmMain->InputGrid);
        if (shown) {
            frmMain->show();
            QApplication::processEvents();
        }
    }
    ~Window() { FreeForms(); }
};

// state.range(0): 1 with the window shown (the result tab in front afterwards), 0 hidden.
void BM_ComputeCommand999Stations(benchmark::State &state)
{
    Window w(state.range(0) != 0);
    for (auto _ : state) {
        if (!frmMain->ComputeTraverse() || !frmMain->Document().ComputationExists()) {
            state.SkipWithError("the traverse was not computed");
            break;
        }
    }
    const std::vector<std::string> *lines = frmMain->Document().OutputLines();
    state.counters["result_lines"] = double(lines ? lines->size() : 0);
    state.counters["sheet_rows"] = double(frmMain->ResultSheet->Sheet().RowCount());
}
BENCHMARK(BM_ComputeCommand999Stations)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LayoutChange999Stations(benchmark::State &state)
{
    Window w;
    if (!frmMain->ComputeTraverse()) {
        state.SkipWithError("the traverse was not computed");
        return;
    }
    int index = 0;
    for (auto _ : state) {
        index = 1 - index;
        frmMain->cboOutputFormat->setCurrentIndex(index);
    }
}
BENCHMARK(BM_LayoutChange999Stations)->Unit(benchmark::kMillisecond);

} // namespace
