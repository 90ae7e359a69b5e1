// Figures for the display: one waveform frame (darken, blur, plot, block copy
// onto the panel) on the default panel and on a large one, with the heap
// allocations it makes, and one tick of the scrolling title.
#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <QFont>
#include <array>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>

#include "display/FastDIB.h"
#include "display/ImgRunString.h"
#include "display/VisBox.h"
#include "display/Waveform.h"
#include "engine/PlayerCore.h"

// Every allocation of the process is counted: C++ allocations through the
// replaced operator new, and Qt's own (which call malloc directly) through
// the malloc wrappers below.
static std::atomic<long> g_news{0};
static std::atomic<long> g_mallocs{0};

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* malloc(std::size_t n) {
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t s) {
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, s);
}
void* realloc(void* p, std::size_t n) {
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
}

void* operator new(std::size_t n) {
    g_news.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

std::array<std::uint32_t, Waveform::kFrames> TestSignal() {
    std::array<std::uint32_t, Waveform::kFrames> f{};
    for (int i = 0; i < Waveform::kFrames; ++i) {
        const auto l = static_cast<std::int16_t>(20000 * std::sin(i * 0.07));
        const auto r = static_cast<std::int16_t>(26000 * std::sin(i * 0.031 + 1.0));
        f[static_cast<std::size_t>(i)] = Waveform::Frame(l, r);
    }
    return f;
}

// A panel of w × h with the display set up for it and one frame shown, so
// that the panel's own copy of the frame exists before anything is counted.
struct PanelSetup {
    TVisBox panel;
    std::array<std::uint32_t, Waveform::kFrames> frames = TestSignal();
    PanelSetup(int w, int h) {
        panel.resize(w, h);
        panel.show();
        // On X the frames go straight to the window only once it is exposed.
        QElapsedTimer waited;
        waited.start();
        do QCoreApplication::processEvents();
        while (panel.windowHandle() != nullptr && !panel.windowHandle()->isExposed() && waited.elapsed() < 2000);
        PlayerCore::InitVisual(w, h, &panel);
        // A few frames first: on X each of the shared segments is attached on its first use.
        for (int i = 0; i < 4; ++i) {
            PlayerCore::DrawVisualFrames(frames.data(), 0, 0);
            QCoreApplication::processEvents();
        }
        PlayerCore::DrawVisualFrames(frames.data(), 0, 0);  // the repaint request now stands
    }
    ~PanelSetup() { PlayerCore::InitVisual(0, 0, nullptr); }
};

// Reads the counts first: filling in the counters allocates too. True when nothing was allocated.
bool CountAllocations(benchmark::State& state, long news0, long mallocs0) {
    const long news = g_news.load() - news0, mallocs = g_mallocs.load() - mallocs0;
    state.counters["new_per_frame"] = benchmark::Counter(double(news), benchmark::Counter::kAvgIterations);
    state.counters["malloc_per_frame"] =
        benchmark::Counter(double(mallocs), benchmark::Counter::kAvgIterations);
    return news == 0 && mallocs == 0;
}

// The frame work: darken, blur, plot, the copy into the window and its way
// to the screen. Run on X (`make bench` uses Xvfb) it is the player's own path
// all through and must not allocate; on another platform the frame ends in
// that platform's flush, whose allocations are Qt's and are only shown.
void BM_WaveformFrame(benchmark::State& state) {
    PanelSetup setup(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const int put0 = setup.panel.FramesPut(), shared0 = setup.panel.FramesShared();
    const long news0 = g_news.load(), mallocs0 = g_mallocs.load();
    for (auto _ : state) {
        PlayerCore::DrawVisualFrames(setup.frames.data(), 0, 0);
        benchmark::DoNotOptimize(PlayerCore::VisualSurface().Row(0));
    }
    const bool none = CountAllocations(state, news0, mallocs0);
    state.counters["put_per_frame"] =
        benchmark::Counter(double(setup.panel.FramesPut() - put0), benchmark::Counter::kAvgIterations);
    state.counters["shared_per_frame"] =
        benchmark::Counter(double(setup.panel.FramesShared() - shared0), benchmark::Counter::kAvgIterations);
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        state.SetLabel("not on X: the platform's flush is counted too");
    else if (!none)
        state.SkipWithError(("a frame allocated on the heap: " + std::to_string(g_mallocs.load() - mallocs0) +
                             " in " + std::to_string(state.iterations()) + " frames")
                                .c_str());
}
BENCHMARK(BM_WaveformFrame)->Args({92, 30})->Args({512, 100})->Unit(benchmark::kMicrosecond);

// For comparison: the frame and then the event loop that paints the panel, as
// a timer tick of the window does. Qt's repaint request makes a few small
// allocations of its own there; they are shown, not failed.
void BM_WaveformFramePainted(benchmark::State& state) {
    PanelSetup setup(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const long news0 = g_news.load(), mallocs0 = g_mallocs.load();
    for (auto _ : state) {
        PlayerCore::DrawVisualFrames(setup.frames.data(), 0, 0);
        QCoreApplication::processEvents();
    }
    CountAllocations(state, news0, mallocs0);
}
BENCHMARK(BM_WaveformFramePainted)->Args({92, 30})->Args({512, 100})->Unit(benchmark::kMicrosecond);

void BM_TitleTick(benchmark::State& state) {
    QWidget window;
    window.resize(340, 40);
    auto* title = new TImgRunString(&window);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(11);
    title->setFont(f);
    title->setGeometry(27, 7, 292, 13);
    title->SetText(QStringLiteral("Artist — a rather long track title that scrolls along the whole line"));
    title->Loaded();
    window.show();
    QCoreApplication::processEvents();
    long n = 0;
    for (auto _ : state) {
        title->Tick();
        if ((++n & 255) == 0) {
            state.PauseTiming();
            QCoreApplication::processEvents();  // the paints belong to the event loop, not to the tick
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_TitleTick)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
