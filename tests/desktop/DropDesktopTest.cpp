// Real drag and drop between the player and another process on an X server:
// a file dragged from another program onto the playlist box is added, and an
// entry dragged out of the box arrives at another program as a file to copy.
//
// The other program is this test executable again, running one of the
// helper tests below that are disabled in a normal run; xdotool moves the
// pointer and presses the button as a person would.
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "playlist/PlayListFunctions.h"
#include "playlistbox/DropTarget.h"
#include "playlistbox/PlayListBox.h"
#include "playlistbox/PlaylistView.h"
#include "ui/UiDialogs.h"
#include "window/TForm1.h"

using namespace PlayListFunctions;
using namespace PlaylistView;

namespace {

constexpr int kHelperX = 40, kHelperY = 40, kHelperSize = 120;

void WriteText(const QString& path, const QString& text) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(text.toUtf8());
}

QString ReadText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The helper's window: frameless at a fixed place, so the pointer can find it.
void PlaceHelper(QWidget& w) {
    w.setWindowFlags(Qt::FramelessWindowHint | Qt::Window);
    w.setGeometry(kHelperX, kHelperY, kHelperSize, kHelperSize);
    w.show();
}

// ---- helpers, run in the second process ----

// Starts a drag of the file named in SONVARA_DRAG_FILE when pressed, as a
// file manager does: copy, move or link allowed.
class DragStarter : public QWidget {
protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(qEnvironmentVariable("SONVARA_DRAG_FILE"))});
        drag->setMimeData(data);
        result = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        done = true;
    }

public:
    Qt::DropAction result = Qt::IgnoreAction;
    bool done = false;
};

TEST(DropHelper, DISABLED_StartsAFileDrag) {
    if (qEnvironmentVariableIsEmpty("SONVARA_DRAG_FILE")) GTEST_SKIP();
    DragStarter w;
    PlaceHelper(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    WriteText(qEnvironmentVariable("SONVARA_HELPER_READY"), "ready");
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return w.done; }, 20000));
    // A source serves its data until the target has read it.
    TestSupport::Pump(1500);
    WriteText(qEnvironmentVariable("SONVARA_HELPER_RESULT"), QString::number(int(w.result)));
}

// Takes any URL-list drop, answering the proposed action, and writes down
// the URLs and the action.
class DropCatcher : public QWidget {
public:
    DropCatcher() { setAcceptDrops(true); }
    QString received;

protected:
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (e->mimeData()->hasUrls()) e->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* e) override {
        if (e->mimeData()->hasUrls()) e->acceptProposedAction();
    }
    void dropEvent(QDropEvent* e) override {
        e->acceptProposedAction();
        QStringList urls;
        for (const QUrl& u : e->mimeData()->urls()) urls.append(u.toString());
        received =
            QString("%1|%2|%3").arg(urls.join(' ')).arg(int(e->dropAction())).arg(int(e->possibleActions()));
    }
};

TEST(DropHelper, DISABLED_CatchesADrop) {
    if (qEnvironmentVariableIsEmpty("SONVARA_HELPER_RESULT")) GTEST_SKIP();
    DropCatcher w;
    PlaceHelper(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    WriteText(qEnvironmentVariable("SONVARA_HELPER_READY"), "ready");
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return !w.received.isEmpty(); }, 20000));
    WriteText(qEnvironmentVariable("SONVARA_HELPER_RESULT"), w.received);
}

// ---- the tests, run in the player's process ----

class DesktopDrop : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is not installed";
        if (qEnvironmentVariable("QT_QPA_PLATFORM") != "xcb") GTEST_SKIP() << "needs an X server";
        UiDialogs::SetResponder({[](const UiDialogs::Message&) { return UiDialogs::Result::No; },
                                 [](const UiDialogs::FileDialog&) { return QStringList(); },
                                 [](const QString&) { return QString(); }});
        form = std::make_unique<TForm1>(QStringList(), prog.Path());
        form->move(400, 200);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return form->CaptionSet(); }, 5000));
        form->PLAY_LIST->setGeometry(10, 100, 200, 100);
        form->PLAY_LIST->show();
        form->DropFileTarget1->Register(form->PLAY_LIST);
        ClearEntries();
        CurrentIndex = 0;
        RefreshPlaylistBox();
        TestSupport::Pump(200);
    }
    void TearDown() override {
        if (helper.state() != QProcess::NotRunning) {
            helper.kill();
            helper.waitForFinished(3000);
        }
        form.reset();
        UiDialogs::ClearResponder();
        ClearEntries();
    }

    // Starts a helper test in a second process and waits for its window.
    void StartHelper(const char* test, const QProcessEnvironment& extra) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& k : extra.keys()) env.insert(k, extra.value(k));
        env.insert("SONVARA_HELPER_READY", work.filePath("ready"));
        env.insert("SONVARA_HELPER_RESULT", work.filePath("result"));
        helper.setProcessEnvironment(env);
        helper.setProcessChannelMode(QProcess::ForwardedChannels);
        helper.start(
            QCoreApplication::applicationFilePath(),
            {"--gtest_also_run_disabled_tests", QString("--gtest_filter=DropHelper.DISABLED_") + test});
        ASSERT_TRUE(helper.waitForStarted(5000));
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return QFile::exists(work.filePath("ready")); }, 15000));
        TestSupport::Pump(300);
    }

    bool HelperEnds() {
        return TestSupport::WaitUntil([&] { return helper.state() == QProcess::NotRunning; }, 10000);
    }

    // Runs xdotool with the given commands while this process keeps serving its events.
    void Pointer(const QStringList& commands) {
        QProcess tool;
        tool.start("xdotool", commands);
        ASSERT_TRUE(tool.waitForStarted(5000));
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return tool.state() == QProcess::NotRunning; }, 20000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    }

    // A path of moves from one screen point to another, a few pixels at a time.
    static QStringList Glide(QPoint from, QPoint to, int steps) {
        QStringList c;
        for (int i = 1; i <= steps; ++i) {
            const QPoint p = from + (to - from) * i / steps;
            c << "mousemove" << QString::number(p.x()) << QString::number(p.y()) << "sleep"
              << "0.05";
        }
        return c;
    }

    // The pointer moved to p and the left button pressed and held there.
    static QStringList PressAt(QPoint p) {
        return {"mousemove",
                QString::number(p.x()),
                QString::number(p.y()),
                "sleep",
                "0.3",
                "mousedown",
                "1",
                "sleep",
                "0.3"};
    }

    // A rest where the pointer is, then the left button let go.
    static QStringList Release() { return {"sleep", "0.5", "mouseup", "1", "sleep", "0.3"}; }

    QPoint BoxScreenPoint(int line) const {
        TPlayListBox* box = form->PLAY_LIST;
        const QPoint local = line < box->count() ? box->visualItemRect(box->item(line)).center()
                                                 : QPoint(40, box->viewport()->height() / 2);
        return box->viewport()->mapToGlobal(local);
    }

    TestSupport::ProgramFolder prog;
    QTemporaryDir work;
    std::unique_ptr<TForm1> form;
    QProcess helper;
};

TEST_F(DesktopDrop, AFileDraggedFromAnotherProgramIsAddedToThePlaylist) {
    const QString file = work.filePath("from desktop.mp3");
    WriteText(file, "");
    QProcessEnvironment extra;
    extra.insert("SONVARA_DRAG_FILE", file);
    StartHelper("StartsAFileDrag", extra);

    const QPoint start(kHelperX + kHelperSize / 2, kHelperY + kHelperSize / 2);
    const QPoint box = BoxScreenPoint(0);
    Pointer(PressAt(start) << Glide(start, box, 12) << Release());

    ASSERT_TRUE(TestSupport::WaitUntil([&] { return PlaylistLocations.contains(file); }, 5000))
        << "entries: " << PlaylistLocations.join(',').toStdString()
        << " helper: " << (HelperEnds() ? ReadText(work.filePath("result")).toStdString() : "running");
    EXPECT_EQ(PlaylistLocations, QStringList({file}));
    EXPECT_EQ(form->PLAY_LIST->count(), 1);
    ASSERT_TRUE(HelperEnds());
    EXPECT_EQ(ReadText(work.filePath("result")), QString::number(int(Qt::LinkAction)))
        << "the drop is taken as a link";
}

TEST_F(DesktopDrop, AnEntryDraggedOutArrivesAsAFileToCopy) {
    const QString file = work.filePath("entry.mp3");
    WriteText(file, "");
    AddEntry(work.filePath("other.mp3"));
    AddEntry(file);
    RefreshPlaylistBox();
    TestSupport::Pump(100);
    StartHelper("CatchesADrop", {});

    const QPoint line = BoxScreenPoint(1);
    const QPoint target(kHelperX + kHelperSize / 2, kHelperY + kHelperSize / 2);
    QStringList c = PressAt(line);
    // The drag passes over the box on its way out: the box must not take it.
    QList<int> ownEffects;
    auto note = [&](Qt::KeyboardModifiers, QPoint, int& effect) { ownEffects.append(effect); };
    form->DropFileTarget1->OnEnter = note;
    form->DropFileTarget1->OnDragOver = note;
    TPlayListBox* box = form->PLAY_LIST;
    const QPoint below = box->viewport()->mapToGlobal(QPoint(40, box->viewport()->height() + 15));
    const QPoint inside = box->viewport()->mapToGlobal(QPoint(60, box->viewport()->height() - 30));
    c << Glide(line, below, 4) << Glide(below, inside, 4) << "sleep"
      << "0.3" << Glide(inside, target, 14) << Release();
    Pointer(c);

    ASSERT_TRUE(HelperEnds());
    const QStringList parts = ReadText(work.filePath("result")).split('|');
    ASSERT_EQ(parts.size(), 3) << parts.join('|').toStdString();
    EXPECT_EQ(parts[0], QUrl::fromLocalFile(file).toString());
    EXPECT_EQ(parts[1].toInt(), int(Qt::CopyAction));
    EXPECT_EQ(parts[2].toInt(), int(Qt::CopyAction)) << "copy is the only action offered";
    EXPECT_EQ(PlaylistLocations, QStringList({work.filePath("other.mp3"), file}))
        << "the playlist never changes";
    EXPECT_EQ(form->DropFileTarget1->Dragtypes, int(TDragType::Link));
    EXPECT_FALSE(ownEffects.isEmpty()) << "the drag was seen over the box";
    for (int effect : ownEffects) EXPECT_EQ(effect & DropEffect::ActionMask, DropEffect::None);
}

}  // namespace
