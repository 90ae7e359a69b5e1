// A station on a real Icecast server fed by a real encoder: the player hears
// it soon after the server answers, shows the station's name, then every
// title the station announces, Cyrillic included, and the codec's bit rate.
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "IcecastLoopback.h"
#include "OggChain.h"
#include "PlaybackFixture.h"

using namespace PlayListFunctions;

TEST_F(PlaybackTest, AnIcecastStationPlaysWithItsLiveTitles) {
    AudioTest::IcecastLoopback station;
    ASSERT_TRUE(station.Ready()) << station.Diagnosis().toStdString();
    const QString first = QString::fromUtf8("Группа Петля - Первая песня");
    ASSERT_TRUE(station.SetTitle(first));

    SetPlaylist({station.Url()}, 0);
    StartEntry(0);
    ExpectStarted();
    ASSERT_TRUE(TestSupport::WaitUntil(
        [] { return BASS_ChannelGetPosition(PlayerCore::CurrentStream, BASS_POS_BYTE) > 0; }, 5000))
        << "nothing was heard";
    EXPECT_FALSE(PlayerCore::StreamEnded());
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return form->Info_Box->Text() == first; }, 4000))
        << form->Info_Box->Text().toStdString();
    EXPECT_EQ(form->File_FreqRate->text(), "44100 Hz");
    EXPECT_EQ(form->File_BitRate->text(), "64 kbps");

    // Each new title reaches the title line within 2 s (with some leeway
    // for a loaded machine).
    for (const char* next : {"Second Band - Second Song", "Третья - Песня"}) {
        const QString title = QString::fromUtf8(next);
        QElapsedTimer t;
        t.start();
        ASSERT_TRUE(station.SetTitle(title));
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return form->Info_Box->Text() == title; }, 5000))
            << form->Info_Box->Text().toStdString();
        EXPECT_LT(t.elapsed(), 3000);
    }
    EXPECT_EQ(PlaylistTitles[0], FileNamePart(station.Url()));
    EXPECT_TRUE(Plays(PlayerCore::CurrentStream));
}

// An Ogg Vorbis station is heard too, with the codec's nominal bit rate.
TEST_F(PlaybackTest, AnIcecastOggStationPlays) {
    AudioTest::IcecastLoopback station(AudioTest::IcecastLoopback::Format::OggVorbis);
    ASSERT_TRUE(station.Ready()) << station.Diagnosis().toStdString();
    SetPlaylist({station.Url()}, 0);
    StartEntry(0);
    ASSERT_TRUE(TestSupport::WaitUntil(
        [] { return BASS_ChannelGetPosition(PlayerCore::CurrentStream, BASS_POS_BYTE) > 0; }, 5000))
        << "nothing was heard";
    EXPECT_FALSE(PlayerCore::StreamEnded());
    EXPECT_TRUE(Plays(PlayerCore::CurrentStream));
    TestSupport::Pump(100);
    EXPECT_EQ(form->File_FreqRate->text(), "44100 Hz");
    EXPECT_EQ(form->File_BitRate->text(), "64 kbps");
    EXPECT_EQ(form->Total_Time->text(), "00:00 ");
}

// An Ogg station's songs are links of a chained stream, each with its own
// comments: each one's "Artist - Title" reaches the title line (and so the
// desktop) when it is heard, and the rate and channel labels follow it.
TEST_F(PlaybackTest, AnIcecastOggStationShowsEachSongsTitleAndFormat) {
    QTemporaryDir dir;
    const QByteArray chain = AudioTest::MakeOggChain(dir.path(), {{22050, 1, 3.0, "Первая", "Группа А"},
                                                                  {44100, 2, 3.0, "Вторая", "Группа Б"},
                                                                  {32000, 1, 3.0, "Третья", "Группа В"}});
    ASSERT_FALSE(chain.isEmpty());
    AudioTest::IcecastLoopback station(chain, 9.0);
    ASSERT_TRUE(station.Ready()) << station.Diagnosis().toStdString();
    SetPlaylist({station.Url()}, 0);
    StartEntry(0);
    struct Song {
        const char* title;
        const char* rate;
        const char* channels;
    } songs[] = {{"Группа А - Первая", "22050 Hz", "Mono"},
                 {"Группа Б - Вторая", "44100 Hz", "Stereo"},
                 {"Группа В - Третья", "32000 Hz", "Mono"}};
    for (const Song& song : songs) {
        SCOPED_TRACE(song.title);
        const QString title = QString::fromUtf8(song.title);
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return form->Info_Box->Text() == title; }, 8000))
            << form->Info_Box->Text().toStdString();
        EXPECT_TRUE(TestSupport::WaitUntil([&] { return form->File_FreqRate->text() == song.rate; }, 1000))
            << form->File_FreqRate->text().toStdString();
        EXPECT_EQ(form->Channel_Mode->text(), song.channels);
    }
    EXPECT_EQ(PlaylistTitles[0], FileNamePart(station.Url()));
}
