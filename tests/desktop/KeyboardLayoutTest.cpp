// The letter shortcuts on a real X server under a Russian layout: the
// server's keymap is set with setxkbmap to ru,us with the Russian group
// active, and xdotool presses the keys that carry M, Q, R and S on a US
// keyboard (they type ь, й, к and ы there).
#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "PlayerWindowFixture.h"
#include "playlist/PlayListFunctions.h"
#include "playlistbox/PlayListBox.h"

namespace {

using PlayListFunctions::CurrentIndex;

int RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// What the window's key events were: Qt's key and the X key code.
struct KeyLog : QObject {
    std::vector<std::pair<int, quint32>> keys;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(e)->isAutoRepeat()) {
            auto* k = static_cast<QKeyEvent*>(e);
            // One entry per key press: the same press may reach the box and the window.
            if (k->timestamp() != last_) keys.emplace_back(k->key(), k->nativeScanCode());
            last_ = k->timestamp();
        }
        return false;
    }

private:
    quint64 last_ = 0;
};

class KeyboardLayout : public WindowTest::PlayerWindow {
protected:
    bool layoutChanged = false;

    void SetUp() override {
        PlayerWindow::SetUp();
        if (IsSkipped()) return;
        ASSERT_FALSE(QStandardPaths::findExecutable("setxkbmap").isEmpty())
            << "setxkbmap (x11-xkb-utils) sets the layout";
        ASSERT_FALSE(QStandardPaths::findExecutable("xdotool").isEmpty()) << "xdotool presses the keys";
    }
    void TearDown() override {
        PlayerWindow::TearDown();
        // The X server serves the other window tests too.
        if (layoutChanged) RunTool("setxkbmap", {"-layout", "us"});
    }
};

}  // namespace

TEST_F(KeyboardLayout, MQRSWorkWithTheRussianGroupActive) {
    // Two entries of a 3.5 s track; the first resumes playing.
    ASSERT_NO_FATAL_FAILURE(Start(2, "audio/len3_5.wav", "Playind=0\r\nStop=0\r\n"));
    form->activateWindow();
    form->PLAY_LIST->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_FALSE(form->State.StoppedFlag);

    // This process stays connected, so the server keeps the new keymap.
    ASSERT_EQ(RunTool("setxkbmap", {"-layout", "ru,us"}), 0);
    layoutChanged = true;
    TestSupport::Pump(200);

    KeyLog log;
    qApp->installEventFilter(&log);
    struct Step {
        const char* keys;  // for xdotool
        quint32 keyCode;   // of the key pressed last
        std::function<bool(TForm1&)> done;
    } steps[] = {
        {"Cyrillic_softsign", 58, [](TForm1& f) { return f.State.MuteOn; }},
        {"Cyrillic_softsign", 58, [](TForm1& f) { return !f.State.MuteOn; }},
        {"ctrl+Cyrillic_softsign", 58, [](TForm1& f) { return f.State.MuteOn; }},
        {"Cyrillic_yeru", 39, [](TForm1& f) { return f.State.ShuffleOn; }},
        {"Cyrillic_ka", 27, [](TForm1& f) { return f.State.RepeatOn; }},
        {"ctrl+Cyrillic_ka", 27, [](TForm1& f) { return !f.State.RepeatOn; }},
        {"Right", 114, [](TForm1&) { return CurrentIndex == 1; }},
        {"Cyrillic_shorti", 24, [](TForm1& f) { return f.State.StoppedFlag; }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.keys);
        log.keys.clear();
        ASSERT_EQ(RunTool("xdotool", {"key", s.keys}), 0);
        EXPECT_TRUE(TestSupport::WaitUntil([&] { return s.done(*form); }, 2000));
        // The key came as the Russian group types it, from the key named.
        ASSERT_FALSE(log.keys.empty()) << "no key reached the player";
        EXPECT_EQ(log.keys.back().second, s.keyCode);
        if (QString(s.keys).startsWith("Cyrillic_")) {
            EXPECT_GE(log.keys.back().first, 0x400)
                << "the Russian group is not active: key " << log.keys.back().first;
        }
    }
    qApp->removeEventFilter(&log);
}
