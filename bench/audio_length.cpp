// What finding a track's true length adds to opening it: the library's open
// of a 10-minute MP3 against a plain FFmpeg open of the same file (probe,
// stream info, codec), each timed by its best run. A VBR file without a
// frame-count header is counted frame by frame (goal: extra_ms <= 20); a
// file with a Xing or Info header (VBR or CBR) should cost nothing extra. A
// CBR file without any header is counted like the VBR one, as nothing but a
// count tells the two apart.
#include <benchmark/benchmark.h>

#include "audiolib/BassDecoder.h"
#include "audiolib/BassFileScan.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Ten minutes of a tone under pink noise, encoded with the given lame options.
std::string TenMinutes(const std::string& name, const std::string& encoding) {
    const auto dir = std::filesystem::temp_directory_path() / "sonvara-bench-audio";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / name).string();
    if (!std::filesystem::exists(file)) {
        const std::string cmd =
            "ffmpeg -hide_banner -loglevel error -y -f lavfi -i "
            "\"sine=frequency=440:sample_rate=44100:duration=600\" -f lavfi -i "
            "\"anoisesrc=color=pink:sample_rate=44100:duration=600:amplitude=0.2:seed=7\" "
            "-filter_complex amix=inputs=2,pan=stereo\\|c0=c0\\|c1=c0 -c:a libmp3lame " +
            encoding + " -f mp3 \"" + file + ".part\" && mv \"" + file + ".part\" \"" + file + "\"";
        if (std::system(cmd.c_str()) != 0) return std::string();
    }
    return file;
}

const std::string& VbrNoHeader() {
    static const std::string p = TenMinutes("ten_minutes_vbr_noheader.mp3", "-q:a 2 -write_xing 0");
    return p;
}
const std::string& VbrXing() {
    static const std::string p = TenMinutes("ten_minutes_vbr_xing.mp3", "-q:a 2");
    return p;
}
const std::string& CbrInfo() {
    static const std::string p = TenMinutes("ten_minutes_cbr_info.mp3", "-b:a 128k");
    return p;
}
const std::string& CbrNoHeader() {
    static const std::string p = TenMinutes("ten_minutes_cbr_noheader.mp3", "-b:a 128k -write_xing 0");
    return p;
}

// What any player must do to play the file: probe, stream info, open the codec.
bool PlainOpen(const std::string& path) {
    AVFormatContext* fmt = nullptr;
    const std::string target = "file:" + path;
    if (avformat_open_input(&fmt, target.c_str(), nullptr, nullptr) < 0) return false;
    bool ok = false;
    const AVCodec* codec = nullptr;
    AVCodecContext* ctx = nullptr;
    int index = -1;
    if (avformat_find_stream_info(fmt, nullptr) >= 0 &&
        (index = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0)) >= 0 &&
        (ctx = avcodec_alloc_context3(codec)) &&
        avcodec_parameters_to_context(ctx, fmt->streams[index]->codecpar) >= 0)
        ok = avcodec_open2(ctx, codec, nullptr) >= 0;
    avcodec_free_context(&ctx);
    avformat_close_input(&fmt);
    return ok;
}

bool LibraryOpen(const std::string& path) {
    bassimpl::Decoder decoder;
    return decoder.Open(path, false);
}

double MsOf(bool (*open)(const std::string&), const std::string& path, bool& ok) {
    const auto start = std::chrono::steady_clock::now();
    ok = open(path);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Both opens alternating; the difference of their best runs is the extra work.
void ExtraOpenCost(benchmark::State& state, const std::string& (*file)()) {
    av_log_set_level(AV_LOG_QUIET);
    const std::string& path = file();
    if (path.empty()) {
        state.SkipWithError("ffmpeg could not make the file");
        return;
    }
    double bestPlain = 1e9, bestLibrary = 1e9;
    bool ok = true;
    for (auto _ : state) {
        bool plainOk = false, libraryOk = false;
        bestPlain = std::min(bestPlain, MsOf(&PlainOpen, path, plainOk));
        bestLibrary = std::min(bestLibrary, MsOf(&LibraryOpen, path, libraryOk));
        ok = ok && plainOk && libraryOk;
    }
    if (!ok) state.SkipWithError("an open failed");
    bassimpl::Decoder decoder;
    decoder.Open(path, false);
    state.counters["plain_ms"] = bestPlain;
    state.counters["library_ms"] = bestLibrary;
    state.counters["extra_ms"] = bestLibrary - bestPlain;
    state.counters["seconds"] = decoder.Rate() ? double(decoder.ContainerFrames()) / decoder.Rate() : 0.0;
}

void BM_ExtraOpenCost_VbrNoHeader(benchmark::State& s) { ExtraOpenCost(s, &VbrNoHeader); }
void BM_ExtraOpenCost_VbrXing(benchmark::State& s) { ExtraOpenCost(s, &VbrXing); }
void BM_ExtraOpenCost_CbrInfo(benchmark::State& s) { ExtraOpenCost(s, &CbrInfo); }
void BM_ExtraOpenCost_CbrNoHeader(benchmark::State& s) { ExtraOpenCost(s, &CbrNoHeader); }

// The frame count alone, on the file that needs it.
void BM_FrameScan_VbrNoHeader(benchmark::State& state) {
    const std::string& path = VbrNoHeader();
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        state.SkipWithError("no file");
        return;
    }
    const std::int64_t size = ::lseek(fd, 0, SEEK_END);
    std::int64_t frames = 0;
    for (auto _ : state) {
        const bassimpl::AudioSpan span = bassimpl::FindAudioSpan(fd, size);
        frames = bassimpl::ScanMpegFrames(fd, span).frames;
        benchmark::DoNotOptimize(frames);
    }
    ::close(fd);
    state.counters["seconds"] = double(frames) / 44100.0;
}

}  // namespace

BENCHMARK(BM_ExtraOpenCost_VbrNoHeader)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ExtraOpenCost_VbrXing)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ExtraOpenCost_CbrInfo)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ExtraOpenCost_CbrNoHeader)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FrameScan_VbrNoHeader)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
