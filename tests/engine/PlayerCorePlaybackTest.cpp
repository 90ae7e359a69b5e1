// Real-time playback through the engine on the dummy output driver.
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "AudioTestSupport.h"

using namespace PlayerCore;
using AudioTest::EngineTest;
using AudioTest::Fixture;
using AudioTest::WaitFor;

namespace {

QWORD Position() { return BASS_ChannelGetPosition(CurrentStream, BASS_POS_BYTE); }

}  // namespace

class PlayerCorePlayback : public EngineTest {};

TEST_F(PlayerCorePlayback, PositionGrowsInRealTimeAndHoldsWhilePaused) {
    OpenStream(Fixture("len3_5.wav"));
    ASSERT_NE(CurrentStream, 0u);
    const double bytesPerSecond = 8000.0 * 1 * 2;
    SetVolume(60);
    EXPECT_EQ(Position(), 0u);
    QElapsedTimer clock;
    PlayStream();
    clock.start();
    QThread::msleep(600);
    const double played = Position() / bytesPerSecond;
    const double elapsed = clock.elapsed() / 1000.0;
    // Real time: not faster than the clock beyond the device's first buffers,
    // and not far behind it (a loaded machine delays the output thread).
    EXPECT_LE(played, elapsed + 0.1);
    EXPECT_GE(played, elapsed - 0.4);
    EXPECT_FALSE(StreamEnded());
    EXPECT_EQ(BASS_ChannelIsActive(CurrentStream), BASS_ACTIVE_PLAYING);

    SetPaused(true);
    QThread::msleep(60);  // let an output period in flight finish
    const QWORD held = Position();
    QThread::msleep(300);
    EXPECT_EQ(Position(), held);
    EXPECT_EQ(BASS_ChannelIsActive(CurrentStream), BASS_ACTIVE_PAUSED);
    EXPECT_FALSE(StreamEnded());

    SetPaused(false);
    EXPECT_TRUE(WaitFor([&] { return Position() > held; }, 1000));
}

TEST_F(PlayerCorePlayback, EndsExactlyWhenPositionReachesLength) {
    OpenStream(Fixture("tone.mp3"));
    ASSERT_NE(CurrentStream, 0u);
    SetVolume(0);
    PlayStream();
    QThread::msleep(200);
    EXPECT_FALSE(StreamEnded());
    ASSERT_TRUE(WaitFor([] { return StreamEnded(); }, 4000));
    const QWORD length = BASS_ChannelGetLength(CurrentStream, BASS_POS_BYTE);
    EXPECT_EQ(Position(), length);
    EXPECT_GT(length, 0u);
    EXPECT_NE(length, BASS_ERROR_VALUE);
    // The end holds: nothing more is consumed.
    QThread::msleep(100);
    EXPECT_EQ(Position(), length);
    EXPECT_EQ(BASS_ChannelIsActive(CurrentStream), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(GetPositionSeconds(), GetLengthSeconds());
}

TEST_F(PlayerCorePlayback, UnplayableOpenAfterPlayingReleasesTheOldStream) {
    OpenStream(Fixture("tone.wav"));
    const HSTREAM old = CurrentStream;
    ASSERT_NE(old, 0u);
    PlayStream();
    QThread::msleep(100);
    // Decodable, but under an extension that is no audio type's.
    QTemporaryDir dir;
    const QString other = dir.filePath("tone.au");
    ASSERT_TRUE(QFile::copy(Fixture("tone.aiff"), other));
    OpenStream(other);
    EXPECT_EQ(CurrentStream, 0u);
    EXPECT_TRUE(StreamEnded());
    // The old handle is gone: it behaves like no stream at all.
    EXPECT_EQ(BASS_ChannelIsActive(old), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(BASS_ChannelGetPosition(old, BASS_POS_BYTE), BASS_ERROR_VALUE);
    EXPECT_FALSE(BASS_ChannelPlay(old, 0));
}

TEST_F(PlayerCorePlayback, SeekMovesThePosition) {
    OpenStream(Fixture("len3_5.wav"));
    ASSERT_NE(CurrentStream, 0u);
    SetVolume(0);
    PlayStream();
    SeekSeconds(2);
    EXPECT_GE(Position(), 2u * 16000u);
    EXPECT_LT(Position(), 2u * 16000u + 16000u / 4);
    EXPECT_EQ(GetPositionSeconds(), 2);
    ASSERT_TRUE(WaitFor([] { return StreamEnded(); }, 3000));
    EXPECT_EQ(Position(), 3u * 16000u + 8000u);
}
