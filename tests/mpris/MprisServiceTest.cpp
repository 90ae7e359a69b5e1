// The desktop's player control over a player that is no window: what it
// tells the bus is read from the state view, what the bus asks for goes
// through the control surface, and it is one listener among others.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

#include "ModelTestFixture.h"
#include "SessionBus.h"
#include "TestSupport.h"
#include "mpris/MprisService.h"
#include "window/PlayerControl.h"

namespace {

using AppTest::kObjectPath;
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

AppTest::PrivateSessionBus& Bus() { return AppTest::ProgramSessionBus(); }

// Keeps a list of the commands it is given and changes nothing by itself.
class ScriptedPlayer : public PlayerControl {
public:
    PlayerState state;
    PlayerEvents events;
    QStringList commands;

    const PlayerState& View() const override { return state; }
    PlayerEvents& Events() override { return events; }
    void PlayPause() override { commands << "PlayPause"; }
    void Stop() override { commands << "Stop"; }
    void SkipEntries(int steps) override { commands << QString("Skip %1").arg(steps); }
    void SeekToSeconds(int seconds) override { commands << QString("Seek %1").arg(seconds); }
    void SetVolume(int level) override { commands << QString("Volume %1").arg(level); }
    void SetRepeat(bool on) override { commands << QString("Repeat %1").arg(on); }
    void SetShuffle(bool on) override { commands << QString("Shuffle %1").arg(on); }
    void OpenLocation(const QString& location) override { commands << "Open " + location; }
};

class MprisService_ : public PlaylistModelTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(Bus().Ready()) << "dbus-daemon did not start";
        PlaylistModelTest::SetUp();
        Fill({{"http://radio.invalid/live", "Моё радио"}, {"/music/b.mp3", "B"}});
        client = Bus().Connection();
    }

    QVariant Get(const QString& name) {
        QDBusMessage get = QDBusMessage::createMethodCall(service->ServiceName(), kObjectPath,
                                                          "org.freedesktop.DBus.Properties", "Get");
        get << kPlayer << name;
        const QDBusMessage reply = client.call(get, QDBus::BlockWithGui, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
        return reply.arguments().first().value<QDBusVariant>().variant();
    }
    void Call(const QString& method, const QVariantList& args = {}) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(service->ServiceName(), kObjectPath, kPlayer, method);
        call.setArguments(args);
        ASSERT_EQ(client.call(call, QDBus::BlockWithGui, 5000).type(), QDBusMessage::ReplyMessage)
            << method.toStdString();
    }
    void SetProperty(const QString& name, const QVariant& value) {
        QDBusMessage set = QDBusMessage::createMethodCall(service->ServiceName(), kObjectPath,
                                                          "org.freedesktop.DBus.Properties", "Set");
        set << kPlayer << name << QVariant::fromValue(QDBusVariant(value));
        ASSERT_EQ(client.call(set, QDBus::BlockWithGui, 5000).type(), QDBusMessage::ReplyMessage)
            << name.toStdString();
    }

    QWidget window;
    ScriptedPlayer player;
    std::unique_ptr<MprisService> service;
    QDBusConnection client{QString()};
};

TEST_F(MprisService_, TellsTheStateViewAndCommandsThroughTheControlSurface) {
    service = std::make_unique<MprisService>(player, window);
    ASSERT_TRUE(service->Register());

    // A station that plays, paused, with its announced title: as the state says.
    player.state.StoppedFlag = false;
    player.state.PausedFlag = true;
    player.state.RepeatOn = true;
    player.state.VolumeLevel = 40;
    player.state.PlayingAddress = true;
    player.state.StreamTitle = QString::fromUtf8("Группа - Песня");
    EXPECT_EQ(Get("PlaybackStatus").toString(), "Paused");
    EXPECT_EQ(Get("LoopStatus").toString(), "Playlist");
    EXPECT_DOUBLE_EQ(Get("Volume").toDouble(), 0.4);
    EXPECT_FALSE(Get("CanSeek").toBool()) << "an endless stream has nowhere to seek to";
    player.state.MuteOn = true;
    EXPECT_DOUBLE_EQ(Get("Volume").toDouble(), 0.0);

    // The calls reach the player's commands once the window is free, one by one.
    Call("Play");
    Call("Next");
    SetProperty("Volume", 0.25);
    SetProperty("LoopStatus", "None");
    SetProperty("Shuffle", true);
    Call("OpenUri", {"http://radio.invalid/other"});
    const QStringList expected = {"PlayPause", "Skip 1",    "Volume 25",
                                  "Repeat 0",  "Shuffle 1", "Open http://radio.invalid/other"};
    EXPECT_TRUE(TestSupport::WaitUntil([&] { return player.commands.size() >= expected.size(); }, 5000));
    EXPECT_EQ(player.commands, expected);
}

// Counts the PropertiesChanged signals of the player's interface.
class ChangeCounter : public QObject {
    Q_OBJECT
public:
    int changes = 0;
    QStringList statuses;
public Q_SLOTS:
    void OnPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&) {
        if (interface != kPlayer) return;
        ++changes;
        if (changed.contains("PlaybackStatus")) statuses << changed.value("PlaybackStatus").toString();
    }
};

TEST_F(MprisService_, IsOneListenerAmongOthersAndLeavesTheListWhenItGoes) {
    int otherTold = 0;
    QObject other;
    QObject::connect(&player.events, &PlayerEvents::Changed, &other, [&](PlayerChange) { ++otherTold; });
    service = std::make_unique<MprisService>(player, window);
    ASSERT_TRUE(service->Register());
    ChangeCounter counter;
    ASSERT_TRUE(client.connect(QString(), kObjectPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
                               &counter, SLOT(OnPropertiesChanged(QString, QVariantMap, QStringList))));
    // The bus takes the match rule before this call, which goes the same way:
    // the change below cannot come before the bus knows we listen.
    ASSERT_EQ(Get("PlaybackStatus").toString(), "Stopped");

    player.state.StoppedFlag = false;
    emit player.events.Changed(PlayerChange::State);
    EXPECT_EQ(otherTold, 1) << "a listener that came first is told as well";
    EXPECT_TRUE(TestSupport::WaitUntil([&] { return counter.statuses.contains("Playing"); }, 5000))
        << "the desktop was not told";

    // Gone, it is told nothing more; the other listener still is.
    service.reset();
    emit player.events.Changed(PlayerChange::State);
    EXPECT_EQ(otherTold, 2);
}

}  // namespace

#include "MprisServiceTest.moc"
