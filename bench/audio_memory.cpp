// Peak memory while the library plays a 60-minute MP3 (128 kbit/s, made with
// ffmpeg in a temp folder, kept for later runs). Goal: at most 20 MB above
// idle. Prints VmRSS and VmHWM from /proc/self/status at idle (library
// started, nothing open) and while playing, seeking across the file, on the
// dummy output driver. A program of its own: any arguments are ignored.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/PlayerCore.h"

namespace {

long StatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return -1;
}

std::string SixtyMinuteFile() {
    const auto dir = std::filesystem::temp_directory_path() / "sonvara-bench-audio";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "sixty_minutes_128k.mp3").string();
    if (std::filesystem::exists(file) && std::filesystem::file_size(file) > 50'000'000) return file;
    std::printf("making a 60-minute MP3 with ffmpeg (some 20 s)...\n");
    std::fflush(stdout);
    const std::string cmd =
        "ffmpeg -hide_banner -loglevel error -y -f lavfi -i "
        "\"sine=frequency=440:sample_rate=44100:duration=3600\" -ac 2 "
        "-c:a libmp3lame -b:a 128k -compression_level 9 \"" +
        file + "\"";
    return std::system(cmd.c_str()) == 0 ? file : std::string();
}

}  // namespace

int main() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string file = SixtyMinuteFile();
    if (file.empty()) {
        std::printf("could not make the test file\n");
        return 1;
    }
    PlayerCore::EngineInit(-1, nullptr);
    // Let the output thread settle before taking the idle figures.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long idleRss = StatusKb("VmRSS");
    const long idleHwm = StatusKb("VmHWM");

    PlayerCore::OpenStream(QString::fromStdString(file));
    if (!PlayerCore::CurrentStream) {
        std::printf("the file did not open\n");
        return 1;
    }
    PlayerCore::SetVolume(0);
    PlayerCore::PlayStream();
    long peakRss = idleRss;
    const int seekTo[] = {0, 600, 1800, 3000, 3590, 120};
    for (int seconds : seekTo) {
        PlayerCore::SeekSeconds(seconds);
        for (int i = 0; i < 15; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            peakRss = std::max(peakRss, StatusKb("VmRSS"));
        }
    }
    const long playingHwm = StatusKb("VmHWM");
    std::printf("length %d s, position %d s, ended %d\n", PlayerCore::GetLengthSeconds(),
                PlayerCore::GetPositionSeconds(), PlayerCore::StreamEnded() ? 1 : 0);
    std::printf("idle:    VmRSS %ld kB, VmHWM %ld kB\n", idleRss, idleHwm);
    std::printf("playing: VmRSS peak %ld kB, VmHWM %ld kB\n", peakRss, playingHwm);
    std::printf("above idle: %.1f MB (VmRSS peak), %.1f MB (VmHWM); goal at most 20 MB\n",
                (peakRss - idleRss) / 1024.0, (playingHwm - idleRss) / 1024.0);
    PlayerCore::FreeStream();
    return 0;
}
