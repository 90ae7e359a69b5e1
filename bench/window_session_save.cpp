// What a save while the player runs costs the window's thread with 100,000
// entries in the list: one change of the list (which makes the window's own
// copy of the lists the last save still shares) and the hand-over of the
// playlist and the settings to the saver, which builds the text and waits
// for the disk on its own thread. Goal: under 5 ms. The saver's own time for
// the same list is BM_WriteM3U's (bench_playlist_m3u).
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

#include "playlist/PlayListFunctions.h"
#include "window/TForm1.h"

using namespace PlayListFunctions;

namespace {

void CopyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
}

void BM_SaveWhilePlaying(benchmark::State& state) {
    QTemporaryDir dir;
    const QString prog = dir.filePath("prog/");
    CopyTree(QStringLiteral(SONVARA_BENCH_SOURCE_DIR "/skins"), prog + "skins");
    QFile config(prog + "Config.ini");
    config.open(QIODevice::WriteOnly);
    config.write("[player]\r\nnoregext=1\r\n");
    config.close();
    TForm1 form({}, prog);
    form.show();  // the start-up's end: the saves begin
    for (int i = 0; i < state.range(0); ++i)
        AddEntry(QString("/home/user/Music/Artist %1/Album %2/%3 - Track title.mp3").arg(i % 300).arg(i % 17).arg(i),
                 QString("Artist %1 - Track title number %2").arg(i % 300).arg(i));
    form.SaveSessionNow();
    int n = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        AddEntry(QStringLiteral("/home/user/Music/added %1.mp3").arg(n++));
        form.SaveSessionNow();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    form.StopSaving();
    form.hide();
}
BENCHMARK(BM_SaveWhilePlaying)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
