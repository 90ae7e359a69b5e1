// What the device hears at a start and at a track change: the audio library
// alone, started as the player starts it (44000 Hz), on SDL's disk driver
// writing into a FIFO that a thread here reads, with the time each piece
// arrived. Per round, in turn:
//   - first sound, device closed: from BASS_ChannelPlay of a file that is loud
//     from its first frame, just after BASS_Init, until its first non-zero
//     sample reaches the driver, and the silent frames before it in what the
//     device wrote (goal: at most 10 ms);
//   - first sound, device open: the same while the device is held open after
//     the last stream stopped, the play falling at a random point of its
//     buffer (so at most a buffer's wait, half of one on average);
//   - the join: two 1-s files, the second joined on with BASS_ChannelSetNext;
//     the frames between the last loud frame of the first (positive) and
//     the first loud frame of the second (negative) (goal: 0, at most 1 ms),
//     and the process's CPU while both play, beside the CPU of one 2-s file
//     in the same round (their difference is what the change costs).
// Prints medians of ROUNDS rounds (5; a first numeric argument sets it).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "audiolib/bass.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kDeviceRate = 44000;
constexpr int kLoud = 1000;  // a sample this far from zero is sound

// What the device wrote, every open's bytes in turn, and when each read
// ended (the byte count then and the time).
class Recorder {
public:
    explicit Recorder(std::string path) : path_(std::move(path)) {
        ::unlink(path_.c_str());
        if (::mkfifo(path_.c_str(), 0600) == 0) reader_ = std::thread(&Recorder::Read, this);
    }
    ~Recorder() {
        quit_ = true;
        // A reader waiting in its open is let go by a writer of our own.
        while (!done_) {
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
            ::usleep(1000);
        }
        if (reader_.joinable()) reader_.join();
        ::unlink(path_.c_str());
    }
    bool Ready() const { return reader_.joinable(); }
    const std::string& Path() const { return path_; }
    std::size_t Frames() {
        std::lock_guard lk(mutex_);
        return bytes_.size() / 4;
    }
    // The first frame at or after `from` whose left sample passes `is`, and
    // when it arrived; false when none came within `limit`.
    template <class Pred>
    bool WaitFor(std::size_t from, Pred is, std::chrono::milliseconds limit, std::size_t& frame, Clock::time_point& at) {
        const auto end = Clock::now() + limit;
        do {
            {
                std::lock_guard lk(mutex_);
                for (std::size_t i = from; 4 * i + 4 <= bytes_.size(); ++i)
                    if (is(Left(bytes_, i))) {
                        frame = i;
                        at = std::upper_bound(arrivals_.begin(), arrivals_.end(), 4 * i,
                                              [](std::size_t b, const auto& a) { return b < a.first; })
                                 ->second;
                        return true;
                    }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (Clock::now() < end);
        return false;
    }
    // The left samples from frame `from` on.
    std::vector<short> Left(std::size_t from) {
        std::lock_guard lk(mutex_);
        std::vector<short> out;
        for (std::size_t i = from; 4 * i + 4 <= bytes_.size(); ++i) out.push_back(Left(bytes_, i));
        return out;
    }

private:
    static short Left(const std::vector<char>& bytes, std::size_t frame) {
        short s;
        std::memcpy(&s, bytes.data() + 4 * frame, 2);
        return s;
    }

    void Read() {
        std::vector<char> buffer(1 << 16);
        while (!quit_) {
            const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);  // waits for a device
            if (fd < 0) break;
            ssize_t n;
            while ((n = ::read(fd, buffer.data(), buffer.size())) > 0) {
                const auto now = Clock::now();
                std::lock_guard lk(mutex_);
                bytes_.insert(bytes_.end(), buffer.begin(), buffer.begin() + n);
                arrivals_.emplace_back(bytes_.size(), now);
            }
            ::close(fd);
        }
        done_ = true;
    }

    std::string path_;
    std::thread reader_;
    std::atomic<bool> quit_{false}, done_{false};
    std::mutex mutex_;
    std::vector<char> bytes_;  // stereo 16-bit frames, every open's in turn
    std::vector<std::pair<std::size_t, Clock::time_point>> arrivals_;
};

// A stereo 16-bit WAV at 44100 Hz: `level` with a 440 Hz ripple of 3000 on
// it, so that it never comes near silence and its sign tells the files apart.
void WriteWav(const std::string& path, double seconds, int level) {
    const int frames = int(seconds * 44100);
    std::vector<short> data;
    for (int i = 0; i < frames; ++i) {
        const auto s = short(level + 3000 * std::sin(2 * M_PI * 440 * i / 44100.0));
        data.insert(data.end(), {s, s});
    }
    const auto bytes = std::uint32_t(data.size() * 2);
    auto u32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream f(path, std::ios::binary);
    f << "RIFF" << u32(36 + bytes) << "WAVEfmt " << u32(16) << u16(1) << u16(2) << u32(44100) << u32(44100 * 4)
      << u16(4) << u16(16) << "data" << u32(bytes);
    f.write(reinterpret_cast<const char*>(data.data()), bytes);
}

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

bool WaitStopped(HSTREAM h) {
    for (int i = 0; i < 500 && BASS_ChannelIsActive(h) != BASS_ACTIVE_STOPPED; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return BASS_ChannelIsActive(h) == BASS_ACTIVE_STOPPED;
}

bool Loud(short s) { return s >= kLoud; }

// From the play call to the first loud frame at the device; the frames of
// silence before it since `from`.
bool FirstSound(Recorder& rec, const std::string& file, double& ms, double& silent) {
    const HSTREAM h = BASS_StreamCreateFile(0, file.c_str(), 0, 0, 0);
    if (!h) return false;
    const std::size_t from = rec.Frames();
    const auto asked = Clock::now();
    std::size_t frame = 0;
    Clock::time_point at;
    const bool heard = BASS_ChannelPlay(h, 0) && rec.WaitFor(from, Loud, std::chrono::seconds(3), frame, at);
    ms = Ms(at - asked);
    silent = double(frame - from);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    BASS_StreamFree(h);
    return heard;
}

// Plays `first` (and `next` joined on, when given) to the end; the CPU it
// took, and the frames between the last loud frame of one and the first of
// the other.
bool PlayOut(Recorder& rec, const std::string& first, const std::string& next, double& cpu, double& gap) {
    const double cpuBefore = CpuMs();
    const std::size_t from = rec.Frames();
    const HSTREAM a = BASS_StreamCreateFile(0, first.c_str(), 0, 0, 0);
    const HSTREAM b = next.empty() ? 0 : BASS_StreamCreateFile(0, next.c_str(), 0, 0, 0);
    bool ok = a && BASS_ChannelPlay(a, 0) && (next.empty() || (b && BASS_ChannelSetNext(a, b)));
    ok = ok && WaitStopped(a) && (!b || WaitStopped(b));
    cpu = CpuMs() - cpuBefore;
    BASS_StreamFree(a);
    if (b) BASS_StreamFree(b);
    if (!ok || next.empty()) return ok;
    // The second file has its own sign: find where it starts, then the first's last loud frame.
    std::size_t firstOfNext = 0;
    Clock::time_point at;
    if (!rec.WaitFor(from, [](short s) { return s <= -kLoud; }, std::chrono::seconds(1), firstOfNext, at))
        return false;
    const std::vector<short> left = rec.Left(from);
    std::size_t i = firstOfNext - from;
    while (i > 0 && !Loud(left[i - 1])) --i;
    if (i == 0) return false;
    gap = double(firstOfNext - from - i);
    return true;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? NAN : v[v.size() / 2];
}

std::string Range(const std::vector<double>& v) {
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    char text[64];
    std::snprintf(text, sizeof text, "runs %.1f to %.1f", *lo, *hi);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 5;
    const auto dir = std::filesystem::temp_directory_path() / ("sonvara-bench-join-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string up = (dir / "up.wav").string(), down = (dir / "down.wav").string(),
                      longer = (dir / "long.wav").string();
    WriteWav(up, 1.0, 10000);
    WriteWav(down, 1.0, -10000);
    WriteWav(longer, 2.0, 10000);
    int failed = 0;
    {
        Recorder rec((dir / "device.fifo").string());
        if (!rec.Ready()) {
            std::printf("audio_join: no FIFO\n");
            return 1;
        }
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", rec.Path().c_str(), 1);
        std::vector<double> closedMs, closedSilent, openMs, gaps, joinedCpu, singleCpu, changeCpu;
        std::mt19937 random(23);
        for (int r = 0; r < rounds; ++r) {
            // The device opens on the play, as at the player's start.
            BASS_Free();
            if (!BASS_Init(-1, kDeviceRate, BASS_DEVICE_CPSPEAKERS, nullptr, nullptr)) {
                std::printf("audio_join: the library does not start on the disk driver\n");
                return 1;
            }
            double ms = 0, silent = 0, cpu = 0, gap = 0;
            failed += !FirstSound(rec, up, ms, silent);
            closedMs.push_back(ms);
            closedSilent.push_back(silent);
            // The device is held open now: the next play finds it running,
            // at a point of its buffer drawn at random.
            std::uniform_int_distribution<long> phase(0, 1'000'000L * BASS_GetDeviceBufferFrames() / kDeviceRate);
            std::this_thread::sleep_for(std::chrono::microseconds(phase(random)));
            failed += !FirstSound(rec, up, ms, silent);
            openMs.push_back(ms);
            failed += !PlayOut(rec, up, down, cpu, gap);
            joinedCpu.push_back(cpu);
            gaps.push_back(gap);
            failed += !PlayOut(rec, longer, "", cpu, gap);
            singleCpu.push_back(cpu);
            changeCpu.push_back(joinedCpu.back() - cpu);
        }
        const double buffer = 1000.0 * BASS_GetDeviceBufferFrames() / kDeviceRate;
        BASS_Free();
        std::printf("audio_join: %d rounds, medians; device buffer %.1f ms\n", rounds, buffer);
        std::printf("first sound, device closed: %.1f ms from the play call (%s); silence before it %.0f frames "
                    "(%.2f ms; goal at most 10 ms)\n",
                    Median(closedMs), Range(closedMs).c_str(), Median(closedSilent),
                    Median(closedSilent) * 1000 / kDeviceRate);
        std::printf("first sound, device held open: %.1f ms from the play call (%s)\n", Median(openMs),
                    Range(openMs).c_str());
        std::printf("silence at a track change (BASS_ChannelSetNext): %.0f frames (%.2f ms, %s; goal at most 1 ms)\n",
                    Median(gaps), Median(gaps) * 1000 / kDeviceRate, Range(gaps).c_str());
        std::printf("CPU for 2 s of sound: two files joined %.1f ms, one file %.1f ms; the change %+.1f ms (%s)\n",
                    Median(joinedCpu), Median(singleCpu), Median(changeCpu), Range(changeCpu).c_str());
    }
    std::filesystem::remove_all(dir);
    if (failed) std::printf("audio_join: %d measurements heard nothing\n", failed);
    return failed ? 1 : 0;
}
