// The playlist model: list operations, lookups, shuffling and the rebuild
// it asks of its view.
#include <QRandomGenerator>
#include <climits>
#include <map>

#include "ModelTestFixture.h"

using namespace PlayListFunctions;

namespace {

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
