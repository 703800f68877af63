// Writes the drawing reader's seed files: the drawings the writer tests save, the station
// template, a plot-shaped drawing, texts beyond ASCII and numbers at the ends of the range, each
// as the writer saves it.
//   fuzz_make_dxf_seeds FOLDER
#include "tests/drawing/plot_fixture.h"
#include "tests/drawing/sample_drawings.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    auto drawings = drawingtest::WriterTestDrawings();
    drawings.emplace_back("plot", drawingtest::PlotShapedDrawing("plot", {{{1000, 2000, 0}, true, 45, "A"},
                                                                          {{1010.5, 2003.25, 0}, false, 120, "B"},
                                                                          {{1000, 2000, 0}, true, 90, "A"}}));
    drawings.emplace_back("texts", drawingtest::TextsDrawing(&drawingtest::TextCase::held));
    drawings.emplace_back("far", drawingtest::FarNumbersDrawing(drawingtest::FarNumbers::notFinite));
    for (auto &[name, drawing] : drawings)
        drawing->save_dxf(folder + "/own-" + name + ".dxf");
    return 0;
}
