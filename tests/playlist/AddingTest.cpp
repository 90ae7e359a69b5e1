// Adding paths, folder scans, the folder dialog and the file dialog.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMetaObject>
#include <QSet>
#include <QThread>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AudioTypeFiles.h"
#include "ModelTestFixture.h"
#include "TestSupport.h"
#include "base/Location.h"
#include "playlistbox/PlayListBox.h"
#include "playlistbox/PlaylistView.h"
#include "skin/SkinButton.h"
#include "skin/SkinLabel.h"
#include "window/TForm1.h"

using namespace PlayListFunctions;
using namespace PlaylistView;

namespace {

using TestSupport::ReaddirNames;

}  // namespace

class AddingTest : public PlaylistModelTest {
protected:
    QString Root() const { return dir.path() + "/"; }

    void MakeDir(const QString& rel) { ASSERT_TRUE(QDir(dir.path()).mkpath(rel)) << rel.toStdString(); }
    void Touch(const QString& rel) { WriteFile(rel, "x"); }

    // What a depth-first scan gives when only the folders named in enter are
    // entered and only names ending in .mp3 (any case) are taken, in readdir order.
    QStringList Expected(const QString& folder, const QSet<QString>& enter) const {
        QStringList out;
        for (const QString& n : ReaddirNames(folder)) {
            const QString path = folder + n;
            if (n.toLower().endsWith(".mp3"))
                out << path;
            else if (enter.contains(path))
                out << Expected(path + "/", enter);
        }
        return out;
    }
};

TEST_F(AddingTest, ScanTakesMp3FilesOfAnyLetterCaseWithTheirNames) {
    Touch("a.mp3");
    Touch("B.MP3");
    Touch("c.txt");
    Touch("d.mp3.bak");
    ScanFolder(Root());
    EXPECT_EQ(PlaylistLocations, Expected(Root(), {}));
    QStringList titles;
    for (const QString& l : PlaylistLocations) titles << FileNamePart(l);
    EXPECT_EQ(PlaylistTitles, titles);
    EXPECT_EQ(QSet<QString>(PlaylistTitles.begin(), PlaylistTitles.end()), QSet<QString>({"a.mp3", "B.MP3"}));
}

// A folder of real files of every audio type, beside files that are none:
// the scan takes each audio file, in readdir order, with its name as title.
TEST_F(AddingTest, ScanTakesAFileOfEveryAudioTypeInReaddirOrder) {
    QString error;
    const QStringList files = AudioTypeFiles::MakeAll(dir.path(), 0.2, &error);
    ASSERT_FALSE(files.isEmpty()) << error.toStdString();
    for (const char* other : {"cover.jpg", "notes.txt", "list.cue", "tone.aac", "tone.flac.part"}) Touch(other);
    QStringList expected;
    for (const QString& name : ReaddirNames(Root()))
        if (files.contains(Root() + name)) expected << Root() + name;
    ASSERT_EQ(expected.size(), files.size());
    ScanFolder(Root());
    EXPECT_EQ(PlaylistLocations, expected);
    QStringList titles;
    for (const QString& l : expected) titles << FileNamePart(l);
    EXPECT_EQ(PlaylistTitles, titles);
}

TEST_F(AddingTest, ScanGoesDepthFirstInReaddirOrder) {
    for (const char* f :
         {"x.mp3", "z.mp3", "sub/y.mp3", "sub/deeper/w.mp3", "sub/v.mp3", "other/u.mp3", "empty/"}) {
        const QString rel = f;
        if (rel.endsWith('/'))
            MakeDir(rel);
        else
            MakeDir(QFileInfo(rel).path()), Touch(rel);
    }
    const QSet<QString> enter = {Root() + "sub", Root() + "sub/deeper", Root() + "other", Root() + "empty"};
    ScanFolder(Root());
    const QStringList expected = Expected(Root(), enter);
    ASSERT_EQ(expected.size(), 6);
    EXPECT_EQ(PlaylistLocations, expected);
}

TEST_F(AddingTest, ScanEntersOnlyPlainFolders) {
    MakeDir("plain");
    Touch("plain/in.mp3");
    MakeDir(".hidden");
    Touch(".hidden/not.mp3");
    MakeDir("readonly");
    Touch("readonly/not.mp3");
    ASSERT_EQ(chmod(QFile::encodeName(dir.filePath("readonly")).constData(), 0555), 0);
    QTemporaryDir outside;
    ASSERT_TRUE(QDir(outside.path()).mkpath("real"));
    QFile(outside.filePath("real/not.mp3")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(outside.filePath("real"), dir.filePath("linked")));
    Touch(".hidden.mp3");
    MakeDir("demo.mp3");
    Touch("demo.mp3/not.mp3");

    ScanFolder(Root());
    EXPECT_EQ(PlaylistLocations, Expected(Root(), {Root() + "plain"}));
    const QSet<QString> titles(PlaylistTitles.begin(), PlaylistTitles.end());
    EXPECT_EQ(titles, QSet<QString>({"in.mp3", ".hidden.mp3", "demo.mp3"}));
    chmod(QFile::encodeName(dir.filePath("readonly")).constData(), 0755);
}

TEST_F(AddingTest, ScanOfAFolderThatCannotBeReadAddsNothing) {
    ScanFolder(Root() + "missing/");
    Touch("file.mp3");
    ScanFolder(Root() + "file.mp3/");
    EXPECT_TRUE(PlaylistLocations.isEmpty());
}

TEST_F(AddingTest, AddPathTakesEachKindOfPath) {
    MakeDir("folder");
    Touch("folder/in.mp3");
    MakeDir(".hidden");
    Touch(".hidden/in.mp3");
    MakeDir("locked");
    Touch("locked/in.mp3");
    chmod(QFile::encodeName(dir.filePath("locked")).constData(), 0500);
    struct Case {
        QString path;
        QStringList locations;
        QStringList titles;
    } cases[] = {
        {"/nowhere/Song.MP3", {"/nowhere/Song.MP3"}, {"Song.MP3"}},
        {"/nowhere/song.mp3", {"/nowhere/song.mp3"}, {"song.mp3"}},
        {"/nowhere/sound.wav", {"/nowhere/sound.wav"}, {"sound.wav"}},
        {"/nowhere/Album.FLAC", {"/nowhere/Album.FLAC"}, {"Album.FLAC"}},
        {"/nowhere/talk.opus", {"/nowhere/talk.opus"}, {"talk.opus"}},
        {"/nowhere/book.m4b", {"/nowhere/book.m4b"}, {"book.m4b"}},
        {"/nowhere/raw.aac", {}, {}},
        {"/nowhere/notes.txt", {}, {}},
        {"http://host/live", {"http://host/live"}, {"live"}},
        {"https://host/live.mp3?x=1", {"https://host/live.mp3?x=1"}, {"live.mp3?x=1"}},
        {"https://host/", {"https://host/"}, {""}},
        {"/nowhere/noext", {}, {}},
        {Root() + "folder", {Root() + "folder/in.mp3"}, {"in.mp3"}},
        {Root() + "folder/", {Root() + "folder/in.mp3"}, {"in.mp3"}},
        {Root() + ".hidden", {}, {}},
        {Root() + "locked", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ClearEntries();
        AddPath(c.path);
        EXPECT_EQ(PlaylistLocations, c.locations);
        EXPECT_EQ(PlaylistTitles, c.titles);
    }
    chmod(QFile::encodeName(dir.filePath("locked")).constData(), 0755);
}

TEST_F(AddingTest, AddPathOfAPlaylistAppendsItAndRebuildsTheBox) {
    BindBox();
    for (const char* name : {"mix.M3U", "mix.m3u8", "mix.M3u8"}) {
        SCOPED_TRACE(name);
        Reset();
        const QString list = WriteFile(name, "#EXTM3U\r\n#EXTINF:0,One\r\none.mp3\r\nhttp://h/two\r\n");
        Fill({{"/old.mp3", "old"}});
        CurrentIndex = 0;
        AddPath(list);
        EXPECT_EQ(PlaylistLocations, QStringList({"/old.mp3", Root() + "one.mp3", "http://h/two"}));
        EXPECT_EQ(BoxLines(), QStringList({"old", "One", "two"}));
        EXPECT_EQ(label->text(), "[1/3]");
    }
}

TEST_F(AddingTest, NamesThatAreNotUtf8KeepTheirBytesAndShowTheirCp1251Reading) {
    const TestSupport::RawNamesCleanup cleanup(dir.path());
    const QByteArray root = QFile::encodeName(Root());
    const QByteArray folder = root + "\xEF\xE0\xEF\xEA\xE0";  // "папка" in cp1251
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    const QByteArray names[] = {"\xCF\xE5\xF1\xED\xFF.mp3", "caf\xE9.MP3", "plain.mp3"};
    for (const QByteArray& name : names) ASSERT_TRUE(TestSupport::WriteBytesFile(folder + '/' + name, "x"));
    // Through the scan and through AddPath of the folder itself.
    for (int viaAddPath = 0; viaAddPath < 2; ++viaAddPath) {
        SCOPED_TRACE(viaAddPath ? "AddPath" : "ScanFolder");
        ClearEntries();
        if (viaAddPath)
            AddPath(Location::FromBytes(folder));
        else
            ScanFolder(Location::FromBytes(root));
        ASSERT_EQ(PlaylistLocations.size(), 3);
        QSet<QByteArray> paths;
        QSet<QString> titles;
        for (qsizetype i = 0; i < PlaylistLocations.size(); ++i) {
            paths << Location::ToBytes(PlaylistLocations[i]);
            titles << PlaylistTitles[i];
            EXPECT_TRUE(Location::IsRegularFile(PlaylistLocations[i])) << PlaylistTitles[i].toStdString();
        }
        EXPECT_EQ(paths, QSet<QByteArray>(
                             {folder + '/' + names[0], folder + '/' + names[1], folder + "/plain.mp3"}));
        EXPECT_EQ(titles,
                  QSet<QString>({QStringLiteral("Песня.mp3"), QStringLiteral("cafй.MP3"), "plain.mp3"}));
    }
}

TEST_F(AddingTest, ScanLetsOtherEventsRunUnlessAPathIsForwarded) {
    MakeDir("many");
    for (int i = 0; i < 50; ++i) Touch(QString("many/%1.mp3").arg(i));
    for (bool forwarded : {false, true}) {
        SCOPED_TRACE(forwarded);
        ClearEntries();
        int entriesWhenRun = -1;
        QMetaObject::invokeMethod(
            qApp, [&] { entriesWhenRun = int(PlaylistLocations.size()); }, Qt::QueuedConnection);
        QThread::msleep(2);  // the pump runs at most once a millisecond
        AddingForwarded = forwarded;
        ScanFolder(Root() + "many/");
        AddingForwarded = false;
        EXPECT_EQ(PlaylistLocations.size(), 50);
        if (forwarded) {
            EXPECT_EQ(entriesWhenRun, -1);
            QCoreApplication::processEvents();
            EXPECT_EQ(entriesWhenRun, 50);
        } else {
            EXPECT_GE(entriesWhenRun, 0);
            EXPECT_LT(entriesWhenRun, 50);
        }
    }
}

TEST_F(AddingTest, PickFolderEndsTheChoiceWithASlash) {
    struct Case {
        QString chosen, result;
    } cases[] = {{"/home/u/Music", "/home/u/Music/"}, {"/", "/"}, {"", ""}};
    for (const Case& c : cases) {
        QString caption;
        UiDialogs::Responder r = QuietResponder();
        r.folder = [&](const QString& cap) {
            caption = cap;
            return c.chosen;
        };
        UiDialogs::SetResponder(r);
        EXPECT_EQ(PickFolder(), c.result);
        EXPECT_EQ(caption, QStringLiteral("Выберите папку"));
    }
}

class AddingHandlersTest : public AddingTest {
protected:
    TestSupport::ProgramFolder prog;
    QuietDialogs quiet;
    TForm1 form{{}, prog.Path()};
};

TEST_F(AddingHandlersTest, FolderItemScansAndRebuildsOrDoesNothingWhenCancelled) {
    Touch("a.mp3");
    Fill({{"/old.mp3", "old"}});
    form.PLAY_LIST->item(0)->setText("stale line");
    form.List_Count->setText("[7/7]");
    UiDialogs::Responder r = QuietResponder();
    r.folder = [](const QString&) { return QString(); };
    UiDialogs::SetResponder(r);
    form.N1Click();
    EXPECT_EQ(PlaylistLocations, QStringList({"/old.mp3"}));
    EXPECT_EQ(form.PLAY_LIST->count(), 1);
    EXPECT_EQ(form.PLAY_LIST->item(0)->text(), "stale line");
    EXPECT_EQ(form.List_Count->text(), "[7/7]");

    const QString folder = dir.path();
    r.folder = [folder](const QString&) { return folder; };
    UiDialogs::SetResponder(r);
    CurrentIndex = 0;
    form.N1Click();
    EXPECT_EQ(PlaylistLocations, QStringList({"/old.mp3", Root() + "a.mp3"}));
    EXPECT_EQ(form.PLAY_LIST->count(), 2);
    EXPECT_EQ(form.List_Count->text(), "[1/2]");
}

TEST_F(AddingHandlersTest, FileItemAppendsUnshortenedLinesInTheDialogsOrder) {
    form.PLAY_LIST->resize(60, 100);
    Fill({{"/old.mp3", "old"}});
    CurrentIndex = 0;
    RefreshPlaylistBox();
    form.List_Count->setText("[1/1] kept");
    const QStringList chosen = {"/m/zeta with a very long file name.mp3", "/m/alpha.mp3", "/m/Mid.MP3"};
    UiDialogs::FileDialog asked;
    UiDialogs::Responder r = QuietResponder();
    r.file = [&](const UiDialogs::FileDialog& d) {
        asked = d;
        return chosen;
    };
    UiDialogs::SetResponder(r);
    form.N2Click();
    EXPECT_EQ(asked.kind, UiDialogs::FileDialog::Kind::OpenMany);
    // The design's own filter first, then every audio type in one.
    EXPECT_EQ(asked.filter,
              "MP3|*.mp3*|Звуковые файлы|*.mp1;*.mp2;*.mp3;*.ogg;*.oga;*.opus;*.flac;*.wav;*.aiff;*.aif;*.aifc;"
              "*.m4a;*.mp4;*.m4b;*.wv;*.ape;*.mpc;*.wma");
    EXPECT_EQ(PlaylistLocations, QStringList({"/old.mp3"}) + chosen);
    QStringList lines;
    for (int i = 0; i < form.PLAY_LIST->count(); ++i) lines << form.PLAY_LIST->item(i)->text();
    EXPECT_EQ(lines, QStringList({"old", "zeta with a very long file name.mp3", "alpha.mp3", "Mid.MP3"}));
    EXPECT_EQ(form.PLAY_LIST->currentRow(), 0);
    EXPECT_EQ(form.List_Count->text(), "[1/1] kept");
}

TEST_F(AddingHandlersTest, AddButtonOpensItsMenuAtTheButton) {
    form.BUTTON_ADD->move(30, 40);
    form.BUTTON_ADDClick();
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return form.PopupMenu1->isVisible(); }, 2000));
    EXPECT_EQ(form.PopupMenu1->pos(), form.BUTTON_ADD->mapToGlobal(QPoint(0, 0)));
    const auto actions = form.PopupMenu1->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Директория"));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Файл"));
    form.PopupMenu1->hide();
}
