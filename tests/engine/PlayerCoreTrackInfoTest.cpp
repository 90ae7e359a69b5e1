// Tags and figures of a track, read without disturbing the playing stream.
#include <QFile>
#include <QTemporaryDir>

#include "AudioTestSupport.h"
#include "audiolib/BassTags.h"

using namespace PlayerCore;
using AudioTest::EngineTest;
using AudioTest::Fixture;

class PlayerCoreTrackInfo : public EngineTest {};

TEST_F(PlayerCoreTrackInfo, ReadsTheSixTagsOfEachKind) {
    struct Case {
        const char* file;
        const char* title;
        const char* artist;
        const char* album;
        const char* genre;
        const char* year;
        const char* comment;
    } cases[] = {
        // ID3v2: UTF-16 and Latin-1 frames, the latter in code page 1251.
        {"id3v2_all.mp3", "Заголовок", "Исполнитель", "Tagged Album", "Ambient", "2004", "Комментарий"},
        // ID3v1 written in code page 1251 by a Windows tagger.
        {"id3v1_cp1251.mp3", "Песня", "Исполнитель", "Альбом", "Rock", "1987", "Привет"},
        {"vorbis_tags.ogg", "Вечер", "Оркестр", "Альбом", "Jazz", "1999", "Комментарий"},
        // RIFF INFO in code page 1251.
        {"info_cp1251.wav", "Зима", "Хор", "", "", "", ""},
        {"tone.mp3", "", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TaudioInfo info;
        ReadTrackInfo(Fixture(c.file), info);
        EXPECT_EQ(info.Title, QString::fromUtf8(c.title));
        EXPECT_EQ(info.Artist, QString::fromUtf8(c.artist));
        EXPECT_EQ(info.Album, QString::fromUtf8(c.album));
        EXPECT_EQ(info.Genre, QString::fromUtf8(c.genre));
        EXPECT_EQ(info.Year, QString::fromUtf8(c.year));
        EXPECT_EQ(info.Comment, QString::fromUtf8(c.comment));
        EXPECT_EQ(info.SampleRate, 22050);
        EXPECT_EQ(info.Seconds, 2);  // about 1.5 s (mp3 padding makes it 1.57)
        EXPECT_GT(info.BitRate, 0);
    }
}

TEST_F(PlayerCoreTrackInfo, ReadingAnotherFileLeavesThePlayingStreamAlone) {
    OpenStream(Fixture("len3_5.wav"));
    const HSTREAM playing = CurrentStream;
    ASSERT_NE(playing, 0u);
    SetVolume(0);
    PlayStream();
    ASSERT_TRUE(
        AudioTest::WaitFor([] { return BASS_ChannelGetPosition(CurrentStream, BASS_POS_BYTE) > 0; }, 1000));
    TaudioInfo info;
    ReadTrackInfo(Fixture("id3v2_all.mp3"), info);
    EXPECT_EQ(info.Title, "Заголовок");
    EXPECT_EQ(info.SampleRate, 22050);
    EXPECT_EQ(CurrentStream, playing);
    EXPECT_EQ(StreamInfo.freq, 8000u);  // the open stream's record is untouched
    EXPECT_EQ(BASS_ChannelIsActive(playing), BASS_ACTIVE_PLAYING);
    const QWORD before = BASS_ChannelGetPosition(playing, BASS_POS_BYTE);
    EXPECT_TRUE(
        AudioTest::WaitFor([&] { return BASS_ChannelGetPosition(playing, BASS_POS_BYTE) > before; }, 1000));
}

TEST_F(PlayerCoreTrackInfo, UnplayableLocationsGiveAnEmptyRecord) {
    OpenStream(Fixture("id3v2_all.mp3"));
    // Decodable, but under an extension that is no audio type's.
    QTemporaryDir dir;
    const QString other = dir.filePath("tone.au");
    ASSERT_TRUE(QFile::copy(Fixture("tone.aiff"), other));
    for (const QString& path : {other, Fixture("missing.mp3"), Fixture("empty.mp3")}) {
        SCOPED_TRACE(path.toStdString());
        TaudioInfo info;
        info.Title = "stale";
        info.Seconds = 99;
        ReadTrackInfo(path, info);
        EXPECT_TRUE(info.Title.isEmpty());
        EXPECT_TRUE(info.Artist.isEmpty());
        EXPECT_EQ(info.BitRate, 0);
        EXPECT_EQ(info.SampleRate, 0);
    }
}

TEST_F(PlayerCoreTrackInfo, AnAddressReportsTheOpenStreamsTags) {
    // With a local file open, an "http://" location reads that stream's tags.
    OpenStream(Fixture("id3v2_all.mp3"));
    ASSERT_NE(CurrentStream, 0u);
    TaudioInfo info;
    ReadTrackInfo("http://127.0.0.1:9/whatever.mp3", info);
    EXPECT_EQ(info.Title, "Заголовок");
    EXPECT_EQ(info.SampleRate, 22050);
    FreeStream();
    ReadTrackInfo("http://127.0.0.1:9/whatever.mp3", info);
    EXPECT_TRUE(info.Title.isEmpty());
    EXPECT_EQ(info.SampleRate, 0);
}

TEST(BassTagText, IcyFields) {
    using namespace bassimpl;
    EXPECT_EQ(IcyStreamTitle("StreamTitle='Artist - It''s';StreamUrl='x';"), "Artist - It''s");
    EXPECT_EQ(IcyStreamTitle("StreamTitle='';"), "");
    EXPECT_EQ(IcyStreamTitle("StreamUrl='x';"), "");
    EXPECT_EQ(IcyHeader("icy-name: Loopback FM\r\nICY-GENRE:Test\r\n", "icy-genre"), "Test");
    EXPECT_EQ(IcyHeader("icy-name: Loopback FM\r\n", "icy-name"), "Loopback FM");
    EXPECT_EQ(IcyHeader("icy-name: Loopback FM\r\n", "icy-url"), "");
}
