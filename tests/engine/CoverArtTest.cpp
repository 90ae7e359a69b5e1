// A track's cover for the desktop: the embedded front cover of every kind of
// file that carries one, else cover.jpg or folder.jpg beside it, copied into
// $XDG_CACHE_HOME/sonvara/ byte for byte; nothing for anything else.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <taglib/apetag.h>
#include <taglib/asffile.h>
#include <taglib/flacpicture.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/xiphcomment.h>

#include "AudioTestSupport.h"
#include "engine/CoverArt.h"

using AudioTest::ReadAll;
using AudioTest::WriteAll;

namespace {

bool Ffmpeg(const QStringList& args) {
    QProcess p;
    p.start("ffmpeg", QStringList{"-nostdin", "-v", "error", "-y"} + args);
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

// A one-colour picture of the given size, JPEG or PNG by the name.
QByteArray Picture(const QString& path, const char* colour, int width) {
    if (!Ffmpeg({"-f", "lavfi", "-i", QString("color=c=%1:s=%2x32").arg(colour).arg(width), "-frames:v", "1",
                 path}))
        return {};
    return ReadAll(path);
}

// A second of sine, with the pictures attached as ffmpeg stores them for the
// container (`kinds`: the ID3v2 picture kind of each, for MP3).
bool Track(const QString& path, const QStringList& pictures, const QStringList& kinds = {}) {
    QStringList args = {"-f", "lavfi", "-i", "sine=d=1"};
    for (const QString& p : pictures) args += QStringList{"-i", p};
    args += QStringList{"-map", "0"};
    for (int i = 0; i < pictures.size(); ++i) args += QStringList{"-map", QString::number(i + 1)};
    if (!pictures.isEmpty()) args += QStringList{"-c:v", "copy", "-disposition:v", "attached_pic"};
    for (int i = 0; i < kinds.size(); ++i)
        args += QStringList{QString("-metadata:s:v:%1").arg(i), "comment=" + kinds[i]};
    if (path.endsWith(".mp3")) args += QStringList{"-id3v2_version", "3"};
    return Ffmpeg(args << path);
}

// Where ffmpeg stores no picture (Ogg, WMA, WavPack), a tagger's: the front
// cover put in by TagLib the way taggers do.
bool AddFrontCover(const QString& path, const QByteArray& jpeg) {
    const QByteArray name = QFile::encodeName(path);
    const TagLib::ByteVector data(jpeg.constData(), unsigned(jpeg.size()));
    auto xiphPicture = [&] {
        auto* picture = new TagLib::FLAC::Picture;
        picture->setType(TagLib::FLAC::Picture::FrontCover);
        picture->setMimeType("image/jpeg");
        picture->setData(data);
        return picture;
    };
    if (path.endsWith(".ogg")) {
        TagLib::Ogg::Vorbis::File f(name.constData());
        if (!f.isValid()) return false;
        f.tag()->addPicture(xiphPicture());
        return f.save();
    }
    if (path.endsWith(".opus")) {
        TagLib::Ogg::Opus::File f(name.constData());
        if (!f.isValid()) return false;
        f.tag()->addPicture(xiphPicture());
        return f.save();
    }
    if (path.endsWith(".wma")) {
        TagLib::ASF::File f(name.constData());
        if (!f.isValid()) return false;
        TagLib::ASF::Picture picture;
        picture.setType(TagLib::ASF::Picture::FrontCover);
        picture.setMimeType("image/jpeg");
        picture.setPicture(data);
        f.tag()->setAttribute("WM/Picture", TagLib::ASF::Attribute(picture));
        return f.save();
    }
    if (path.endsWith(".wv")) {
        TagLib::WavPack::File f(name.constData());
        if (!f.isValid()) return false;
        f.APETag(true)->setData("Cover Art (Front)", TagLib::ByteVector("front.jpg", 10) + data);
        return f.save();
    }
    return false;
}

}  // namespace

class CoverArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        cache = dir.filePath("cache");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
        front = Picture(dir.filePath("front.jpg"), "red", 48);
        back = Picture(dir.filePath("back.png"), "blue", 40);
        ASSERT_FALSE(front.isEmpty() || back.isEmpty());
    }
    void TearDown() override { qunsetenv("XDG_CACHE_HOME"); }

    // The picture the URI names, which must be a copy under the cache folder.
    QByteArray Named(const QString& uri) const {
        const QUrl url(uri);
        EXPECT_TRUE(url.isLocalFile()) << uri.toStdString();
        EXPECT_TRUE(url.toLocalFile().startsWith(cache + "/sonvara/")) << uri.toStdString();
        return ReadAll(url.toLocalFile());
    }

    QTemporaryDir dir;
    QString cache;
    QByteArray front, back;
};

TEST_F(CoverArtTest, TheEmbeddedFrontCoverOfEachKindIsCopiedIntoTheCache) {
    const QString frontFile = dir.filePath("front.jpg"), backFile = dir.filePath("back.png");
    struct Case {
        const char* file;
        QStringList pictures, kinds;
        bool tagger = false;  // the picture put in by a tagger, not by ffmpeg
    } cases[] = {
        // The back cover comes first; the front one is still chosen.
        {"two.mp3", {backFile, frontFile}, {"Cover (back)", "Cover (front)"}},
        {"one.mp3", {frontFile}, {"Cover (front)"}},
        {"tone.flac", {frontFile}, {}},
        {"tone.m4a", {frontFile}, {}},
        {"tone.ogg", {}, {}, true},
        {"tone.opus", {}, {}, true},
        {"tone.wma", {}, {}, true},
        {"tone.wv", {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QDir().mkpath(dir.filePath(c.file) + ".d");
        const QString track = dir.filePath(c.file) + ".d/" + c.file;
        ASSERT_TRUE(Track(track, c.pictures, c.kinds));
        if (c.tagger) {
            ASSERT_TRUE(AddFrontCover(track, front));
        }
        const QString uri = CoverArt::CoverUriOf(track);
        ASSERT_FALSE(uri.isEmpty());
        EXPECT_EQ(Named(uri), front);
        // Asked again, the same copy.
        EXPECT_EQ(CoverArt::CoverUriOf(track), uri);
    }
}

TEST_F(CoverArtTest, APictureBesideTheFileServesWhereNoneIsEmbedded) {
    struct Case {
        const char* folder;
        std::vector<std::pair<const char*, QByteArray>> beside;
        bool embedded;
        QByteArray expected;
    } cases[] = {
        {"cover", {{"cover.jpg", back}}, false, back},
        {"folder", {{"Folder.JPG", back}}, false, back},
        {"both", {{"folder.jpg", front}, {"cover.jpg", back}}, false, back},  // cover.jpg first
        {"embedded", {{"cover.jpg", back}}, true, front},                     // the file's own wins
        {"none", {}, false, {}},
        {"not_a_picture", {{"cover.jpg", "this is text, not a JPEG"}}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = dir.filePath(c.folder);
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const auto& [name, bytes] : c.beside) ASSERT_TRUE(WriteAll(folder + "/" + name, bytes));
        const QString track = folder + "/track.mp3";
        ASSERT_TRUE(Track(track, c.embedded ? QStringList{dir.filePath("front.jpg")} : QStringList{},
                          c.embedded ? QStringList{"Cover (front)"} : QStringList{}));
        const QString uri = CoverArt::CoverUriOf(track);
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(uri.isEmpty()) << uri.toStdString();
        } else {
            EXPECT_EQ(Named(uri), c.expected);
        }
    }
    EXPECT_TRUE(CoverArt::CoverUriOf("http://127.0.0.1:9/live.mp3").isEmpty());
}

// The cache keeps the newest copies only.
TEST_F(CoverArtTest, TheCacheKeepsOnlyTheNewestCopies) {
    const QString folder = dir.filePath("many");
    ASSERT_TRUE(QDir().mkpath(folder));
    QString last;
    for (int i = 0; i < CoverArt::kKeptCovers + 5; ++i) {
        const QString sub = folder + QString("/%1").arg(i);
        ASSERT_TRUE(QDir().mkpath(sub));
        // Each a different picture: a PNG signature and its own bytes.
        ASSERT_TRUE(WriteAll(sub + "/cover.jpg", back + QByteArray::number(i)));
        ASSERT_TRUE(Track(sub + "/t.mp3", {}));
        last = CoverArt::CoverUriOf(sub + "/t.mp3");
        ASSERT_FALSE(last.isEmpty());
    }
    const QStringList copies = QDir(cache + "/sonvara").entryList(QDir::Files);
    EXPECT_EQ(copies.size(), CoverArt::kKeptCovers);
    EXPECT_TRUE(QFile::exists(QUrl(last).toLocalFile()));
}
