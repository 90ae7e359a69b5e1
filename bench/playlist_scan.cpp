// Scanning a folder tree of 50,000 files in 2,000 folders, a fifth of them
// .mp3 and a fifth .ogg (both audio types the scan takes), the rest other
// files, next to `find DIR -iname '*.mp3'` over the same tree.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>

#include "playlist/PlayListFunctions.h"

extern char** environ;

using namespace PlayListFunctions;

namespace {

constexpr int kTop = 40, kSub = 49, kFilesPerFolder = 25;  // 40 + 40 * 49 = 2,000 folders

const QTemporaryDir& Tree() {
    static std::unique_ptr<QTemporaryDir> dir = [] {
        auto d = std::make_unique<QTemporaryDir>();
        int n = 0;
        auto fill = [&](const QString& folder) {
            QDir().mkpath(folder);
            for (int f = 0; f < kFilesPerFolder; ++f, ++n) {
                static const char* kinds[] = {".mp3", ".txt", ".jpg", ".ogg", ".MP3-not"};
                const char* ext = (n % 5 == 0) ? (n % 10 == 0 ? ".MP3" : ".mp3") : kinds[1 + n % 4];
                QFile(QString("%1/file%2%3").arg(folder).arg(n).arg(ext)).open(QIODevice::WriteOnly);
            }
        };
        for (int t = 0; t < kTop; ++t) {
            const QString top = QString("%1/top%2").arg(d->path()).arg(t);
            fill(top);
            for (int s = 0; s < kSub; ++s) fill(QString("%1/sub%2").arg(top).arg(s));
        }
        return d;
    }();
    return *dir;
}

void BM_ScanFolder(benchmark::State& state) {
    const QString root = Tree().path() + "/";
    for (auto _ : state) {
        ScanFolder(root);
        state.PauseTiming();
        state.counters["found"] = double(PlaylistLocations.size());
        ClearEntries();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScanFolder)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_FindInameMp3(benchmark::State& state) {
    const QByteArray root = QFile::encodeName(Tree().path());
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        char* argv[] = {const_cast<char*>("find"), const_cast<char*>(root.constData()),
                        const_cast<char*>("-iname"), const_cast<char*>("*.mp3"), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "find", &actions, nullptr, argv, environ) != 0) {
            state.SkipWithError("find cannot be started");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        posix_spawn_file_actions_destroy(&actions);
    }
}
BENCHMARK(BM_FindInameMp3)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Tree();  // generated once, before either is timed
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
