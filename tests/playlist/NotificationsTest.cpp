// What the playlist model announces: for each operation, the notifications
// it gives, with the current index a listener finds when each arrives, and
// the current index and the entries it leaves.
#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>
#include <QThread>
#include <functional>
#include <stdexcept>

#include "ModelTestFixture.h"
#include "playlist/PlaylistNotifications.h"

using namespace PlayListFunctions;

namespace {

// Every notification as a line of text, with the current index as the
// listener finds it then.
class Heard : public QObject {
public:
    Heard() {
        const PlaylistNotifications* n = &PlaylistNotifications::Instance();
        auto rows = [this](const char* what) {
            return [this, what](int a, int b) { Note(QString("%1 %2-%3").arg(what).arg(a).arg(b)); };
        };
        connect(n, &PlaylistNotifications::RowsInserted, this, rows("inserted"));
        connect(n, &PlaylistNotifications::RowsRemoved, this, rows("removed"));
        connect(n, &PlaylistNotifications::RowMoved, this, rows("moved"));
        connect(n, &PlaylistNotifications::TitlesChanged, this, rows("titled"));
        connect(n, &PlaylistNotifications::CurrentChanged, this,
                [this](int current) { Note(QString("current %1").arg(current)); });
        connect(n, &PlaylistNotifications::Reset, this, [this] { Note("reset"); });
    }
    QStringList lines;

private:
    void Note(const QString& what) { lines << what + QString(" @%1").arg(int(CurrentIndex)); }
};

class Notifications : public PlaylistModelTest {
protected:
    // Entries "/m/A" ... named by the letters, titled by them.
    static void Entries(const QString& letters, int current) {
        ClearEntries();
        for (QChar c : letters) AddEntry(QString("/m/") + c, QString(c));
        CurrentIndex = current;
    }
    static QString Letters() { return PlaylistTitles.join(QString()); }
};

struct Case {
    const char* name;
    const char* letters;
    int current;
    std::function<void()> operation;
    const char* heard;  // the notifications in order, " | " between them
    int currentAfter;
    const char* lettersAfter;
};

TEST_F(Notifications, EachOperationTellsWhatItChangedOnceItIsComplete) {
    const Case cases[] = {
        {"add_an_entry", "ABC", 1, [] { AddEntry("/m/D", "D"); }, "inserted 3-3 @1", 1, "ABCD"},
        {"add_to_an_empty_list", "", 0, [] { AddEntry("/m/A"); }, "inserted 0-0 @0", 0, "A"},
        {"retitle", "ABC", 0, [] { SetTitle(1, "X"); }, "titled 1-1 @0", 0, "AXC"},
        {"retitle_with_the_same_title", "ABC", 0, [] { SetTitle(2, "C"); }, "titled 2-2 @0", 0, "ABC"},
        {"retitle_no_entry", "ABC", 0, [] { SetTitle(3, "X"); }, "", 0, "ABC"},
        {"delete_an_entry", "ABCDE", 4, [] { DeleteEntry(1); }, "removed 1-1 @4", 4, "ACDE"},
        {"clear", "ABCDE", 2, [] { ClearEntries(); }, "removed 0-4 @2", 2, ""},
        {"clear_an_empty_list", "", 0, [] { ClearEntries(); }, "", 0, ""},
        {"move", "ABCDE", 0, [] { MoveEntry(0, 3); }, "moved 0-3 @0", 0, "BCDAE"},
        {"shuffle", "ABCDE", 2, [] { ShuffleEntries(2); }, "reset @2", 2, nullptr},
        {"shuffle_an_empty_list", "", 0, [] { ShuffleEntries(0); }, "reset @0", 0, ""},
        {"keep_only_one", "ABCDE", 4, [] { KeepOnlyEntry(2); }, "reset @4", 4, "C"},
        {"set_the_current_index", "ABC", 0, [] { SetCurrentIndex(2); }, "current 2 @2", 2, "ABC"},
        {"assign_the_current_index", "ABC", 0, [] { CurrentIndex = -1; }, "current -1 @-1", -1, "ABC"},
        {"set_the_same_current_index", "ABC", 1, [] { SetCurrentIndex(1); }, "", 1, "ABC"},
        // The removal keeps the current entry, or makes the one before it current.
        {"remove_before_the_current", "ABCDE", 4, [] { RemoveEntry(2); }, "removed 2-2 @3 | current 3 @3", 3,
         "ABDE"},
        {"remove_the_current", "ABCDE", 4, [] { RemoveEntry(4); }, "removed 4-4 @3 | current 3 @3", 3,
         "ABCD"},
        {"remove_the_first_while_current", "ABC", 0, [] { RemoveEntry(0); },
         "removed 0-0 @-1 | current -1 @-1", -1, "BC"},
        {"remove_after_the_current", "ABCDE", 1, [] { RemoveEntry(3); }, "removed 3-3 @1", 1, "ABCE"},
        {"remove_the_only_entry", "A", 0, [] { RemoveEntry(0); }, "removed 0-0 @0", 0, ""},
        {"remove_with_the_current_beyond_the_list", "ABC", 7, [] { RemoveEntry(1); },
         "removed 1-1 @6 | current 6 @6", 6, "AC"},
        {"remove_no_entry", "ABC", 1, [] { RemoveEntry(3); }, "", 1, "ABC"},
        // A replaced list starts at its first entry and is told as a whole.
        {"replace_by_nothing", "ABCDE", 3, [] { ReplaceEntries([] { ClearEntries(); }); }, "reset @0", 0, ""},
        {"replace_by_one", "ABCDE", 3, [] { ReplaceEntries([] { KeepOnlyEntry(1); }); }, "reset @0", 0, "B"},
        {"replace_an_empty_list_by_nothing", "", 2, [] { ReplaceEntries([] { ClearEntries(); }); },
         "reset @0", 0, ""},
        {"replace_that_fails_after_a_change", "ABC", 2,
         [] {
             EXPECT_THROW(ReplaceEntries([] {
                              ClearEntries();
                              AddEntry("/m/X", "X");
                              throw std::runtime_error("broken");
                          }),
                          std::runtime_error);
         },
         "reset @0", 0, "X"},
        {"replace_that_fails_before_a_change", "ABC", 2,
         [] { EXPECT_THROW(ReplaceEntries([] { throw std::runtime_error("broken"); }), std::runtime_error); },
         "", 2, "ABC"},
        // A reorder keeps the current entry current, found by its location.
        {"reorder_past_the_current", "ABCDE", 2, [] { EXPECT_TRUE(ReorderEntry(1, 4)); },
         "moved 1-4 @1 | current 1 @1", 1, "ACDEB"},
        {"reorder_the_current", "ABCDE", 1, [] { EXPECT_TRUE(ReorderEntry(1, 3)); },
         "moved 1-3 @3 | current 3 @3", 3, "ACDBE"},
        {"reorder_after_the_current", "ABCDE", 0, [] { EXPECT_TRUE(ReorderEntry(2, 4)); }, "moved 2-4 @0", 0,
         "ABDEC"},
        {"reorder_without_a_current_entry", "ABCDE", -1, [] { EXPECT_FALSE(ReorderEntry(1, 3)); }, "", -1,
         "ABCDE"},
        {"reorder_from_no_entry", "ABCDE", 2, [] { EXPECT_FALSE(ReorderEntry(-1, 3)); }, "", 2, "ABCDE"},
        // Bulk changes are one Reset, however many entries they add.
        {"a_whole_change", "AB", 1,
         [] {
             ChangeAsAWhole([] {
                 for (const char* t : {"C", "D", "E"}) AddEntry(QString("/m/") + t, t);
                 CurrentIndex = 3;
             });
         },
         "reset @3", 3, "ABCDE"},
        {"a_whole_change_of_nothing", "AB", 1, [] { ChangeAsAWhole([] {}); }, "reset @1", 1, "AB"},
        {"a_whole_change_that_throws", "AB", 1,
         [] {
             EXPECT_THROW(ChangeAsAWhole([] {
                              DeleteEntry(0);
                              throw std::runtime_error("broken");
                          }),
                          std::runtime_error);
         },
         "reset @1", 1, "B"},
        {"a_refresh", "AB", 0, [] { RefreshView(); }, "reset @0", 0, "AB"},
        {"an_address_added_by_its_path", "AB", 0, [] { AddPath("http://radio.example/live"); },
         "inserted 2-2 @0", 0, "ABlive"},
        {"a_path_of_no_audio_type", "AB", 0, [] { AddPath("/m/notes.txt"); }, "", 0, "AB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entries(c.letters, c.current);
        Heard heard;
        c.operation();
        EXPECT_EQ(heard.lines.join(" | "), QString(c.heard));
        EXPECT_EQ(CurrentIndex, c.currentAfter);
        if (c.lettersAfter) {
            EXPECT_EQ(Letters(), QString(c.lettersAfter));
        }
        EXPECT_EQ(PlaylistLocations.size(), PlaylistTitles.size());
    }
}

TEST_F(Notifications, FilesAndFoldersAreToldAsAWholeOnce) {
    QDir(dir.path()).mkpath("tree/sub/deeper");
    for (const char* name : {"tree/a.mp3", "tree/sub/b.mp3", "tree/sub/deeper/c.mp3", "tree/z.mp3"})
        WriteFile(name, "x");
    const QString list = WriteFile("mix.m3u", "#EXTM3U\r\n#EXTINF:0,One\r\none.mp3\r\nhttp://h/two\r\n");
    const QString root = dir.path() + '/';
    struct FileCase {
        const char* name;
        std::function<void()> operation;
        int entriesAfter;
    } cases[] = {
        {"scan_a_tree", [&] { ScanFolder(root + "tree/"); }, 2 + 4},
        {"add_a_folder_by_its_path", [&] { AddPath(root + "tree"); }, 2 + 4},
        {"add_a_playlist_by_its_path", [&] { AddPath(list); }, 2 + 2},
        {"read_a_playlist_onto_the_list", [&] { ReadM3U(list, false); }, 2 + 2},
        {"read_a_playlist_instead", [&] { ReadM3U(list, true); }, 2},
        {"read_a_missing_playlist_instead", [&] { ReadM3U(root + "gone.m3u", true); }, 0},
        {"several_paths_at_once",
         [&] {
             ChangeAsAWhole([&] {
                 AddPath(root + "tree");
                 AddPath(list);
                 AddPath(root + "tree/a.mp3");
             });
         },
         2 + 4 + 2 + 1},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        Entries("AB", 1);
        Heard heard;
        c.operation();
        EXPECT_EQ(heard.lines, QStringList({"reset @1"}));
        EXPECT_EQ(PlaylistLocations.size(), c.entriesAfter);
    }
}

// The rebuild that a Reset brings runs the event pump, and the pump may end
// the loop below it by throwing (the program's end after a close, in tests).
TEST_F(Notifications, AThrowFromTheRebuildGoesOnAndLeavesNothingHeld) {
    struct Ended {};
    Entries("AB", 0);
    SetRefreshHook([] { throw Ended{}; });
    EXPECT_THROW(ChangeAsAWhole([] { AddEntry("/m/C", "C"); }), Ended);
    EXPECT_THROW(ChangeAsAWhole([] { throw std::runtime_error("broken"); }), Ended);
    EXPECT_THROW(ReplaceEntries([] { ClearEntries(); }), Ended);
    SetRefreshHook({});
    Heard heard;
    AddEntry("/m/D", "D");
    EXPECT_EQ(heard.lines, QStringList({"inserted 0-0 @0"})) << "no hold is left open";
}

TEST_F(Notifications, AHandlerRunDuringAScanIsToldAtOnceAndTheScanAfterwards) {
    for (int i = 0; i < 50; ++i) WriteFile(QString("%1.mp3").arg(i), "x");
    Entries("ABC", 2);
    Heard heard;
    QStringList heardInHandler;
    LetThePumpRest();
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            RemoveEntry(0);
            heardInHandler = heard.lines;
        },
        Qt::QueuedConnection);
    ScanFolder(dir.path() + '/');
    EXPECT_EQ(heardInHandler, QStringList({"removed 0-0 @1", "current 1 @1"}))
        << "the handler's removal is not held back for the scan";
    EXPECT_EQ(heard.lines, QStringList({"removed 0-0 @1", "current 1 @1", "reset @1"}));
    EXPECT_EQ(PlaylistLocations.size(), 2 + 50);
}

}  // namespace
