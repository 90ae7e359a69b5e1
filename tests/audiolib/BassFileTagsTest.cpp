// Tags of every kind of file, read through TagLib's reader for that kind
// (Vorbis comments, FLAC, MP4 atoms, APE, ASF, ID3v2 in MP3 and AIFF), and
// 8-bit texts (ID3v1, ID3v2 Latin-1 frames, RIFF INFO) read as code page
// 1251 only where they look Cyrillic.
#include <QByteArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include "AudioTestSupport.h"
#include "audiolib/BassTags.h"

using AudioTest::EngineTest;
using AudioTest::WriteAll;
using bassimpl::Tags;

namespace {

const char* const kTitle = "Вечер у моря";
const char* const kArtist = "Björk Guðmundsdóttir";
const char* const kAlbum = "Café del Mar";
const char* const kGenre = "Ambient";
const char* const kYear = "2001";
const char* const kComment = "Ещё раз, Señor";

// A second of sine encoded by ffmpeg with the six tags above.
bool EncodeTagged(const QString& path, const QStringList& codec) {
    QProcess p;
    QStringList args = {"-nostdin", "-v",    "error", "-y",
                        "-f",       "lavfi", "-i",    "sine=frequency=440:sample_rate=44100:duration=1"};
    args += codec;
    for (const auto& [key, value] : {std::pair{"title", kTitle},
                                     {"artist", kArtist},
                                     {"album", kAlbum},
                                     {"genre", kGenre},
                                     {"date", kYear},
                                     {"comment", kComment}})
        args << "-metadata" << QString("%1=%2").arg(key, QString::fromUtf8(value));
    args << path;
    p.start("ffmpeg", args);
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

void ExpectTags(const Tags& tags, bool withYear, bool withComment) {
    EXPECT_EQ(tags[bassimpl::TagTitle], kTitle);
    EXPECT_EQ(tags[bassimpl::TagArtist], kArtist);
    EXPECT_EQ(tags[bassimpl::TagAlbum], kAlbum);
    EXPECT_EQ(tags[bassimpl::TagGenre], kGenre);
    if (withYear) {
        EXPECT_EQ(tags[bassimpl::TagYear], kYear);
    }
    if (withComment) {
        EXPECT_EQ(tags[bassimpl::TagComment], kComment);
    }
}

QByteArray SyncSafe(quint32 n) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[3 - i] = char((n >> (7 * i)) & 0x7F);
    return b;
}

// An ID3v2.3 tag of text frames in Latin-1 (encoding byte 0), as 8-bit bytes.
QByteArray Id3v2Latin1(const std::vector<std::pair<const char*, std::string>>& frames) {
    QByteArray body;
    for (const auto& [id, bytes] : frames) {
        QByteArray payload = QByteArray(1, '\0') + QByteArray::fromStdString(bytes);
        char size[4];
        qToBigEndian(quint32(payload.size()), size);
        body.append(id, 4).append(size, 4).append("\0\0", 2).append(payload);
    }
    return QByteArray("ID3\3\0\0", 6) + SyncSafe(quint32(body.size())) + body;
}

// An ID3v1.1 tag with the given 8-bit title, artist and album.
QByteArray Id3v1(const std::string& title, const std::string& artist, const std::string& album) {
    QByteArray tag("TAG");
    for (const std::string* field : {&title, &artist, &album})
        tag += QByteArray::fromStdString(*field).leftJustified(30, '\0', true);
    tag += "1999";
    tag += QByteArray(30, '\0');
    tag += char(255);
    return tag;
}

}  // namespace

class BassFileTags : public EngineTest {
protected:
    QTemporaryDir dir;
};

// The six tags of every kind of file the player offers, as its own tagger wrote them.
TEST_F(BassFileTags, EveryKindOfFileGivesItsTags) {
    struct Case {
        const char* file;
        QStringList codec;
        bool year = true, comment = true;
    } cases[] = {
        // ffmpeg writes an MP3's comment as a user text frame, and a WMA's
        // year and comment under names of its own, where no tagger looks.
        {"tagged.mp3", {"-c:a", "libmp3lame"}, true, false},
        {"tagged.flac", {"-c:a", "flac"}},
        {"tagged.ogg", {"-c:a", "libvorbis"}},
        {"tagged.oga", {"-c:a", "flac", "-f", "ogg"}},
        {"tagged.opus", {"-c:a", "libopus"}},
        {"tagged.m4a", {"-c:a", "aac"}},
        {"tagged_alac.m4a", {"-c:a", "alac"}},
        {"tagged.m4b", {"-c:a", "aac", "-f", "ipod"}},
        {"tagged.wv", {"-c:a", "wavpack"}},
        {"tagged.wma", {"-c:a", "wmav2"}, false, false},
        {"tagged.aiff", {"-write_id3v2", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(c.file);
        ASSERT_TRUE(EncodeTagged(path, c.codec));
        ExpectTags(bassimpl::ReadFileTags(path.toStdString()), c.year, c.comment);
    }
    // What the title line reads: the tags of an open stream.
    for (const char* file : {"tagged.flac", "tagged.opus", "tagged.m4a", "tagged.wma"}) {
        SCOPED_TRACE(file);
        const QByteArray path = dir.filePath(file).toUtf8();
        const HSTREAM stream = BASS_StreamCreateFile(0, path.constData(), 0, 0, 0);
        ASSERT_NE(stream, 0u);
        EXPECT_STREQ(TAGS_Read(stream, "%TITL"), kTitle);
        EXPECT_STREQ(TAGS_Read(stream, "%ARTI"), kArtist);
        BASS_StreamFree(stream);
    }
}

// 8-bit tags that name no code page: Cyrillic in code page 1251 and Western
// text in Latin-1 each read as written, field by field.
TEST_F(BassFileTags, EightBitTagsReadAsCyrillicOnlyWhereTheyLookIt) {
    QByteArray audio = AudioTest::ReadAll(AudioTest::Fixture("tone.mp3"));
    ASSERT_FALSE(audio.isEmpty());
    // The fixture's own small tag goes: only the tags made here are read.
    if (audio.startsWith("ID3")) {
        const auto* h = reinterpret_cast<const uchar*>(audio.constData());
        audio.remove(0, 10 + (h[6] << 21 | h[7] << 14 | h[8] << 7 | h[9]));
    }
    const std::string russian =
        "\xCA\xE8\xED\xEE - \xC3\xF0\xF3\xEF\xEF\xE0 \xEA\xF0\xEE\xE2\xE8";  // "Кино - Группа крови"
    const std::string cafe = "Caf\xE9 del Mar";
    const std::string bjork = "Bj\xF6rk Gu\xF0mundsd\xF3ttir";
    const std::string senor = "Se\xF1or";

    const QString v2 = dir.filePath("latin1_frames.mp3");
    ASSERT_TRUE(WriteAll(v2, Id3v2Latin1({{"TIT2", cafe}, {"TPE1", russian}, {"TALB", senor}}) + audio));
    Tags tags = bassimpl::ReadFileTags(v2.toStdString());
    EXPECT_EQ(tags[bassimpl::TagTitle], "Café del Mar");
    EXPECT_EQ(tags[bassimpl::TagArtist], "Кино - Группа крови");
    EXPECT_EQ(tags[bassimpl::TagAlbum], "Señor");

    const QString v1 = dir.filePath("v1.mp3");
    ASSERT_TRUE(WriteAll(v1, audio + Id3v1(bjork, russian, cafe)));
    tags = bassimpl::ReadFileTags(v1.toStdString());
    EXPECT_EQ(tags[bassimpl::TagTitle], "Björk Guðmundsdóttir");
    EXPECT_EQ(tags[bassimpl::TagArtist], "Кино - Группа крови");
    EXPECT_EQ(tags[bassimpl::TagAlbum], "Café del Mar");

    // RIFF INFO: a WAV whose LIST chunk names its title in Latin-1.
    QByteArray wav = AudioTest::ReadAll(AudioTest::Fixture("tone.wav"));
    ASSERT_TRUE(wav.startsWith("RIFF"));
    QByteArray name = QByteArray::fromStdString(senor) + '\0';
    if (name.size() % 2) name += '\0';
    QByteArray list("LIST");
    AudioTest::AppendLe32(list, quint32(4 + 8 + name.size()));
    list += "INFOINAM";
    AudioTest::AppendLe32(list, quint32(senor.size() + 1));
    list += name;
    wav += list;
    qToLittleEndian(quint32(wav.size() - 8), wav.data() + 4);
    const QString info = dir.filePath("info_latin1.wav");
    ASSERT_TRUE(WriteAll(info, wav));
    EXPECT_EQ(bassimpl::ReadFileTags(info.toStdString())[bassimpl::TagTitle], "Señor");
}
