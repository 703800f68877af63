// Writing drawing files: the model's writer on a drawing of 400,000 lines (about 50 MB) and on a
// plot-shaped drawing of 100,000 stations (a leg line, a station point and a station insert with
// its label each), against dxflib writing the same entities. The drawings are built before the
// clock runs; files go to the temporary folder (TMPDIR).
#include "drawing/writer.h"
#include "tests/drawing/plot_fixture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#if defined(QUANDRELITE_HAVE_DXFLIB)
#include <dl_dxf.h>
#endif

namespace {

namespace fs = std::filesystem;

// Both writers draw this many lines, so the two output files hold the same entities.
constexpr int LineCount = 400000;
constexpr int StationCount = 100000;

using drawingtest::PlotStation;

// The station list is a function-local static: it is built on the first call and then shared by
// the model's plot drawing and the dxflib plot writer.
const std::vector<PlotStation> &Stations()
{
    static const std::vector<PlotStation> stations = drawingtest::LongTraverse(StationCount);
    return stations;
}

Point3D LineStart(int i) { return {500000.125 + i * 0.731, 1500000.5 + i * 0.377, 0}; }
Point3D LineEnd(int i) { return {500012.875 + i * 0.731, 1500003.25 + i * 0.377, 0}; }

std::unique_ptr<DXF_Object> LineDrawing()
{
    auto drawing = std::make_unique<DXF_Object>("Lines");
    DXF_Layer &layer = drawing->create_layer("Traverse_Line", false);
    layer.colour_index = 7;
    for (int i = 0; i < LineCount; ++i)
        layer.file_entity(std::make_unique<Line_>(LineStart(i), LineEnd(i), 5));
    return drawing;
}

std::unique_ptr<DXF_Object> PlotDrawing() { return drawingtest::PlotShapedDrawing("Plot", Stations()); }

// On POSIX, temp_directory_path reads TMPDIR, falling back to /tmp.
std::string OutputPath(const char *name) { return (fs::temp_directory_path() / name).string(); }

// Each iteration overwrites the same file.
void WriteWithModel(benchmark::State &state, DXF_Object &drawing, const char *name)
{
    const std::string path = OutputPath(name);
    for (auto _ : state)
        drawing.save_dxf(path);
    // The byte count assumes every pass writes the size of the last file. Five passes over a file
    // of about 50 MB report about 250 MB.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(path)));
    fs::remove(path);
}

void BM_ModelWritesLines(benchmark::State &state)
{
    // The static drawing is built once, before WriteWithModel starts its timed loop, and it is
    // reused if the benchmark runs again.
    static const auto drawing = LineDrawing();
    WriteWithModel(state, *drawing, "bench-model-lines.dxf");
}
// Five fixed passes are timed by the wall clock, so the file I/O counts in the result.
BENCHMARK(BM_ModelWritesLines)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_ModelWritesPlot(benchmark::State &state)
{
    static const auto drawing = PlotDrawing();
    WriteWithModel(state, *drawing, "bench-model-plot.dxf");
}
BENCHMARK(BM_ModelWritesPlot)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

#if defined(QUANDRELITE_HAVE_DXFLIB)

// dxflib: the same frame (header, viewport, layers, style), blocks and entities.
template <class Entities>
void WriteWithDxflib(benchmark::State &state, const char *name, bool blocks, Entities &&entities)
{
    const std::string path = OutputPath(name);
    for (auto _ : state) {
        DL_Dxf dxf;
        // Each pass opens a fresh writer on the path, and unique_ptr deletes it at the end of the
        // pass.
        std::unique_ptr<DL_WriterA> dw(dxf.out(path.c_str(), DL_Codes::AC1009));
        dxf.writeHeader(*dw);
        dw->sectionEnd();
        dw->sectionTables();
        dxf.writeVPort(*dw);
        // The layer count given here matches the three layers written below.
        dw->tableLayers(3);
        for (const char *layer : {"0", "Traverse_BM", "Traverse_Line"})
            dxf.writeLayer(*dw, DL_LayerData(layer, 0), DL_Attributes("", 7, 0, "CONTINUOUS", 1.0));
        dw->tableEnd();
        dxf.writeStyle(*dw, DL_StyleData("ROMANS", 0, 0.0, 1.0, 0.0, 0, 1.5, "romans.shx", ""));
        dw->sectionEnd();
        dw->sectionBlocks();
        // Only the plot benchmark writes blocks: BM, a unit circle with an inscribed triangle, and
        // TBM, a circle of radius 0.5 with a cross.
        if (blocks) {
            const DL_Attributes inBlock("0", 6, 0, "CONTINUOUS", 1.0);
            dxf.writeBlock(*dw, DL_BlockData("BM", 0, 0, 0, 0));
            dxf.writeCircle(*dw, DL_CircleData(0, 0, 0, 1), inBlock);
            // c is sqrt(3)/2, about 0.866, so the corners sit on the unit circle at 90, 210 and
            // 330 degrees.
            const double c = std::sqrt(3.0) / 2;
            const double corners[3][2] = {{0, 1}, {-c, -0.5}, {c, -0.5}};
            // The index (i + 1) % 3 closes the triangle: for i = 2 the last edge runs back to
            // corner 0.
            for (int i = 0; i < 3; ++i)
                dxf.writeLine(
                    *dw,
                    DL_LineData(corners[i][0], corners[i][1], 0, corners[(i + 1) % 3][0], corners[(i + 1) % 3][1], 0),
                    inBlock);
            dxf.writeEndBlock(*dw, "BM");
            dxf.writeBlock(*dw, DL_BlockData("TBM", 0, 0, 0, 0));
            dxf.writeCircle(*dw, DL_CircleData(0, 0, 0, 0.5), inBlock);
            dxf.writeLine(*dw, DL_LineData(-0.75, 0, 0, 0.75, 0, 0), inBlock);
            dxf.writeLine(*dw, DL_LineData(0, -0.75, 0, 0, 0.75, 0), inBlock);
            dxf.writeEndBlock(*dw, "TBM");
        }
        dw->sectionEnd();
        dw->sectionEntities();
        // The callback writes the entity body between the section start and its end.
        entities(dxf, *dw);
        dw->sectionEnd();
        dw->dxfEOF();
        dw->close();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(path)));
    fs::remove(path);
}

void BM_DxflibWritesLines(benchmark::State &state)
{
    WriteWithDxflib(state, "bench-dxflib-lines.dxf", false, [](DL_Dxf &dxf, DL_WriterA &dw) {
        const DL_Attributes attr("Traverse_Line", 5, 0, "BYLAYER", 1.0);
        for (int i = 0; i < LineCount; ++i) {
            const Point3D a = LineStart(i), b = LineEnd(i);
            dxf.writeLine(dw, DL_LineData(a.x, a.y, a.z, b.x, b.y, b.z), attr);
        }
    });
}
// A single wall-clock pass is timed.
BENCHMARK(BM_DxflibWritesLines)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_DxflibWritesPlot(benchmark::State &state)
{
    WriteWithDxflib(state, "bench-dxflib-plot.dxf", true, [](DL_Dxf &dxf, DL_WriterA &dw) {
        const auto &stations = Stations();
        // The test i + 1 < StationCount gives 99,999 legs for 100,000 stations, from station i to
        // station i + 1. A leg gets colour 1 when its start station is a control and colour 5
        // otherwise.
        for (int i = 0; i + 1 < StationCount; ++i) {
            const Point3D a = stations[static_cast<std::size_t>(i)].at,
                          b = stations[static_cast<std::size_t>(i) + 1].at;
            dxf.writeLine(dw, DL_LineData(a.x, a.y, a.z, b.x, b.y, b.z),
                          DL_Attributes("Traverse_Line", stations[static_cast<std::size_t>(i)].control ? 1 : 5, 0,
                                        "BYLAYER", 1.0));
        }
        for (const PlotStation &s : stations) {
            const DL_Attributes attr("Traverse_BM", 6, 0, "BYLAYER", 1.0);
            // The insert is scaled 6 on every axis. Control stations get rotation 0, and the
            // others turn by their label rotation.
            dxf.writeInsert(dw,
                            DL_InsertData(s.control ? "BM" : "TBM", s.at.x, s.at.y, s.at.z, 6, 6, 6,
                                          s.control ? 0 : s.labelRotation, 1, 1, 0, 0),
                            attr);
            // The attribute carries the station name, with height 8 for a control station and 7
            // otherwise, rotated to 90 minus the label rotation.
            dxf.writeAttribute(dw,
                               DL_AttributeData(s.at.x, s.at.y, 0, s.at.x, s.at.y, 0, s.control ? 8 : 7, 1, 0, 0, 0,
                                                s.control ? "BM" : "TBM", s.name, "ROMANS", 90 - s.labelRotation),
                               DL_Attributes("Traverse_BM", s.control ? 5 : 6, 0, "BYLAYER", 1.0));
            // SEQEND is written directly to close the insert's attribute sequence before the
            // station point follows.
            dw.dxfString(0, "SEQEND");
            dxf.writePoint(dw, DL_PointData(s.at.x, s.at.y, s.at.z),
                           DL_Attributes("Traverse_BM", s.control ? 5 : 6, 0, "BYLAYER", 1.0));
        }
    });
}
BENCHMARK(BM_DxflibWritesPlot)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

#endif

} // namespace
