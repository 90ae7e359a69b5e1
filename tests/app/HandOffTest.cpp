// A second start of the real player hands its paths to a first instance that
// this test plays itself (it holds the lock and listens), so that every
// message and the moment of every reply can be watched.
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AppTestSupport.h"

namespace {

using AppTest::Installation;
using SingleInstance::Server;

constexpr const char* kForward = "<forward>";

bool Finished(QProcess& p) { return p.state() == QProcess::NotRunning; }

struct FakeFirst {
    SingleInstance::Mutex mutex;
    QStringList received;  // paths, and kForward for each bring-forward
    QByteArrayList startupIds;  // one for each bring-forward
    std::function<void(const QString&)> onPath;
    Server server{[this](const QString& path) {
                      received << path;
                      if (onPath) onPath(path);
                  },
                  [this](const QByteArray& startupId) {
                      received << kForward;
                      startupIds << startupId;
                  }};
    bool held = mutex.Create();
};

TEST(HandOff, PathsArriveInOrderOneMessageEachAndTheSenderWaitsForEveryReply) {
    Installation inst;
    ASSERT_TRUE(inst.Ready());
    FakeFirst first;
    ASSERT_TRUE(first.held);
    ASSERT_TRUE(first.server.Listen());

    const QString a = inst.Root() + "one song.mp3";
    const QString b = inst.Root() + QString::fromUtf8("вторая; \"песня\".mp3");
    std::unique_ptr<QProcess> second;
    QList<bool> runningAtMessage;
    first.onPath = [&](const QString&) {
        // The reply goes out only when the handler returns: the sender must
        // still be waiting for it, also after a while.
        TestSupport::Pump(300);
        runningAtMessage << !Finished(*second);
    };
    second = inst.Start({a, b});
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return Finished(*second); }, 10000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first.received, (QStringList{a, b, kForward}));
    EXPECT_EQ(runningAtMessage, (QList<bool>{true, true}));
    // A second instance reads and writes no settings and no playlist.
    EXPECT_EQ(AppTest::ReadAll(inst.Folder() + "Config.ini"), AppTest::kQuietConfig);
    EXPECT_FALSE(QFile::exists(inst.Folder() + "CurPlayList.M3U"));
}

TEST(HandOff, WithoutPathsOnlyTheBringForwardArrives) {
    Installation inst;
    FakeFirst first;
    ASSERT_TRUE(first.held);
    ASSERT_TRUE(first.server.Listen());
    auto second = inst.Start({});
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return Finished(*second); }, 10000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first.received, QStringList{kForward});
}

// The launcher's startup id of the second start goes with its request to
// come forward, with or without paths; the Wayland token comes first.
TEST(HandOff, TheRequestToComeForwardCarriesTheLaunchersStartupId) {
    struct Case {
        QByteArray xdgToken, startupId, expected;
        QStringList paths;
    } cases[] = {
        {QByteArray(), QByteArray(), "", {}},
        {QByteArray(), "launcher-7_TIME4242", "launcher-7_TIME4242", {}},
        {"wl-token-1", "launcher-7_TIME4242", "wl-token-1", {"/music/a.flac"}},
        {"", "x11-only_TIME9", "x11-only_TIME9", {"/music/b.opus"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.constData());
        Installation inst;
        FakeFirst first;
        ASSERT_TRUE(first.held);
        ASSERT_TRUE(first.server.Listen());
        AppTest::EnvOverride token("XDG_ACTIVATION_TOKEN", c.xdgToken);
        AppTest::EnvOverride id("DESKTOP_STARTUP_ID", c.startupId);
        auto second = inst.Start(c.paths);
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return Finished(*second); }, 10000));
        EXPECT_EQ(second->exitCode(), 0);
        EXPECT_EQ(first.received, c.paths + QStringList{kForward});
        EXPECT_EQ(first.startupIds, QByteArrayList{c.expected});
    }
}

// The first instance has not shown its window yet (it does not listen): the
// second one waits, and forwards once the first one listens...
TEST(HandOff, ASecondStartWaitsForTheFirstWindow) {
    Installation inst;
    FakeFirst first;
    ASSERT_TRUE(first.held);
    auto second = inst.Start({"/music/a.mp3"});
    TestSupport::Pump(700);
    ASSERT_FALSE(Finished(*second));
    ASSERT_TRUE(first.server.Listen());
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return Finished(*second); }, 10000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first.received, (QStringList{"/music/a.mp3", kForward}));
}

// ...but gives up 2 s after its own start, exit code 0, nothing forwarded.
TEST(HandOff, ASecondStartGivesUpTwoSecondsAfterItsStart) {
    Installation inst;
    FakeFirst first;
    ASSERT_TRUE(first.held);
    QElapsedTimer clock;
    clock.start();
    auto second = inst.Start({"/music/a.mp3"});
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return Finished(*second); }, 10000));
    const qint64 waited = clock.elapsed();
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_GE(waited, 1900);
    // Listening now is too late for that process.
    ASSERT_TRUE(first.server.Listen());
    TestSupport::Pump(200);
    EXPECT_TRUE(first.received.isEmpty());
}

TEST(HandOff, TheSocketIsOnlyForThisUser) {
    TestSupport::ProgramFolder prog;
    FakeFirst first;
    ASSERT_TRUE(first.held);
    ASSERT_TRUE(first.server.Listen());
    EXPECT_TRUE(first.server.Options() & QLocalServer::UserAccessOption);
    // A full path in the runtime folder, so that two users never meet.
    EXPECT_EQ(first.server.FullServerName(), prog.Root() + "runtime/esgfgjhk;kljihugjyfg");
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(SingleInstance::SocketPath()).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u) << std::oct << st.st_mode;
}

// A socket file left by a killed first instance does not stop the next
// first instance from listening.
TEST(HandOff, ALeftOverSocketFileIsReplaced) {
    TestSupport::ProgramFolder prog;
    ASSERT_TRUE(AppTest::WriteAll(SingleInstance::SocketPath(), "stale"));
    FakeFirst first;
    ASSERT_TRUE(first.held);
    EXPECT_TRUE(first.server.Listen());
    EXPECT_TRUE(AppTest::Listening());
}

TEST(HandOff, OverlongOrForeignMessagesEndTheConnection) {
    TestSupport::ProgramFolder prog;
    FakeFirst first;
    ASSERT_TRUE(first.server.Listen());
    QLocalSocket s;
    s.connectToServer(SingleInstance::SocketPath());
    ASSERT_TRUE(s.waitForConnected(1000));
    s.write(QByteArray(SingleInstance::kMaxMessageBytes + 10, 'x'));
    s.flush();
    EXPECT_TRUE(TestSupport::WaitUntil([&] { return s.state() == QLocalSocket::UnconnectedState; }, 3000));
    EXPECT_TRUE(first.received.isEmpty());
}

// A handler that opens a message box runs a nested event loop; a message
// arriving meanwhile waits for it instead of running inside it.
TEST(HandOff, MessagesAreHandledOneAtATimeAlsoAcrossNestedLoops) {
    Installation inst;
    FakeFirst first;
    ASSERT_TRUE(first.server.Listen());
    int depth = 0, deepest = 0;
    first.onPath = [&](const QString&) {
        ++depth;
        deepest = std::max(deepest, depth);
        TestSupport::Pump(400);  // the box is open
        --depth;
    };
    auto a = inst.Start({"/music/a.mp3", "/music/b.mp3"});
    auto b = inst.Start({"/music/c.mp3"});
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return Finished(*a) && Finished(*b); }, 15000));
    EXPECT_EQ(a->exitCode(), 0);
    EXPECT_EQ(b->exitCode(), 0);
    EXPECT_EQ(deepest, 1);
    QStringList paths = first.received.filter("/music/");
    EXPECT_LT(paths.indexOf("/music/a.mp3"), paths.indexOf("/music/b.mp3"));
    paths.sort();
    EXPECT_EQ(paths, (QStringList{"/music/a.mp3", "/music/b.mp3", "/music/c.mp3"}));
}

TEST(HandOff, ASenderStopsWaitingBehindAnOpenBoxAndItsPathStillArrives) {
    Installation inst;
    FakeFirst first;
    ASSERT_TRUE(first.held);
    ASSERT_TRUE(first.server.Listen());
    bool boxOpen = false, senderEndedWhileOpen = false;
    std::unique_ptr<QProcess> second;
    first.onPath = [&](const QString&) {
        // The first path's start shows a message box nobody answers for a while.
        boxOpen = true;
        senderEndedWhileOpen = TestSupport::WaitUntil([&] { return Finished(*second); }, 12000);
        boxOpen = false;
    };
    second = inst.Start({"/music/missing.mp3"});
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return Finished(*second) && !boxOpen; }, 15000));
    EXPECT_TRUE(senderEndedWhileOpen);
    EXPECT_EQ(second->exitCode(), 0);
    // Nothing is lost: the bring-forward that came while the box was open follows.
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return first.received.size() == 2; }, 2000));
    EXPECT_EQ(first.received, (QStringList{"/music/missing.mp3", kForward}));
}

// Twenty second starts at the same moment, one path each: every path arrives
// exactly once and every sender ends with 0.
TEST(HandOff, TwentySimultaneousSecondStartsEachDeliverTheirPath) {
    Installation inst;
    FakeFirst first;
    ASSERT_TRUE(first.server.Listen());
    std::vector<std::unique_ptr<QProcess>> seconds;
    QStringList expected;
    for (int i = 0; i < 20; ++i) {
        expected << QString("/music/track %1.mp3").arg(i);
        seconds.push_back(inst.Start({expected.back()}));
    }
    ASSERT_TRUE(TestSupport::WaitUntil(
        [&] { return std::all_of(seconds.begin(), seconds.end(), [](auto& p) { return Finished(*p); }); },
        20000));
    for (auto& p : seconds) EXPECT_EQ(p->exitCode(), 0);
    QStringList paths = first.received.filter("/music/");
    paths.sort();
    expected.sort();
    EXPECT_EQ(paths, expected);
    EXPECT_EQ(first.received.count(kForward), 20);
}

}  // namespace

namespace {

// Without a session runtime folder the lock and the socket live in a folder of
// the temp folder named after the user id; one that someone else owns is not
// used at all.
TEST(RuntimeFolder, TheTempFallbackIsPrivateOrNotUsed) {
    QTemporaryDir tmp;
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR"), oldTmp = qgetenv("TMPDIR");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    const QString expected = tmp.path() + "/sonvara-" + QString::number(::geteuid());

    ASSERT_TRUE(QDir().mkpath(expected));
    ::chmod(QFile::encodeName(expected).constData(), 0777);
    EXPECT_EQ(SingleInstance::RuntimeFolder(), expected);
    EXPECT_TRUE(SingleInstance::RuntimeFolderIsPrivate());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(expected).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    if (::geteuid() == 0 && ::chown(QFile::encodeName(expected).constData(), 65534, 65534) == 0) {
        ::chmod(QFile::encodeName(expected).constData(), 0777);
        EXPECT_FALSE(SingleInstance::RuntimeFolderIsPrivate());
        SingleInstance::Mutex mutex;
        EXPECT_TRUE(mutex.Create());  // runs alone
        SingleInstance::Server server(nullptr, nullptr);
        EXPECT_FALSE(server.Listen());
        EXPECT_TRUE(
            QDir(expected).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).isEmpty());
    }
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
    if (oldTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTmp);
}

// $XDG_RUNTIME_DIR is used only when it is a directory of this user's with
// mode 0700; anything else gives the private temp-folder fallback.
TEST(RuntimeFolder, TheSessionFolderIsUsedOnlyWhenItIsPrivate) {
    QTemporaryDir root;
    const QString tmp = root.filePath("tmp");
    ASSERT_TRUE(QDir().mkpath(tmp));
    AppTest::EnvOverride temp("TMPDIR", QFile::encodeName(tmp));
    const QString fallback = tmp + "/sonvara-" + QString::number(::geteuid());
    const QString session = root.filePath("session");
    struct Case {
        const char* name;
        std::function<bool()> make;  // false: cannot be made here
        bool used;
    } cases[] = {
        {"a private folder",
         [&] { return QDir().mkpath(session) && ::chmod(QFile::encodeName(session), 0700) == 0; }, true},
        {"a folder open to all",
         [&] { return QDir().mkpath(session) && ::chmod(QFile::encodeName(session), 0777) == 0; }, false},
        {"a folder the group may read",
         [&] { return QDir().mkpath(session) && ::chmod(QFile::encodeName(session), 0750) == 0; }, false},
        {"a file", [&] { return AppTest::WriteAll(session, "x"); }, false},
        {"a link to a private folder",
         [&] {
             const QString real = root.filePath("real");
             return QDir().mkpath(real) && ::chmod(QFile::encodeName(real), 0700) == 0 &&
                    QFile::link(real, session);
         },
         false},
        {"another user's private folder",
         [&] {
             return ::geteuid() == 0 && QDir().mkpath(session) &&
                    ::chmod(QFile::encodeName(session), 0700) == 0 &&
                    ::chown(QFile::encodeName(session), 65534, 65534) == 0;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(session);
        QDir(session).removeRecursively();
        if (!c.make()) continue;
        AppTest::EnvOverride xdg("XDG_RUNTIME_DIR", QFile::encodeName(session));
        EXPECT_EQ(SingleInstance::RuntimeFolder(), c.used ? session : fallback);
        EXPECT_TRUE(SingleInstance::RuntimeFolderIsPrivate());
    }
}

// A session folder that others may write, where another user's player holds
// the lock and listens: this player neither takes that for a first instance
// nor hands it its path; it runs as the first instance on its own folder.
TEST(HandOff, ASharedSessionFolderIsNotTrusted) {
    Installation inst;
    const QString shared = inst.Root() + "shared";
    const QString tmp = inst.Root() + "tmp";
    ASSERT_TRUE(QDir().mkpath(shared) && QDir().mkpath(tmp));
    ASSERT_EQ(::chmod(QFile::encodeName(shared), 01777), 0);
    AppTest::EnvOverride temp("TMPDIR", QFile::encodeName(tmp));
    {
        AppTest::EnvOverride xdg("XDG_RUNTIME_DIR", QFile::encodeName(shared));
        // What the stranger planted: its lock held, its socket listening.
        QLockFile planted(shared + "/esgfgjhk;kljihugjyfg.lock");
        ASSERT_TRUE(planted.tryLock(0));
        QLocalServer listener;
        ASSERT_TRUE(listener.listen(shared + "/esgfgjhk;kljihugjyfg"));
        int connections = 0;
        QObject::connect(&listener, &QLocalServer::newConnection, [&] { ++connections; });

        const QString song = TestSupport::Fixtures() + "audio/tone.mp3";
        auto player = inst.Start({song});
        // The player's own socket is in the private fallback.
        EXPECT_TRUE(TestSupport::WaitUntil(
            [&] {
                AppTest::EnvOverride none("XDG_RUNTIME_DIR", QByteArray());
                return AppTest::Listening();
            },
            15000))
            << player->readAllStandardError().constData();
        EXPECT_EQ(connections, 0);
        EXPECT_EQ(player->state(), QProcess::Running);
        ::kill(pid_t(player->processId()), SIGTERM);
        EXPECT_TRUE(AppTest::EndsWithZero(*player, 15000));
        EXPECT_EQ(connections, 0);
        EXPECT_TRUE(AppTest::ReadAll(inst.Folder() + "CurPlayList.M3U").contains(song.toUtf8()));
    }
}

}  // namespace
