// A kill -9 at a random moment, a few seconds after the user changed things,
// loses none of them: the real player, changed the way a listener changes it
// (a second start hands a file over, the panel sets the volume and the
// modes over a real session bus), killed, and started again.
#include <QDBusVariant>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "SessionBus.h"
#include "base/IniFile.h"

namespace {

using AppTest::CallPlayer;
using AppTest::EndsWithZero;
using AppTest::Installation;
using AppTest::PlaylistOf;

const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

QVariant Property(const QString& name) {
    const QDBusMessage reply = CallPlayer("org.freedesktop.DBus.Properties", "Get", {kPlayer, name});
    if (reply.type() != QDBusMessage::ReplyMessage) return QVariant();
    return reply.arguments().value(0).value<QDBusVariant>().variant();
}

void SetProperty(const QString& name, const QVariant& value) {
    CallPlayer("org.freedesktop.DBus.Properties", "Set", {kPlayer, name, QVariant::fromValue(QDBusVariant(value))});
}

struct Session {
    QStringList entries;
    int volume = 60;
    bool repeat = false;
    bool shuffle = false;
};

bool PlayerShows(const Session& s) {
    return Property("Volume").toDouble() == s.volume / 100.0 &&
           Property("LoopStatus").toString() == (s.repeat ? "Playlist" : "None") &&
           Property("Shuffle").toBool() == s.shuffle;
}

// Rounds of: start, check that the player holds the last round's session,
// change it, wait 3 s and up to one more, kill -9, check the files.
class KilledAtRandom : public ::testing::TestWithParam<int> {};

TEST_P(KilledAtRandom, TheNextStartHoldsWhatWasChangedThreeSecondsBefore) {
    constexpr int kRounds = 25;
    AppTest::PrivateSessionBus bus;
    ASSERT_TRUE(bus.Ready()) << "dbus-daemon did not start";
    Installation inst;
    ASSERT_TRUE(inst.Ready()) << inst.CopyError().toStdString();
    QRandomGenerator random{quint32(GetParam())};
    const QString tone = TestSupport::Fixtures() + "audio/tone.mp3";
    Session session;

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        auto player = inst.Start({}, "ok");
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return Property("Volume").isValid(); }, 20000))
            << player->readAllStandardError().constData();
        EXPECT_TRUE(TestSupport::WaitUntil([&] { return PlayerShows(session); }, 5000))
            << "the start does not hold the last round's volume and modes";

        // The changes: an entry handed over by a second start, a volume, the modes.
        const QString entry = inst.Root() + QStringLiteral("track %1.mp3").arg(round);
        ASSERT_TRUE(QFile::copy(tone, entry));
        auto second = inst.Start({entry});
        ASSERT_TRUE(EndsWithZero(*second, 15000));
        session.entries << entry;
        session.volume = int(random.bounded(101));
        session.repeat = random.bounded(2) == 1;
        session.shuffle = random.bounded(2) == 1;
        SetProperty("Volume", session.volume / 100.0);
        SetProperty("LoopStatus", session.repeat ? "Playlist" : "None");
        SetProperty("Shuffle", session.shuffle);
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return PlayerShows(session); }, 5000));

        const int waitMs = 3000 + int(random.bounded(1000));
        QThread::msleep(waitMs);
        ::kill(pid_t(player->processId()), SIGKILL);
        player->waitForFinished(5000);

        // Both files whole and holding the changes.
        EXPECT_EQ(PlaylistOf(inst.Folder() + "CurPlayList.M3U"), session.entries);
        TIniFile saved(inst.Folder() + "Config.ini");
        EXPECT_EQ(saved.ReadInteger("player", "Volume", -1), session.volume);
        EXPECT_EQ(saved.ReadBool("player", "Repeat", !session.repeat), session.repeat);
        EXPECT_EQ(saved.ReadBool("player", "Random", !session.shuffle), session.shuffle);
        EXPECT_EQ(AppTest::ReadAll(inst.Folder() + "Config.ini").count('='), 12);
        if (HasFailure()) break;
    }
}

// Four runs side by side, 100 rounds in all.
INSTANTIATE_TEST_SUITE_P(Seeds, KilledAtRandom, ::testing::Values(11, 23, 37, 41));

}  // namespace
