// Reading and writing M3U playlists of 100,000 entries.
#include <QTemporaryDir>

#include "CoreBenchMain.h"
#include "playlist/PlayListFunctions.h"

using namespace PlayListFunctions;

namespace {

QString WriteLargePlaylist(const QTemporaryDir& dir, int count) {
    ClearEntries();
    for (int i = 0; i < count; ++i) {
        AddEntry(QString("/home/user/Music/Artist %1/Album %2/%3 - Track title.mp3")
                     .arg(i % 300)
                     .arg(i % 17)
                     .arg(i),
                 QString("Artist %1 - Track title number %2").arg(i % 300).arg(i));
    }
    const QString path = dir.filePath("large.m3u");
    WriteM3U(path);
    ClearEntries();
    return path;
}

void BM_ReadM3U(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = WriteLargePlaylist(dir, int(state.range(0)));
    for (auto _ : state) {
        ReadM3U(path, true);
        benchmark::DoNotOptimize(PlaylistLocations.size());
    }
    ClearEntries();
}
BENCHMARK(BM_ReadM3U)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_WriteM3U(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = WriteLargePlaylist(dir, int(state.range(0)));
    ReadM3U(path, true);
    for (auto _ : state) WriteM3U(path);
    ClearEntries();
}
BENCHMARK(BM_WriteM3U)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
