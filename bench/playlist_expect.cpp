// Telling the audio library ahead which decoders a restored list needs
// (PlayerCore::ExpectToPlay over every entry, as a list load does): the
// worst case is a list of MPEG audio files only, which is read to its end.
// It runs on the window's thread before the window shows, so it counts in
// the start-up with 100,000 entries.
#include <QString>
#include <QStringList>

#include "CoreBenchMain.h"
#include "engine/PlayerCore.h"

namespace {

void BM_ExpectEveryMpegEntry(benchmark::State& state) {
    QStringList list;
    for (int i = 0; i < state.range(0); ++i)
        list << QString("/home/user/Музыка/Artist %1/Album/%2 - Song title number %2.%3")
                    .arg(i / 100)
                    .arg(i)
                    .arg(i % 7 == 0 ? "MP3" : "mp3");
    for (auto _ : state)
        for (const QString& location : list) PlayerCore::ExpectToPlay(location);
}
BENCHMARK(BM_ExpectEveryMpegEntry)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
