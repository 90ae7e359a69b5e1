// The audio library called from several threads at once: streams opened,
// played, sought and freed side by side, the library stopped and started
// meanwhile, and a stream freed while another thread still seeks in it.
// `make sanitize` runs these under ThreadSanitizer as well.
#include <algorithm>
#include <atomic>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "AudioTestSupport.h"

using AudioTest::EngineTest;
using AudioTest::FixtureBytes;
using AudioTest::WaitFor;

namespace {

// Files of every container the threads mix: a WAV, an MP3, an Ogg and a
// long WAV at another rate.
const char* const kFiles[] = {"tone.wav", "tone.mp3", "tone.ogg", "len3_5.wav"};

HSTREAM OpenFile(const char* name) {
    return BASS_StreamCreateFile(0, FixtureBytes(name).constData(), 0, 0, 0);
}

QWORD Position(HSTREAM h) { return BASS_ChannelGetPosition(h, BASS_POS_BYTE); }

// A byte position on a frame boundary at `fraction` of the stream.
QWORD FrameAt(HSTREAM h, double fraction) {
    BASS_CHANNELINFO info;
    if (!BASS_ChannelGetInfo(h, &info)) return 0;
    const QWORD frame = info.chans * 2;
    const QWORD length = BASS_ChannelGetLength(h, BASS_POS_BYTE);
    return static_cast<QWORD>(static_cast<double>(length / frame) * fraction) * frame;
}

void RunThreads(int count, const std::function<void(int)>& body) {
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) threads.emplace_back(body, i);
    for (auto& t : threads) t.join();
}

}  // namespace

class BassThreads : public EngineTest {};

TEST_F(BassThreads, ThreadsPlaySeekAndFreeTheirOwnStreamsSideBySide) {
    constexpr int kThreads = 4, kRounds = 6;
    std::atomic<int> played{0};
    RunThreads(kThreads, [&](int thread) {
        for (int round = 0; round < kRounds; ++round) {
            const char* name = kFiles[(thread + round) % std::size(kFiles)];
            SCOPED_TRACE(name);
            const HSTREAM h = OpenFile(name);
            ASSERT_NE(h, 0u);
            ASSERT_TRUE(BASS_ChannelSetAttribute(h, BASS_ATTRIB_VOL, 0.0f));
            ASSERT_TRUE(BASS_ChannelPlay(h, 0));
            // A paused stream stays exactly where a seek put it.
            ASSERT_TRUE(BASS_ChannelPause(h));
            for (double fraction : {0.5, 0.25, 0.75}) {
                const QWORD target = FrameAt(h, fraction);
                ASSERT_TRUE(BASS_ChannelSetPosition(h, target, BASS_POS_BYTE)) << fraction;
                EXPECT_EQ(Position(h), target) << fraction;
            }
            // Playing on from there moves forward, and a seek back while
            // playing lands at or just after its target.
            ASSERT_TRUE(BASS_ChannelPlay(h, 0));
            const QWORD from = Position(h);
            EXPECT_TRUE(WaitFor([&] { return Position(h) > from; }, 3000)) << "the stream did not play on";
            const QWORD back = FrameAt(h, 0.1);
            ASSERT_TRUE(BASS_ChannelSetPosition(h, back, BASS_POS_BYTE));
            const QWORD afterSeek = Position(h);
            EXPECT_GE(afterSeek, back);
            EXPECT_LT(afterSeek, FrameAt(h, 0.75));
            char data[1024];
            EXPECT_EQ(BASS_ChannelGetData(h, data, sizeof data), sizeof data);
            ASSERT_TRUE(BASS_StreamFree(h));
            EXPECT_EQ(Position(h), BASS_ERROR_VALUE);
            ++played;
        }
    });
    EXPECT_EQ(played.load(), kThreads * kRounds);
}

TEST_F(BassThreads, TheLibraryStopsAndStartsWhileOtherThreadsPlay) {
    constexpr int kPlayers = 3, kRestarts = 15;
    std::atomic<bool> done{false};
    std::atomic<int> opened{0};
    std::mutex handlesMutex;
    std::multiset<HSTREAM> handles;
    // Every call may fail once the library is down; none may crash, and the
    // handles stay distinct across restarts, so an old handle never names a
    // newer stream.
    std::vector<std::thread> players;
    for (int thread = 0; thread < kPlayers; ++thread)
        players.emplace_back([&, thread] {
            std::mt19937 random(thread);
            for (int round = 0; !done; ++round) {
                const HSTREAM h = OpenFile(kFiles[(thread + round) % std::size(kFiles)]);
                if (!h) continue;
                ++opened;
                {
                    std::lock_guard lk(handlesMutex);
                    handles.insert(h);
                }
                BASS_ChannelSetAttribute(h, BASS_ATTRIB_VOL, 0.0f);
                BASS_ChannelPlay(h, 0);
                BASS_ChannelSetPosition(h, FrameAt(h, std::uniform_real_distribution(0.0, 1.0)(random)),
                                        BASS_POS_BYTE);
                QThread::msleep(random() % 5);
                char data[512];
                BASS_ChannelGetData(h, data, sizeof data);
                BASS_ChannelIsActive(h);
                BASS_ChannelPlay(h, 1);
                BASS_StreamFree(h);
            }
        });
    // The restarts run on this thread: the sound device is the caller's, as
    // in the player.
    for (int i = 0; i < kRestarts; ++i) {
        QThread::msleep(15);
        EXPECT_TRUE(BASS_Free());
        QThread::msleep(3);
        EXPECT_TRUE(BASS_Init(-1, 44000, BASS_DEVICE_CPSPEAKERS, nullptr, nullptr));
    }
    done = true;
    for (auto& t : players) t.join();
    EXPECT_GT(opened.load(), 0);
    for (HSTREAM h : handles) EXPECT_EQ(handles.count(h), 1u) << h;

    // The library still works after all that.
    ASSERT_NE(BASS_GetDeviceRate(), 0u);
    const HSTREAM h = OpenFile("len3_5.wav");
    ASSERT_NE(h, 0u);
    BASS_ChannelSetAttribute(h, BASS_ATTRIB_VOL, 0.0f);
    ASSERT_TRUE(BASS_ChannelPlay(h, 0));
    EXPECT_TRUE(WaitFor([&] { return Position(h) > 1600; }, 3000));
    EXPECT_TRUE(BASS_StreamFree(h));
}

TEST_F(BassThreads, AStreamFreedWhileAnotherThreadSeeksInItGoesAwayCleanly) {
    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds; ++round) {
        const HSTREAM h = OpenFile(kFiles[round % std::size(kFiles)]);
        ASSERT_NE(h, 0u);
        BASS_ChannelSetAttribute(h, BASS_ATTRIB_VOL, 0.0f);
        ASSERT_TRUE(BASS_ChannelPlay(h, 0));
        const QWORD a = FrameAt(h, 0.2), b = FrameAt(h, 0.8);
        std::atomic<bool> started{false}, freed{false}, refused{false};
        std::thread seeker([&] {
            // Seeks back and forth until the handle stops naming a stream; a
            // seek that began after the free must fail.
            for (int i = 0;; ++i) {
                const bool wasFreed = freed;
                const bool ok = BASS_ChannelSetPosition(h, i % 2 ? a : b, BASS_POS_BYTE);
                started = true;
                if (!ok) {
                    refused = true;
                    break;
                }
                if (wasFreed) break;
                BASS_ChannelPlay(h, i % 3 == 0);
            }
        });
        EXPECT_TRUE(WaitFor([&] { return started.load(); }, 3000));
        QThread::usleep(static_cast<unsigned long>(round % 5) * 700);
        EXPECT_TRUE(BASS_StreamFree(h)) << round;
        freed = true;
        seeker.join();
        EXPECT_TRUE(refused) << round;
        EXPECT_EQ(Position(h), BASS_ERROR_VALUE);
        EXPECT_FALSE(BASS_ChannelPlay(h, 0));
    }
}
