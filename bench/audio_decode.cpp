// The audio library's decoding path (what a stream's decoder thread runs to
// feed the output) against a plain FFmpeg loop that decodes the same file to
// the same 16-bit interleaved format, both as fast as they can over a 60 s
// 128 kbit/s MP3 made with ffmpeg. Goal: the library at most 1.2 times the
// plain loop: the "ratio" counter of BM_LibraryOverPlainRatio, which times
// the library's FFmpeg path (the same file under a name that is not MPEG
// audio's). The MPEG file itself goes to libmpg123: "mpeg_ratio" is that
// path's time against the same plain FFmpeg loop, the cost of the other decoder.
#include <benchmark/benchmark.h>

#include "audiolib/BassDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string& Mp3Path() {
    static const std::string path = [] {
        const auto dir = std::filesystem::temp_directory_path() / "sonvara-bench-audio";
        std::filesystem::create_directories(dir);
        const std::string file = (dir / "sixty_seconds_128k.mp3").string();
        if (!std::filesystem::exists(file)) {
            const std::string cmd =
                "ffmpeg -hide_banner -loglevel error -y -f lavfi -i "
                "\"sine=frequency=440:sample_rate=44100:duration=60\" -f lavfi -i "
                "\"anoisesrc=color=pink:sample_rate=44100:duration=60:amplitude=0.2\" "
                "-filter_complex amix=inputs=2,pan=stereo\\|c0=c0\\|c1=c0 -c:a libmp3lame -b:a 128k \"" +
                file + "\"";
            if (std::system(cmd.c_str()) != 0) return std::string();
        }
        return file;
    }();
    return path;
}

// The same bytes as FFmpeg's path of the library reads them.
const std::string& FfmpegPathCopy() {
    static const std::string path = [] {
        const std::string copy = Mp3Path() + ".bin";
        std::error_code error;
        std::filesystem::copy_file(Mp3Path(), copy, std::filesystem::copy_options::overwrite_existing, error);
        return error ? std::string() : copy;
    }();
    return path;
}

// The library: Decoder::Next, and the copy of each block into a two-second
// ring, which is what the decoder thread does with it.
std::int64_t LibraryDecode(const std::string& path) {
    bassimpl::Decoder decoder;
    if (!decoder.Open(path, false)) return -1;
    std::vector<std::uint8_t> ring(static_cast<std::size_t>(decoder.Rate()) * decoder.Channels() * 2 * 2);
    std::size_t at = 0;
    std::int64_t frames = 0;
    const std::int16_t* data = nullptr;
    int n = 0;
    while (decoder.Next(data, n)) {
        const std::size_t bytes = static_cast<std::size_t>(n) * decoder.Channels() * 2;
        const auto* src = reinterpret_cast<const std::uint8_t*>(data);
        for (std::size_t done = 0; done < bytes;) {
            const std::size_t chunk = std::min(bytes - done, ring.size() - at);
            std::memcpy(ring.data() + at, src + done, chunk);
            done += chunk;
            at = (at + chunk) % ring.size();
        }
        frames += n;
    }
    benchmark::DoNotOptimize(ring.data());
    return frames;
}

// The plain loop: demux, decode, convert to interleaved 16-bit at the same
// rate and channel count.
std::int64_t PlainDecode(const std::string& path) {
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return -1;
    std::int64_t frames = -1;
    const AVCodec* codec = nullptr;
    AVCodecContext* ctx = nullptr;
    SwrContext* swr = nullptr;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::vector<std::int16_t> out;
    int index = -1;
    if (avformat_find_stream_info(fmt, nullptr) >= 0 &&
        (index = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0)) >= 0 &&
        (ctx = avcodec_alloc_context3(codec)) &&
        avcodec_parameters_to_context(ctx, fmt->streams[index]->codecpar) >= 0 &&
        avcodec_open2(ctx, codec, nullptr) >= 0) {
        frames = 0;
        bool flushing = false;
        for (;;) {
            int rc = avcodec_receive_frame(ctx, frame);
            if (rc == 0) {
                if (!swr) {
                    swr_alloc_set_opts2(&swr, &frame->ch_layout, AV_SAMPLE_FMT_S16, frame->sample_rate,
                                        &frame->ch_layout, static_cast<AVSampleFormat>(frame->format),
                                        frame->sample_rate, 0, nullptr);
                    swr_init(swr);
                }
                const int cap = swr_get_out_samples(swr, frame->nb_samples);
                out.resize(static_cast<std::size_t>(cap) * frame->ch_layout.nb_channels);
                auto* o = reinterpret_cast<std::uint8_t*>(out.data());
                const int got = swr_convert(
                    swr, &o, cap, const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
                if (got > 0) frames += got;
                benchmark::DoNotOptimize(out.data());
                continue;
            }
            if (rc != AVERROR(EAGAIN) || flushing) break;
            if (av_read_frame(fmt, pkt) < 0) {
                avcodec_send_packet(ctx, nullptr);
                flushing = true;
                continue;
            }
            if (pkt->stream_index == index) avcodec_send_packet(ctx, pkt);
            av_packet_unref(pkt);
        }
    }
    swr_free(&swr);
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    avformat_close_input(&fmt);
    return frames;
}

double SecondsOf(std::int64_t (*decode)(const std::string&), const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(decode(path));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

using DecodeFn = std::int64_t (*)(const std::string&);

void DecodeRepeatedly(benchmark::State& state, DecodeFn decode) {
    av_log_set_level(AV_LOG_QUIET);  // the plain loop as quiet as the library
    const std::string& path = Mp3Path();
    std::int64_t frames = 0;
    for (auto _ : state) frames = decode(path);
    if (frames <= 0) state.SkipWithError("nothing was decoded");
    state.counters["frames"] = static_cast<double>(frames);
}

void BM_PlainFFmpegDecode(benchmark::State& state) { DecodeRepeatedly(state, &PlainDecode); }
void BM_LibraryDecodePath(benchmark::State& state) { DecodeRepeatedly(state, &LibraryDecode); }

// The two side by side, alternating, each timed by its best run, which is
// the least disturbed by whatever else the machine is doing.
void BM_LibraryOverPlainRatio(benchmark::State& state) {
    av_log_set_level(AV_LOG_QUIET);
    const std::string& path = Mp3Path();
    double bestLibrary = 1e9, bestPlain = 1e9, bestMpeg = 1e9;
    for (auto _ : state) {
        bestPlain = std::min(bestPlain, SecondsOf(&PlainDecode, path));
        bestLibrary = std::min(bestLibrary, SecondsOf(&LibraryDecode, FfmpegPathCopy()));
        bestMpeg = std::min(bestMpeg, SecondsOf(&LibraryDecode, path));
    }
    state.counters["library_ms"] = bestLibrary * 1e3;
    state.counters["plain_ms"] = bestPlain * 1e3;
    state.counters["ratio"] = bestLibrary / bestPlain;
    state.counters["mpeg_ms"] = bestMpeg * 1e3;
    state.counters["mpeg_ratio"] = bestMpeg / bestPlain;
}

}  // namespace

BENCHMARK(BM_PlainFFmpegDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryDecodePath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryOverPlainRatio)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_MAIN();
