// One tick of the playback clock (Timer3Timer) with a playing stream: the
// engine queries, the label updates and the seek bar drawing. Goal: at most
// 50 us a tick. Run headless: QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy.
#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

#include "engine/PlayerCore.h"
#include "engine/TimeText.h"
#include "playlist/PlayListFunctions.h"
#include "playlistbox/PlayListBox.h"
#include "ui/UiDialogs.h"
#include "window/TForm1.h"

namespace {

QTemporaryDir* g_root = nullptr;
TForm1* g_form = nullptr;

// A mono 16-bit WAV of a quiet square wave, long enough never to end during a run.
QString WriteLongWav(const QString& path, int seconds) {
    const int rate = 8000;
    const quint32 dataBytes = quint32(seconds) * rate * 2;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    QDataStream out(&f);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    QByteArray block(rate * 2, 0);
    for (int i = 0; i < rate; ++i) {
        const qint16 s = (i / 20) % 2 ? 800 : -800;
        block[2 * i] = char(s & 0xff);
        block[2 * i + 1] = char((s >> 8) & 0xff);
    }
    for (int i = 0; i < seconds; ++i) out.writeRawData(block.constData(), int(block.size()));
    return path;
}

// The program folder's skins/ is a link to the skins built beside the program.
bool LinkSkins(const QString& programFolder) {
    const QString built = QCoreApplication::applicationDirPath() + "/../bin/skins";
    return QFile::link(QFileInfo(built).canonicalFilePath(), programFolder + "skins");
}

void StartPlaying() {
    using namespace PlayListFunctions;
    const QString media = g_root->path() + "/long.wav";
    WriteLongWav(media, 300);
    ClearEntries();
    AddEntry(media);
    g_form->PLAY_LIST->clear();
    g_form->PLAY_LIST->addItem(FileNamePart(media));
    g_form->PLAY_LIST->setCurrentRow(0);
    CurrentIndex = 0;
    g_form->State.RepeatOn = true;
    g_form->BUTTON_PLAYClick();
}

void BM_ClockTick(benchmark::State& state) {
    if (PlayerCore::CurrentStream == 0) {
        state.SkipWithError("no stream plays");
        return;
    }
    for (auto _ : state) g_form->Timer3Timer();
    state.counters["playing"] = PlayerCore::StreamEnded() ? 0 : 1;
    state.counters["skinned"] = g_form->SkinWidth > 0 ? 1 : 0;
}
BENCHMARK(BM_ClockTick)->Unit(benchmark::kMicrosecond);

// The clock with the label updates only: its engine queries and texts.
void BM_ClockQueriesAndTexts(benchmark::State& state) {
    char text[32];
    for (auto _ : state) {
        const int pos = PlayerCore::GetPositionSeconds();
        benchmark::DoNotOptimize(TimeText::Format(text, pos, false));
        benchmark::DoNotOptimize(TimeText::FormatInt(text, PlayerCore::GetBitRate()));
        benchmark::DoNotOptimize(TimeText::FormatInt(text, PlayerCore::GetSampleRate()));
        benchmark::DoNotOptimize(PlayerCore::GetChannels());
        benchmark::DoNotOptimize(PlayerCore::StreamEnded());
    }
}
BENCHMARK(BM_ClockQueriesAndTexts)->Unit(benchmark::kMicrosecond);

void BM_DrawSeekBar(benchmark::State& state) {
    int p = 0;
    for (auto _ : state) g_form->DrawSeekBar(p++ % 101, false);
}
BENCHMARK(BM_DrawSeekBar)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    QTemporaryDir root;
    g_root = &root;
    for (const char* d : {"runtime", "config", "data", "prog"}) QDir(root.path()).mkpath(d);
    qputenv("XDG_RUNTIME_DIR", (root.path() + "/runtime").toUtf8());
    qputenv("XDG_CONFIG_HOME", (root.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (root.path() + "/data").toUtf8());
    if (!LinkSkins(root.path() + "/prog/")) {
        std::fprintf(stderr, "no built skins beside the program\n");
        return 1;
    }
    // Questions at creation (the file association) are declined.
    UiDialogs::SetResponder({[](const UiDialogs::Message&) { return UiDialogs::Result::Cancel; },
                             [](const UiDialogs::FileDialog&) { return QStringList(); },
                             [](const QString&) { return QString(); }});
    auto form = std::make_unique<TForm1>(QStringList{}, root.path() + "/prog/");
    g_form = form.get();
    StartPlaying();
    QCoreApplication::processEvents();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    form.reset();
    PlayerCore::FreeStream();
    return 0;
}
