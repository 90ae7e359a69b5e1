// The real player while a station connects: a close signal is handled at
// once, the playlist is saved, and the process ends, whatever the server does.
#include <QElapsedTimer>
#include <csignal>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "LoopbackHttpServer.h"

TEST(ProgramStream, ACloseSignalWhileAStationConnectsEndsThePlayerAtOnce) {
    AudioTest::LoopbackServer server(AudioTest::ReadFixture("tone.mp3"));
    AppTest::Installation inst;
    ASSERT_TRUE(inst.Ready()) << inst.CopyError().toStdString();
    // Accepts and never answers: the connect lasts the whole network time-out.
    const QString station = server.Url("/silent-station.mp3");
    auto player = inst.Start({station});
    ASSERT_TRUE(AppTest::WaitListening(15000));
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return server.SilentRequests() > 0; }, 10000));
    QElapsedTimer t;
    t.start();
    ::kill(pid_t(player->processId()), SIGTERM);
    ASSERT_TRUE(AppTest::EndsWithZero(*player, 15000)) << player->readAllStandardError().constData();
    // A wait on the server would take the 5 s time-out.
    EXPECT_LT(t.elapsed(), 2500);
    EXPECT_TRUE(AppTest::ReadAll(inst.Folder() + "CurPlayList.M3U").contains(station.toUtf8()));
}
