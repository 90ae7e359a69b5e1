// M3U playlist files: the exact bytes written, what the reader makes of
// every kind of line, and a save that fails halfway.
#include <QDir>
#include <QRandomGenerator>
#include <csignal>
#include <sys/resource.h>

#include "ModelTestFixture.h"
#include "TestSupport.h"
#include "base/AppError.h"
#include "base/Location.h"
#include "playlist/M3UReadAhead.h"
#include "playlistbox/PlayListBox.h"
#include "playlistbox/PlaylistView.h"
#include "skin/SkinLabel.h"
#include "window/TForm1.h"

using namespace PlayListFunctions;
using namespace PlaylistView;

namespace {
const QByteArray kTwoEntries =
    "#EXTM3U\r\n"
    "#EXTINF:0,Song A\r\n"
    "/music/a.mp3\r\n"
    "#EXTINF:0,b.mp3\r\n"
    "http://radio.example/b.mp3\r\n";
}

TEST_F(PlaylistModelTest, WriteGivesTheHeaderAndTwoLinesPerEntryWithCrLf) {
    const QString path = dir.filePath("out.m3u");
    WriteM3U(path);
    EXPECT_EQ(ReadFile(path), QByteArray("#EXTM3U\r\n"));

    Fill({{"/music/a.mp3", "Song A"}, {"http://radio.example/b.mp3", "b.mp3"}});
    WriteM3U(path);
    EXPECT_EQ(ReadFile(path), kTwoEntries);

    // Text goes out as UTF-8 without a byte-order mark.
    ClearEntries();
    Fill({{QStringLiteral("/музыка/песня.mp3"), QStringLiteral("Кино - Звезда")}});
    WriteM3U(path);
    EXPECT_EQ(ReadFile(path), QByteArray("#EXTM3U\r\n#EXTINF:0,") + QStringLiteral("Кино - Звезда").toUtf8() +
                                  "\r\n" + QStringLiteral("/музыка/песня.mp3").toUtf8() + "\r\n");
}

TEST_F(PlaylistModelTest, ReadingWhatWasWrittenGivesTheSameEntries) {
    const QList<std::pair<QString, QString>> entries = {
        {"/music/a.mp3", "Song A"},
        {"http://radio.example/b.mp3", "b.mp3"},
        {QStringLiteral("/музыка/в.mp3"), QStringLiteral("Title, with, commas")},
        {"/music/d.mp3", ""},
    };
    Fill(entries);
    const QString path = dir.filePath("round.m3u");
    WriteM3U(path);
    Fill({{"/left/over.mp3", "left over"}});
    ReadM3U(path, true);
    QStringList locations, titles;
    for (const auto& [l, t] : entries) locations << l, titles << t;
    EXPECT_EQ(PlaylistLocations, locations);
    EXPECT_EQ(PlaylistTitles, titles);
}

// The restored list read ahead while the program starts: the read of that
// path takes it (and clears what the lists held), a read of another path
// does not, and a second read of the path sees the file as it is then.
TEST_F(PlaylistModelTest, AListReadAheadIsTakenOnceByTheReadOfItsPath) {
    const QString path = WriteFile("ahead.m3u", kTwoEntries);
    const QString other = WriteFile("other.m3u", "#EXTM3U\r\n/music/other.mp3\r\n");
    ReadM3UAhead(path);
    ReadM3UAhead(other);  // once per run: the first one stands

    ReadM3U(other, true);
    EXPECT_EQ(PlaylistLocations, QStringList{"/music/other.mp3"});
    Fill({{"/left/over.mp3", "left over"}});
    ReadM3U(path, true);
    EXPECT_EQ(PlaylistLocations, (QStringList{"/music/a.mp3", "http://radio.example/b.mp3"}));
    EXPECT_EQ(PlaylistTitles, (QStringList{"Song A", "b.mp3"}));

    WriteFile("ahead.m3u", "#EXTM3U\r\n/music/new.mp3\r\n");
    ReadM3U(path, true);
    EXPECT_EQ(PlaylistLocations, QStringList{"/music/new.mp3"});
}

TEST_F(PlaylistModelTest, ReaderTakesEveryKindOfLine) {
    struct Case {
        const char* name;
        QByteArray text;
        QStringList locations;
        QStringList titles;
    } cases[] = {
        {"written file", kTwoEntries, {"/music/a.mp3", "http://radio.example/b.mp3"}, {"Song A", "b.mp3"}},
        {"no header, locations only",
         "a.mp3\r\nsub/b.mp3\r\n/abs/c.mp3",
         {"/lists/a.mp3", "/lists/sub/b.mp3", "/abs/c.mp3"},
         {"a.mp3", "b.mp3", "c.mp3"}},
        {"EXTINF without a comma", "#EXTINF:0\r\n/a.mp3\r\n", {"/a.mp3"}, {""}},
        {"commas in the title", "#EXTINF:0,A, B,, C\r\n/a.mp3\r\n", {"/a.mp3"}, {"A, B,, C"}},
        {"tag letter case and a length",
         "#extm3u\r\n#extinf:123,Title\r\n/a.mp3\r\n#ExtInf:-1,T2\r\n/b.mp3\r\n",
         {"/a.mp3", "/b.mp3"},
         {"Title", "T2"}},
        {"relative locations get the playlist's folder",
         "music/a.mp3\r\n../up.mp3\r\nC:\\Music\\w.mp3\r\nC:/x.mp3\r\n",
         {"/lists/music/a.mp3", "/lists/../up.mp3", "/lists/C:\\Music\\w.mp3", "/lists/C:/x.mp3"},
         {"a.mp3", "up.mp3", "C:\\Music\\w.mp3", "x.mp3"}},
        {"a path beginning with / is absolute",
         "//server/share/a.mp3\r\n",
         {"//server/share/a.mp3"},
         {"a.mp3"}},
        {"http and https in any letter case stay",
         "HTTP://Host/Live\r\nhTtP://h/x.mp3\r\nhttps://h/y.mp3\r\nHTTPS://H/z\r\n",
         {"HTTP://Host/Live", "hTtP://h/x.mp3", "https://h/y.mp3", "HTTPS://H/z"},
         {"Live", "x.mp3", "y.mp3", "z"}},
        {"a byte-order mark is no part of the first line",
         "\xEF\xBB\xBF#EXTM3U\r\n/a.mp3\r\n",
         {"/a.mp3"},
         {"a.mp3"}},
        {"a byte-order mark before a location", "\xEF\xBB\xBF/a.mp3", {"/a.mp3"}, {"a.mp3"}},
        {"lines that are not UTF-8 are cp1251",
         "#EXTINF:0,\xCF\xE5\xF1\xED\xFF\r\n\xEF\xE0\xEF\xEA\xE0\\\xF2\xF0\xE5\xEA.mp3\r\n",
         {QStringLiteral("/lists/папка/трек.mp3")},
         {QStringLiteral("Песня")}},
        {"backslashes separate the folders of a relative entry without /",
         QStringLiteral("sub dir\\Песня.mp3\r\n..\\lib2\\a.mp3\r\nmixed/a\\b.mp3\r\n").toUtf8(),
         {QStringLiteral("/lists/sub dir/Песня.mp3"), "/lists/../lib2/a.mp3", "/lists/mixed/a\\b.mp3"},
         {QStringLiteral("Песня.mp3"), "a.mp3", "a\\b.mp3"}},
        {"file URIs name local paths",
         "file:///home/u/a%20b.mp3\r\nFILE://localhost/x/%D0%B0.mp3\r\n#EXTINF:0,T\r\nfile:///t.mp3\r\n"
         "file://host/share/c.mp3\r\n",
         {"/home/u/a b.mp3", QStringLiteral("/x/а.mp3"), "/t.mp3", "file://host/share/c.mp3"},
         {"a b.mp3", QStringLiteral("а.mp3"), "T", "c.mp3"}},
        {"empty and blank lines are skipped",
         "\r\n/a.mp3\r\n\r\n   \t\r\n\n\n/b.mp3\r\n",
         {"/a.mp3", "/b.mp3"},
         {"a.mp3", "b.mp3"}},
        {"lines are trimmed",
         " \t/a.mp3 \x01\r\n  #EXTINF:0,  Spaced  \t\r\n\t/b.mp3",
         {"/a.mp3", "/b.mp3"},
         {"a.mp3", "  Spaced"}},
        {"comments are skipped, the title waits",
         "#EXTINF:0,T\r\n# a comment\r\n#EXTVLCOPT:x\r\n/a.mp3\r\n",
         {"/a.mp3"},
         {"T"}},
        {"a dangling title is dropped",
         "#EXTINF:0,Lost\r\n#EXTINF:0,B\r\n/b.mp3\r\n#EXTINF:0,End\r\n",
         {"/b.mp3"},
         {"B"}},
        {"CR, LF and CR LF end lines",
         "/a.mp3\r/b.mp3\n/c.mp3\r\n/d.mp3\n\r/e.mp3",
         {"/a.mp3", "/b.mp3", "/c.mp3", "/d.mp3", "/e.mp3"},
         {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3"}},
        {"0x1A ends the text", "/a.mp3\r\n/b\x1A.mp3\r\n/c.mp3\r\n", {"/a.mp3", "/b"}, {"a.mp3", "b"}},
        {"the title comes from the line as written",
         "sub/dir/c.mp3\r\n",
         {"/lists/sub/dir/c.mp3"},
         {"c.mp3"}},
        {"UTF-8 text",
         QStringLiteral("#EXTINF:0,Песня\r\nпапка/трек.mp3\r\n").toUtf8(),
         {QStringLiteral("/lists/папка/трек.mp3")},
         {QStringLiteral("Песня")}},
        {"only a header", "#EXTM3U\r\n", {}, {}},
        {"nothing", "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearEntries();
        ParseM3U(c.text, "/lists/x.m3u");
        EXPECT_EQ(PlaylistLocations, c.locations);
        EXPECT_EQ(PlaylistTitles, c.titles);
    }
}

TEST_F(PlaylistModelTest, WrittenEntriesStayTwoLinesAndReadBackAsTheSameLocations) {
    // A tag or a file name can hold anything: line breaks that would start an
    // entry of their own, the 0x1A that ends the text, bytes that are not UTF-8.
    const QList<std::pair<QString, QString>> entries = {
        {"/music/a\nb.mp3", QStringLiteral("Song\r\nhttp://host/x.mp3")},
        {"/music/eof\x1A.mp3", QStringLiteral("End\x1A of text")},
        {Location::FromBytes("/music/\xCF\xE5\xF1\xED\xFF.mp3"), QStringLiteral("Песня")},
        {"/music/ spaced .mp3 ", "\tTabbed\t"},
        {"/music/plain.mp3", "Plain"},
    };
    Fill(entries);
    const QString path = dir.filePath("odd.m3u");
    WriteM3U(path);
    const QByteArray text = ReadFile(path);
    EXPECT_EQ(text.count('\n'), 1 + 2 * entries.size());
    EXPECT_EQ(text.count('\r'), 1 + 2 * entries.size());
    EXPECT_EQ(text.count('\x1A'), 0);
    EXPECT_TRUE(QString::fromUtf8(text).toUtf8() == text) << "the file is UTF-8";
    EXPECT_FALSE(text.contains("\nhttp://host/x.mp3"));

    ReadM3U(path, true);
    ASSERT_EQ(PlaylistLocations.size(), entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        EXPECT_EQ(Location::ToBytes(PlaylistLocations[i]).toHex().toStdString(),
                  Location::ToBytes(entries[i].first).toHex().toStdString());
    EXPECT_EQ(PlaylistTitles, QStringList({QStringLiteral("Song  http://host/x.mp3"), "End  of text",
                                           QStringLiteral("Песня"), " Tabbed", "Plain"}));
}

// "%XX" with two hex digits is a byte; every other byte stands for itself.
QByteArray StrictlyDecoded(const QByteArray& text) {
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        bool hex = text[i] == '%' && i + 2 < text.size();
        int value = 0;
        for (int k = 1; hex && k <= 2; ++k) {
            const char c = text[i + k];
            const int digit = c >= '0' && c <= '9'                     ? c - '0'
                              : (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10
                                                                       : -1;
            hex = digit >= 0;
            value = value * 16 + digit;
        }
        out += hex ? char(value) : text[i];
        if (hex) i += 2;
    }
    return out;
}

TEST_F(PlaylistModelTest, AnyPathOrAddressReadsBackAsItselfAndEveryTitleStaysOneLine) {
    // Names and titles of random bytes, control bytes and odd bytes over-weighted.
    QRandomGenerator random(20261224);
    const QByteArray alphabet =
        QByteArray("\r\n\x1A\t \x01\x7F#%/\\:?.abcXYZ09") + "\xD0\xB0\xE9\xFF\x80\xC2";
    const auto randomBytes = [&](int length) {
        QByteArray out;
        for (int i = 0; i < length; ++i)
            out += random.bounded(3) == 0 ? char(random.bounded(256))
                                          : alphabet[random.bounded(int(alphabet.size()))];
        return out.replace('\0', 'x');
    };
    QList<std::pair<QString, QString>> entries;
    for (int i = 0; i < 400; ++i) {
        const QByteArray rest = randomBytes(1 + random.bounded(24));
        const QByteArray location = (i % 4 == 3 ? QByteArray("http://host/") : QByteArray("/")) + rest;
        entries.append({Location::FromBytes(location), Location::FromBytes(randomBytes(random.bounded(24)))});
    }
    Fill(entries);
    const QString path = dir.filePath("random.m3u");
    WriteM3U(path);
    EXPECT_EQ(ReadFile(path).count('\n'), 1 + 2 * entries.size());
    ReadM3U(path, true);
    ASSERT_EQ(PlaylistLocations.size(), entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QByteArray written = Location::ToBytes(entries[i].first);
        SCOPED_TRACE(written.toHex().toStdString());
        if (written.startsWith('/')) {
            EXPECT_EQ(Location::ToBytes(PlaylistLocations[i]).toHex(), written.toHex());  // the same file
        } else {
            // An address comes back as the same address, its odd bytes
            // percent-encoded: both decode to the same bytes.
            EXPECT_EQ(StrictlyDecoded(Location::ToBytes(PlaylistLocations[i])).toHex().toStdString(),
                      StrictlyDecoded(written).toHex().toStdString())
                << Location::ToBytes(PlaylistLocations[i]).toStdString();
        }
    }
}

TEST_F(PlaylistModelTest, APlaylistWhoseNameIsNotUtf8IsRead) {
    const TestSupport::RawNamesCleanup cleanup(dir.path());
    const QByteArray native = QFile::encodeName(dir.path()) + "/\xEC\xE8\xEA\xF1.m3u";
    ASSERT_TRUE(TestSupport::WriteBytesFile(native, "#EXTINF:0,One\r\none.mp3\r\n"));
    const QString path = Location::FromBytes(native);
    ReadM3U(path, true);
    ASSERT_EQ(PlaylistLocations.size(), 1);
    EXPECT_EQ(Location::ToBytes(PlaylistLocations[0]), QFile::encodeName(dir.path()) + "/one.mp3");
    EXPECT_EQ(PlaylistTitles, QStringList({"One"}));
}

TEST_F(PlaylistModelTest, ReadAppendsOrReplacesAndIgnoresMissingFiles) {
    const QString path = WriteFile("list.m3u", "#EXTM3U\r\n#EXTINF:0,New\r\nnew.mp3\r\n");
    Fill({{"/old.mp3", "old"}});
    ReadM3U(path, false);
    EXPECT_EQ(PlaylistLocations, QStringList({"/old.mp3", dir.path() + "/new.mp3"}));
    EXPECT_EQ(PlaylistTitles, QStringList({"old", "New"}));

    ReadM3U(dir.filePath("missing.m3u"), false);
    EXPECT_EQ(PlaylistLocations.size(), 2);
    ReadM3U(dir.filePath("missing.m3u"), true);
    EXPECT_TRUE(PlaylistLocations.isEmpty());
    EXPECT_TRUE(PlaylistTitles.isEmpty());

    // A folder of that name is no playlist either.
    Fill({{"/kept.mp3", "kept"}});
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.m3u"));
    ReadM3U(dir.filePath("folder.m3u"), false);
    EXPECT_EQ(PlaylistLocations, QStringList({"/kept.mp3"}));
}

TEST_F(PlaylistModelTest, FailedSaveKeepsTheOldFileAndReportsTheError) {
    const QString path = WriteFile("keep.m3u", kTwoEntries);
    for (int i = 0; i < 200; ++i)
        Fill({{QString("/music/long/path/track%1.mp3").arg(i), QString("Title %1").arg(i)}});

    // A file-size limit makes the write fail the way a full disk does.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 512;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString message;
    try {
        WriteM3U(path);
    } catch (const AppError& e) {
        message = e.text();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_EQ(ReadFile(path), kTwoEntries);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"keep.m3u"}));

    // A file that cannot be created is left alone without a message.
    EXPECT_NO_THROW(WriteM3U(dir.filePath("no/such/folder/x.m3u")));
    EXPECT_FALSE(QFile::exists(dir.filePath("no/such/folder/x.m3u")));
}

class PlaylistFileHandlersTest : public PlaylistModelTest {
protected:
    TestSupport::ProgramFolder prog;
    QuietDialogs quiet;
    TForm1 form{{}, prog.Path()};
    QList<UiDialogs::FileDialog> asked;

    void Answer(const QStringList& files) {
        UiDialogs::Responder r = QuietResponder();
        r.file = [this, files](const UiDialogs::FileDialog& d) {
            asked << d;
            return files;
        };
        UiDialogs::SetResponder(r);
    }
};

TEST_F(PlaylistFileHandlersTest, LoadButtonReplacesTheListAndSelectsTheFirstLine) {
    ASSERT_EQ(PlaylistBox(), form.PLAY_LIST) << "the main window binds its box";
    const QString path = WriteFile("mine.m3u", kTwoEntries);
    Fill({{"/a.mp3", "a"}, {"/b.mp3", "b"}, {"/c.mp3", "c"}});
    CurrentIndex = 2;
    Answer({path});
    form.BUTTON_LOADClick();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].kind, UiDialogs::FileDialog::Kind::Open);
    EXPECT_EQ(asked[0].filter, "Winamp Play List|*.m3u*");
    // The pattern shows ".m3u8" playlists as well.
    EXPECT_TRUE(QDir::match(asked[0].filter.section('|', 1), "list.m3u8"));
    EXPECT_TRUE(asked[0].fileMustExist);
    EXPECT_EQ(PlaylistLocations, QStringList({"/music/a.mp3", "http://radio.example/b.mp3"}));
    EXPECT_EQ(CurrentIndex, 0);
    EXPECT_EQ(form.PLAY_LIST->count(), 2);
    EXPECT_EQ(form.PLAY_LIST->currentRow(), 0);
    EXPECT_EQ(form.List_Count->text(), "[1/2]");

    // Cancelled: nothing changes.
    CurrentIndex = 1;
    Answer({});
    form.BUTTON_LOADClick();
    EXPECT_EQ(CurrentIndex, 1);
    EXPECT_EQ(PlaylistLocations.size(), 2);
}

TEST_F(PlaylistFileHandlersTest, SaveButtonWritesTheChosenFile) {
    Fill({{"/music/a.mp3", "Song A"}, {"http://radio.example/b.mp3", "b.mp3"}});
    const QString path = dir.filePath("New.M3U");
    Answer({path});
    form.BUTTON_SAVEClick();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].kind, UiDialogs::FileDialog::Kind::Save);
    EXPECT_EQ(asked[0].filter, "Winamp Play List|*.M3U*");
    EXPECT_EQ(asked[0].defaultSuffix, "M3U");
    EXPECT_EQ(asked[0].initialName, "New");
    EXPECT_TRUE(asked[0].confirmOverwrite);
    EXPECT_EQ(ReadFile(path), kTwoEntries);
}
