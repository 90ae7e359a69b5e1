// The output mixes a whole device buffer at a time, nearly a tenth of a
// second, so that its thread sleeps between buffers. What the player sees
// still follows the sound itself: the sample data and the position move on
// frame by frame while a stream plays, stand still while it is paused or has
// ended, and a seek reads back its target. The fixture is a ramp, whose
// samples tell which frames they are.
#include <QTemporaryDir>
#include <chrono>
#include <thread>

#include "AudioTestSupport.h"

using AudioTest::EngineTest;
using AudioTest::WaitFor;
using Clock = std::chrono::steady_clock;

namespace {

QWORD Position(HSTREAM h) { return BASS_ChannelGetPosition(h, BASS_POS_BYTE); }

// The 1024 mono frames of sample data ending at the playing point.
struct Data {
    qint16 samples[1024];
    bool operator==(const Data& o) const { return std::memcmp(samples, o.samples, sizeof samples) == 0; }
    // Frame number (modulo 2^16) of the newest frame.
    quint16 Last() const { return static_cast<quint16>(samples[1023]); }
    // The frames follow each other as in the file: one stretch of the ramp.
    bool OneStretch() const {
        for (int i = 1; i < 1024; ++i)
            if (static_cast<quint16>(samples[i]) != static_cast<quint16>(samples[i - 1] + 1)) return false;
        return true;
    }
};

Data Read(HSTREAM h) {
    Data d;
    EXPECT_EQ(BASS_ChannelGetData(h, d.samples, sizeof d.samples), sizeof d.samples);
    return d;
}

}  // namespace

class BassPlayingPoint : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override {
        if (stream_) BASS_StreamFree(stream_);
        EngineTest::TearDown();
    }
    // A ramp at `rate` Hz, playing silently.
    HSTREAM PlayRamp(quint32 rate, double seconds) {
        const QString path = dir_.filePath(QString("ramp%1.wav").arg(rate));
        EXPECT_TRUE(AudioTest::WriteRampWav(path, rate, seconds));
        if (stream_) BASS_StreamFree(stream_);
        stream_ = BASS_StreamCreateFile(0, path.toUtf8().constData(), 0, 0, 0);
        EXPECT_NE(stream_, 0u);
        BASS_ChannelSetAttribute(stream_, BASS_ATTRIB_VOL, 0.0f);
        EXPECT_TRUE(BASS_ChannelPlay(stream_, 0));
        return stream_;
    }

    QTemporaryDir dir_;
    HSTREAM stream_ = 0;
};

// Long enough for the device's thread to sleep (about eleven wake-ups a
// second), short enough that what is handed over is heard within 100 ms.
TEST_F(BassPlayingPoint, TheOutputBufferLastsUnderATenthOfASecondAtEveryRate) {
    for (DWORD rate : {8000u, 22050u, 44000u, 48000u, 96000u}) {
        SCOPED_TRACE(rate);
        BASS_Free();
        ASSERT_TRUE(BASS_Init(-1, rate, BASS_DEVICE_CPSPEAKERS, nullptr, nullptr));
        ASSERT_EQ(BASS_GetDeviceRate(), rate);
        const double seconds = double(BASS_GetDeviceBufferFrames()) / rate;
        EXPECT_LT(seconds, 0.1);
        EXPECT_GT(seconds, 0.045);
    }
}

// Reads 15 ms apart, as the waveform makes them: each one further on by about
// the time between them, never ahead of it, and not in buffer-sized jumps.
// At the device's rate and at half of it (the mixer resamples).
TEST_F(BassPlayingPoint, SampleDataMovesOnWithTheSoundBetweenBuffers) {
    for (quint32 rate : {44000u, 22050u}) {
        SCOPED_TRACE(rate);
        const HSTREAM h = PlayRamp(rate, 3.0);
        ASSERT_TRUE(WaitFor([&] { return Position(h) > rate * 2 / 5; }, 3000));  // 0.2 s
        constexpr int kReads = 40;
        Clock::time_point at[kReads];
        Data data[kReads];
        for (int i = 0; i < kReads; ++i) {
            const QWORD before = Position(h);
            at[i] = Clock::now();
            data[i] = Read(h);
            const QWORD after = Position(h);
            ASSERT_TRUE(data[i].OneStretch()) << i;
            // The data ends at the position: the newest frame is the one just before it.
            const auto next = static_cast<quint16>(data[i].Last() + 1);
            EXPECT_LE(quint16(next - quint16(before / 2)), quint16(after / 2 - before / 2)) << i;
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
        double movedFrames = 0, elapsedFrames = 0;
        int unmoved = 0;
        for (int i = 1; i < kReads; ++i) {
            const quint16 moved = data[i].Last() - data[i - 1].Last();
            const double elapsed = std::chrono::duration<double>(at[i] - at[i - 1]).count() * rate;
            EXPECT_LE(moved, elapsed + 0.005 * rate) << "ahead of the clock at read " << i;
            unmoved += moved == 0;
            movedFrames += moved;
            elapsedFrames += elapsed;
        }
        EXPECT_LE(unmoved, kReads / 4);
        EXPECT_GT(movedFrames, 0.7 * elapsedFrames);
    }
}

// Paused, and again once played out: the position and the data hold still
// well past a buffer's time, and the data ends at the position. The stream
// reports that it has stopped only once the position has met the length.
TEST_F(BassPlayingPoint, PositionAndDataStandStillWhilePausedAndAtTheEnd) {
    const HSTREAM h = PlayRamp(44000, 1.0);
    ASSERT_TRUE(WaitFor([&] { return Position(h) > 44000 * 2 * 3 / 10; }, 3000));
    ASSERT_TRUE(BASS_ChannelPause(h));
    const auto standsStill = [&](const char* what) {
        SCOPED_TRACE(what);
        const QWORD position = Position(h);
        const Data first = Read(h);
        QThread::msleep(150);
        EXPECT_EQ(Position(h), position);
        EXPECT_TRUE(Read(h) == first);
        EXPECT_TRUE(first.OneStretch());
        EXPECT_EQ(quint16(first.Last() + 1), quint16(position / 2));
    };
    standsStill("paused");
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_PAUSED);

    ASSERT_TRUE(BASS_ChannelPlay(h, 0));
    const QWORD length = BASS_ChannelGetLength(h, BASS_POS_BYTE);
    ASSERT_TRUE(WaitFor(
        [&] {
            const bool stopped = BASS_ChannelIsActive(h) == BASS_ACTIVE_STOPPED;
            const QWORD position = Position(h);
            EXPECT_TRUE(!stopped || position == length) << position;
            return stopped;
        },
        3000));
    standsStill("played out");
    EXPECT_EQ(Position(h), length);
}

// Paused or playing, a seek reads back its target at once (playing, the
// output may have moved on a few frames since).
TEST_F(BassPlayingPoint, ASeekReadsBackItsTarget) {
    for (bool playing : {false, true}) {
        SCOPED_TRACE(playing ? "playing" : "paused");
        const HSTREAM h = PlayRamp(44000, 3.0);
        ASSERT_TRUE(WaitFor([&] { return Position(h) > 44000 * 2 / 5; }, 3000));
        if (!playing) {
            ASSERT_TRUE(BASS_ChannelPause(h));
        }
        for (double seconds : {2.0, 0.5, 1.25}) {
            const QWORD target = BASS_ChannelSeconds2Bytes(h, seconds);
            ASSERT_TRUE(BASS_ChannelSetPosition(h, target, BASS_POS_BYTE));
            const QWORD position = Position(h);
            if (playing) {
                EXPECT_GE(position, target) << seconds;
                EXPECT_LT(position, target + 44000 * 2 / 50) << seconds;  // 20 ms
            } else {
                EXPECT_EQ(position, target) << seconds;
            }
        }
    }
}
