// Figures for the window outline: RegionFromMask of a 1000 by 1000 mask with
// many runs (every row different, a few hundred runs a row), and of the
// default skin's mask. Goal: at most 20 ms for the large mask.
#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include "skin/GraphLib.h"

namespace {

QImage ManyRunsMask() {
    QImage mask(1000, 1000, QImage::Format_RGB32);
    mask.fill(qRgb(255, 0, 255));
    unsigned seed = 12345;
    for (int y = 0; y < 1000; ++y) {
        auto* line = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < 1000; ++x) {
            seed = seed * 1103515245u + 12345u;
            // About one pixel in three cut away: runs of a few pixels each.
            if ((seed >> 16) % 3 != 0) line[x] = qRgb(0, 0, 0);
        }
    }
    mask.setPixel(0, 0, qRgb(255, 0, 255));
    return mask;
}

void BM_RegionFromMask_1000x1000_ManyRuns(benchmark::State& state) {
    const QImage mask = ManyRunsMask();
    int rects = 0;
    for (auto _ : state) {
        const QRegion r = GraphLib::RegionFromMask(mask, mask.pixel(0, 0));
        rects = r.rectCount();
        benchmark::DoNotOptimize(rects);
    }
    state.counters["rects"] = rects;
    state.SetLabel("goal: at most 20 ms");
}
BENCHMARK(BM_RegionFromMask_1000x1000_ManyRuns)->Unit(benchmark::kMillisecond);

void BM_RegionFromMask_RoundWindow(benchmark::State& state) {
    // A round window: few runs a row, every row different.
    QImage mask(1000, 1000, QImage::Format_RGB32);
    mask.fill(qRgb(255, 0, 255));
    for (int y = 0; y < 1000; ++y)
        for (int x = 0; x < 1000; ++x)
            if ((x - 500) * (x - 500) + (y - 500) * (y - 500) < 490 * 490) mask.setPixel(x, y, qRgb(0, 0, 0));
    for (auto _ : state) benchmark::DoNotOptimize(GraphLib::RegionFromMask(mask, mask.pixel(0, 0)));
}
BENCHMARK(BM_RegionFromMask_RoundWindow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
