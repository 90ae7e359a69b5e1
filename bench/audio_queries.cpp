// The engine's per-tick queries on a playing stream (dummy output driver).
// Goals: each under 1 us, and no heap allocation per call: the "allocs"
// counter is the number of operator new calls per query, counted by the
// replacement below.
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "engine/PlayerCore.h"

namespace {
std::atomic<std::uint64_t> g_allocations{0};
}

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// A two-minute MP3, longer than any run, so the stream plays throughout.
bool StartPlaying() {
    if (PlayerCore::CurrentStream) return true;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const auto dir = std::filesystem::temp_directory_path() / "sonvara-bench-audio";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "two_minutes.mp3").string();
    if (!std::filesystem::exists(file)) {
        const std::string cmd =
            "ffmpeg -hide_banner -loglevel error -y -f lavfi -i "
            "\"sine=frequency=440:sample_rate=44100:duration=120\" -ac 2 "
            "-c:a libmp3lame -b:a 128k \"" +
            file + "\"";
        if (std::system(cmd.c_str()) != 0) return false;
    }
    PlayerCore::EngineInit(-1, nullptr);
    PlayerCore::OpenStream(QString::fromStdString(file));
    PlayerCore::SetVolume(0);
    PlayerCore::PlayStream();
    return PlayerCore::CurrentStream != 0;
}

template <typename Query>
void RunQuery(benchmark::State& state, Query query) {
    if (!StartPlaying()) {
        state.SkipWithError("no stream plays");
        return;
    }
    const std::uint64_t before = g_allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(query());
    const std::uint64_t allocations = g_allocations.load() - before;
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["playing"] = PlayerCore::StreamEnded() ? 0 : 1;
}

void BM_GetPositionSeconds(benchmark::State& s) { RunQuery(s, PlayerCore::GetPositionSeconds); }
void BM_GetBitRate(benchmark::State& s) { RunQuery(s, PlayerCore::GetBitRate); }
void BM_GetSampleRate(benchmark::State& s) { RunQuery(s, PlayerCore::GetSampleRate); }
void BM_GetChannels(benchmark::State& s) { RunQuery(s, PlayerCore::GetChannels); }
void BM_StreamEnded(benchmark::State& s) { RunQuery(s, PlayerCore::StreamEnded); }
void BM_GetLengthSeconds(benchmark::State& s) { RunQuery(s, PlayerCore::GetLengthSeconds); }
// Not a per-tick query: the tags and figures of another file, read through a
// temporary stream while one plays (done once per track start).
void BM_ReadTrackInfoOfAnotherFile(benchmark::State& s) {
    if (!StartPlaying()) {
        s.SkipWithError("no stream plays");
        return;
    }
    const QString file = QString::fromStdString(
        (std::filesystem::temp_directory_path() / "sonvara-bench-audio" / "two_minutes.mp3").string());
    TaudioInfo info;
    for (auto _ : s) PlayerCore::ReadTrackInfo(file, info);
    s.counters["seconds"] = info.Seconds;
}
// Shows that the counter sees allocations: one per call here.
void BM_CounterSeesAnAllocation(benchmark::State& s) {
    RunQuery(s, [] { return std::string(64, 'x').size(); });
}

}  // namespace

BENCHMARK(BM_GetPositionSeconds);
BENCHMARK(BM_GetBitRate);
BENCHMARK(BM_GetSampleRate);
BENCHMARK(BM_GetChannels);
BENCHMARK(BM_StreamEnded);
BENCHMARK(BM_GetLengthSeconds);
BENCHMARK(BM_CounterSeesAnAllocation);
BENCHMARK(BM_ReadTrackInfoOfAnotherFile)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
