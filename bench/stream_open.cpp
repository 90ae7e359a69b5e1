// Opening radio streams: the longest pause of the event loop while a stream
// connects and starts (a station that answers, a server that accepts and
// never answers, a port where nothing listens), and the time from the open
// to the first sound handed to the output. Prints its figures; the real
// Icecast server and encoder are the tests' own (tests/common).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "IcecastLoopback.h"
#include "LoopbackHttpServer.h"
#include "engine/PlayerCore.h"

namespace {

struct Run {
    qint64 longestPauseMs = 0;
    qint64 firstSoundMs = -1;  // -1: none
    qint64 endedMs = -1;       // -1: did not end
};

// Opens the location as the track start does and turns the event loop until
// the first sound, the end, or timeoutMs; a 1 ms timer measures the loop.
Run Measure(const QString& location, int timeoutMs) {
    Run run;
    QElapsedTimer total, gap;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        run.longestPauseMs = std::max(run.longestPauseMs, gap.restart());
        const qint64 now = total.elapsed();
        if (run.firstSoundMs < 0 && BASS_ChannelGetPosition(PlayerCore::CurrentStream, BASS_POS_BYTE) > 0 &&
            BASS_ChannelGetPosition(PlayerCore::CurrentStream, BASS_POS_BYTE) != BASS_ERROR_VALUE)
            run.firstSoundMs = now;
        if (run.endedMs < 0 && PlayerCore::StreamEnded()) run.endedMs = now;
        if (run.firstSoundMs >= 0 || run.endedMs >= 0 || now > timeoutMs) QCoreApplication::exit();
    });
    probe.start(1);
    total.start();
    gap.start();
    PlayerCore::OpenStream(location);
    PlayerCore::SetVolume(0);
    PlayerCore::PlayStream();
    run.longestPauseMs = std::max(run.longestPauseMs, gap.restart());
    QCoreApplication::exec();
    QElapsedTimer freeing;
    freeing.start();
    PlayerCore::FreeStream();
    run.longestPauseMs = std::max(run.longestPauseMs, freeing.elapsed());
    return run;
}

void Report(const char* what, const QString& location, int rounds, int timeoutMs) {
    std::vector<qint64> pauses, sounds, ends;
    for (int i = 0; i < rounds; ++i) {
        const Run r = Measure(location, timeoutMs);
        pauses.push_back(r.longestPauseMs);
        if (r.firstSoundMs >= 0) sounds.push_back(r.firstSoundMs);
        if (r.endedMs >= 0) ends.push_back(r.endedMs);
    }
    auto range = [](std::vector<qint64> v) {
        if (v.empty()) return QByteArray("-");
        std::sort(v.begin(), v.end());
        return QByteArray::number(v.front()) + "/" + QByteArray::number(v[v.size() / 2]) + "/" +
               QByteArray::number(v.back());
    };
    std::printf("%-34s longest loop pause %-12s first sound %-14s ended %-16s (ms, min/median/max of %d)\n",
                what, range(pauses).constData(), range(sounds).constData(), range(ends).constData(), rounds);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("SONVARA_FIXTURES"))
        qputenv("SONVARA_FIXTURES", SONVARA_BENCH_SOURCE_DIR "/tests/fixtures");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    QCoreApplication app(argc, argv);
    PlayerCore::EngineInit(-1, nullptr);
    if (BASS_GetDeviceRate() == 0) {
        std::printf("no audio device\n");
        return 1;
    }
    AudioTest::LoopbackServer loopback(AudioTest::ReadFixture("tone.mp3"));
    quint16 closed = 0;
    {
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, 0)) closed = probe.serverPort();
    }
    Report("loopback HTTP, MP3 radio", loopback.Url("/live"), 5, 5000);
    {
        AudioTest::IcecastLoopback mp3;
        if (mp3.Ready())
            Report("Icecast, MP3 64 kbit/s", mp3.Url(), 5, 5000);
        else
            std::printf("Icecast (MP3) did not start\n");
    }
    {
        AudioTest::IcecastLoopback ogg(AudioTest::IcecastLoopback::Format::OggVorbis);
        if (ogg.Ready())
            Report("Icecast, Ogg Vorbis 64 kbit/s", ogg.Url(), 5, 5000);
        else
            std::printf("Icecast (Ogg) did not start\n");
    }
    Report("silent server (accepts, never answers)", loopback.Url("/silent"), 2, 8000);
    Report("refused port", QString("http://127.0.0.1:%1/x").arg(closed), 5, 8000);
    return 0;
}
