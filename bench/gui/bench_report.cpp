// The printed report of a 999-station traverse (1997 result lines), all pages rendered the way
// the preview asks for them: A4 at 600 dpi, texts measured with Qt's fonts.
#include "output/report/lmfpainter.h"

#include "tests/output/report/reportfixture.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_RenderReport999Stations(benchmark::State &state)
{
    const reportfixture::Traverse traverse = reportfixture::Zigzag(999);
    const TReportInput input = traverse.ReportInput();
    const TQtTextMeasurer measurer;
    TDrawOptions options;
    std::vector<TlmfImage> pages;
    for (auto _ : state) {
        const std::string error = RenderReport(input, options, TReportSetup{}, measurer, pages);
        if (!error.empty())
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(pages.data());
    }
    state.counters["pages"] = static_cast<double>(pages.size());
    state.counters["lines"] = static_cast<double>(traverse.Lines.size());
}
BENCHMARK(BM_RenderReport999Stations)->Unit(benchmark::kMillisecond);

} // namespace
