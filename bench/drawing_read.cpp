// Reading drawing files into the drawing model, with the stand-in that shows nothing and never
// waits: a file of 400,000 lines (about 50 MB), a plot-shaped file of 100,000 stations (a leg
// line, a station insert with its label and a station point each) and a file of polylines of
// 8192 vertices (about 100 MB). The peers read the same bytes: a plain scan that only splits the
// file into group codes and values, and dxflib filling a small model of its own. The files are
// written by the model's writer into the temporary folder (TMPDIR) before the clock runs.
// Each run reports the file's size and, from one more read with the heap counted, the largest
// heap the reading held (peak_heap_MB) and what the finished model holds (model_MB).
#include "drawing/polylines.h"
#include "drawing/reader.h"
#include "tests/drawing/plot_fixture.h"
#include "tests/drawing/scripted_reader_ui.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <new>
#include <string>

#if defined(QUANDRELITE_HAVE_DXFLIB)
#include <dl_creationadapter.h>
#include <dl_dxf.h>
#endif

// ---------------------------------------------------------------------------
// Heap in use, and its highest mark since the last reset
// ---------------------------------------------------------------------------

namespace {

// Counted only while Counting is set: the timed runs go uncounted, and one run more is counted.
bool Counting = false;
std::atomic<long long> HeapInUse{0};
std::atomic<long long> HeapPeak{0};

void *Allocate(std::size_t n)
{
    void *p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    if (!Counting)
        return p;
    const long long now =
        HeapInUse.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed) +
        static_cast<long long>(malloc_usable_size(p));
    long long peak = HeapPeak.load(std::memory_order_relaxed);
    while (now > peak && !HeapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {}
    return p;
}

void Release(void *p)
{
    if (!p)
        return;
    if (Counting)
        HeapInUse.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}

} // namespace

void *operator new(std::size_t n) { return Allocate(n); }
void *operator new[](std::size_t n) { return Allocate(n); }
void operator delete(void *p) noexcept { Release(p); }
void operator delete[](void *p) noexcept { Release(p); }
void operator delete(void *p, std::size_t) noexcept { Release(p); }
void operator delete[](void *p, std::size_t) noexcept { Release(p); }

namespace {

namespace fs = std::filesystem;

constexpr int LineCount = 400000;
constexpr int StationCount = 100000;
constexpr int PolylineCount = 170;
constexpr double MB = 1024.0 * 1024.0;

std::string Path(const char *name) { return (fs::temp_directory_path() / name).string(); }

// Writes the drawing once per run of the benchmark program, removed at its end.
struct BenchFile {
    std::string path;
    explicit BenchFile(const char *name, std::unique_ptr<DXF_Object> drawing) : path(Path(name))
    {
        drawing->save_dxf(path);
    }
    ~BenchFile() { fs::remove(path); }
};

const std::string &LinesFile()
{
    static const BenchFile file("bench-read-lines.dxf", [] {
        auto drawing = std::make_unique<DXF_Object>("Lines");
        DXF_Layer &layer = drawing->create_layer("Traverse_Line", false);
        layer.colour_index = 7;
        for (int i = 0; i < LineCount; ++i)
            layer.file_entity(std::make_unique<Line_>(Point3D{500000.125 + i * 0.731, 1500000.5 + i * 0.377, 0},
                                                      Point3D{500012.875 + i * 0.731, 1500003.25 + i * 0.377, 0}, 5));
        return drawing;
    }());
    return file.path;
}

const std::string &PlotFile()
{
    static const BenchFile file("bench-read-plot.dxf", [] {
        return drawingtest::PlotShapedDrawing("Plot", drawingtest::LongTraverse(StationCount));
    }());
    return file.path;
}

const std::string &PolylinesFile()
{
    static const BenchFile file("bench-read-polylines.dxf", [] {
        auto drawing = std::make_unique<DXF_Object>("Polylines");
        DXF_Layer &layer = drawing->create_layer("Contours", false);
        std::vector<Point3D> points(DXF_Reader::MaxVertices);
        for (int k = 0; k < PolylineCount; ++k) {
            for (int i = 0; i < DXF_Reader::MaxVertices; ++i)
                points[static_cast<std::size_t>(i)] = {651234.567 + i * 0.25 + k,
                                                       1512345.678 + 10 * std::sin(i * 0.01) + k, 100.0 + k * 0.5};
            layer.file_entity(std::make_unique<Polyline_>(ZAxis3D, points, 1 + k % 7, false));
        }
        return drawing;
    }());
    return file.path;
}

void ReportBytes(benchmark::State &state, const std::string &path, long long peak, long long kept)
{
    const auto size = static_cast<std::int64_t>(fs::file_size(path));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
    state.counters["file_MB"] = static_cast<double>(size) / MB;
    state.counters["peak_heap_MB"] = static_cast<double>(peak) / MB;
    state.counters["model_MB"] = static_cast<double>(kept) / MB;
}

// ---------------------------------------------------------------------------
// The reader into the model
// ---------------------------------------------------------------------------

// Times read(), which gives what it read, or nothing when that is not what was written; the
// model is released with the clock stopped. Then one more read, untimed, with the heap counted.
template <class Read> void MeasureReads(benchmark::State &state, const std::string &path, Read read)
{
    for (auto _ : state) {
        auto model = read();
        if (!model) {
            state.SkipWithError("the file did not read as written");
            return;
        }
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
    HeapInUse.store(0);
    HeapPeak.store(0);
    Counting = true;
    auto model = read();
    Counting = false;
    const long long peak = HeapPeak.load(), kept = HeapInUse.load();
    // What is freed uncounted must not be taken off the count.
    Counting = true;
    model.reset();
    Counting = false;
    ReportBytes(state, path, peak, kept);
}

void ReadWithModel(benchmark::State &state, const std::string &path, std::size_t expectedEntities)
{
    MeasureReads(state, path, [&] {
        drawingtest::ScriptedReaderUi ui;
        auto drawing = DXF_Object::create_from_dxf(path, nullptr, ui);
        std::size_t entities = 0;
        for (const auto &layer : drawing->layers)
            for (const auto &list : layer->entity_lists)
                entities += list->entities.size();
        if (entities != expectedEntities || !ui.reports().empty())
            drawing.reset();
        return drawing;
    });
}

void BM_ReaderLines(benchmark::State &state) { ReadWithModel(state, LinesFile(), LineCount); }
BENCHMARK(BM_ReaderLines)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Per station an insert and a point, a line between stations, and the template's two blocks.
void BM_ReaderPlot(benchmark::State &state) { ReadWithModel(state, PlotFile(), 3 * StationCount - 1 + 2); }
BENCHMARK(BM_ReaderPlot)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_ReaderPolylines(benchmark::State &state) { ReadWithModel(state, PolylinesFile(), PolylineCount); }
BENCHMARK(BM_ReaderPolylines)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// ---------------------------------------------------------------------------
// The plain scan: lines split into group codes and values, nothing more
// ---------------------------------------------------------------------------

void PlainScan(benchmark::State &state, const std::string &path)
{
    for (auto _ : state) {
        std::FILE *f = std::fopen(path.c_str(), "rb");
        std::unique_ptr<char[]> buffer(new char[1 << 16]);
        std::string carry;
        long long groups = 0, sum = 0;
        bool code_line = true;
        int code = 0;
        auto line = [&](const char *p, std::size_t n) {
            if (n && p[n - 1] == '\r')
                --n;
            if (code_line)
                std::from_chars(p, p + n, code);
            else {
                ++groups;
                sum += code + static_cast<long long>(n);
            }
            code_line = !code_line;
        };
        std::size_t got;
        while ((got = std::fread(buffer.get(), 1, 1 << 16, f)) > 0) {
            const char *p = buffer.get(), *end = p + got;
            while (const char *lf =
                       static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) {
                if (!carry.empty()) {
                    carry.append(p, lf);
                    line(carry.data(), carry.size());
                    carry.clear();
                } else {
                    line(p, static_cast<std::size_t>(lf - p));
                }
                p = lf + 1;
            }
            carry.append(p, end);
        }
        std::fclose(f);
        benchmark::DoNotOptimize(groups);
        benchmark::DoNotOptimize(sum);
    }
    // Its buffer and at most one line carried from one buffer to the next.
    ReportBytes(state, path, (1 << 16) + 256, 0);
}

void BM_PlainScanLines(benchmark::State &state) { PlainScan(state, LinesFile()); }
BENCHMARK(BM_PlainScanLines)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
void BM_PlainScanPlot(benchmark::State &state) { PlainScan(state, PlotFile()); }
BENCHMARK(BM_PlainScanPlot)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
void BM_PlainScanPolylines(benchmark::State &state) { PlainScan(state, PolylinesFile()); }
BENCHMARK(BM_PlainScanPolylines)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

#if defined(QUANDRELITE_HAVE_DXFLIB)

// ---------------------------------------------------------------------------
// dxflib, filling a small model of its own
// ---------------------------------------------------------------------------

struct DxflibModel : DL_CreationAdapter {
    std::vector<DL_LayerData> layers;
    std::vector<DL_BlockData> blocks;
    std::vector<DL_LineData> lines;
    std::vector<DL_PointData> points;
    std::vector<DL_CircleData> circles;
    std::vector<DL_InsertData> inserts;
    std::vector<DL_AttributeData> attributes;
    std::vector<DL_PolylineData> polylines;
    std::vector<DL_VertexData> vertices;

    void addLayer(const DL_LayerData &d) override { layers.push_back(d); }
    void addBlock(const DL_BlockData &d) override { blocks.push_back(d); }
    void addLine(const DL_LineData &d) override { lines.push_back(d); }
    void addPoint(const DL_PointData &d) override { points.push_back(d); }
    void addCircle(const DL_CircleData &d) override { circles.push_back(d); }
    void addInsert(const DL_InsertData &d) override { inserts.push_back(d); }
    void addAttribute(const DL_AttributeData &d) override { attributes.push_back(d); }
    void addPolyline(const DL_PolylineData &d) override { polylines.push_back(d); }
    void addVertex(const DL_VertexData &d) override { vertices.push_back(d); }
    std::size_t entities() const { return lines.size() + points.size() + inserts.size() + polylines.size(); }
};

void ReadWithDxflib(benchmark::State &state, const std::string &path, std::size_t expectedEntities)
{
    MeasureReads(state, path, [&] {
        auto model = std::make_unique<DxflibModel>();
        DL_Dxf dxf;
        // dxflib also counts the entities inside blocks.
        if (!dxf.in(path, model.get()) || model->entities() < expectedEntities)
            model.reset();
        return model;
    });
}

void BM_DxflibReadsLines(benchmark::State &state) { ReadWithDxflib(state, LinesFile(), LineCount); }
BENCHMARK(BM_DxflibReadsLines)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
void BM_DxflibReadsPlot(benchmark::State &state) { ReadWithDxflib(state, PlotFile(), 3 * StationCount - 1); }
BENCHMARK(BM_DxflibReadsPlot)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
void BM_DxflibReadsPolylines(benchmark::State &state) { ReadWithDxflib(state, PolylinesFile(), PolylineCount); }
BENCHMARK(BM_DxflibReadsPolylines)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

#endif

} // namespace
