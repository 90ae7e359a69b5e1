// Locations and their bytes: names that are not UTF-8 survive every way in
// and out, file URIs name local paths, command-line paths become absolute.
#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

#include "base/Location.h"

namespace {

std::string Hex(const QByteArray& bytes) { return bytes.toHex(' ').toStdString(); }

}  // namespace

TEST(LocationBytes, EveryNameKeepsItsBytesThroughTheLocation) {
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"ASCII", "/music/a.mp3"},
        {"UTF-8 Cyrillic", QStringLiteral("/музыка/песня.mp3").toUtf8()},
        {"Latin-1", "/music/caf\xE9.mp3"},
        {"cp1251", "/music/\xCF\xE5\xF1\xED\xFF.mp3"},
        {"cp1251 holding a valid UTF-8 pair", "/\xD0\xB8\xE2\xE0.mp3"},
        {"a cut sequence at the end", "/a\xD0"},
        {"a cut sequence before ASCII", "/a\xE2\x82.mp3"},
        {"overlong form", "/\xC0\xAF.mp3"},
        {"an encoded surrogate", "/\xED\xB2\x80.mp3"},
        {"past U+10FFFF", "/\xF4\x90\x80\x80.mp3"},
        {"a lone continuation byte", "/\x80\xBF"},
        {"a character whose pair ends in the kept range", "/\xF0\x90\x82\x80\xE9"},
        {"emoji and a raw byte", "/\xF0\x9F\x98\x80\xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString location = Location::FromBytes(c.bytes);
        EXPECT_EQ(Hex(Location::ToBytes(location)), Hex(c.bytes));
        // Valid UTF-8 is plain text; anything else carries its raw bytes.
        const bool valid = QString::fromUtf8(c.bytes).toUtf8() == c.bytes;
        EXPECT_EQ(Location::HasRawBytes(location), !valid);
        if (valid) {
            EXPECT_EQ(location, QString::fromUtf8(c.bytes));
        }
    }
}

TEST(LocationBytes, RawNamesShowTheirCp1251Reading) {
    EXPECT_EQ(Location::DisplayName(Location::FromBytes("\xCF\xE5\xF1\xED\xFF.mp3")),
              QStringLiteral("Песня.mp3"));
    // Read as a whole, a cp1251 name whose bytes happen to hold a UTF-8 pair
    // ("Рё" is D0 B8, "и" in UTF-8) still reads right.
    EXPECT_EQ(Location::DisplayName(Location::FromBytes("\xD0\xB8\xE2\xE0")), QStringLiteral("Рёва"));
    EXPECT_EQ(Location::DisplayName(QStringLiteral("Звезда.mp3")), QStringLiteral("Звезда.mp3"));
}

TEST(LocationFileUri, LocalFileUrisNamePercentDecodedPaths) {
    struct Case {
        const char* uri;
        std::optional<QByteArray> path;
    } cases[] = {
        {"file:///home/u/a%20b.mp3", QByteArray("/home/u/a b.mp3")},
        {"file://localhost/home/u/a.mp3", QByteArray("/home/u/a.mp3")},
        {"FILE://LocalHost/x%2Fy", QByteArray("/x/y")},
        {"File:///caf%e9.mp3", QByteArray("/caf\xE9.mp3")},
        {"file:///%D0%B0.mp3", QStringLiteral("/а.mp3").toUtf8()},
        {"file:///100%25%zz%4", QByteArray("/100%%zz%4")},
        {"file:///a%0D%0Ab.mp3", QByteArray("/a\r\nb.mp3")},
        {"file://server/share/a.mp3", std::nullopt},
        {"file://localhostx/a.mp3", std::nullopt},
        {"file:///a%00.txt", std::nullopt},
        {"file:relative.mp3", std::nullopt},
        {"/plain/path.mp3", std::nullopt},
        {"http://host/a.mp3", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        const auto path = Location::LocalPathOfFileUri(QString::fromLatin1(c.uri));
        ASSERT_EQ(path.has_value(), c.path.has_value());
        if (path) {
            EXPECT_EQ(Hex(Location::ToBytes(*path)), Hex(*c.path));
        }
    }
}

TEST(LocationFileUri, AFileUriIsOneAsciiLineThatGivesBackTheSamePath) {
    const QByteArray paths[] = {
        "/plain/a.mp3",
        "/a b/#1 100%?.mp3",
        "/inject\r\nhttp://host/x.mp3",
        "/eof\x1A"
        "after.mp3",
        "/raw/\xCF\xE5\xF1\xED\xFF.mp3",
        QStringLiteral("/музыка/трек.mp3").toUtf8(),
    };
    for (const QByteArray& bytes : paths) {
        SCOPED_TRACE(Hex(bytes));
        const QString path = Location::FromBytes(bytes);
        const QString uri = Location::FileUriOf(path);
        EXPECT_TRUE(uri.startsWith("file:///"));
        for (const QChar c : uri) EXPECT_TRUE(c.unicode() > 32 && c.unicode() < 127) << uri.toStdString();
        const auto back = Location::LocalPathOfFileUri(uri);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(Hex(Location::ToBytes(*back)), Hex(bytes));
    }
}

TEST(LocationArgument, CommandLinePathsBecomeAbsoluteAgainstTheStartingFolder) {
    struct Case {
        QString argument;
        QString folder;
        QString expected;
    } cases[] = {
        {"song.mp3", "/start/", "/start/song.mp3"},
        {"./song.mp3", "/start/", "/start/song.mp3"},
        {"././sub/song.mp3", "/start/", "/start/sub/song.mp3"},
        {"../up/song.mp3", "/start/", "/start/../up/song.mp3"},
        {".", "/start/", "/start/"},
        {"/abs/song.mp3", "/start/", "/abs/song.mp3"},
        {"http://host/live", "/start/", "http://host/live"},
        {"https://host/live.mp3?x=1", "/start/", "https://host/live.mp3?x=1"},
        {"file:///home/u/a%20b.mp3", "/start/", "/home/u/a b.mp3"},
        {"file://localhost/x.m3u8", "/start/", "/x.m3u8"},
        {"file://other/x.mp3", "/start/", "file://other/x.mp3"},
        {"", "/start/", ""},
        {"song.mp3", "", "song.mp3"},
        {"file:///a.mp3", "", "/a.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument.toStdString());
        EXPECT_EQ(Location::FromArgument(c.argument, c.folder), c.expected);
    }
}

TEST(LocationLine, EveryLocationIsWrittenAsOneLineThatReadsBack) {
    struct Case {
        QString location;
        QString line;
    } cases[] = {
        {"/music/a.mp3", "/music/a.mp3"},
        {QStringLiteral("/музыка/а б.mp3"), QStringLiteral("/музыка/а б.mp3")},
        {"http://host/a.mp3", "http://host/a.mp3"},
        {"/a\nb.mp3", "file:///a%0Ab.mp3"},
        {"/trailing.mp3 ", "file:///trailing.mp3%20"},
        {"/eof\x1A.mp3", "file:///eof%1A.mp3"},
        {Location::FromBytes("/caf\xE9.mp3"), "file:///caf%E9.mp3"},
        {"http://host/a\r\nGET /x", "http://host/a%0D%0AGET%20/x"},
        // A "%" that starts no escape is one itself, so it never joins the
        // escapes that follow; one that does start an escape stays.
        {"http://host/100%\t%41", "http://host/100%25%09%41"},
        {"relative\r\ntext", "relative  text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(Location::PlaylistLine(c.location), c.line);
    }
    EXPECT_EQ(Location::PlaylistTitleText(QStringLiteral("Song\r\nhttp://host/x.mp3\x1A\t.")),
              QStringLiteral("Song  http://host/x.mp3  ."));
}
