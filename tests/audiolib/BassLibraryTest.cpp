// The audio library's calls on their own: handles, failure values, sample
// data, volume, seeking and the file size.
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "AudioTestSupport.h"

using AudioTest::EngineTest;
using AudioTest::Fixture;
using AudioTest::FixtureBytes;
using AudioTest::WaitFor;

class BassLibrary : public EngineTest {
protected:
    HSTREAM Open(const char* name) {
        return BASS_StreamCreateFile(0, FixtureBytes(name).constData(), 0, 0, 0);
    }
    void TearDown() override {
        for (HSTREAM h : opened_) BASS_StreamFree(h);
        EngineTest::TearDown();
    }
    HSTREAM Track(HSTREAM h) {
        opened_.push_back(h);
        return h;
    }
    // A fixture playing at volume 0.
    HSTREAM PlaySilently(const char* name) {
        const HSTREAM h = Track(Open(name));
        EXPECT_NE(h, 0u);
        BASS_ChannelSetAttribute(h, BASS_ATTRIB_VOL, 0.0f);
        EXPECT_TRUE(BASS_ChannelPlay(h, 0));
        return h;
    }
    static bool AtEnd(HSTREAM h) {
        return BASS_ChannelGetPosition(h, BASS_POS_BYTE) == BASS_ChannelGetLength(h, BASS_POS_BYTE);
    }
    std::vector<HSTREAM> opened_;
};

TEST_F(BassLibrary, HandleZeroAndUnknownHandlesFailAlike) {
    const HSTREAM freed = Open("tone.wav");
    ASSERT_NE(freed, 0u);
    ASSERT_TRUE(BASS_StreamFree(freed));
    for (DWORD handle : {DWORD{0}, freed, DWORD{0xDEADBEEF}}) {
        SCOPED_TRACE(handle);
        EXPECT_EQ(BASS_ChannelGetLength(handle, BASS_POS_BYTE), BASS_ERROR_VALUE);
        EXPECT_EQ(BASS_ChannelGetPosition(handle, BASS_POS_BYTE), BASS_ERROR_VALUE);
        EXPECT_EQ(BASS_ChannelSeconds2Bytes(handle, 1.0), BASS_ERROR_VALUE);
        EXPECT_LT(BASS_ChannelBytes2Seconds(handle, 1000), 0.0);
        EXPECT_EQ(BASS_StreamGetFilePosition(handle, BASS_FILEPOS_END), BASS_ERROR_VALUE);
        EXPECT_EQ(BASS_ChannelIsActive(handle), BASS_ACTIVE_STOPPED);
        EXPECT_FALSE(BASS_ChannelPlay(handle, 0));
        EXPECT_FALSE(BASS_ChannelPause(handle));
        EXPECT_FALSE(BASS_ChannelStop(handle));
        EXPECT_FALSE(BASS_ChannelSetAttribute(handle, BASS_ATTRIB_VOL, 0.5f));
        EXPECT_FALSE(BASS_ChannelSetPosition(handle, 0, BASS_POS_BYTE));
        EXPECT_FALSE(BASS_StreamFree(handle));
        char buffer[2048];
        EXPECT_EQ(BASS_ChannelGetData(handle, buffer, sizeof buffer), 0xFFFFFFFFu);
        const char* tag = TAGS_Read(handle, "%TITL");
        EXPECT_TRUE(tag == nullptr || *tag == '\0');
        // A failed query leaves the caller's record as it was.
        BASS_CHANNELINFO info;
        info.freq = 12345;
        info.chans = 7;
        EXPECT_FALSE(BASS_ChannelGetInfo(handle, &info));
        EXPECT_EQ(info.freq, 12345u);
        EXPECT_EQ(info.chans, 7u);
    }
}

TEST_F(BassLibrary, HandlesAreDistinctAndNeverZero) {
    const HSTREAM a = Track(Open("tone.wav"));
    const HSTREAM b = Track(Open("tone.wav"));
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
}

TEST_F(BassLibrary, InfoLengthAndFileSizeAreInTheStreamsOwnFormat) {
    const HSTREAM h = Track(Open("len2_5.wav"));
    ASSERT_NE(h, 0u);
    BASS_CHANNELINFO info;
    ASSERT_TRUE(BASS_ChannelGetInfo(h, &info));
    EXPECT_EQ(info.freq, 8000u);
    EXPECT_EQ(info.chans, 1u);
    EXPECT_EQ(BASS_ChannelGetLength(h, BASS_POS_BYTE), 8000u * 2 * 5 / 2);
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), 0u);
    EXPECT_DOUBLE_EQ(BASS_ChannelBytes2Seconds(h, 16000), 1.0);
    EXPECT_EQ(BASS_ChannelSeconds2Bytes(h, 1.5), 24000u);
    EXPECT_EQ(BASS_StreamGetFilePosition(h, BASS_FILEPOS_END),
              static_cast<QWORD>(QFileInfo(Fixture("len2_5.wav")).size()));
    // Not played yet: stopped, and its position never moves on its own.
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
}

TEST_F(BassLibrary, SurroundIsMixedDownToStereo) {
    const HSTREAM h = PlaySilently("surround51.wav");
    BASS_CHANNELINFO info;
    ASSERT_TRUE(BASS_ChannelGetInfo(h, &info));
    EXPECT_EQ(info.chans, 2u);
    EXPECT_EQ(BASS_ChannelGetLength(h, BASS_POS_BYTE), 8000u / 2 * 4);  // 0.5 s of stereo frames
    ASSERT_TRUE(WaitFor([&] { return AtEnd(h); }, 2000));
    // The 440 Hz tone came through: the last samples handed over are not silent.
    std::int16_t data[1024];
    ASSERT_EQ(BASS_ChannelGetData(h, data, sizeof data), sizeof data);
    EXPECT_GT(*std::max_element(std::begin(data), std::end(data)), 1000);
}

TEST_F(BassLibrary, VolumeIsPerStreamAndClamped) {
    const HSTREAM a = Track(Open("tone.wav"));
    const HSTREAM b = Track(Open("tone.wav"));
    struct Case {
        float set, expect;
    } cases[] = {{0.6f, 0.6f}, {1.5f, 1.0f}, {-0.5f, 0.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        ASSERT_TRUE(BASS_ChannelSetAttribute(a, BASS_ATTRIB_VOL, c.set));
        float got = -1;
        ASSERT_TRUE(BASS_ChannelGetAttribute(a, BASS_ATTRIB_VOL, &got));
        EXPECT_FLOAT_EQ(got, c.expect) << c.set;
    }
    float other = -1;
    ASSERT_TRUE(BASS_ChannelGetAttribute(b, BASS_ATTRIB_VOL, &other));
    EXPECT_FLOAT_EQ(other, 1.0f);
}

// The data offered for the waveform is exactly the newest bytes handed to the
// output, in the stream's format (here 44000 Hz mono 16-bit).
TEST_F(BassLibrary, GetDataReturnsTheNewestBytesHandedToTheOutput) {
    const QByteArray source = AudioTest::WavData("level_1k_half.wav");
    ASSERT_GT(source.size(), 44000);
    const HSTREAM h = Track(Open("level_1k_half.wav"));
    ASSERT_NE(h, 0u);
    BASS_ChannelSetAttribute(h, BASS_ATTRIB_VOL, 0.0f);  // data is taken before the volume
    ASSERT_TRUE(BASS_ChannelPlay(h, 0));
    ASSERT_TRUE(WaitFor([&] { return BASS_ChannelGetPosition(h, BASS_POS_BYTE) > 8000; }, 2000));
    ASSERT_TRUE(BASS_ChannelPause(h));
    QThread::msleep(60);
    const QWORD pos = BASS_ChannelGetPosition(h, BASS_POS_BYTE);
    char data[2048];
    ASSERT_EQ(BASS_ChannelGetData(h, data, sizeof data), 2048u);
    ASSERT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), pos);
    EXPECT_EQ(std::memcmp(data, source.constData() + pos - 2048, 2048), 0);
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_PAUSED);
}

TEST_F(BassLibrary, SeekingPastTheEndEndsTheStream) {
    const HSTREAM h = PlaySilently("len2_5.wav");
    BASS_ChannelSetPosition(h, BASS_ChannelSeconds2Bytes(h, 10.0), BASS_POS_BYTE);
    ASSERT_TRUE(WaitFor([&] { return AtEnd(h); }, 2000));
    EXPECT_EQ(BASS_ChannelGetLength(h, BASS_POS_BYTE), 40000u);
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
}

TEST_F(BassLibrary, SeekBackAfterTheEndPlaysAgainToTheSameEnd) {
    const HSTREAM h = PlaySilently("len2_5.wav");
    ASSERT_TRUE(BASS_ChannelSetPosition(h, 36000, BASS_POS_BYTE));
    ASSERT_TRUE(WaitFor([&] { return BASS_ChannelIsActive(h) == BASS_ACTIVE_STOPPED; }, 2000));
    EXPECT_EQ(BASS_ChannelGetLength(h, BASS_POS_BYTE), 40000u);
    ASSERT_TRUE(BASS_ChannelSetPosition(h, 38000, BASS_POS_BYTE));
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), 38000u);
    EXPECT_FALSE(AtEnd(h));
    ASSERT_TRUE(WaitFor([&] { return AtEnd(h); }, 2000));
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), 40000u);
}

TEST_F(BassLibrary, PlayWithRestartStartsOverAndWithoutResumes) {
    const HSTREAM h = PlaySilently("len3_5.wav");
    ASSERT_TRUE(BASS_ChannelSetPosition(h, 32000, BASS_POS_BYTE));
    ASSERT_TRUE(BASS_ChannelPause(h));
    const QWORD paused = BASS_ChannelGetPosition(h, BASS_POS_BYTE);
    ASSERT_TRUE(BASS_ChannelPlay(h, 0));
    EXPECT_GE(BASS_ChannelGetPosition(h, BASS_POS_BYTE), paused);
    ASSERT_TRUE(BASS_ChannelPlay(h, 1));
    EXPECT_LT(BASS_ChannelGetPosition(h, BASS_POS_BYTE), 16000u);
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_PLAYING);
}

TEST_F(BassLibrary, StreamsPlaySideBySideAndPauseAlone) {
    const HSTREAM a = PlaySilently("len3_5.wav");
    const HSTREAM b = PlaySilently("tone.ogg");
    auto pos = [](HSTREAM h) { return BASS_ChannelGetPosition(h, BASS_POS_BYTE); };
    ASSERT_TRUE(WaitFor([&] { return pos(a) > 1600 && pos(b) > 4410; }, 1000));
    ASSERT_TRUE(BASS_ChannelPause(a));
    QThread::msleep(60);
    const QWORD heldA = pos(a), fromB = pos(b);
    QThread::msleep(200);
    EXPECT_EQ(pos(a), heldA);
    EXPECT_GT(pos(b), fromB);
}

TEST_F(BassLibrary, FreeAndInitStartTheLibraryAfresh) {
    const HSTREAM before = Open("tone.wav");
    ASSERT_NE(before, 0u);
    EXPECT_FALSE(BASS_Init(-1, 44000, BASS_DEVICE_CPSPEAKERS, nullptr, nullptr));  // already started
    EXPECT_TRUE(BASS_Free());
    // Without a device nothing opens, and the old stream is gone.
    EXPECT_EQ(BASS_GetDeviceRate(), 0u);
    EXPECT_EQ(Open("tone.wav"), 0u);
    EXPECT_EQ(BASS_ChannelGetPosition(before, BASS_POS_BYTE), BASS_ERROR_VALUE);
    ASSERT_TRUE(BASS_Init(-1, 44000, BASS_DEVICE_CPSPEAKERS, nullptr, nullptr));
    EXPECT_EQ(BASS_GetDeviceRate(), 44000u);
    EXPECT_NE(Track(Open("tone.wav")), 0u);
}

TEST_F(BassLibrary, OnlyWholeFilesAndHttpAddressesOpen) {
    const QByteArray path = FixtureBytes("tone.wav");
    EXPECT_EQ(BASS_StreamCreateFile(1, path.constData(), 0, 0, 0), 0u);
    EXPECT_EQ(BASS_StreamCreateFile(0, path.constData(), 100, 0, 0), 0u);
    EXPECT_EQ(BASS_StreamCreateFile(0, nullptr, 0, 0, 0), 0u);
    EXPECT_EQ(BASS_StreamCreateFile(0, "", 0, 0, 0), 0u);
    EXPECT_EQ(BASS_StreamCreateURL(nullptr, 0, 0, nullptr, nullptr), 0u);
    EXPECT_EQ(BASS_StreamCreateURL(("file://" + path).constData(), 0, 0, nullptr, nullptr), 0u);
    EXPECT_EQ(BASS_StreamCreateURL(path.constData(), 0, 0, nullptr, nullptr), 0u);
}

// The output device's thread wakes for every buffer, silence or not: it is
// open while some stream plays and for the hold time after, never before a
// stream plays, and a stream heard again after the device has closed goes on
// where it was.
TEST_F(BassLibrary, TheOutputDeviceClosesWhenNothingHasPlayedForTheHoldTime) {
    BASS_SetOutputHold(300);
    const DWORD rate = BASS_GetDeviceRate();
    ASSERT_NE(rate, 0u);
    const HSTREAM a = Track(Open("tone.wav"));
    const HSTREAM b = Track(Open("tone.wav"));
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    BASS_ChannelSetAttribute(a, BASS_ATTRIB_VOL, 0.0f);
    BASS_ChannelSetAttribute(b, BASS_ATTRIB_VOL, 0.0f);
    EXPECT_FALSE(BASS_OutputOpen()) << "made, none playing: not even opened to be tried";
    // Two rests, each after both played: pausing both, then stopping one and freeing the other.
    for (int rest = 0; rest < 2; ++rest) {
        SCOPED_TRACE(rest == 0 ? "both paused" : "one stopped, the other freed");
        ASSERT_TRUE(BASS_ChannelPlay(a, 0));
        ASSERT_TRUE(BASS_ChannelPlay(b, 0));
        EXPECT_TRUE(WaitFor([] { return BASS_OutputOpen() != 0; }, 2000)) << "opened by its own thread";
        if (rest == 0) {
            ASSERT_TRUE(BASS_ChannelPause(a));
            EXPECT_TRUE(BASS_OutputOpen()) << "the other plays on";
            ASSERT_TRUE(BASS_ChannelPause(b));
        } else {
            ASSERT_TRUE(BASS_ChannelStop(a));
            ASSERT_TRUE(BASS_StreamFree(b));
        }
        EXPECT_TRUE(BASS_OutputOpen()) << "within the hold";
        EXPECT_TRUE(WaitFor([] { return !BASS_OutputOpen(); }, 2000)) << "after the hold";
    }
    opened_.pop_back();  // b is gone
    EXPECT_EQ(BASS_GetOutputOpens(), 2u);

    // Played after the rest, a stream is heard: its position moves on.
    ASSERT_TRUE(BASS_ChannelPlay(a, 0));
    const QWORD from = BASS_ChannelGetPosition(a, BASS_POS_BYTE);
    EXPECT_TRUE(WaitFor([&] { return BASS_ChannelGetPosition(a, BASS_POS_BYTE) > from; }, 2000));
    EXPECT_EQ(BASS_GetDeviceRate(), rate) << "the device was opened again at the same rate";
}
