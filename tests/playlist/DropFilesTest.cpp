// Files dropped on the playlist box of the main window.
#include <QScrollBar>
#include <sys/stat.h>

#include "AudioTypeFiles.h"
#include "BoxFixture.h"
#include "TestSupport.h"
#include "base/Location.h"
#include "playlistbox/DropTarget.h"

using namespace PlayListFunctions;

namespace {

using BoxTest::FileData;
using BoxTest::SendDrag;

class DropFiles : public BoxTest::BoxFixture {
protected:
    void SetUp() override {
        BoxFixture::SetUp();
        form->DropFileTarget1->Register(box);  // harmless when the window did it already
        ASSERT_TRUE(form->DropFileTarget1->IsRegistered(box));
    }
    QString MakeFile(const QString& relative, const QByteArray& bytes = QByteArray()) {
        const QString path = drops.path() + '/' + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // The whole desktop sequence: enter, a move, the drop. The answer of the drop.
    Qt::DropAction Drop(const QStringList& paths, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        return Drop(FileData(paths), keys);
    }
    Qt::DropAction Drop(const std::unique_ptr<QMimeData>& data, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        const Qt::DropActions allowed = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QWidget* vp = box->viewport();
        SendDrag(vp, QEvent::DragEnter, QPoint(30, 30), data.get(), allowed, keys);
        SendDrag(vp, QEvent::DragMove, QPoint(31, 30), data.get(), allowed, keys);
        return SendDrag(vp, QEvent::Drop, QPoint(31, 30), data.get(), allowed, keys);
    }
    QStringList AddedSince(int before) const { return PlaylistLocations.mid(before); }

    QTemporaryDir drops;
};

TEST_F(DropFiles, ThreeFilesAreAppendedInOrderAndCountedWhileTheCurrentEntryStays) {
    SetEntries("ABC", 1, 1);
    form->BUTTON_PLAYClick();
    ASSERT_FALSE(form->State.StoppedFlag);
    const QStringList files = {MakeFile("z.mp3"), MakeFile("a.mp3"), MakeFile("m.MP3")};
    EXPECT_EQ(Drop(files, Qt::ControlModifier | Qt::ShiftModifier), Qt::LinkAction);
    EXPECT_EQ(AddedSince(3), files);
    EXPECT_EQ(box->count(), 6);
    EXPECT_EQ(CurrentIndex, 1);
    EXPECT_FALSE(form->State.StoppedFlag) << "playback is not touched";
    EXPECT_EQ(form->List_Count->text(), QString("[2/6]"));
    EXPECT_TRUE(form->DropFileTarget1->Files.isEmpty());
}

TEST_F(DropFiles, AFolderAddsItsTreeOfAudioFiles) {
    SetEntries("A", 0);
    const QStringList expected = {MakeFile("music/one.mp3"), MakeFile("music/sub/two.flac"),
                                  MakeFile("music/sub/deeper/three.opus"), MakeFile("music/sub/tone.wav")};
    MakeFile("music/notes.txt");
    MakeFile("music/sub/cover.jpg");
    EXPECT_EQ(Drop({drops.path() + "/music"}), Qt::LinkAction);
    QStringList added = AddedSince(1);
    added.sort();
    QStringList sorted = expected;
    sorted.sort();
    EXPECT_EQ(added, sorted);
    EXPECT_EQ(box->count(), 5);
    EXPECT_EQ(CurrentIndex, 0);
}

// Real files of every audio type, dropped one by one and then as their
// folder: each is added, in the drop's order and then in readdir order.
TEST_F(DropFiles, AFileOfEveryAudioTypeAndTheirFolderAreAdded) {
    SetEntries("A", 0);
    const QString folder = drops.path() + "/types";
    ASSERT_TRUE(QDir().mkpath(folder));
    QString error;
    const QStringList files = AudioTypeFiles::MakeAll(folder, 0.2, &error);
    ASSERT_FALSE(files.isEmpty()) << error.toStdString();
    QStringList inFolder;
    for (const QString& name : TestSupport::ReaddirNames(folder)) inFolder << folder + '/' + name;
    EXPECT_EQ(Drop(files), Qt::LinkAction);
    EXPECT_EQ(AddedSince(1), files);
    EXPECT_EQ(Drop({folder}), Qt::LinkAction);
    EXPECT_EQ(AddedSince(1 + files.size()), inFolder);
    EXPECT_EQ(box->count(), 1 + 2 * files.size());
}

TEST_F(DropFiles, APlaylistFileAppendsItsEntries) {
    SetEntries("AB", 0);
    const QString one = MakeFile("list/one.mp3");
    const QString two = MakeFile("list/two.mp3");
    const QString m3u = MakeFile("list/mix.m3u", "#EXTM3U\r\none.mp3\r\n" + two.toUtf8() + "\r\n");
    EXPECT_EQ(Drop({m3u}), Qt::LinkAction);
    EXPECT_EQ(AddedSince(2), QStringList({one, two}));
    EXPECT_EQ(box->count(), 4);
    EXPECT_EQ(CurrentIndex, 0);
}

TEST_F(DropFiles, NamesThatAreNotUtf8ArriveWithTheirBytes) {
    SetEntries("A", 0);
    const TestSupport::RawNamesCleanup cleanup(drops.path());
    const QByteArray root = QFile::encodeName(drops.path());
    const QByteArray song = root + "/\xCF\xE5\xF1\xED\xFF.mp3";
    const QByteArray folder = root + "/caf\xE9";
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    const QByteArray inFolder = folder + "/in.mp3";
    const QByteArray list = root + "/\xEC\xE8\xEA\xF1.M3U8";
    ASSERT_TRUE(TestSupport::WriteBytesFile(song, "x"));
    ASSERT_TRUE(TestSupport::WriteBytesFile(inFolder, "x"));
    ASSERT_TRUE(TestSupport::WriteBytesFile(list, "in.mp3\r\n"));
    // What a file manager sends: one URI a line, the odd bytes percent-encoded.
    auto data = std::make_unique<QMimeData>();
    data->setData("text/uri-list", Location::FileUriOf(Location::FromBytes(song)).toLatin1() + "\r\n" +
                                       "file://localhost" + folder.toPercentEncoding("/") + "\r\n" +
                                       "file://elsewhere/share/x.mp3\r\n" +
                                       Location::FileUriOf(Location::FromBytes(list)).toLatin1() + "\r\n");
    EXPECT_EQ(Drop(data), Qt::LinkAction);
    QList<QByteArray> added;
    for (const QString& l : AddedSince(1)) added << Location::ToBytes(l);
    EXPECT_EQ(added, QList<QByteArray>({song, inFolder, root + "/in.mp3"}));
    EXPECT_EQ(PlaylistTitles.mid(1, 2), QStringList({QStringLiteral("Песня.mp3"), "in.mp3"}));
}

TEST_F(DropFiles, OtherFilesAddNothingAndShowNothing) {
    SetEntries("AB", 1);
    const QString countText = form->List_Count->text();
    Drop({MakeFile("notes.txt", "text"), MakeFile("tone.aac"), drops.path() + "/missing.mp3x"});
    EXPECT_EQ(Letters(), QString("AB"));
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(CurrentIndex, 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(form->List_Count->text(), countText);
}

TEST_F(DropFiles, AMixedDropKeepsTheListOrder) {
    SetEntries("", 0);
    const QString first = MakeFile("b/first.mp3");
    const QString text = MakeFile("b/skip.txt");
    const QString last = MakeFile("a/last.mp3");
    Drop({first, text, last});
    EXPECT_EQ(PlaylistLocations, QStringList({first, last}));
}

TEST_F(DropFiles, AFileDragRestingNearTheBoxEdgeScrollsItLineByLine) {
    SetEntries("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0);
    QScrollBar* bar = box->verticalScrollBar();
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return bar->isVisible(); }, 3000));
    const auto data = FileData({MakeFile("x.mp3")});
    QWidget* vp = box->viewport();
    const QPoint nearBottom(20, vp->height() - 2);
    SendDrag(vp, QEvent::DragEnter, QPoint(20, vp->height() / 2), data.get(), Qt::LinkAction);
    ASSERT_GT(form->DropFileTarget1->ScrollMargin(), 2) << "the box font's height";
    SendDrag(vp, QEvent::DragMove, nearBottom, data.get(), Qt::LinkAction);
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return bar->value() >= 3; }, 3000));
    SendDrag(vp, QEvent::DragMove, QPoint(20, 1), data.get(), Qt::LinkAction);
    const int top = bar->value();
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return bar->value() <= top - 2; }, 3000));
    SendDrag(vp, QEvent::DragLeave, {}, nullptr, {});
    const int left = bar->value();
    TestSupport::Pump(300);
    EXPECT_EQ(bar->value(), left) << "no scrolling after the drag has left";
    EXPECT_EQ(Letters(), QString("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
}

TEST_F(DropFiles, TheBoxRefusesDragsWithoutFilesAndItsOwnDrag) {
    SetEntries("AB", 0);
    QMimeData text;
    text.setText(MakeFile("x.mp3"));
    QWidget* vp = box->viewport();
    const Qt::DropActions all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    EXPECT_EQ(SendDrag(vp, QEvent::DragEnter, QPoint(10, 10), &text, all), Qt::IgnoreAction);
    // A copy-only drag, as the player's own drag out offers.
    const auto own = FileData({MakeFile("y.mp3")});
    EXPECT_EQ(SendDrag(vp, QEvent::DragEnter, QPoint(10, 10), own.get(), Qt::CopyAction), Qt::IgnoreAction);
    EXPECT_EQ(SendDrag(vp, QEvent::Drop, QPoint(10, 10), own.get(), Qt::CopyAction), Qt::IgnoreAction);
    EXPECT_EQ(Letters(), QString("AB"));
}

}  // namespace
