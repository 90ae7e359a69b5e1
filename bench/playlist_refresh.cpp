// Rebuilding the playlist box: every title fitted to the box's width.
#include <QApplication>
#include <QLabel>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

#include "playlist/PlayListFunctions.h"
#include "playlistbox/PlayListBox.h"
#include "playlistbox/PlaylistView.h"

using namespace PlayListFunctions;
using namespace PlaylistView;

namespace {

// Titles of 20 to 120 characters: words of Latin or Cyrillic letters, as
// "Artist - Title" tags give them.
void FillTitles(int count) {
    ClearEntries();
    QRandomGenerator rng(12345);
    static const QString latin = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    static const QString cyrillic = QStringLiteral("абвгдежзийклмнопрстуфхцчшщыэюя");
    for (int i = 0; i < count; ++i) {
        const int length = 20 + int(rng.bounded(101));
        QString title;
        title.reserve(length);
        while (title.size() < length) {
            const QString& letters = rng.bounded(2) ? latin : cyrillic;
            const int word = 2 + int(rng.bounded(9));
            title += QChar(letters[int(rng.bounded(letters.size()))]).toUpper();
            for (int c = 1; c < word; ++c) title += letters[int(rng.bounded(letters.size()))];
            title += (title.size() % 5 == 0) ? QStringLiteral(" - ") : QStringLiteral(" ");
        }
        title.truncate(length);
        AddEntry(QString("/music/%1.mp3").arg(i), title);
    }
}

// range(0) entries; range(1) the box's width, 0 for the default width, as
// before a skin sets it. A narrow box (150 pixels) cuts nearly every title.
void EntriesAndWidths(benchmark::internal::Benchmark* b) {
    b->ArgNames({"entries", "width"});
    for (int width : {0, 150})
        for (int entries : {10000, 100000}) b->Args({entries, width});
}

void BM_RefreshPlaylistBox(benchmark::State& state) {
    TPlayListBox box;
    if (state.range(1) > 0) box.resize(int(state.range(1)), box.height());
    QLabel count;
    BindPlaylistBox(&box, &count);
    // Filled as a load fills it, told as a whole: the box gets its lines from
    // the rebuilds only.
    ChangeAsAWhole([&] {
        FillTitles(int(state.range(0)));
        CurrentIndex = 0;
    });
    for (auto _ : state) {
        RefreshPlaylistBox();
        benchmark::DoNotOptimize(box.count());
    }
    state.counters["box_width"] = box.width();
    state.counters["entries"] = double(state.range(0));
    BindPlaylistBox(nullptr, nullptr);
    ClearEntries();
}
BENCHMARK(BM_RefreshPlaylistBox)
    ->Apply(EntriesAndWidths)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime();

// The fitting alone, without the box's items: its cost should grow with
// the count only.
void BM_FitAllTitles(benchmark::State& state) {
    FillTitles(int(state.range(0)));
    const int width = state.range(1) > 0 ? int(state.range(1)) : TPlayListBox().width();
    for (auto _ : state) {
        for (const QString& title : PlaylistTitles) benchmark::DoNotOptimize(FitTitle(title, width));
    }
    ClearEntries();
}
BENCHMARK(BM_FitAllTitles)->Apply(EntriesAndWidths)->Unit(benchmark::kMillisecond);

void BM_FitTitle(benchmark::State& state) {
    FillTitles(1000);
    qsizetype i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FitTitle(PlaylistTitles[i], 200));
        i = (i + 1) % PlaylistTitles.size();
    }
    ClearEntries();
}
BENCHMARK(BM_FitTitle);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
