// The desktop flooding the player: bursts of calls on a real private session
// bus against the real window, with real (offscreen) message boxes. While a
// burst runs, a second client measures how long Properties.Get waits for its
// answer; that is how long the window's thread is held.
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

#include "AppTestSupport.h"
#include "PlaybackFixture.h"
#include "SessionBus.h"
#include "dialogs/TagDLG.h"
#include "mpris/MprisService.h"

namespace {

using AppTest::kObjectPath;
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

AppTest::PrivateSessionBus& Bus() { return AppTest::ProgramSessionBus(); }

bool MakeTone(const QString& path, int seconds) {
    return QProcess::execute("ffmpeg", {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                        QStringLiteral("sine=f=440:d=%1").arg(seconds), path}) == 0;
}

int VisibleBoxes() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(w) && w->isVisible()) ++n;
    return n;
}

// A client of its own on the bus, on a thread of its own: it sends a burst
// of calls without waiting for their answers, then asks for a property over
// and over for a while and keeps the longest wait.
struct BurstClient {
    QString service;
    QString method;
    int calls = 0;
    int measureMs = 1500;
    std::atomic<qint64> longestGetMs{-1};
    std::atomic<int> gets{0};
    std::atomic<bool> done{false};

    void Run() {
        QDBusConnection bus = QDBusConnection::connectToBus(QString::fromUtf8(Bus().Address()), "burst");
        for (int i = 0; i < calls; ++i)
            bus.send(QDBusMessage::createMethodCall(service, kObjectPath, kPlayer, method));
        QElapsedTimer running;
        running.start();
        qint64 longest = 0;
        while (running.elapsed() < measureMs) {
            QDBusMessage get = QDBusMessage::createMethodCall(service, kObjectPath,
                                                              "org.freedesktop.DBus.Properties", "Get");
            get << kPlayer << QStringLiteral("PlaybackStatus");
            QElapsedTimer wait;
            wait.start();
            const QDBusMessage reply = bus.call(get, QDBus::Block, 30000);
            if (reply.type() != QDBusMessage::ReplyMessage) longest = std::max<qint64>(longest, 30000);
            longest = std::max(longest, wait.elapsed());
            ++gets;
            QThread::msleep(5);
        }
        longestGetMs = longest;
        QDBusConnection::disconnectFromBus("burst");
        done = true;
    }
};

class MprisBurst : public PlaybackTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(Bus().Ready()) << "dbus-daemon did not start";
        PlaybackTest::SetUp();
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
            ASSERT_TRUE(MakeTone(MediaFolder() + name, 60));
            tones << MediaFolder() + name;
        }
    }
    QStringList tones;
};

struct BurstCase {
    const char* name;
    const char* method;
    int calls;
    bool missingFiles;  // one track and nine missing files, else three tracks
    bool tagDialog;     // the tag dialog is open during the burst
    // Once the burst has been measured, the boxes are answered as a user
    // would and the merged calls must have brought the player where the
    // calls one by one would have: then Quit. Otherwise Quit comes while the
    // box is still open and calls still wait.
    bool answerBoxes;
    int finalIndex;
    bool finalPaused;
};

TEST_F(MprisBurst, TheWindowAnswersThroughEveryBurstAndQuitEndsItWithinASecond) {
    const BurstCase cases[] = {
        // 300 steps from entry 0 over ten entries end on entry 0, the track.
        {"300 Next over missing files", "Next", 300, true, false, true, 0, false},
        {"300 Next over missing files, tag dialog open", "Next", 300, true, true, false, 1, false},
        {"200 PlayPause", "PlayPause", 200, false, false, true, 0, false},
        {"201 PlayPause, tag dialog open", "PlayPause", 201, false, true, true, 0, true},
        {"200 Next", "Next", 200, false, false, true, 200 % 3, false},
        {"200 Next, tag dialog open", "Next", 200, false, true, false, -1, false},
    };
    for (const BurstCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Real boxes: their loops are what the calls must stay out of.
        UiDialogs::ClearResponder();
        QStringList list{tones[0]};
        if (c.missingFiles)
            for (int i = 1; i <= 9; ++i) list << MediaFolder() + QStringLiteral("missing%1.mp3").arg(i);
        else
            list << tones[1] << tones[2];
        SetPlaylist(list, 0);
        StartEntry(0);
        ASSERT_FALSE(form->State.StoppedFlag);
        if (c.tagDialog) {
            if (form->Form10 == nullptr) form->Form10 = new TForm10(form.get());
            form->N18Click();
            ASSERT_TRUE(form->Form10->isVisible());
        }
        auto service = std::make_unique<MprisService>(*form, *form);
        ASSERT_TRUE(service->Register());

        BurstClient client;
        // Quit, whatever waits and whatever box is open.
        QDBusConnection quitter = Bus().Connection();
        QElapsedTimer quitting;
        auto sendQuit = [&] {
            quitting.start();
            quitter.asyncCall(QDBusMessage::createMethodCall(service->ServiceName(), kObjectPath,
                                                             "org.mpris.MediaPlayer2", "Quit"));
        };

        // The hand of the test on the window's thread: it runs inside any
        // box's loop, counts the boxes open at once and, once the burst has
        // been measured, answers them or quits with them open.
        int mostBoxes = 0;
        bool answering = false;
        QTimer hand;
        QObject::connect(&hand, &QTimer::timeout, [&] {
            mostBoxes = std::max(mostBoxes, VisibleBoxes());
            if (!client.done) return;
            if (!c.answerBoxes && !quitting.isValid()) sendQuit();
            if (!answering) return;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) box->accept();
        });
        answering = c.answerBoxes;
        hand.start(5);

        client.service = service->ServiceName();
        client.method = c.method;
        client.calls = c.calls;
        std::unique_ptr<QThread> thread(QThread::create([&client] { client.Run(); }));
        thread->start();
        // This loop may sit below a box's loop; the hand keeps count meanwhile.
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return client.done.load(); }, 60000));
        thread->wait();

        std::printf("[ figures  ] %s: longest Properties.Get %lld ms over %d asks, at most %d box(es)\n",
                    c.name, static_cast<long long>(client.longestGetMs.load()), client.gets.load(),
                    mostBoxes);
        // The old queue held the window for 10 to 29 s in these bursts.
        EXPECT_LT(client.longestGetMs.load(), 1000);
        EXPECT_GE(client.gets.load(), 5);
        EXPECT_LE(mostBoxes, 1) << "a box opened inside another's loop";

        if (c.answerBoxes) {
            EXPECT_TRUE(TestSupport::WaitUntil(
                [&] {
                    return PlayListFunctions::CurrentIndex == c.finalIndex &&
                           form->State.PausedFlag == c.finalPaused && VisibleBoxes() == 0;
                },
                10000))
                << "index " << PlayListFunctions::CurrentIndex << " paused " << form->State.PausedFlag;
            TestSupport::Pump(300);  // nothing more is waiting
            EXPECT_EQ(PlayListFunctions::CurrentIndex, c.finalIndex);
            EXPECT_EQ(form->State.PausedFlag, c.finalPaused);
            sendQuit();
        }
        const bool closed = TestSupport::WaitUntil([&] { return form->Closed(); }, 10000);
        const qint64 quitMs = quitting.elapsed();
        std::printf("[ figures  ] %s: Quit closed the window after %lld ms\n", c.name,
                    static_cast<long long>(quitMs));
        EXPECT_TRUE(closed);
        EXPECT_LT(quitMs, 1000);
        EXPECT_EQ(VisibleBoxes(), 0);
        EXPECT_TRUE(QFile::exists(prog_->Path() + "CurPlayList.M3U"));

        hand.stop();
        service.reset();
        // A fresh window for the next case, created with the boxes answered
        // (the association question).
        UiDialogs::SetResponder(
            {[](const UiDialogs::Message&) { return UiDialogs::Result::Cancel; }, nullptr, nullptr});
        form = std::make_unique<TForm1>(QStringList{}, prog_->Path());
        PlayerCore::FreeStream();
    }
}

}  // namespace
