// The playlist model: list operations, lookups, title fitting, shuffling and
// the rebuild of the box and the count label.
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QMetaObject>
#include <QRandomGenerator>
#include <QThread>
#include <climits>
#include <map>
#include <optional>

#include "ModelTestFixture.h"
#include "playlistbox/PlaylistView.h"

using namespace PlayListFunctions;
using namespace PlaylistView;

namespace {

// The drawing layer's width of a text, worked out here on its own: the
// application's default font (as it is now) in bold, kerning off, on a
// 100 x 100 image; a text is as wide as the sum of its characters'
// advances, a character being one code point (a surrogate pair is one). Widths already worked out are
// remembered for the same font, as the loops below measure the same prefixes again and again.
int WidthOf(const QString& text) {
    static QImage surface(100, 100, QImage::Format_RGB32);
    static QFont base;
    static std::optional<QFontMetrics> metrics;
    static QHash<QString, int> known;
    if (!metrics || !(QFont() == base)) {
        base = QFont();
        QFont bold = base;
        bold.setBold(true);
        bold.setKerning(false);
        metrics.emplace(bold, &surface);
        known.clear();
    }
    auto it = known.constFind(text);
    if (it != known.cend()) return *it;
    int w = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        w += pair ? metrics->horizontalAdvance(text.mid(i++, 2)) : metrics->horizontalAdvance(text[i]);
    }
    known.insert(text, w);
    return w;
}

// The text's characters, a surrogate pair being one.
QStringList Characters(const QString& text) {
    QStringList out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        out << text.mid(i, pair ? 2 : 1);
        i += pair;
    }
    return out;
}

// The shortening rule as a plain loop, one cut of three characters after the other.
QString FitTitleByLoop(const QString& text, int width) {
    bool blank = true;
    for (QChar c : text) blank = blank && c.unicode() <= 32;
    if (blank) return text;
    QStringList characters = Characters(text);
    bool cut = false;
    int w = WidthOf(characters.join(QString()));
    while (w > width) {
        if (characters.size() < 4) break;
        characters.resize(characters.size() - 3);
        cut = true;
        w = WidthOf(characters.join(QString()));
    }
    QString s = characters.join(QString());
    if (cut && w <= width) s += "...";
    return s;
}

QStringList Locations() { return PlaylistLocations; }

}  // namespace

TEST_F(PlaylistModelTest, PathHelpersSplitAtTheLastSlash) {
    struct Case {
        QString path, name, folder, ext;
    } cases[] = {
        {"/music/a.mp3", "a.mp3", "/music/", ".mp3"},
        {"a.mp3", "a.mp3", "", ".mp3"},
        {"/music.d/track", "track", "/music.d/", ""},
        {"/x/archive.tar.GZ", "archive.tar.GZ", "/x/", ".GZ"},
        {"/x/.hidden", ".hidden", "/x/", ".hidden"},
        {"/x/dir/", "", "/x/dir/", ""},
        {"http://host/radio/stream.ogg", "stream.ogg", "http://host/radio/", ".ogg"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(FileNamePart(c.path), c.name);
        EXPECT_EQ(FolderPart(c.path), c.folder);
        EXPECT_EQ(ExtensionPart(c.path), c.ext);
    }
}

TEST_F(PlaylistModelTest, AddDeleteKeepAndClearKeepTheListsPaired) {
    AddEntry("/music/one.mp3");
    AddEntry("http://radio.example/live");
    AddEntry("/music/three.mp3");
    EXPECT_EQ(PlaylistTitles, QStringList({"one.mp3", "live", "three.mp3"}));

    DeleteEntry(1);
    EXPECT_EQ(Locations(), QStringList({"/music/one.mp3", "/music/three.mp3"}));
    EXPECT_EQ(PlaylistTitles, QStringList({"one.mp3", "three.mp3"}));

    PlaylistTitles[1] = "Tagged title";
    KeepOnlyEntry(1);
    EXPECT_EQ(Locations(), QStringList({"/music/three.mp3"}));
    EXPECT_EQ(PlaylistTitles, QStringList({"Tagged title"}));

    ClearEntries();
    EXPECT_TRUE(PlaylistLocations.isEmpty());
    EXPECT_TRUE(PlaylistTitles.isEmpty());
}

TEST_F(PlaylistModelTest, AddEntryAndSetTitleAreTheOnlyWritersAndKeepTheListsPaired) {
    AddEntry("/music/one.mp3", "First");
    AddEntry("http://radio.example/live", "");
    AddEntry("/music/one.mp3");
    EXPECT_EQ(PlaylistLocations,
              QStringList({"/music/one.mp3", "http://radio.example/live", "/music/one.mp3"}));
    EXPECT_EQ(PlaylistTitles, QStringList({"First", "", "one.mp3"}));

    struct Case {
        int index;
        QStringList titles;
    } cases[] = {
        {1, {"First", "New", "one.mp3"}}, {2, {"First", "", "New"}},           {-1, {"First", "", "one.mp3"}},
        {3, {"First", "", "one.mp3"}},    {INT_MAX, {"First", "", "one.mp3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        ClearEntries();
        Fill({{"/music/one.mp3", "First"}, {"http://radio.example/live", ""}, {"/music/one.mp3", "one.mp3"}});
        SetTitle(c.index, "New");
        EXPECT_EQ(PlaylistTitles, c.titles);
        EXPECT_EQ(PlaylistLocations.size(), 3);
    }
}

TEST_F(PlaylistModelTest, RefreshViewCallsTheRegisteredHookOnly) {
    int rebuilds = 0;
    RefreshView();  // no hook: nothing happens
    SetRefreshHook([&] { ++rebuilds; });
    RefreshView();
    EXPECT_EQ(rebuilds, 1);
    // The model asks for a rebuild after a playlist file, not after a file.
    const QString list = WriteFile("mix.m3u", "one.mp3\r\ntwo.mp3\r\n");
    AddPath(list);
    EXPECT_EQ(rebuilds, 2);
    EXPECT_EQ(PlaylistLocations.size(), 2);
    AddPath("/music/three.mp3");
    EXPECT_EQ(rebuilds, 2);
    EXPECT_EQ(PlaylistLocations.size(), 3);
    SetRefreshHook({});
    RefreshView();
    EXPECT_EQ(rebuilds, 2);
}

TEST_F(PlaylistModelTest, MoveEntryShiftsTheEntriesBetween) {
    struct Case {
        int from, to;
        QStringList expected;
    } cases[] = {
        {0, 3, {"B", "C", "D", "A", "E"}},
        {3, 0, {"D", "A", "B", "C", "E"}},
        {4, 0, {"E", "A", "B", "C", "D"}},
        {2, 2, {"A", "B", "C", "D", "E"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << "->" << c.to);
        ClearEntries();
        for (const char* n : {"A", "B", "C", "D", "E"}) Fill({{QString("/m/") + n, n}});
        MoveEntry(c.from, c.to);
        EXPECT_EQ(PlaylistTitles, c.expected);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(PlaylistLocations[i], "/m/" + PlaylistTitles[i]);
    }
}

TEST_F(PlaylistModelTest, FindLocationIgnoresLetterCaseAndFindsTheFirstDuplicate) {
    Fill({{"/Music/Song.mp3", "a"}, {"/other.mp3", "b"}, {"/music/song.MP3", "c"}, {"/other.mp3", "d"}});
    struct Case {
        QString text;
        int index;
    } cases[] = {
        {"/MUSIC/SONG.MP3", 0}, {"/music/song.mp3", 0}, {"/other.mp3", 1},
        {"/Other.mp3", 1},      {"/music/song", -1},    {"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(FindLocation(c.text), c.index) << c.text.toStdString();
}

TEST_F(PlaylistModelTest, FitTitleKeepsWhatFitsAndWhatCannotBeCut) {
    const QString title = QStringLiteral("Fits in the box");
    struct Case {
        QString text;
        int width;
    } unchanged[] = {
        {title, WidthOf(title)},   {title, 10000}, {"", 0},   {"   ", 0},
        {QString("\t \x01 "), -5}, {"  ", 1},      {"ab", 1}, {"abc", 0},
        {QStringLiteral("Юя"), 1},
    };
    for (const Case& c : unchanged) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(FitTitle(c.text, c.width), c.text);
    }
    // Four characters lose three and stay too wide: no dots.
    EXPECT_EQ(FitTitle("abcd", 1), "a");
    EXPECT_EQ(FitTitle("WWWWWWW", 1), "W");
}

TEST_F(PlaylistModelTest, FitTitleCutsThreeCharactersAtATimeAndAddsDots) {
    const QString title = QStringLiteral("ABCDEFGHIJKLMNOP");  // 16 characters
    const int ten = WidthOf(title.left(10));
    EXPECT_EQ(FitTitle(title, ten), "ABCDEFGHIJ...");
    EXPECT_EQ(FitTitle(title, ten - 1), "ABCDEFG...");
    EXPECT_EQ(FitTitle(title, WidthOf(title.left(13))), "ABCDEFGHIJKLM...");
    EXPECT_EQ(FitTitle(title, WidthOf(title) - 1), "ABCDEFGHIJKLM...");
    // The dots are not measured, so the result may be wider than the box.
    EXPECT_GT(WidthOf(FitTitle(title, ten)), ten);
}

TEST_F(PlaylistModelTest, FitTitleNeverCutsASurrogatePairApart) {
    // Six characters in ten UTF-16 units: each emoji is one character.
    const QString title = QStringLiteral("A🎵🎶🎸🎧B");
    ASSERT_EQ(title.size(), 10);
    EXPECT_EQ(FitTitle(title, WidthOf(QStringLiteral("A🎵🎶"))), QStringLiteral("A🎵🎶..."));
    // Seven emoji: three cut, four left, none of them halved.
    const QString emoji = QStringLiteral("🎵🎶🎸🎧🎵🎶🎸");
    EXPECT_EQ(FitTitle(emoji, WidthOf(emoji) - 1), QStringLiteral("🎵🎶🎸🎧..."));
    // Three emoji are fewer than four characters: too wide, yet left whole.
    EXPECT_EQ(FitTitle(QStringLiteral("🎵🎶🎸"), 1), QStringLiteral("🎵🎶🎸"));

    // Every width, with the pairs at every offset: the result never ends in
    // the first half of a pair, and holds no half that the title had whole.
    for (int offset = 0; offset < 3; ++offset) {
        const QString t = QString(offset, 'x') + QStringLiteral("🎵🎶🎸🎧 and some text 🎵🎶🎸🎧🎵🎶🎸🎧");
        for (int width = 0; width < WidthOf(t) + 3; ++width) {
            QString fitted = FitTitle(t, width);
            if (fitted.endsWith("...")) fitted.chop(3);
            ASSERT_TRUE(t.startsWith(fitted)) << width;
            ASSERT_FALSE(!fitted.isEmpty() && fitted.back().isHighSurrogate())
                << "offset " << offset << " @" << width;
        }
    }
}

TEST_F(PlaylistModelTest, FitTitleGivesWhatTheCutLoopGives) {
    const QStringList titles = {
        "Artist - A rather long song title that never fits",
        QStringLiteral("Кино - Группа крови (ремастер 2019 года, полная версия)"),
        "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
        "WWWWWWWWWWWWWWWWWWWiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii",
        "AVAVAVAVTo Ty Yo WA LT fi fl ffi ffl Te Ta Ye",
        QStringLiteral("عمرو دياب - تملي معاك ويا ريت"),
        QStringLiteral("हिन्दी गाना बहुत लंबा शीर्षक"),
        QStringLiteral("Emoji 🎵🎶🎸 mixed with text and more 🎧 tail"),
        QStringLiteral("e\u0301e\u0301e\u0301 combining accents everywhere e\u0301e\u0301"),
        "  leading and trailing blanks   ",
        "abcd",
        "abcde",
        "abcdef",
        "abcdefg",
        QString("tab\tand\x01control\x1f characters inside a title"),
        QString(QChar(0xD83C)) + "lone surrogate at the start of a long enough title",
        "a long enough title with a lone surrogate at its end " + QString(QChar(0xDFB5)),
        QStringLiteral("​​​zero width spaces between​the​words​"),
    };
    // Random titles from letters with kerning pairs, ligatures, narrow and
    // wide glyphs, combining marks, blanks and a surrogate pair.
    QStringList all = titles;
    QRandomGenerator rng(4711);
    const QString letters =
        QStringLiteral("AVTWYLPFfijl.,'\" -_()ToyaweKkrvxЖЫЩГТУфтгщ0123456789́̈ \t") + QStringLiteral("🎵");
    for (int n = 0; n < 300; ++n) {
        QString t;
        const int length = 1 + int(rng.bounded(120));
        for (int c = 0; c < length; ++c) t += letters[int(rng.bounded(letters.size()))];
        all << t;
    }
    for (const QString& t : all) {
        for (int width = -1; width < 800; width += 3) {
            ASSERT_EQ(FitTitle(t, width), FitTitleByLoop(t, width)) << t.toStdString() << " @" << width;
        }
    }
}

TEST_F(PlaylistModelTest, FitTitleFollowsAChangeOfTheDefaultFont) {
    const QFont before = QGuiApplication::font();
    const QString title = QStringLiteral("Artist - A rather long song title that never fits");
    struct Case {
        int pointSize;
        int width;
    } cases[] = {{before.pointSize(), 150}, {before.pointSize() * 3, 150}, {before.pointSize() * 3, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pointSize << "pt @" << c.width);
        QFont font = before;
        font.setPointSize(c.pointSize);
        QGuiApplication::setFont(font);
        const QString fitted = FitTitle(title, c.width);
        EXPECT_EQ(fitted, FitTitleByLoop(title, c.width));
        EXPECT_NE(fitted, title);
    }
    QGuiApplication::setFont(before);
    EXPECT_EQ(FitTitle(title, 150), FitTitleByLoop(title, 150));
}

TEST_F(PlaylistModelTest, ShuffleIsUniformOverTheFreeEntriesAndKeepsTheFixedOne) {
    // Four entries, the second fixed: the other three take each of their six
    // orders about equally often.
    const int runs = 60000;
    std::map<QString, int> seen;
    for (int r = 0; r < runs; ++r) {
        ClearEntries();
        Fill({{"/a", "a"}, {"/b", "b"}, {"/c", "c"}, {"/d", "d"}});
        ShuffleEntries(1);
        ASSERT_EQ(PlaylistTitles[1], "b");
        for (int i = 0; i < 4; ++i) ASSERT_EQ(PlaylistLocations[i], "/" + PlaylistTitles[i]);
        ++seen[PlaylistTitles.join("")];
    }
    ASSERT_EQ(seen.size(), 6u);
    double chi = 0;
    const double expected = runs / 6.0;
    for (const auto& [order, count] : seen) chi += (count - expected) * (count - expected) / expected;
    EXPECT_LT(chi, 40.0);  // 5 degrees of freedom; far beyond any chance deviation
}

TEST_F(PlaylistModelTest, ShuffleWithoutAFixedEntryMovesEveryEntry) {
    for (int fixed : {-1, 4, 99}) {
        SCOPED_TRACE(fixed);
        const int runs = 48000;
        std::map<QString, int> seen;
        for (int r = 0; r < runs; ++r) {
            ClearEntries();
            Fill({{"/a", "a"}, {"/b", "b"}, {"/c", "c"}, {"/d", "d"}});
            ShuffleEntries(fixed);
            ++seen[PlaylistTitles.join("")];
        }
        ASSERT_EQ(seen.size(), 24u);
        double chi = 0;
        const double expected = runs / 24.0;
        for (const auto& [order, count] : seen) chi += (count - expected) * (count - expected) / expected;
        EXPECT_LT(chi, 70.0);  // 23 degrees of freedom
    }
}

TEST_F(PlaylistModelTest, ShuffleOfSmallListsEnds) {
    struct Case {
        QStringList entries;
        int fixed;
        bool orderMayChange;
    } cases[] = {
        {{}, 0, false},         {{}, -1, false},        {{"a"}, 0, false},      {{"a"}, -1, false},
        {{"a", "b"}, 0, false}, {{"a", "b"}, 1, false}, {{"a", "b"}, -1, true}, {{"a", "b", "c"}, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entries.join(",").toStdString() << " fixed " << c.fixed);
        std::map<QString, int> seen;
        for (int r = 0; r < 200; ++r) {
            ClearEntries();
            for (const QString& e : c.entries) Fill({{"/" + e, e}});
            ShuffleEntries(c.fixed);
            ASSERT_EQ(PlaylistTitles.size(), c.entries.size());
            ++seen[PlaylistTitles.join("")];
        }
        EXPECT_EQ(seen.size() > 1, c.orderMayChange);
    }
}

TEST_F(PlaylistModelTest, RefreshShowsFittedLinesSelectionAndCount) {
    BindBox(120);
    const QString longTitle = "A title much too long to be shown in a box this narrow";
    struct Case {
        int entries;
        int current;
        QString count;
        int selected;
    } cases[] = {
        {0, 0, "[0/0]", -1},
        {0, -1, "[0/0]", -1},
        {5, -1, "[0/5]", -1},
        {5, 0, "[1/5]", 0},
        {5, 4, "[5/5]", 4},
        {5, 7, "[8/5]", -1},
        {1, INT_MAX, "[2147483648/1]", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count.toStdString());
        ClearEntries();
        for (int i = 0; i < c.entries; ++i) Fill({{QString("/m/%1.mp3").arg(i), longTitle}});
        CurrentIndex = c.current;
        RefreshPlaylistBox();
        EXPECT_EQ(box->count(), c.entries);
        for (int i = 0; i < box->count(); ++i) EXPECT_EQ(box->item(i)->text(), FitTitle(longTitle, 120));
        EXPECT_EQ(label->text(), c.count);
        EXPECT_EQ(box->currentRow(), c.selected);
        EXPECT_EQ(box->selectedItems().size(), c.selected >= 0 ? 1 : 0);
    }
}

TEST_F(PlaylistModelTest, RefreshSurvivesHandlersThatEmptyTheListsOrCloseTheBox) {
    BindBox();
    for (int i = 0; i < 20000; ++i) Fill({{QString("/m/%1.mp3").arg(i), QString("Title %1").arg(i)}});

    // A pending click empties the playlist in the middle of the rebuild.
    int linesWhenCleared = -1;
    LetThePumpRest();
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            linesWhenCleared = box->count();
            ClearEntries();
        },
        Qt::QueuedConnection);
    RefreshPlaylistBox();
    ASSERT_GE(linesWhenCleared, 0) << "the pending event ran during the rebuild";
    EXPECT_LT(linesWhenCleared, 20000);
    EXPECT_EQ(box->count(), linesWhenCleared);
    EXPECT_EQ(label->text(), "[0/0]");

    // A pending close deletes the box and its label.
    for (int i = 0; i < 20000; ++i) Fill({{QString("/m/%1.mp3").arg(i), QString("Title %1").arg(i)}});
    bool closed = false;
    LetThePumpRest();
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            box.reset();
            label.reset();
            closed = true;
        },
        Qt::QueuedConnection);
    RefreshPlaylistBox();
    EXPECT_TRUE(closed);
    EXPECT_EQ(PlaylistBox(), nullptr);
}

TEST_F(PlaylistModelTest, RefreshStopsWhenAHandlerRebuildsTheBoxMeanwhile) {
    BindBox();
    const int n = 20000;
    for (int i = 0; i < n; ++i) Fill({{QString("/m/%1.mp3").arg(i), QString("T%1").arg(i)}});
    CurrentIndex = 3;
    bool nested = false;
    LetThePumpRest();
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            nested = true;
            DeleteEntry(0);
            RefreshPlaylistBox();
        },
        Qt::QueuedConnection);
    RefreshPlaylistBox();
    ASSERT_TRUE(nested);
    EXPECT_EQ(box->count(), n - 1);
    EXPECT_EQ(box->item(0)->text(), "T1");
    EXPECT_EQ(box->item(n - 2)->text(), QString("T%1").arg(n - 1));
    EXPECT_EQ(box->currentRow(), 3);
    EXPECT_EQ(label->text(), QString("[4/%1]").arg(n - 1));
}

TEST_F(PlaylistModelTest, RefreshShowsTitlesReplacedWhileItRuns) {
    // A handler that retitles the entries during the rebuild must see its
    // titles in the lines that follow.
    BindBox(100);
    const int n = 30000;
    for (int i = 0; i < n; ++i)
        Fill({{QString("/m/%1.mp3").arg(i), QString("Old title number %1 of many").arg(i)}});
    int linesBefore = -1;
    LetThePumpRest();
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            linesBefore = box->count();
            for (QString& t : PlaylistTitles) t = "New";
        },
        Qt::QueuedConnection);
    RefreshPlaylistBox();
    ASSERT_GE(linesBefore, 0);
    ASSERT_LT(linesBefore, n);
    ASSERT_EQ(box->count(), n);
    for (int i = linesBefore; i < n; ++i) ASSERT_EQ(box->item(i)->text(), "New") << i;
    for (int i = 0; i < linesBefore; ++i) ASSERT_TRUE(box->item(i)->text().startsWith("Old")) << i;
}

TEST_F(PlaylistModelTest, ForwardedAddingRebuildsWithoutRunningOtherEvents) {
    BindBox();
    for (int i = 0; i < 5000; ++i) Fill({{QString("/m/%1.mp3").arg(i), QString("T%1").arg(i)}});
    bool ran = false;
    QMetaObject::invokeMethod(
        qApp, [&] { ran = true; }, Qt::QueuedConnection);
    QThread::msleep(2);
    AddingForwarded = true;
    RefreshPlaylistBox();
    AddingForwarded = false;
    EXPECT_FALSE(ran);
    EXPECT_EQ(box->count(), 5000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}
