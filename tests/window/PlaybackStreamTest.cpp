// Starting addresses on the main window: the window never waits on the
// network, the title line follows the station's live title, the labels get
// the stream's figures once it has connected, and the playlist keeps its own
// titles.
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTimer>

#include "LoopbackHttpServer.h"
#include "PlaybackFixture.h"
#include "playlistbox/PlaylistView.h"

using namespace PlayListFunctions;
using namespace PlaylistView;
using AudioTest::LoopbackServer;
using AudioTest::ReadFixture;

namespace {

// The longest gap between two turns of the event loop while pred() is false
// (for at most timeoutMs).
qint64 LongestPauseUntil(const std::function<bool()>& pred, int timeoutMs) {
    QElapsedTimer total, gap;
    total.start();
    gap.start();
    qint64 longest = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] { longest = std::max(longest, gap.restart()); });
    probe.start(5);
    TestSupport::WaitUntil(pred, timeoutMs);
    return std::max(longest, gap.elapsed());
}

quint16 ClosedPort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

const QString kFirstTitle = QString::fromUtf8("Loopback Artist - Живой эфир");  // sent in code page 1251
const QString kSecondTitle = QString::fromUtf8("Второй исполнитель - Песня");   // sent in UTF-8

}  // namespace

TEST_F(PlaybackTest, TheTitleLineFollowsTheStationsLiveTitle) {
    LoopbackServer server(ReadFixture("tone.mp3"), {AudioTest::kIcyTitle, kSecondTitle.toUtf8()}, 2500);
    SetPlaylist({server.Url("/live")}, 0);
    PlaylistTitles[0] = QString::fromUtf8("Моё радио");
    QElapsedTimer sinceStart;
    sinceStart.start();
    StartEntry(0);
    ExpectStarted();
    // Connecting: the entry's title, as before any stream title.
    EXPECT_EQ(form->Info_Box->Text(), QString::fromUtf8("Моё радио"));

    ASSERT_TRUE(TestSupport::WaitUntil([&] { return form->Info_Box->Text() == kFirstTitle; }, 4000))
        << form->Info_Box->Text().toStdString();
    // The figures of the connected stream: its rate, the announced bit rate.
    EXPECT_EQ(form->File_FreqRate->text(), "22050 Hz");
    EXPECT_EQ(form->File_BitRate->text(), "96 kbps");
    EXPECT_EQ(form->Channel_Mode->text(), "Mono");
    EXPECT_EQ(form->State.TrackSeconds, 0);
    EXPECT_TRUE(Plays(PlayerCore::CurrentStream));

    // The server changes its title 2.5 s after the start; the line follows
    // within 2 s (and some leeway for a loaded machine).
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return form->Info_Box->Text() == kSecondTitle; }, 8000))
        << form->Info_Box->Text().toStdString();
    EXPECT_LT(sinceStart.elapsed(), 2500 + 2000 + 1500);

    // The playlist's own title is not changed, neither saved nor shown.
    EXPECT_EQ(PlaylistTitles[0], QString::fromUtf8("Моё радио"));
    EXPECT_EQ(form->PLAY_LIST->item(0)->text(), FitTitle(PlaylistTitles[0], form->PLAY_LIST->width()));
    form->BUTTON_STOPClick();
    ExpectIdleDisplay();
}

// Until the stream sends a title, the station's name; a file after a radio
// station shows its tags' title, never the station's.
TEST_F(PlaybackTest, TheStationsNameStandsUntilItsFirstTitle) {
    LoopbackServer server(ReadFixture("tone.mp3"), {QByteArray()}, 60000);
    const QString tone = Media("tone1s.mp3", "Artist - Song.mp3");
    SetPlaylist({server.Url("/live"), tone}, 0);
    StartEntry(0);
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return form->Info_Box->Text() == "Loopback FM"; }, 4000))
        << form->Info_Box->Text().toStdString();
    EXPECT_EQ(PlaylistTitles[0], FileNamePart(server.Url("/live")));

    form->NextTrack(false);
    const QString fileTitle = form->Info_Box->Text();
    EXPECT_EQ(fileTitle, PlaylistTitles[1]);
    TestSupport::Pump(300);
    EXPECT_EQ(form->Info_Box->Text(), fileTitle);
}

// A file served over http has a length only once it has connected: the
// clock takes it then, and the track plays to its end and moves on.
TEST_F(PlaybackTest, AFileOverHttpGetsItsLengthOnceConnected) {
    LoopbackServer server(ReadFixture("tone.mp3"));
    TaudioInfo local;
    PlayerCore::ReadTrackInfo(TestSupport::Fixtures() + "audio/tone.mp3", local);
    ASSERT_GT(local.Seconds, 0);
    SetPlaylist({server.Url("/file.mp3")}, 0);
    StartEntry(0);
    ExpectStarted();
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return form->State.TrackSeconds == local.Seconds; }, 4000));
    EXPECT_EQ(form->File_BitRate->text().endsWith(" kbps"), true);
    EXPECT_NE(form->File_FreqRate->text(), "0 Hz");
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return form->State.StoppedFlag; }, 8000));
    ExpectIdleDisplay();
}

// Twenty stations nobody answers for, repeat on: the clock walks through the
// refused ones and waits in the background for the silent one, and the
// window turns its loop all the while. A blocking open would hold it for the
// whole network time-out.
TEST_F(PlaybackTest, UnreachableStationsNeverHoldTheWindow) {
    LoopbackServer server(ReadFixture("tone.mp3"));
    const quint16 closed = ClosedPort();
    QStringList stations;
    for (int i = 0; i < 19; ++i) stations << QString("http://127.0.0.1:%1/station%2").arg(closed).arg(i);
    stations.insert(10, server.Url("/silent-station"));
    SetPlaylist(stations, 0);
    form->State.RepeatOn = true;
    StartEntry(0);

    const qint64 pause =
        LongestPauseUntil([&] { return server.SilentRequests() > 0 && CurrentIndex == 10; }, 5000);
    ASSERT_EQ(CurrentIndex, 10);
    EXPECT_LT(pause, 1000);
    // Connecting to the silent station: started, nothing plays, nothing shown wrong.
    ExpectStarted();
    EXPECT_NE(BASS_ChannelIsActive(PlayerCore::CurrentStream), BASS_ACTIVE_PLAYING);
    EXPECT_EQ(form->Info_Box->Text(), PlaylistTitles[10]);

    // It times out and the walk goes on, wrapping round to the start.
    const qint64 later = LongestPauseUntil([&] { return CurrentIndex < 10; }, 12000);
    EXPECT_LT(CurrentIndex, 10);
    EXPECT_LT(later, 1000);
    EXPECT_TRUE(messages.empty());

    // Quitting while connecting does not wait for the server.
    ASSERT_TRUE(
        TestSupport::WaitUntil([&] { return CurrentIndex == 10 && server.SilentRequests() >= 2; }, 8000));
    QElapsedTimer t;
    t.start();
    form->StopAndReset();
    EXPECT_LT(t.elapsed(), 1000);
    ExpectIdleDisplay();
}

// A station that cannot be reached says why in its title's place, after the
// stop: the entry's title and the reason; a file that ends says nothing more.
TEST_F(PlaybackTest, AStationThatCannotBeReachedSaysWhyOnTheTitleLine) {
    const QString station = QString("http://127.0.0.1:%1/station").arg(ClosedPort());
    SetPlaylist({station}, 0);
    StartEntry(0);
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return form->State.StoppedFlag; }, 8000));
    EXPECT_EQ(form->Info_Box->Text(), PlaylistTitles[0] + QStringLiteral(" — станция недоступна"));

    SetPlaylist({Media("short03s.wav", "short.wav")}, 0);
    StartEntry(0);
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return form->State.StoppedFlag; }, 8000));
    ExpectIdleDisplay();
}
