// Web list import: the HTML page and the JSON answer, cut by their markers.
#include <QLocalServer>

#include "ModelTestFixture.h"
#include "TestSupport.h"
#include "playlist/WebImport.h"
#include "playlistbox/PlayListBox.h"
#include "skin/SkinLabel.h"
#include "window/TForm1.h"

using namespace PlayListFunctions;

namespace {

QString Fixture(const QString& name) { return TestSupport::Fixtures() + "playlist/" + name; }

// One JSON entry with the given artist, title, duration text and what follows the title.
QString JsonEntry(const QString& artist, const QString& title, const QString& duration, int id) {
    return QString(
               R"~({"aid":%4,"owner_id":9,"artist":"%1","title":"%2","duration":%3,"url":"http:\/\/h\/%4.mp3","lyrics_id":"%4"})~")
        .arg(artist, title, duration)
        .arg(id);
}

QString CatchMessage(const std::function<void()>& body) {
    try {
        body();
    } catch (const AppError& e) {
        return e.text();
    }
    return QString();
}

}  // namespace

TEST_F(PlaylistModelTest, JsonEntryFieldsAreCutAtTheirMarkers) {
    struct Case {
        const char* name;
        QString text;
        TvkmusDat expected;
    } cases[] = {
        {"address before the lyrics",
         R"~({"aid":1,"owner_id":-2,"artist":"A","title":"T","duration":60,"url":"http:\/\/h\/1.mp3","lyrics_id":"77"},)~",
         {"1", "-2", "A", "T", 60, "http://h/1.mp3", "77"}},
        {"address last",
         R"~({"aid":3,"owner_id":4,"artist":"B","title":"U","duration":+7,"lyrics_id":"5","url":"http:\/\/h\/2.mp3"}])~",
         {"3", "4", "B", "U", 7, "http://h/2.mp3", "No Data"}},
        {"escaped slash, quote and backslash",
         R"~({"aid":1,"owner_id":1,"artist":"AC\/DC","title":"Say \"hi\" \\o\/","duration":0,"url":"x","lyrics_id":"1"})~",
         {"1", "1", "AC/DC", "Say \"hi\" \\o/", 0, "x", "1"}},
        {"unicode escape keeps its letters",
         R"~({"aid":1,"owner_id":1,"artist":"\u0416uk","title":"\u0416\u0438","duration":1,"url":"u","lyrics_id":"1"})~",
         {"1", "1", "u0416uk", "u0416u0438", 1, "u", "1"}},
        {"one ampersand reference goes per field",
         R"~({"aid":1,"owner_id":1,"artist":"Tom &amp; Jerry","title":"A &amp; B &amp; C","duration":1,"url":"u","lyrics_id":"1"})~",
         {"1", "1", "Tom & Jerry", "A & B &amp; C", 1, "u", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TvkmusDat d = ParseGetEntry(c.text);
        EXPECT_EQ(d.aid, c.expected.aid);
        EXPECT_EQ(d.owner_id, c.expected.owner_id);
        EXPECT_EQ(d.artist, c.expected.artist);
        EXPECT_EQ(d.title, c.expected.title);
        EXPECT_EQ(d.duration, c.expected.duration);
        EXPECT_EQ(d.url, c.expected.url);
        EXPECT_EQ(d.lyrics_id, c.expected.lyrics_id);
    }
}

TEST_F(PlaylistModelTest, JsonDurationMustBeAWholeNumber) {
    for (const char* bad : {"abc", "", "1.5", "12a", "2147483648", "0x10", "-", " 5"}) {
        SCOPED_TRACE(bad);
        const QString entry = JsonEntry("A", "T", bad, 1);
        EXPECT_EQ(CatchMessage([&] { ParseGetEntry(entry); }),
                  QString("'%1' is not a valid integer value").arg(bad));
    }
    EXPECT_EQ(ParseGetEntry(JsonEntry("A", "T", "-2147483648", 1)).duration, INT32_MIN);
}

TEST_F(PlaylistModelTest, JsonStripAmpDeletesTheFirstReferenceOnly) {
    struct Case {
        QString in, out;
    } cases[] = {{"Tom &amp; Jerry", "Tom & Jerry"},
                 {"a&amp;b&amp;c", "a&b&amp;c"},
                 {"plain", "plain"},
                 {"amp;", ""},
                 {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(StripAmp(c.in), c.out) << c.in.toStdString();
}

TEST_F(PlaylistModelTest, JsonLineWithTwoEntriesGivesTwoEntries) {
    const QString line =
        R"~({"response":[{"aid":1,"owner_id":2,"artist":"A1","title":"T1","duration":100,"url":"http:\/\/x\/1.mp3","lyrics_id":"55"},)~"
        R"~({"aid":3,"owner_id":4,"artist":"A2","title":"T2","duration":200,"url":"http:\/\/x\/2.mp3"}]})~";
    ParseGetLine(line);
    EXPECT_EQ(PlaylistLocations, QStringList({"http://x/1.mp3", "http://x/2.mp3"}));
    EXPECT_EQ(PlaylistTitles, QStringList({"A1-T1", "A2-T2"}));
}

TEST_F(PlaylistModelTest, JsonFileImportReplacesThePlaylist) {
    Fill({{"/old.mp3", "old"}});
    ImportGet(Fixture("songs.get"));
    EXPECT_EQ(PlaylistLocations,
              QStringList({"http://cs2.example.net/a/101.mp3", "http://cs2.example.net/a/102.mp3",
                           "http://cs2.example.net/a/103.mp3"}));
    EXPECT_EQ(PlaylistTitles, QStringList({"AC/DC-Back in Black", "Tom & Jerry-Cat & Mouse &amp; Cheese",
                                           QStringLiteral("Земфира-u0416u0438u0442u044c")}));
}

TEST_F(PlaylistModelTest, JsonImportStopsAtABadDurationAndKeepsWhatWasTaken) {
    const QByteArray text = (JsonEntry("A", "One", "1", 1) + "\r\n" + JsonEntry("B", "Two", "abc", 2) +
                             "\r\n" + JsonEntry("C", "Three", "3", 3) + "\r\n")
                                .toUtf8();
    EXPECT_EQ(CatchMessage([&] { ImportGet(WriteFile("bad.get", text)); }),
              "'abc' is not a valid integer value");
    EXPECT_EQ(PlaylistTitles, QStringList({"A-One"}));
    EXPECT_EQ(PlaylistLocations, QStringList({"http://h/1.mp3"}));
}

TEST_F(PlaylistModelTest, JsonLineThatIsNotUtf8BecomesAnEmptyLine) {
    // An empty line holds no entry: its missing duration stops the import.
    const QByteArray text = JsonEntry(QStringLiteral("Ёж"), "One", "1", 1).toUtf8() + "\r\n" +
                            JsonEntry("B", "Two", "2", 2).toUtf8().replace("Two", "T\xff\xfewo") + "\r\n";
    EXPECT_EQ(CatchMessage([&] { ImportGet(WriteFile("mixed.get", text)); }),
              "'' is not a valid integer value");
    EXPECT_EQ(PlaylistTitles, QStringList({QStringLiteral("Ёж-One")}));
}

TEST_F(PlaylistModelTest, JsonFileThatCannotBeOpenedLeavesThePlaylist) {
    Fill({{"/old.mp3", "old"}});
    const QString missing = dir.filePath("missing.get");
    const QString message = CatchMessage([&] { ImportGet(missing); });
    EXPECT_TRUE(message.contains(missing)) << message.toStdString();
    EXPECT_EQ(PlaylistLocations, QStringList({"/old.mp3"}));
}

TEST_F(PlaylistModelTest, HtmlPageGivesPerformerAndSongOfEveryClosedChunk) {
    Fill({{"/old.mp3", "old"}});
    ImportVkpl(Fixture("songs.vkpl"));
    // The third song has no performer call and is dropped with its address;
    // the fifth is never followed by a lyrics link and is not parsed.
    EXPECT_EQ(PlaylistLocations,
              QStringList({"http://cs1.example.net/u1/a1.mp3", "http://cs1.example.net/u1/a2.mp3",
                           "http://cs1.example.net/u1/a4.mp3"}));
    EXPECT_EQ(PlaylistTitles, QStringList({QStringLiteral("Кино- Группа крови"), "Tom &amp; Jerry- Chase",
                                           QStringLiteral("Ария- Беспечный ангел")}));
}

TEST_F(PlaylistModelTest, HtmlChunksAreCutByTheirMarkers) {
    const QString entry =
        R"~(<a onclick="playAudioNew('%1')"></a><input value="http://h/%1.mp3,10">)~"
        R"~(<a onclick="return Audio.selectPerformer(event, 'P%1')">P</a> <span class="title">%2</span>)~";
    const QString lyrics = R"~(<a onclick="Audio.showLyrics(1); return false;">Lyric %1</a>)~";
    struct Case {
        const char* name;
        QString chunk;
        QStringList locations, titles;
    } cases[] = {
        {"plain song name", entry.arg("1", "Song") + lyrics.arg(0), {"http://h/1.mp3"}, {"P1- Song"}},
        {"lyrics link gives its text", entry.arg("2", lyrics.arg(2)), {"http://h/2.mp3"}, {"P2- Lyric 2"}},
        {"two entries",
         entry.arg("3", "A") + entry.arg("4", lyrics.arg(4)),
         {"http://h/3.mp3", "http://h/4.mp3"},
         {"P3- A", "P4- Lyric 4"}},
        {"no performer call: nothing",
         QString(R"~(playAudioNew('5') http://h/5.mp3, <span class="title">X</span>)~") + lyrics.arg(5),
         {},
         {}},
        {"no address: nothing",
         QString(R"~(playAudioNew('6') <span class="title">X</span>)~") + lyrics.arg(6),
         {},
         {}},
        {"comma before the address: empty address",
         QString(
             R"~(playAudioNew('7', 0) http://h/7.mp3 Audio.selectPerformer(event, 'Q') <span class="title">S</span>)~") +
             lyrics.arg(7),
         {""},
         {"Q- S"}},
        {"no title marker: nothing",
         QString(R"~(playAudioNew('8') http://h/8.mp3, Audio.selectPerformer(event, 'Q'))~") + lyrics.arg(8),
         {},
         {}},
        // A marker an entry lacks is looked for further on, in the entries after it.
        {"no performer call: the next entry's is taken",
         QString(R"~(playAudioNew('1') http://h/1.mp3, <span class="title">A</span>)~") +
             entry.arg("2", "B") + lyrics.arg(2),
         {"http://h/1.mp3"},
         {"P2- B"}},
        {"no title marker: the next entry's is taken",
         entry.arg("3", "C").replace("<span class=\"title\">", "<b>") + entry.arg("4", "D") + lyrics.arg(4),
         {"http://h/3.mp3"},
         {"P3- "}},
        {"no http address: the next entry's, after the comma",
         QString(R"~(playAudioNew('5') https://h/5.mp3, )~") + entry.arg("6", "E") + lyrics.arg(6),
         {""},
         {"P6- E"}},
        {"no end of the song name: the next entry's",
         entry.arg("7", "F").replace("</span>", "") + entry.arg("8", lyrics.arg(8)),
         {"http://h/7.mp3", "http://h/8.mp3"},
         {"P7- ", "P8- Lyric 8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearEntries();
        ParseVkplChunk(c.chunk);
        EXPECT_EQ(PlaylistLocations, c.locations);
        EXPECT_EQ(PlaylistTitles, c.titles);
    }
}

TEST_F(PlaylistModelTest, HtmlPiecesThatRunToTheEndOfAHugeChunkAreCut) {
    // Every entry's performer and song name run to the one "')" and
    // "</span>" at the chunk's end, so each of 50 entries would take two
    // pieces of up to 100 000 characters. Each piece is cut at 65 536.
    QString chunk;
    const int entries = 50;
    for (int i = 0; i < entries; ++i)
        chunk += QStringLiteral(
                     "playAudioNew(%1) http://h/%1.mp3, Audio.selectPerformer(event, 'P%1 "
                     "<span class=\"title\">S%1 ")
                     .arg(i) +
                 QString(2000, u'x');
    chunk += "') </span> Audio.showLyrics(";
    ParseVkplChunk(chunk);
    ASSERT_EQ(PlaylistLocations.size(), entries);
    ASSERT_EQ(PlaylistTitles.size(), entries);
    for (int i = 0; i < entries; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(PlaylistLocations[i], QStringLiteral("http://h/%1.mp3").arg(i));
        const QString& title = PlaylistTitles[i];
        EXPECT_TRUE(title.startsWith(QStringLiteral("P%1 <span").arg(i))) << title.left(40).toStdString();
        EXPECT_LE(title.size(), 2 * 65536 + 2);
        // The song name follows the performer piece and "- ".
        const qsizetype performer = qMin<qsizetype>(
            chunk.lastIndexOf("')") - chunk.indexOf(QStringLiteral("'P%1 ").arg(i)) - 1, 65536);
        EXPECT_EQ(title.mid(performer, 4 + QString::number(i).size()), QStringLiteral("- S%1 ").arg(i));
    }
    EXPECT_EQ(PlaylistTitles.first().size(), 2 * 65536 + 2);
}

TEST_F(PlaylistModelTest, HtmlPageWithoutLyricsLinksOrFileGivesAnEmptyPlaylist) {
    const QString page = QString(R"~(<a onclick="playAudioNew('1')"></a><input value="http://h/1.mp3,10">)~"
                                 "\r\n"
                                 R"~(<a onclick="return Audio.selectPerformer(event, 'P')">P</a>)~"
                                 "\r\n"
                                 R"~(<span class="title">Song</span>)~"
                                 "\r\n");
    Fill({{"/old.mp3", "old"}});
    ImportVkpl(WriteFile("plain.vkpl", page.repeated(20).toUtf8()));
    EXPECT_TRUE(PlaylistLocations.isEmpty());
    EXPECT_TRUE(PlaylistTitles.isEmpty());

    Fill({{"/old.mp3", "old"}});
    ImportVkpl(dir.filePath("missing.vkpl"));
    EXPECT_TRUE(PlaylistLocations.isEmpty());
}

class WebImportHandlerTest : public PlaylistModelTest {
protected:
    TestSupport::ProgramFolder prog;
    QuietDialogs quiet;
    TForm1 form{{}, prog.Path()};
    UiDialogs::FileDialog asked;

    void Choose(const QString& file) {
        UiDialogs::Responder r = QuietResponder();
        r.file = [this, file](const UiDialogs::FileDialog& d) {
            asked = d;
            return file.isEmpty() ? QStringList() : QStringList({file});
        };
        UiDialogs::SetResponder(r);
    }
};

TEST_F(WebImportHandlerTest, ImportButtonReplacesTheListAndRebuildsTheBox) {
    Fill({{"/a.mp3", "a"}, {"/b.mp3", "b"}});
    CurrentIndex = 1;
    Choose(Fixture("songs.vkpl"));
    form.BUTTON_INTERNETClick();
    EXPECT_EQ(asked.kind, UiDialogs::FileDialog::Kind::Open);
    EXPECT_EQ(asked.filter, "VK_audio|*.vkpl*|VK_GET|*.get*");
    EXPECT_FALSE(asked.fileMustExist);
    EXPECT_EQ(PlaylistLocations.size(), 3);
    EXPECT_EQ(CurrentIndex, 0);
    EXPECT_EQ(form.PLAY_LIST->count(), 3);
    EXPECT_EQ(form.List_Count->text(), "[1/3]");
    EXPECT_TRUE(form.WebListFolder.isEmpty());

    Choose(Fixture("songs.get"));
    form.BUTTON_INTERNETClick();
    EXPECT_EQ(form.WebListFolder, "TEST_DL");
    EXPECT_EQ(PlaylistTitles.first(), "AC/DC-Back in Black");
    EXPECT_EQ(form.PLAY_LIST->count(), 3);
}

TEST_F(WebImportHandlerTest, OtherExtensionsImportNothingButResetTheIndex) {
    Fill({{"/a.mp3", "a"}, {"/b.mp3", "b"}});
    CurrentIndex = 1;
    form.PLAY_LIST->addItem("stale");
    Choose(WriteFile("list.txt", "http://h/x.mp3\r\n"));
    form.BUTTON_INTERNETClick();
    EXPECT_EQ(PlaylistLocations, QStringList({"/a.mp3", "/b.mp3"}));
    EXPECT_EQ(CurrentIndex, 0);
    EXPECT_EQ(form.PLAY_LIST->count(), 2);
    EXPECT_EQ(form.List_Count->text(), "[1/2]");

    // Cancelled: nothing at all.
    CurrentIndex = 1;
    Choose(QString());
    form.BUTTON_INTERNETClick();
    EXPECT_EQ(CurrentIndex, 1);
}

TEST_F(WebImportHandlerTest, BadDurationShowsWhatWasTakenThenTheMessage) {
    Fill({{"/a.mp3", "a"}, {"/b.mp3", "b"}, {"/c.mp3", "c"}});
    CurrentIndex = 2;
    Choose(WriteFile("bad.get",
                     (JsonEntry("A", "One", "1", 1) + "\n" + JsonEntry("B", "Two", "abc", 2)).toUtf8()));
    EXPECT_EQ(CatchMessage([&] { form.BUTTON_INTERNETClick(); }), "'abc' is not a valid integer value");
    EXPECT_EQ(CurrentIndex, 0);
    EXPECT_EQ(form.PLAY_LIST->count(), 1);
    EXPECT_EQ(form.List_Count->text(), "[1/1]");
}

// A .vkpl that is there but cannot be opened: the import has emptied the
// playlist, and the box says so too when the error shows.
TEST_F(WebImportHandlerTest, AWebListThatCannotBeOpenedLeavesTheBoxInStepWithTheList) {
    Fill({{"/a.mp3", "a"}, {"/b.mp3", "b"}});
    CurrentIndex = 1;
    form.PLAY_LIST->addItems({"a", "b"});
    form.List_Count->setText("[2/2]");
    const QString page = dir.filePath("songs.vkpl");
    QLocalServer socket;  // a socket file: open() refuses it at once
    ASSERT_TRUE(socket.listen(page));
    Choose(page);
    EXPECT_TRUE(CatchMessage([&] { form.BUTTON_INTERNETClick(); }).contains(page));
    EXPECT_EQ(form.PLAY_LIST->count(), PlaylistLocations.size());
    EXPECT_EQ(form.List_Count->text(),
              PlaylistLocations.isEmpty() ? "[0/0]" : QString("[1/%1]").arg(PlaylistLocations.size()));
}

TEST_F(WebImportHandlerTest, MissingJsonFileIsReportedAndChangesNothing) {
    Fill({{"/a.mp3", "a"}, {"/b.mp3", "b"}});
    CurrentIndex = 1;
    const QString missing = dir.filePath("gone.get");
    Choose(missing);
    EXPECT_TRUE(CatchMessage([&] { form.BUTTON_INTERNETClick(); }).contains(missing));
    EXPECT_EQ(PlaylistLocations.size(), 2);
    EXPECT_EQ(CurrentIndex, 1);
}
