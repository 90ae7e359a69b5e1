// What reaches the output, recorded by SDL's disk driver: the stream's volume
// scales the samples, and volume 0 is silence while the position goes on.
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
    const QByteArray out = Recorded();
    const auto* samples = reinterpret_cast<const qint16*>(out.constData());
    const qsizetype frames = out.size() / 4;
    // The first frame is (0, -1): silence before it is the device starting.
    qsizetype first = 0;
    while (first < frames && samples[2 * first + 1] == 0) ++first;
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

// Paused in the middle of a buffer, the stream goes on exactly where the sound
// stopped: the frames handed over but not heard yet are played after the
// pause instead of being lost. The device closes during the pause, and opened
// again it records anew, so the recording starts with the resumed sound.
TEST_F(BassDiskOutput, PlayingOnAfterAPauseStartsWhereTheSoundStopped) {
    const QString ramp = dir_.filePath("ramp.wav");
    ASSERT_TRUE(AudioTest::WriteRampWav(ramp, 44000, 3.0));
    OpenStream(ramp);
    ASSERT_NE(CurrentStream, 0u);
    PlayStream();
    ASSERT_TRUE(WaitFor([] { return BASS_ChannelGetPosition(CurrentStream, BASS_POS_BYTE) >= 44000; }, 3000));
    QThread::msleep(30);  // somewhere inside a buffer
    SetPaused(true);
    ASSERT_FALSE(BASS_OutputOpen());
    const QWORD heard = BASS_ChannelGetPosition(CurrentStream, BASS_POS_BYTE) / 2;
    SetPaused(false);
    ASSERT_TRUE(WaitFor(
        [&] { return BASS_ChannelGetPosition(CurrentStream, BASS_POS_BYTE) / 2 > heard + 8800; }, 3000));
    const DWORD buffer = BASS_GetDeviceBufferFrames();
    ASSERT_NE(buffer, 0u);
    QByteArray out = Recorded();
    // SDL may play a buffer of silence while the device starts, before the
    // first callback: that is not sound of the stream.
    while (out.size() >= qsizetype(buffer * 4) && out.left(buffer * 4).count('\0') == qsizetype(buffer * 4))
        out.remove(0, buffer * 4);
    const auto* samples = reinterpret_cast<const qint16*>(out.constData());
    ASSERT_GE(out.size(), 8800 * 4);
    for (int i = 0; i < 8800; ++i)
        ASSERT_EQ(static_cast<quint16>(samples[2 * i]), static_cast<quint16>(heard + i)) << i;
}
