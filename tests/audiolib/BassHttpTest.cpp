// "http://" streams from a server this test runs on 127.0.0.1: a file with
// a length, an endless ICY radio stream, a page that is not audio, a server
// that never answers, and a port where nothing listens. An address's stream
// is handed out at once and connects in the background.
#include <QElapsedTimer>
#include <QTcpServer>
#include <QThread>

#include "AudioTestSupport.h"
#include "LoopbackHttpServer.h"
#include "audiolib/BassDecoder.h"

using namespace PlayerCore;
using AudioTest::EngineTest;
using AudioTest::LoopbackServer;
using AudioTest::ReadFixture;
using AudioTest::WaitFor;
using AudioTest::WaitUntilOpened;

class BassHttp : public EngineTest {
protected:
    BassHttp() : server_(ReadFixture("tone.mp3")) {}
    LoopbackServer server_;
};

TEST_F(BassHttp, AFileOverHttpPlaysToItsEnd) {
    OpenStream(server_.Url("/file.mp3"));
    ASSERT_NE(CurrentStream, 0u);
    ASSERT_TRUE(WaitUntilOpened());
    EXPECT_FALSE(StreamInfoArrived());  // only once
    EXPECT_EQ(BASS_StreamGetFilePosition(CurrentStream, BASS_FILEPOS_END),
              static_cast<QWORD>(ReadFixture("tone.mp3").size()));
    EXPECT_EQ(GetSampleRate(), 22050);
    EXPECT_GT(GetBitRate(), 0);
    SetVolume(0);
    PlayStream();
    QThread::msleep(300);
    EXPECT_FALSE(StreamEnded());
    ASSERT_TRUE(WaitFor([] { return StreamEnded(); }, 5000));
    EXPECT_GT(BASS_ChannelGetPosition(CurrentStream, BASS_POS_BYTE), 22050u * 2);
    EXPECT_EQ(BASS_ChannelGetPosition(CurrentStream, BASS_POS_BYTE),
              BASS_ChannelGetLength(CurrentStream, BASS_POS_BYTE));
}

TEST_F(BassHttp, TheLowerCasePrefixOpensByAddressWhateverTheEnding) {
    OpenStream(server_.Url("/file.xyz"));
    EXPECT_NE(CurrentStream, 0u);
    ASSERT_TRUE(WaitUntilOpened());
    EXPECT_FALSE(StreamEnded());
    QString upper = server_.Url("/file.mp3");
    upper.replace(0, 7, "HTTP://");
    OpenStream(upper);
    EXPECT_EQ(CurrentStream, 0u);
    EXPECT_TRUE(StreamEnded());
}

TEST_F(BassHttp, AnEndlessStreamNeverEndsAndOffersItsIcyTags) {
    OpenStream(server_.Url("/endless"));
    ASSERT_NE(CurrentStream, 0u);
    ASSERT_TRUE(WaitUntilOpened());
    EXPECT_EQ(BASS_ChannelGetLength(CurrentStream, BASS_POS_BYTE), BASS_ERROR_VALUE);
    EXPECT_EQ(BASS_StreamGetFilePosition(CurrentStream, BASS_FILEPOS_END), BASS_ERROR_VALUE);
    // No size to divide: the codec's nominal rate (the fixture is 32 kbit/s).
    EXPECT_EQ(GetBitRate(), 32);
    EXPECT_EQ(GetLengthSeconds(), 0);
    SetVolume(0);
    PlayStream();
    QElapsedTimer t;
    t.start();
    QWORD last = 0;
    while (t.elapsed() < 1500) {
        ASSERT_FALSE(StreamEnded());
        QThread::msleep(50);
    }
    last = BASS_ChannelGetPosition(CurrentStream, BASS_POS_BYTE);
    EXPECT_GT(last, 22050u);  // more than half a second has played
    EXPECT_EQ(BASS_ChannelIsActive(CurrentStream), BASS_ACTIVE_PLAYING);

    // The station's headers and the title sent in the stream, whatever
    // address is asked about.
    TaudioInfo info;
    EXPECT_TRUE(WaitFor(
        [&] {
            ReadTrackInfo("http://elsewhere.invalid/", info);
            return !info.Title.isEmpty() && info.Title != "Loopback FM";
        },
        3000));
    EXPECT_EQ(info.Title, QString::fromUtf8("Loopback Artist - Живой эфир"));
    EXPECT_EQ(info.Genre, "Test");
    EXPECT_EQ(info.SampleRate, 22050);
    EXPECT_EQ(info.Seconds, 0);
    EXPECT_EQ(info.BitRate, 32);
}

// The station's name and the title it announces come apart: the title is
// empty until the station sends one, and the name never stands in for it in
// the library. The tag record of a station shows what the title line would.
TEST_F(BassHttp, TheStationsNameAndItsAnnouncedTitleComeApart) {
    const auto tag = [](const char* format) { return std::string(TAGS_Read(CurrentStream, format)); };
    LoopbackServer untitled(ReadFixture("tone.mp3"), {QByteArray()}, 60000);
    OpenStream(untitled.Url("/live"));
    ASSERT_TRUE(WaitUntilOpened());
    PlayStream();
    EXPECT_TRUE(WaitFor([&] { return tag("%NAME") == "Loopback FM"; }, 3000));
    EXPECT_EQ(tag("%TITL"), "");
    TaudioInfo info;
    ReadTrackInfo(untitled.Url("/live"), info);
    EXPECT_EQ(info.Title, "Loopback FM");

    OpenStream(server_.Url("/live"));
    ASSERT_TRUE(WaitUntilOpened());
    PlayStream();
    EXPECT_TRUE(WaitFor([&] { return !tag("%TITL").empty(); }, 3000));
    EXPECT_EQ(tag("%TITL"), "Loopback Artist - Живой эфир");
    EXPECT_EQ(tag("%NAME"), "Loopback FM");
}

TEST_F(BassHttp, APageThatIsNotAudioOrAMissingOneEnds) {
    const struct {
        const char* path;
        const char* reason;
    } cases[] = {{"/page.html", "в потоке нет звука"}, {"/missing.mp3", "станция ответила ошибкой"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        OpenStream(server_.Url(c.path));
        PlayStream();
        EXPECT_TRUE(WaitFor([] { return StreamEnded(); }, 8000));
        EXPECT_NE(BASS_ChannelIsActive(CurrentStream), BASS_ACTIVE_PLAYING);
        EXPECT_STREQ(BASS_StreamGetFailure(CurrentStream), c.reason);
    }
}

TEST_F(BassHttp, NoAnswerEndsWithinTheTimeoutWithoutHoldingTheCaller) {
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    struct Case {
        QString url;
        const char* reason;
    } cases[] = {
        {QString("http://127.0.0.1:%1/x.mp3").arg(closedPort), "станция недоступна"},  // nothing listens
        {server_.Url("/silent"), "станция не отвечает"},  // accepts, never answers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        QElapsedTimer t;
        t.start();
        OpenStream(c.url);
        SetVolume(60);
        PlayStream();
        // Handed out while it connects: nothing plays and nothing is known yet.
        ASSERT_NE(CurrentStream, 0u);
        EXPECT_EQ(GetSampleRate(), 0);
        EXPECT_NE(BASS_ChannelIsActive(CurrentStream), BASS_ACTIVE_PLAYING);
        ASSERT_TRUE(WaitFor([] { return StreamEnded(); }, (bassimpl::kNetworkTimeoutSeconds + 3) * 1000));
        // It ends as an empty stream: no length, no position, no figures.
        EXPECT_EQ(BASS_ChannelGetLength(CurrentStream, BASS_POS_BYTE), 0u);
        EXPECT_EQ(BASS_ChannelGetPosition(CurrentStream, BASS_POS_BYTE), 0u);
        EXPECT_FALSE(StreamInfoArrived());
        EXPECT_EQ(GetLengthSeconds(), 0);
        EXPECT_EQ(GetPositionSeconds(), 0);
        EXPECT_EQ(BASS_ChannelIsActive(CurrentStream), BASS_ACTIVE_STOPPED);
        EXPECT_STREQ(BASS_StreamGetFailure(CurrentStream), c.reason);
    }
}

// The silent server holds the connect for the whole network time-out; the
// open, the queries and the release of the connecting stream do not wait for it.
TEST_F(BassHttp, AConnectingStreamIsReleasedAtOnce) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 5; ++i) {
        OpenStream(server_.Url("/silent"));
        SetVolume(100);
        PlayStream();
        EXPECT_FALSE(StreamEnded());
        EXPECT_EQ(GetBitRate(), 0);
        std::uint8_t data[2048];
        EXPECT_EQ(BASS_ChannelGetData(CurrentStream, data, sizeof data), 0xFFFFFFFFu);
        SeekSeconds(3);  // nothing to seek yet
        FreeStream();
    }
    // Waiting on any one of them would take the whole time-out.
    EXPECT_LT(t.elapsed(), bassimpl::kNetworkTimeoutSeconds * 1000 / 2);
    EXPECT_TRUE(StreamEnded());
}

// A server that accepts a range request and never answers it: the seek
// returns at once, the stream plays on from where it was, and once the
// server's time-out has passed it still plays.
TEST_F(BassHttp, ASeekTheServerNeverAnswersLeavesTheStreamPlaying) {
    OpenStream(server_.Url("/long.mp3"));
    ASSERT_TRUE(WaitUntilOpened());
    ASSERT_FALSE(StreamEnded());
    SetVolume(0);
    PlayStream();
    ASSERT_TRUE(WaitFor([] { return BASS_ChannelIsActive(CurrentStream) == BASS_ACTIVE_PLAYING; }, 3000));
    auto seekReturnsAtOnce = [](int seconds) {
        QElapsedTimer t;
        t.start();
        SeekSeconds(seconds);
        EXPECT_LT(t.elapsed(), 1000) << "a waiting seek takes the whole time-out";
    };
    // Forward, FFmpeg may read its way there over the open connection;
    // backward it always asks for a range.
    seekReturnsAtOnce(200);
    if (!WaitFor([&] { return server_.StalledRanges() > 0; }, 1500)) {
        ASSERT_TRUE(WaitFor([] { return GetPositionSeconds() >= 200; }, 5000));
        seekReturnsAtOnce(2);
    }
    ASSERT_TRUE(WaitFor([&] { return server_.StalledRanges() > 0; }, 3000));
    const QWORD before = BASS_ChannelGetPosition(CurrentStream, BASS_POS_BYTE);
    EXPECT_TRUE(
        WaitFor([&] { return BASS_ChannelGetPosition(CurrentStream, BASS_POS_BYTE) > before; }, 3000));
    QThread::msleep((bassimpl::kNetworkTimeoutSeconds + 1) * 1000);
    EXPECT_FALSE(StreamEnded());
    const QWORD later = BASS_ChannelGetPosition(CurrentStream, BASS_POS_BYTE);
    EXPECT_TRUE(WaitFor([&] { return BASS_ChannelGetPosition(CurrentStream, BASS_POS_BYTE) > later; }, 3000));
}

// "icy-br" wins over the codec's figure; a stream without ICY has the codec's.
TEST_F(BassHttp, AStreamsBitRateIsTheAnnouncedOrTheNominalOne) {
    struct Case {
        const char* path;
        int kbps;
    } cases[] = {{"/live", 96}, {"/plain", 32}, {"/endless", 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        OpenStream(server_.Url(c.path));
        ASSERT_TRUE(WaitUntilOpened());
        ASSERT_FALSE(StreamEnded());
        EXPECT_EQ(GetBitRate(), c.kbps);
        float kbps = -1;
        EXPECT_TRUE(BASS_ChannelGetAttribute(CurrentStream, BASS_ATTRIB_BITRATE, &kbps));
        EXPECT_EQ(kbps, float(c.kbps));
    }
}

// A station joined in the middle of a frame, delivering in real time: the
// server's content type names the format, so it is heard as soon as a few
// frames have come. Guessing the format from the data would wait for tens
// of kilobytes, many seconds of this stream.
TEST_F(BassHttp, AStationJoinedMidFrameIsHeardSoon) {
    QElapsedTimer t;
    t.start();
    OpenStream(server_.Url("/midframe"));
    SetVolume(0);
    PlayStream();
    ASSERT_TRUE(WaitFor(
        [] { return BASS_ChannelGetPosition(CurrentStream, BASS_POS_BYTE) > 0 && !StreamEnded(); }, 8000));
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_TRUE(WaitUntilOpened());
    EXPECT_EQ(GetSampleRate(), 22050);
}
