// A second start's startup id, used on a real X server: the window carries
// it and the launch's time, and the launch's busy feedback is ended with the
// startup-notification "remove" message that launchers listen for.
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "display/StartupActivation.h"

namespace {

QString Xprop(WId window, const char* property) {
    QProcess p;
    p.start("xprop", {"-id", QString::number(window), property});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

}  // namespace

TEST(StartupActivationWindow, TheWindowCarriesTheIdAndTheLaunchIsEnded) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server";
    // A launcher's and a window manager's view of the root window: the
    // messages sent to it.
    QProcess watcher;
    watcher.start("xev", {"-root", "-event", "property", "-event", "substructure"});
    ASSERT_TRUE(watcher.waitForStarted(5000));
    TestSupport::Pump(500);

    QWidget window;
    window.resize(100, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QByteArray id = "launcher/sonvara/77-0-host_TIME4242";
    ActivateForLaunch(&window, id);
    TestSupport::Pump(300);

    EXPECT_EQ(Xprop(window.winId(), "_NET_STARTUP_ID"), "_NET_STARTUP_ID(UTF8_STRING) = \"" + id + "\"");
    EXPECT_EQ(Xprop(window.winId(), "_NET_WM_USER_TIME"), "_NET_WM_USER_TIME(CARDINAL) = 4242");
    // "remove: ID=" and the id with its NUL, 20 bytes a message; and the
    // request to activate the window.
    const int pieces = int(QByteArray("remove: ID=" + id).size() + 1 + 19) / 20;
    QByteArray seen;
    auto count = [&](const char* type) { return int(seen.count(QByteArray("(") + type + ")")); };
    EXPECT_TRUE(TestSupport::WaitUntil(
        [&] {
            seen += watcher.readAllStandardOutput();
            return count("_NET_STARTUP_INFO") == pieces - 1 && count("_NET_ACTIVE_WINDOW") == 1;
        },
        3000))
        << seen.constData();
    EXPECT_EQ(count("_NET_STARTUP_INFO_BEGIN"), 1);
    watcher.kill();
    watcher.waitForFinished(5000);

    // Not an id: the window is left as it was.
    QWidget other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    ActivateForLaunch(&other, "not an id");
    TestSupport::Pump(100);
    const QString untouched = Xprop(other.winId(), "_NET_STARTUP_ID");
    EXPECT_TRUE(untouched.contains("not found")) << untouched.toStdString();
}
