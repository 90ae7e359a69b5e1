// What the engine alone costs while it plays: the library started as the
// player starts it, FILE played on the dummy output, a settling time, then
// over SECONDS the CPU of all the process's threads (user and system time,
// scaled to 30 s), their voluntary context switches per second (the
// wake-ups) and the resident set at the end. Each thread is counted by its
// own figures before and after, so a thread that starts or ends meanwhile
// adds what it did in the window and never makes the sum smaller.
//   usage: engine_cpu FILE SECONDS
// prints one line: cpu-per-30s wakeups-per-second rss-kB
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "engine/PlayerCore.h"

namespace {

constexpr auto kSettle = std::chrono::seconds(3);

struct ThreadFigures {
    long long ticks = 0;     // utime + stime
    long long switches = 0;  // voluntary context switches
};

// False when the thread has gone meanwhile.
bool ReadThread(const std::string& dir, ThreadFigures& out) {
    std::ifstream stat(dir + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    // The name in parentheses may hold spaces: the fields start after its end.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    // Field 3 (the state) is the first here; utime and stime are fields 14 and 15.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) out.ticks = std::atoll(field.c_str());
        if (i == 15) out.ticks += std::atoll(field.c_str());
    }
    std::ifstream status(dir + "/status");
    while (std::getline(status, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
            out.switches = std::atoll(line.c_str() + line.find(':') + 1);
            return true;
        }
    return false;
}

std::map<std::string, ThreadFigures> ReadThreads() {
    std::map<std::string, ThreadFigures> threads;
    DIR* dir = opendir("/proc/self/task");
    if (!dir) return threads;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        ThreadFigures f;
        if (ReadThread(std::string("/proc/self/task/") + entry->d_name, f)) threads[entry->d_name] = f;
    }
    closedir(dir);
    return threads;
}

long long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atoll(line.c_str() + 6);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::atof(argv[2]) <= 0) {
        std::fprintf(stderr, "usage: %s FILE SECONDS\n", argv[0]);
        return 2;
    }
    const double seconds = std::atof(argv[2]);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    PlayerCore::EngineInit(-1, nullptr);
    PlayerCore::OpenStream(QString::fromLocal8Bit(argv[1]));
    if (PlayerCore::CurrentStream == 0) {
        std::fprintf(stderr, "engine_cpu: %s does not open as a stream\n", argv[1]);
        return 1;
    }
    PlayerCore::PlayStream();
    std::this_thread::sleep_for(kSettle);

    const auto before = ReadThreads();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const auto after = ReadThreads();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    long long ticks = 0, switches = 0;
    for (const auto& [tid, end] : after) {
        const auto was = before.find(tid);
        const ThreadFigures begin = was == before.end() ? ThreadFigures{} : was->second;
        ticks += end.ticks - begin.ticks;
        switches += end.switches - begin.switches;
    }
    const long long rss = ResidentKb();
    PlayerCore::FreeStream();

    const double cpu = static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
    std::printf("%.3f %.1f %lld\n", cpu * 30.0 / elapsed, static_cast<double>(switches) / elapsed, rss);
    return 0;
}
