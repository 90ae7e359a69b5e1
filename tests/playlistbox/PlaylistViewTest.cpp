// The box as a view of the playlist model: title fitting, the rebuild of the
// box and the count label, the binding and the model's rebuild hook, the
// count text, re-fitting one line.
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMetaObject>
#include <QRandomGenerator>
#include <QThread>
#include <climits>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

#include "ModelTestFixture.h"
#include "playlistbox/PlayListBox.h"
#include "playlistbox/PlaylistView.h"

using namespace PlayListFunctions;
using namespace PlaylistView;

namespace {

using PlaylistViewTest = PlaylistModelTest;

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

TEST_F(PlaylistViewTest, CountTextIsBothNumbersInDecimal) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    struct Case {
        std::int64_t shown, lines;
        const char* text;
    } cases[] = {
        {0, 0, "[0/0]"},
        {1, 5, "[1/5]"},
        {10, 100, "[10/100]"},
        {0, 5, "[0/5]"},  // CurrentIndex -1
        {std::int64_t(INT_MAX) + 1, 1, "[2147483648/1]"},
        {-7, 3, "[-7/3]"},
        {kMax, kMax, "[9223372036854775807/9223372036854775807]"},
        {kMin, kMin, "[-9223372036854775808/-9223372036854775808]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The widest texts must fit the buffer with room to spare: a canary
        // after it stays untouched.
        char buffer[kCountBufferSize + 1];
        buffer[kCountBufferSize] = '#';
        const int length = FormatCount(buffer, c.shown, c.lines);
        EXPECT_EQ(std::string(buffer, size_t(length)), c.text);
        EXPECT_EQ(buffer[kCountBufferSize], '#');
        EXPECT_EQ(CountText(c.shown, c.lines), QString::fromLatin1(c.text));
    }
}

TEST_F(PlaylistViewTest, BindingRegistersTheRebuildWithTheModel) {
    Fill({{"/m/a.mp3", "A"}, {"/m/b.mp3", "B"}});
    CurrentIndex = 1;
    RefreshView();  // nothing bound: nothing to do, and no crash

    BindBox();
    ASSERT_EQ(PlaylistBox(), box.get());
    RefreshView();
    EXPECT_EQ(BoxLines(), QStringList({"A", "B"}));
    EXPECT_EQ(box->SelectedLine(), 1);
    EXPECT_EQ(label->text(), "[2/2]");

    // Unbound, the model's request reaches the old box no more.
    BindPlaylistBox(nullptr, nullptr);
    EXPECT_EQ(PlaylistBox(), nullptr);
    AddEntry("/m/c.mp3", "C");
    RefreshView();
    EXPECT_EQ(BoxLines(), QStringList({"A", "B"}));
    EXPECT_EQ(label->text(), "[2/2]");

    // A box that is gone unbinds itself.
    BindBox();
    box.reset();
    EXPECT_EQ(PlaylistBox(), nullptr);
    RefreshView();
    EXPECT_EQ(label->text(), "[999999/999999]");
}

TEST_F(PlaylistViewTest, RefitLineFitsOneLineAndLeavesLinesTheBoxLacks) {
    BindBox(60);
    const QString longTitle = QStringLiteral("A title far too long for a box of sixty pixels");
    Fill({{"/m/a.mp3", "a"}, {"/m/b.mp3", "b"}, {"/m/c.mp3", "c"}});
    RefreshPlaylistBox();
    SetTitle(1, longTitle);
    RefitLine(box.get(), 1);
    EXPECT_EQ(BoxLines(), QStringList({"a", FitTitle(longTitle, 60), "c"}));
    EXPECT_NE(FitTitle(longTitle, 60), longTitle) << "the title must need cutting";

    // A box that is shorter for the moment, or an index of no entry.
    delete box->takeItem(2);
    AddEntry("/m/d.mp3", "d");
    for (int index : {-1, 2, 3, 4}) {
        SCOPED_TRACE(index);
        RefitLine(box.get(), index);
        EXPECT_EQ(BoxLines(), QStringList({"a", FitTitle(longTitle, 60)}));
    }
}

TEST_F(PlaylistViewTest, FitTitleKeepsWhatFitsAndWhatCannotBeCut) {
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

TEST_F(PlaylistViewTest, FitTitleCutsThreeCharactersAtATimeAndAddsDots) {
    const QString title = QStringLiteral("ABCDEFGHIJKLMNOP");  // 16 characters
    const int ten = WidthOf(title.left(10));
    EXPECT_EQ(FitTitle(title, ten), "ABCDEFGHIJ...");
    EXPECT_EQ(FitTitle(title, ten - 1), "ABCDEFG...");
    EXPECT_EQ(FitTitle(title, WidthOf(title.left(13))), "ABCDEFGHIJKLM...");
    EXPECT_EQ(FitTitle(title, WidthOf(title) - 1), "ABCDEFGHIJKLM...");
    // The dots are not measured, so the result may be wider than the box.
    EXPECT_GT(WidthOf(FitTitle(title, ten)), ten);
}

TEST_F(PlaylistViewTest, FitTitleNeverCutsASurrogatePairApart) {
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

TEST_F(PlaylistViewTest, FitTitleGivesWhatTheCutLoopGives) {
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

TEST_F(PlaylistViewTest, FitTitleFollowsAChangeOfTheDefaultFont) {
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

TEST_F(PlaylistViewTest, RefreshShowsFittedLinesSelectionAndCount) {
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

TEST_F(PlaylistViewTest, TheShownBoxFollowsTheModelLineForEntry) {
    const QString longTitle = QStringLiteral("A title far too long for a box of sixty pixels");
    ASSERT_NE(FitTitle(longTitle, 60), longTitle) << "the title must need cutting";
    struct Case {
        const char* name;
        std::function<void()> change;
        QStringList lines;
        int selected;
        QString count;  // "[2/3]": the label keeps what the rebuild wrote
    } cases[] = {
        {"an_entry_added_shows_unshortened",
         [&] { AddEntry("/m/d.mp3", longTitle); },
         {"a", "b", "c", longTitle},
         1,
         "[2/3]"},
        {"an_entry_deleted", [] { DeleteEntry(0); }, {"b", "c"}, 1, "[2/3]"},
        {"an_entry_removed", [] { RemoveEntry(0); }, {"b", "c"}, 0, "[2/3]"},
        {"the_current_entry_removed", [] { RemoveEntry(1); }, {"a", "c"}, 0, "[2/3]"},
        {"all_cleared", [] { ClearEntries(); }, {}, -1, "[2/3]"},
        {"an_entry_moved", [] { MoveEntry(0, 2); }, {"b", "c", "a"}, 2, "[2/3]"},
        {"an_entry_reordered", [] { ReorderEntry(2, 0); }, {"c", "a", "b"}, 0, "[2/3]"},
        {"an_entry_retitled",
         [&] { SetTitle(1, longTitle); },
         {"a", FitTitle(longTitle, 60), "c"},
         1,
         "[2/3]"},
        {"the_current_index_alone", [] { SetCurrentIndex(2); }, {"a", "b", "c"}, 1, "[2/3]"},
        {"a_shuffle_rebuilds", [] { ShuffleEntries(1); }, {}, 1, "[2/3]"},
        {"a_replacement_rebuilds", [] { ReplaceEntries([] { KeepOnlyEntry(2); }); }, {"c"}, 0, "[1/1]"},
        {"a_whole_change_rebuilds",
         [&] {
             ChangeAsAWhole([&] {
                 AddEntry("/m/d.mp3", longTitle);
                 CurrentIndex = 3;
             });
         },
         {"a", "b", "c", FitTitle(longTitle, 60)},
         3,
         "[4/4]"},
    };
    BindBox(60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearEntries();
        Fill({{"/m/a.mp3", "a"}, {"/m/b.mp3", "b"}, {"/m/c.mp3", "c"}});
        CurrentIndex = 1;
        RefreshPlaylistBox();
        c.change();
        // A shuffle's order is its own: the box shows it, whatever it is.
        EXPECT_EQ(BoxLines(), c.lines.isEmpty() && !PlaylistTitles.isEmpty() ? PlaylistTitles : c.lines);
        EXPECT_EQ(box->SelectedLine(), c.selected);
        EXPECT_EQ(label->text(), c.count);
    }
}

TEST_F(PlaylistViewTest, ABoxOutOfStepWaitsForTheNextRebuild) {
    // Bound to a list it does not show: the model's rows leave it alone.
    Fill({{"/m/a.mp3", "a"}, {"/m/b.mp3", "b"}});
    BindBox();
    AddEntry("/m/x.mp3", "x");
    EXPECT_EQ(box->count(), 0);
    DeleteEntry(0);
    DeleteEntry(1);
    EXPECT_EQ(box->count(), 0);

    // Shown, then a line lost outside the model: it follows nothing until rebuilt.
    RefreshPlaylistBox();
    ASSERT_EQ(BoxLines(), QStringList({"b"}));
    delete box->takeItem(0);
    AddEntry("/m/c.mp3", "c");
    EXPECT_EQ(BoxLines(), QStringList());
    DeleteEntry(0);
    EXPECT_EQ(BoxLines(), QStringList());
    RefreshPlaylistBox();
    EXPECT_EQ(BoxLines(), QStringList({"c"}));
    AddEntry("/m/d.mp3", "d");
    EXPECT_EQ(BoxLines(), QStringList({"c", "d"}));

    // Lines that come or go while a rebuild runs are the rebuild's: it shows
    // the list as it ends, and the box follows again only after another.
    for (int i = 0; i < 20000; ++i) Fill({{QString("/m/%1.mp3").arg(i), QString("T%1").arg(i)}});
    LetThePumpRest();
    QMetaObject::invokeMethod(
        qApp, [] { DeleteEntry(PlaylistTitles.size() - 1); }, Qt::QueuedConnection);
    RefreshPlaylistBox();
    ASSERT_EQ(box->count(), PlaylistTitles.size());
    AddEntry("/m/e.mp3", "e");
    EXPECT_NE(box->item(box->count() - 1)->text(), "e") << "a rebuild that missed a change is not trusted";
    RefreshPlaylistBox();
    AddEntry("/m/f.mp3", "f");
    EXPECT_EQ(box->item(box->count() - 1)->text(), "f");
    EXPECT_EQ(box->count(), PlaylistTitles.size());
}

TEST_F(PlaylistViewTest, RefreshSurvivesHandlersThatEmptyTheListsOrCloseTheBox) {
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

TEST_F(PlaylistViewTest, RefreshStopsWhenAHandlerRebuildsTheBoxMeanwhile) {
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

TEST_F(PlaylistViewTest, RefreshShowsTitlesReplacedWhileItRuns) {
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

TEST_F(PlaylistViewTest, ForwardedAddingRebuildsWithoutRunningOtherEvents) {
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

}  // namespace
