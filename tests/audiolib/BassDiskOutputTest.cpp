// What reaches the output, recorded by SDL's disk driver through a FIFO: the
// stream's volume scales the samples, and volume 0 is silence while the
// position goes on; the first buffer has sound, a pause loses and repeats
// nothing, and the device stays open through short silences.
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>

#include "AudioTestSupport.h"
#include "DiskOutputFixture.h"
#include "LoopbackHttpServer.h"

using namespace PlayerCore;
using AudioTest::Fixture;
using AudioTest::WaitFor;

namespace {

int PeakOf(const qint16* samples, qsizetype count) {
    int peak = 0;
    for (qsizetype i = 0; i < count; ++i) peak = std::max(peak, std::abs(int(samples[i])));
    return peak;
}

}  // namespace

class BassDiskOutput : public AudioTest::DiskOutputTest {};

TEST_F(BassDiskOutput, VolumeScalesTheLevelAndZeroIsSilenceWhileThePositionGrows) {
    const QByteArray source = AudioTest::WavData("level_1k_half.wav");
    const int sourcePeak = PeakOf(reinterpret_cast<const qint16*>(source.constData()), source.size() / 2);
    ASSERT_GT(sourcePeak, 16000);

    OpenStream(Fixture("level_1k_half.wav"));
    ASSERT_NE(CurrentStream, 0u);
    SetVolume(60);
    PlayStream();
    // One second of the tone (44000 mono frames of 2 bytes).
    ASSERT_TRUE(WaitFor([] { return BASS_ChannelGetPosition(CurrentStream, BASS_POS_BYTE) >= 88000; }, 3000));
    SetVolume(0);
    const QWORD silencedAt = BASS_ChannelGetPosition(CurrentStream, BASS_POS_BYTE);
    QThread::msleep(500);
    const QWORD later = BASS_ChannelGetPosition(CurrentStream, BASS_POS_BYTE);
    EXPECT_GT(later, silencedAt + 88000 / 4);  // volume 0 does not pause
    EXPECT_EQ(BASS_ChannelIsActive(CurrentStream), BASS_ACTIVE_PLAYING);

    const QByteArray out = Recorded();
    const auto* samples = reinterpret_cast<const qint16*>(out.constData());
    const qsizetype count = out.size() / 2;
    ASSERT_GT(count, 44000 * 2);
    // The loudest output is the tone at 0.6 of its level, on both channels.
    EXPECT_NEAR(PeakOf(samples, count), 0.6 * sourcePeak, 2.0);
    // Left and right carry the same mono signal.
    for (qsizetype i = 0; i + 1 < count; i += 2) ASSERT_EQ(samples[i], samples[i + 1]) << i;
    // The last recorded stretch, well after the volume went to 0, is silent.
    const qsizetype tail = 44000 / 5 * 2;  // 0.2 s of stereo samples
    EXPECT_EQ(PeakOf(samples + count - tail, tail), 0);
    // The tone did play at that level for about a second: a sine at 0.6 of
    // 16384 stays above 9000 for a quarter of the time, some 23000 samples a
    // second in stereo.
    qsizetype loud = 0;
    for (qsizetype i = 0; i < count; ++i) loud += std::abs(int(samples[i])) > 9000;
    EXPECT_GT(loud, 15000);
}

// A device running at another rate than the stream: the mixer resamples, and
// the tone keeps its pitch, its level and its real-time pace.
TEST_F(BassDiskOutput, ADeviceAtAnotherRateGetsTheToneResampled) {
    BASS_Free();
    ASSERT_TRUE(BASS_Init(-1, 48000, BASS_DEVICE_CPSPEAKERS, nullptr, nullptr));
    ASSERT_EQ(BASS_GetDeviceRate(), 48000u);
    const HSTREAM h =
        BASS_StreamCreateFile(0, AudioTest::FixtureBytes("level_1k_half.wav").constData(), 0, 0, 0);
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(h, 0));
    ASSERT_TRUE(WaitFor([&] { return BASS_ChannelIsActive(h) == BASS_ACTIVE_STOPPED; }, 4000));
    const QByteArray out = Recorded();
    const auto* samples = reinterpret_cast<const qint16*>(out.constData());
    const qsizetype frames = out.size() / 4;
    // The stretch that carries the tone: from the first to the last loud sample.
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < frames; ++i)
        if (std::abs(int(samples[2 * i])) > 8000) {
            if (first < 0) first = i;
            last = i;
        }
    ASSERT_GE(first, 0);
    // Two seconds of the stream take two seconds of the device's frames.
    EXPECT_NEAR(double(last - first), 2.0 * 48000, 48000 * 0.01);
    // 1 kHz: two sign changes a millisecond.
    qsizetype crossings = 0;
    for (qsizetype i = first + 1; i <= last; ++i)
        crossings += (samples[2 * i - 2] < 0) != (samples[2 * i] < 0);
    EXPECT_NEAR(double(crossings) / (double(last - first) / 48000), 2000.0, 20.0);
    // Full volume: the level of the source, within what interpolation loses.
    const int peak = PeakOf(samples + 2 * first, 2 * (last - first));
    const QByteArray source = AudioTest::WavData("level_1k_half.wav");
    const int sourcePeak = PeakOf(reinterpret_cast<const qint16*>(source.constData()), source.size() / 2);
    EXPECT_NEAR(peak, sourcePeak, sourcePeak * 0.01);
}

// An address that arrives at half the pace it plays: the stream sounds in
// whole device buffers with silence between them, never a part of a buffer
// and then a gap (nor a stutter of such parts), and none of it is lost.
TEST_F(BassDiskOutput, AStreamThatFallsBehindSoundsOnlyWholeBuffers) {
    AudioTest::LoopbackServer server(AudioTest::ReadFixture("level_1k_half.wav"));
    QElapsedTimer sinceAsked;
    sinceAsked.start();
    OpenStream(server.Url("/trickle.wav"));
    ASSERT_NE(CurrentStream, 0u);
    ASSERT_TRUE(AudioTest::WaitUntilOpened());
    PlayStream();
    QThread::msleep(2500);
    const qsizetype buffer = BASS_GetDeviceBufferFrames();
    ASSERT_GT(buffer, 0);
    const QByteArray out = Recorded();
    const qint64 asked = sinceAsked.elapsed();
    const auto* samples = reinterpret_cast<const qint16*>(out.constData());
    const qsizetype frames = out.size() / 4;
    // The mixer's silence is exact zeros; the tone is never zero for more
    // than a sample or two.
    constexpr qsizetype kGap = 8;
    QList<qsizetype> runs;  // lengths of sound between silences
    qsizetype runStart = -1, zeros = 0;
    for (qsizetype i = 0; i <= frames; ++i) {
        const bool silent = i == frames || samples[2 * i] == 0;
        zeros = silent ? zeros + 1 : 0;
        if (!silent && runStart < 0) runStart = i;
        if (runStart >= 0 && (zeros == kGap || i == frames)) {
            runs.append(i - zeros + 1 - runStart);
            runStart = -1;
        }
    }
    // It did fall behind: the sound came in several pieces.
    ASSERT_GE(runs.size(), 3) << "frames recorded: " << frames;
    qsizetype heard = 0;
    for (qsizetype run : runs) {
        EXPECT_GE(run, buffer - 1) << "a piece shorter than one buffer of " << buffer;
        heard += run;
    }
    // What arrived, less at most a buffer left in the ring and one sat out.
    auto arrived = [](qint64 ms) {
        return (AudioTest::kTrickleHeadBytes + double(ms) * AudioTest::kTrickleBytesPerMs) / 2;
    };
    EXPECT_GT(double(heard), arrived(2500) - 2 * buffer);
    EXPECT_LE(double(heard), arrived(asked));
}

// A stereo stream at the device's rate and full volume reaches the output
// sample for sample: both channels in their places, every frame once, across
// the ring's wrap (the ring holds two seconds), with no gap.
TEST_F(BassDiskOutput, AStereoStreamAtTheDeviceRateArrivesSampleForSample) {
    const QString ramp = dir_.filePath("stereo.wav");
    constexpr int kFrames = 44000 * 3;
    ASSERT_TRUE(AudioTest::WriteRampWav(ramp, 44000, 3.0, 2));
    OpenStream(ramp);
    ASSERT_NE(CurrentStream, 0u);
    SetVolume(100);
    PlayStream();
    ASSERT_TRUE(WaitFor([] { return BASS_ChannelIsActive(CurrentStream) == BASS_ACTIVE_STOPPED; }, 6000));
    [[maybe_unused]] const qsizetype buffer = BASS_GetDeviceBufferFrames();
    const QByteArray out = Recorded();
    const auto* samples = reinterpret_cast<const qint16*>(out.constData());
    const qsizetype frames = out.size() / 4;
    // The first frame is (0, -1), and it is the first the device got: the
    // stream was decoded ahead before the device was asked to play it.
    qsizetype first = 0;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Slowed down, SDL's own thread may run once before the device is
    // unpaused, and that pass writes a buffer of silence.
    while (first < buffer && samples[2 * first] == 0 && samples[2 * first + 1] == 0) ++first;
    if (first != buffer) first = 0;
#endif
    ASSERT_GE(frames - first, kFrames);
    for (int i = 0; i < kFrames; ++i) {
        ASSERT_EQ(static_cast<quint16>(samples[2 * (first + i)]), static_cast<quint16>(i))
            << "left, frame " << i;
        ASSERT_EQ(static_cast<quint16>(samples[2 * (first + i) + 1]), static_cast<quint16>(~i))
            << "right, frame " << i;
    }
    // Then silence: nothing played twice.
    for (qsizetype i = first + kFrames; i < frames; ++i)
        ASSERT_EQ(samples[2 * i] | samples[2 * i + 1], 0) << i;
}

// Three pauses, each somewhere inside a buffer: what the device holds plays
// out, and playing on starts at the very next frame. Every frame of a ramp
// whose frames tell their own index is heard once, in order; the point stands
// at the last frame handed over while paused; the device stays open.
TEST_F(BassDiskOutput, PausesAndResumesContinueAtTheNextFrame) {
    const QString ramp = dir_.filePath("ramp.wav");
    ASSERT_TRUE(AudioTest::WriteRampWav(ramp, 44000, 3.0, 2));  // (i, ~i): never a silent frame
    OpenStream(ramp);
    ASSERT_NE(CurrentStream, 0u);
    PlayStream();
    QList<QWORD> heldAt;  // frames handed over at each pause
    for (int cycle = 0; cycle < 3; ++cycle) {
        const QWORD from = BASS_ChannelGetPosition(CurrentStream, BASS_POS_BYTE);
        ASSERT_TRUE(WaitFor([&] { return BASS_ChannelGetPosition(CurrentStream, BASS_POS_BYTE) > from + 4 * 8800; }, 3000));
        QThread::msleep(17 * (cycle + 1));  // a different place in a buffer each time
        SetPaused(true);
        const QWORD held = BASS_ChannelGetPosition(CurrentStream, BASS_POS_BYTE);
        QThread::msleep(250);
        EXPECT_EQ(BASS_ChannelGetPosition(CurrentStream, BASS_POS_BYTE), held) << "the point stands while paused";
        heldAt.append(held / 4);
        SetPaused(false);
    }
    ASSERT_TRUE(WaitFor([] { return BASS_ChannelIsActive(CurrentStream) == BASS_ACTIVE_STOPPED; }, 6000));
    EXPECT_EQ(BASS_GetOutputOpens(), 1u) << "a pause keeps the device";
    const QByteArray out = Recorded();
    EXPECT_EQ(recording_->Opens(), 1);
    const auto* samples = reinterpret_cast<const qint16*>(out.constData());
    const qsizetype frames = out.size() / 4;
    // The frames heard, with the silences of the pauses taken out.
    QList<quint16> heard;
    QList<qsizetype> silences;  // how many frames were heard before each silence
    bool silent = false;
    for (qsizetype i = 0; i < frames; ++i) {
        const bool quiet = samples[2 * i] == 0 && samples[2 * i + 1] == 0;
        if (quiet && !silent && !heard.isEmpty()) silences.append(heard.size());
        silent = quiet;
        if (!quiet) heard.append(static_cast<quint16>(samples[2 * i]));
    }
    ASSERT_EQ(heard.size(), 44000 * 3);
    for (qsizetype i = 0; i < heard.size(); ++i) ASSERT_EQ(heard[i], static_cast<quint16>(i)) << "frame " << i;
    // The sound broke off exactly where the point stood.
    ASSERT_GE(silences.size(), 3);
    for (int cycle = 0; cycle < 3; ++cycle) EXPECT_EQ(QWORD(silences[cycle]), heldAt[cycle]) << "pause " << cycle;
}

// The device stays open through a skip, a stop and a play, and closes once
// it has had nothing to play for the hold time; played again it opens anew.
TEST_F(BassDiskOutput, TheDeviceStaysOpenThroughShortSilencesAndClosesAfterTheHold) {
    BASS_SetOutputHold(600);
    const QString a = dir_.filePath("a.wav"), b = dir_.filePath("b.wav");
    ASSERT_TRUE(AudioTest::WriteRampWav(a, 44000, 2.0, 2));
    ASSERT_TRUE(AudioTest::WriteRampWav(b, 44000, 2.0, 2));
    const struct {
        const char* what;
        std::function<void()> step;
        bool open;
    } steps[] = {
        {"a plays", [&] { OpenStream(a); PlayStream(); }, true},
        {"skipped to b", [&] { OpenStream(b); PlayStream(); }, true},
        {"stopped", [] { FreeStream(); }, true},
        {"a plays again", [&] { OpenStream(a); PlayStream(); }, true},
        {"paused", [] { SetPaused(true); }, true},
        {"resumed", [] { SetPaused(false); }, true},
    };
    for (const auto& s : steps) {
        s.step();
        QThread::msleep(200);
        EXPECT_EQ(BASS_OutputOpen() != 0, s.open) << s.what;
    }
    EXPECT_EQ(BASS_GetOutputOpens(), 1u);
    FreeStream();
    EXPECT_TRUE(BASS_OutputOpen()) << "within the hold";
    EXPECT_TRUE(WaitFor([] { return !BASS_OutputOpen(); }, 3000)) << "closed after the hold";
    OpenStream(a);
    PlayStream();
    EXPECT_TRUE(WaitFor([] { return BASS_OutputOpen() != 0; }, 2000));
    EXPECT_EQ(BASS_GetOutputOpens(), 2u);
}

// A station whose connection drops after four seconds: the stream connects
// again by itself and plays on, the drop costing less than a second of
// sound (here none: the ring holds more than the reconnect takes).
TEST_F(BassDiskOutput, AStationWhoseConnectionDropsPlaysOn) {
    AudioTest::LoopbackServer server(AudioTest::ReadFixture("tone.mp3"));
    OpenStream(server.Url("/dropping"));
    ASSERT_NE(CurrentStream, 0u);
    ASSERT_TRUE(AudioTest::WaitUntilOpened());
    PlayStream();
    ASSERT_TRUE(WaitFor([&] { return server.DroppingRequests() == 2; }, AudioTest::kDropAfterMs + 3000))
        << "not connected again";
    QThread::msleep(2000);
    EXPECT_EQ(BASS_ChannelIsActive(CurrentStream), BASS_ACTIVE_PLAYING);
    const QByteArray out = Recorded();
    const auto* samples = reinterpret_cast<const qint16*>(out.constData());
    const qsizetype frames = out.size() / 4;
    qsizetype first = 0;
    while (first < frames && std::abs(int(samples[2 * first])) < 50) ++first;
    ASSERT_LT(first, frames) << "nothing was heard";
    qsizetype quiet = 0, longest = 0;
    for (qsizetype i = first; i < frames; ++i) {
        quiet = std::abs(int(samples[2 * i])) < 50 ? quiet + 1 : 0;
        longest = std::max(longest, quiet);
    }
    EXPECT_LT(longest, 44000) << "the drop cost " << double(longest) / 44000 << " s of sound";
    EXPECT_GT(frames - first, 44000 * 5) << "the sound did not go on past the drop";
}
