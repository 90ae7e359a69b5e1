// The real player on a private session bus, controlled by the real client
// playerctl, as media keys and the panel's player widget control it.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QUrl>
#include <QVariantMap>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

#include "AppTestSupport.h"
#include "AudioTypeFiles.h"
#include "SessionBus.h"
#include "base/IniFile.h"
#include "engine/AudioFiles.h"

namespace {

using AppTest::CallPlayer;
using AppTest::EndsWithZero;
using AppTest::EnvOverride;
using AppTest::Installation;
using AppTest::PrivateSessionBus;
using TestSupport::WaitUntil;

using AppTest::kBusName;
using AppTest::kObjectPath;

struct ClientResult {
    int exitCode = -1;
    QString out;
};

// One run of playerctl (a client of the bus in the environment).
ClientResult Playerctl(const QStringList& args) {
    QProcess p;
    p.start("playerctl", QStringList{"--player=sonvara"} + args);
    if (!p.waitForFinished(15000)) return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()).trimmed()};
}

QString Ask(const QStringList& args) { return Playerctl(args).out; }

bool WaitFor(const QStringList& args, const QString& expected, int timeoutMs = 10000) {
    return WaitUntil([&] { return Ask(args) == expected; }, timeoutMs);
}

double Number(const QStringList& args) { return Ask(args).toDouble(); }

// A tagged MP3 of the given length, made by the encoder, with a front cover
// when a picture is given.
bool MakeTagged(const QString& path, int seconds, const QString& title, const QString& artist,
                const QString& album, const QString& cover = QString()) {
    QStringList args = {
        "-loglevel", "error", "-y", "-f", "lavfi", "-i", QStringLiteral("sine=f=440:d=%1").arg(seconds)};
    if (!cover.isEmpty()) {
        args += QStringList{"-i", cover, "-map", "0", "-map", "1", "-c:v", "copy"};
        args += QStringList{"-disposition:v", "attached_pic", "-metadata:s:v", "comment=Cover (front)"};
        args += QStringList{"-id3v2_version", "3"};
    }
    args += QStringList{"-metadata", "title=" + title, "-metadata", "artist=" + artist,
                        "-metadata", "album=" + album, path};
    return QProcess::execute("ffmpeg", args) == 0;
}

// Records the PropertiesChanged and Seeked signals a panel relies on.
class SignalRecorder : public QObject {
    Q_OBJECT
public:
    explicit SignalRecorder(QDBusConnection bus) : bus_(bus) {
        connected_ =
            bus_.connect(QString(), kObjectPath, "org.freedesktop.DBus.Properties", "PropertiesChanged", this,
                         SLOT(OnPropertiesChanged(QString, QVariantMap, QStringList))) &&
            bus_.connect(QString(), kObjectPath, "org.mpris.MediaPlayer2.Player", "Seeked", this,
                         SLOT(OnSeeked(qlonglong)));
    }
    bool Connected() const { return connected_; }

    // The changes to the player's properties, in the order they came.
    std::vector<QVariantMap> changes;
    std::vector<qlonglong> seeks;

    bool SawStatus(const QString& status) const {
        for (const QVariantMap& c : changes)
            if (c.value("PlaybackStatus").toString() == status) return true;
        return false;
    }
    // The title of the last Metadata sent, empty when none was.
    QString LastTitle() const {
        for (auto it = changes.rbegin(); it != changes.rend(); ++it)
            if (it->contains("Metadata"))
                return it->value("Metadata").toMap().value("xesam:title").toString();
        return QString();
    }

public Q_SLOTS:
    void OnPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&) {
        if (interface != "org.mpris.MediaPlayer2.Player") return;
        QVariantMap plain;
        for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
            if (it.value().canConvert<QDBusArgument>())
                plain.insert(it.key(), qdbus_cast<QVariantMap>(it.value().value<QDBusArgument>()));
            else
                plain.insert(it.key(), it.value());
        }
        changes.push_back(plain);
    }
    void OnSeeked(qlonglong position) { seeks.push_back(position); }

private:
    QDBusConnection bus_;
    bool connected_ = false;
};

class Mpris : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus_.Ready()) << "dbus-daemon did not start";
        ASSERT_TRUE(inst_.Ready()) << inst_.CopyError().toStdString();
        first_ = inst_.Folder() + "first.mp3";
        second_ = inst_.Folder() + "second.mp3";
        ASSERT_TRUE(MakeTagged(first_, 30, "Первая", "Артист А", "Альбом А"));
        ASSERT_TRUE(MakeTagged(second_, 30, "Вторая", "Артист Б", "Альбом Б"));
    }
    void TearDown() override {
        if (player_ && player_->state() == QProcess::Running) {
            ::kill(pid_t(player_->processId()), SIGKILL);
            player_->waitForFinished(5000);
        }
    }

    // Starts the player with both files; true once it is on the bus and playing.
    bool StartPlaying() {
        player_ = inst_.Start({first_, second_});
        return WaitFor({"status"}, "Playing", 20000);
    }

    PrivateSessionBus bus_;
    Installation inst_;
    QString first_, second_;
    std::unique_ptr<QProcess> player_;
};

TEST_F(Mpris, TheTransportGoesThroughTheButtonsAndThePanelHearsOfEveryChange) {
    ASSERT_TRUE(StartPlaying()) << player_->readAllStandardError().constData();
    SignalRecorder recorder(bus_.Connection());
    ASSERT_TRUE(recorder.Connected());
    EXPECT_EQ(Ask({"metadata", "title"}), "Первая");

    EXPECT_EQ(Playerctl({"play-pause"}).exitCode, 0);
    EXPECT_TRUE(WaitFor({"status"}, "Paused"));
    EXPECT_TRUE(WaitUntil([&] { return recorder.SawStatus("Paused"); }, 5000));
    // Paused, the position stands still.
    const double paused = Number({"position"});
    TestSupport::Pump(600);
    EXPECT_DOUBLE_EQ(Number({"position"}), paused);

    Playerctl({"play"});
    EXPECT_TRUE(WaitFor({"status"}, "Playing"));
    EXPECT_TRUE(WaitUntil([&] { return recorder.SawStatus("Playing"); }, 5000));

    // Next and previous wrap around as the skip buttons do.
    const struct {
        const char* command;
        const char* title;
    } steps[] = {{"next", "Вторая"}, {"next", "Первая"}, {"previous", "Вторая"}, {"previous", "Первая"}};
    for (const auto& step : steps) {
        Playerctl({step.command});
        EXPECT_TRUE(WaitFor({"metadata", "title"}, step.title)) << step.command << " to " << step.title;
        EXPECT_TRUE(WaitUntil([&] { return recorder.LastTitle() == step.title; }, 5000))
            << "no Metadata change to " << step.title;
    }

    Playerctl({"stop"});
    EXPECT_TRUE(WaitFor({"status"}, "Stopped"));
    EXPECT_TRUE(WaitUntil([&] { return recorder.SawStatus("Stopped"); }, 5000));
    EXPECT_EQ(Ask({"metadata", "mpris:trackid"}), "'/org/mpris/MediaPlayer2/TrackList/NoTrack'");
    // Play while stopped starts the selected entry, as the play button does.
    Playerctl({"play"});
    EXPECT_TRUE(WaitFor({"status"}, "Playing"));
}

TEST_F(Mpris, MetadataOfATaggedFile) {
    ASSERT_TRUE(StartPlaying()) << player_->readAllStandardError().constData();
    EXPECT_EQ(Ask({"metadata", "xesam:title"}), "Первая");
    EXPECT_EQ(Ask({"metadata", "xesam:artist"}), "Артист А");
    EXPECT_EQ(Ask({"metadata", "xesam:album"}), "Альбом А");
    EXPECT_EQ(Ask({"metadata", "xesam:url"}), QUrl::fromLocalFile(first_).toString(QUrl::FullyEncoded));
    EXPECT_EQ(Ask({"metadata", "mpris:length"}), "30000000");
    EXPECT_EQ(Ask({"metadata", "mpris:trackid"}), "'/org/sonvara/Track/0'");
}

// The panel's and the lock screen's widgets show the cover: a file URI of a
// copy in the program's cache folder, the very picture the file holds; the
// next track, which has none, has no cover.
TEST_F(Mpris, TheCoverIsACopyOfTheEmbeddedPicture) {
    const QString picture = inst_.Root() + "front.jpg";
    ASSERT_EQ(QProcess::execute("ffmpeg", {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                           "color=c=red:s=64x48", "-frames:v", "1", picture}),
              0);
    ASSERT_TRUE(MakeTagged(first_, 30, "Первая", "Артист А", "Альбом А", picture));
    ASSERT_TRUE(StartPlaying()) << player_->readAllStandardError().constData();
    const QUrl art(Ask({"metadata", "mpris:artUrl"}));
    ASSERT_TRUE(art.isLocalFile()) << art.toString().toStdString();
    const QString copy = art.toLocalFile();
    EXPECT_TRUE(copy.startsWith(qEnvironmentVariable("XDG_CACHE_HOME") + "/sonvara/")) << copy.toStdString();
    EXPECT_EQ(AppTest::ReadAll(copy), AppTest::ReadAll(picture));
    EXPECT_EQ(QImage(copy).size(), QSize(64, 48));
    ASSERT_EQ(Playerctl({"next"}).exitCode, 0);
    ASSERT_TRUE(WaitFor({"metadata", "xesam:title"}, "Вторая"));
    EXPECT_EQ(Ask({"metadata", "mpris:artUrl"}), "");
}

TEST_F(Mpris, PositionAndSeek) {
    ASSERT_TRUE(StartPlaying()) << player_->readAllStandardError().constData();
    SignalRecorder recorder(bus_.Connection());
    ASSERT_TRUE(recorder.Connected());

    Playerctl({"position", "20"});  // SetPosition on the current track
    EXPECT_TRUE(WaitUntil([&] { return Number({"position"}) >= 20.0 && Number({"position"}) < 23.0; }, 5000))
        << Ask({"position"}).toStdString();
    ASSERT_TRUE(WaitUntil([&] { return !recorder.seeks.empty(); }, 5000)) << "no Seeked signal";
    EXPECT_NEAR(double(recorder.seeks.back()) / 1e6, 20.0, 1.0);

    Playerctl({"position", "5-"});  // Seek back by 5 s
    EXPECT_TRUE(WaitUntil([&] { return Number({"position"}) >= 15.0 && Number({"position"}) < 19.0; }, 5000))
        << Ask({"position"}).toStdString();
    EXPECT_TRUE(WaitUntil([&] { return recorder.seeks.size() >= 2; }, 5000));

    // Before the start is the start; past the end is the next entry.
    Playerctl({"position", "100-"});
    EXPECT_TRUE(WaitUntil([&] { return Number({"position"}) < 3.0; }, 5000))
        << Ask({"position"}).toStdString();
    Playerctl({"position", "100+"});
    EXPECT_TRUE(WaitFor({"metadata", "title"}, "Вторая"));

    // A position for a track that is not the current one is ignored.
    const QDBusMessage reply =
        CallPlayer("org.mpris.MediaPlayer2.Player", "SetPosition",
                   {QVariant::fromValue(QDBusObjectPath("/org/sonvara/Track/0")), qlonglong(25000000)});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage);
    TestSupport::Pump(500);
    EXPECT_LT(Number({"position"}), 10.0);
}

TEST_F(Mpris, VolumeLoopAndShuffleAreTheWindowsOwnAndAreSaved) {
    ASSERT_TRUE(StartPlaying()) << player_->readAllStandardError().constData();
    EXPECT_EQ(Number({"volume"}), 0.6);  // the default VolumeLevel of 60

    const struct {
        QStringList set;
        QStringList get;
        const char* expected;
    } cases[] = {
        {{"volume", "0.3"}, {"volume"}, "0.300000"},  {{"volume", "1.7"}, {"volume"}, "1.000000"},
        {{"volume", "0.25"}, {"volume"}, "0.250000"}, {{"loop", "Playlist"}, {"loop"}, "Playlist"},
        {{"loop", "None"}, {"loop"}, "None"},         {{"shuffle", "On"}, {"shuffle"}, "On"},
        {{"shuffle", "Off"}, {"shuffle"}, "Off"},     {{"loop", "Playlist"}, {"loop"}, "Playlist"},
        {{"shuffle", "On"}, {"shuffle"}, "On"},
    };
    for (const auto& c : cases) {
        Playerctl(c.set);
        EXPECT_TRUE(WaitFor(c.get, c.expected))
            << c.set.join(' ').toStdString() << " gave " << Ask(c.get).toStdString();
    }
    // A single track cannot be repeated: the mode stays as it was.
    Playerctl({"loop", "Track"});
    TestSupport::Pump(300);
    EXPECT_EQ(Ask({"loop"}), "Playlist");

    // Quit is the quit button: the window closes and saves.
    const QDBusMessage reply = CallPlayer("org.mpris.MediaPlayer2", "Quit");
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    ASSERT_TRUE(EndsWithZero(*player_, 15000));
    TIniFile saved(inst_.Folder() + "Config.ini");
    EXPECT_EQ(saved.ReadInteger("player", "Volume", -1), 25);
    EXPECT_TRUE(saved.ReadBool("player", "Repeat", false));
    EXPECT_TRUE(saved.ReadBool("player", "Random", false));
    EXPECT_TRUE(QFile::exists(inst_.Folder() + "CurPlayList.M3U"));
}

TEST_F(Mpris, OpenUriAddsAndStartsAsASecondStartDoes) {
    ASSERT_TRUE(StartPlaying()) << player_->readAllStandardError().constData();
    const QString third = inst_.Folder() + "третья песня.mp3";
    ASSERT_TRUE(MakeTagged(third, 5, "Третья", "Артист В", "Альбом В"));

    Playerctl({"open", QUrl::fromLocalFile(third).toString(QUrl::FullyEncoded)});
    EXPECT_TRUE(WaitFor({"metadata", "title"}, "Третья"));
    EXPECT_EQ(Ask({"metadata", "mpris:trackid"}), "'/org/sonvara/Track/2'");

    // Schemes it cannot open are refused, and nothing changes.
    for (const char* uri : {"ftp://example.org/a.mp3", "no-scheme.mp3", "smb://host/a.mp3"}) {
        const QDBusMessage reply = CallPlayer("org.mpris.MediaPlayer2.Player", "OpenUri", {QString(uri)});
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage) << uri;
    }
    EXPECT_EQ(Ask({"metadata", "title"}), "Третья");

    const QDBusMessage root =
        CallPlayer("org.freedesktop.DBus.Properties", "GetAll", {"org.mpris.MediaPlayer2"});
    ASSERT_EQ(root.type(), QDBusMessage::ReplyMessage);
    const QVariantMap props = qdbus_cast<QVariantMap>(root.arguments().value(0));
    EXPECT_EQ(props.value("Identity").toString(), "Sonvara");
    EXPECT_EQ(props.value("DesktopEntry").toString(), "sonvara");
    EXPECT_EQ(props.value("SupportedUriSchemes").toStringList(), (QStringList{"file", "http", "https"}));
    EXPECT_EQ(props.value("SupportedMimeTypes").toStringList(),
              AudioFiles::MimeTypes() + AudioFiles::PlaylistMimeTypes());
    EXPECT_TRUE(props.value("CanRaise").toBool());
    EXPECT_EQ(CallPlayer("org.mpris.MediaPlayer2", "Raise").type(), QDBusMessage::ReplyMessage);

    ::kill(pid_t(player_->processId()), SIGTERM);
    EXPECT_TRUE(EndsWithZero(*player_, 15000));
}

// OpenUri of a file of every audio type plays it: it becomes the track, and
// its position runs. A file of no audio type is refused, not answered with
// success and silence.
TEST_F(Mpris, OpenUriPlaysAFileOfEveryAudioType) {
    QString error;
    const QString folder = inst_.Folder() + "types";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QStringList files = AudioTypeFiles::MakeAll(folder, 4, &error);
    ASSERT_FALSE(files.isEmpty()) << error.toStdString();
    ASSERT_TRUE(StartPlaying()) << player_->readAllStandardError().constData();
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QString uri = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
        const QDBusMessage reply = CallPlayer("org.mpris.MediaPlayer2.Player", "OpenUri", {uri});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_TRUE(WaitFor({"metadata", "xesam:url"}, uri));
        EXPECT_TRUE(WaitUntil([&] { return Number({"position"}) >= 1.0; }, 10000));
        EXPECT_EQ(Ask({"metadata", "xesam:url"}), uri);
        EXPECT_EQ(Ask({"status"}), "Playing");
    }
    const QString notes = inst_.Folder() + "notes.txt";
    ASSERT_TRUE(AppTest::WriteAll(notes, "not audio\n"));
    const QDBusMessage refused = CallPlayer("org.mpris.MediaPlayer2.Player", "OpenUri",
                                            {QUrl::fromLocalFile(notes).toString(QUrl::FullyEncoded)});
    EXPECT_EQ(refused.type(), QDBusMessage::ErrorMessage);

    ::kill(pid_t(player_->processId()), SIGTERM);
    EXPECT_TRUE(EndsWithZero(*player_, 15000));
}

TEST_F(Mpris, MutedNothingIsHeardAndTheLevelWaitsForTheUnmute) {
    AppTest::WriteAll(inst_.Folder() + "Config.ini", "[player]\r\nnoregext=1\r\nVolume=40\r\nMute=1\r\n");
    ASSERT_TRUE(StartPlaying()) << player_->readAllStandardError().constData();
    EXPECT_EQ(Ask({"volume"}), "0.000000");
    // The volume bar ignores the mouse while muted; so does the bus.
    Playerctl({"volume", "0.8"});
    TestSupport::Pump(500);
    EXPECT_EQ(Ask({"volume"}), "0.000000");

    EXPECT_EQ(CallPlayer("org.mpris.MediaPlayer2", "Quit").type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(EndsWithZero(*player_, 15000));
    TIniFile saved(inst_.Folder() + "Config.ini");
    EXPECT_EQ(saved.ReadInteger("player", "Volume", -1), 40);
    EXPECT_TRUE(saved.ReadBool("Player", "Mute", false));
}

// The edges of the calls: offsets at the ends of their range, titles with
// line breaks, entries kept as file URIs, volumes that are no number.
TEST_F(Mpris, OffsetsTitlesAddressesAndVolumesAtTheirEdges) {
    const QString broken = inst_.Folder() + "broken.mp3";
    ASSERT_TRUE(MakeTagged(broken, 30, "Строка один\r\nстрока два\tконец", "Артист", "Альбом"));
    const QString list = inst_.Folder() + "uri.m3u";
    ASSERT_TRUE(AppTest::WriteAll(list, "file://otherhost/music/song.mp3\r\n"));
    player_ = inst_.Start({first_, broken, list});
    ASSERT_TRUE(WaitFor({"status"}, "Playing", 20000)) << player_->readAllStandardError().constData();

    auto seek = [](qlonglong offset) {
        return [offset] { return CallPlayer("org.mpris.MediaPlayer2.Player", "Seek", {offset}); };
    };
    auto setVolume = [](double v) {
        return [v] {
            return CallPlayer(
                "org.freedesktop.DBus.Properties", "Set",
                {"org.mpris.MediaPlayer2.Player", "Volume", QVariant::fromValue(QDBusVariant(v))});
        };
    };
    auto next = [] { return CallPlayer("org.mpris.MediaPlayer2.Player", "Next"); };
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        std::function<QDBusMessage()> call;
        QStringList ask;
        QString expected;  // "<2" for a number below 2
    } cases[] = {
        // Past the end is the next entry, however far: no overflow back to the start.
        {"Seek(INT64_MAX)",
         seek(std::numeric_limits<qlonglong>::max()),
         {"metadata", "xesam:title"},
         "Строка один  строка два конец"},
        {"Seek(INT64_MIN)", seek(std::numeric_limits<qlonglong>::min()), {"position"}, "<2"},
        {"Seek(INT64_MAX) twice over",
         seek(std::numeric_limits<qlonglong>::max()),
         {"metadata", "xesam:url"},
         "file://otherhost/music/song.mp3"},
        {"Volume NaN", setVolume(std::nan("")), {"volume"}, "0.600000"},
        {"Volume inf", setVolume(inf), {"volume"}, "0.600000"},
        {"Volume -inf", setVolume(-inf), {"volume"}, "0.600000"},
        {"Next wraps to the first", next, {"metadata", "xesam:title"}, "Первая"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QDBusMessage reply = c.call();
        EXPECT_NE(reply.errorName(), "org.freedesktop.DBus.Error.NoReply");
        const bool below = c.expected.startsWith('<');
        EXPECT_TRUE(WaitUntil(
            [&] {
                const QString now = Ask(c.ask);
                return below ? now.toDouble() < c.expected.mid(1).toDouble() : now == c.expected;
            },
            5000))
            << Ask(c.ask).toStdString();
    }
}

// The real player with real message boxes: 300 Next over missing files
// open one "not found" box, the window answers all the while, and Quit ends
// the player (having saved) within a second with the box still open.
TEST_F(Mpris, ABurstOfNextOverMissingFilesOpensOneBoxAndQuitStillEndsThePlayer) {
    QStringList list{first_};
    for (int i = 1; i <= 9; ++i) list << inst_.Folder() + QStringLiteral("missing%1.mp3").arg(i);
    player_ = inst_.Start(list, QString(), QString(), false);
    ASSERT_TRUE(WaitFor({"status"}, "Playing", 20000)) << player_->readAllStandardError().constData();

    QDBusConnection bus = QDBusConnection::sessionBus();
    for (int i = 0; i < 300; ++i)
        bus.send(
            QDBusMessage::createMethodCall(kBusName, kObjectPath, "org.mpris.MediaPlayer2.Player", "Next"));
    qint64 longest = 0;
    QElapsedTimer running;
    running.start();
    while (running.elapsed() < 1500) {
        QElapsedTimer wait;
        wait.start();
        const QDBusMessage reply = CallPlayer("org.freedesktop.DBus.Properties", "Get",
                                              {"org.mpris.MediaPlayer2.Player", "PlaybackStatus"});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        longest = std::max(longest, wait.elapsed());
    }
    EXPECT_LT(longest, 1000) << "the window was held";

    QElapsedTimer quitting;
    quitting.start();
    EXPECT_EQ(CallPlayer("org.mpris.MediaPlayer2", "Quit").type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(EndsWithZero(*player_, 10000));
    EXPECT_LT(quitting.elapsed(), 1000);
    EXPECT_EQ(AppTest::PlaylistOf(inst_.Folder() + "CurPlayList.M3U"), list);
}

// Without a session bus (none named, or one that is gone) the player starts,
// plays and saves as before, and says nothing about it.
TEST(MprisWithoutBus, ThePlayerRunsAsBeforeSilently) {
    for (const QByteArray& address : {QByteArray(), QByteArray("unix:path=/nonexistent/sonvara-bus")}) {
        SCOPED_TRACE(address.isNull() ? "no bus named" : address.constData());
        EnvOverride bus("DBUS_SESSION_BUS_ADDRESS", address);
        Installation inst;
        ASSERT_TRUE(inst.Ready()) << inst.CopyError().toStdString();
        const QString tone = TestSupport::Fixtures() + "audio/tone.mp3";
        auto player = inst.Start({tone});
        ASSERT_TRUE(AppTest::WaitListening(15000)) << player->readAllStandardError().constData();
        TestSupport::Pump(500);
        ::kill(pid_t(player->processId()), SIGTERM);
        ASSERT_TRUE(EndsWithZero(*player, 15000));
        const QString err = QString::fromUtf8(player->readAllStandardError());
        EXPECT_FALSE(err.contains("bus", Qt::CaseInsensitive)) << err.toStdString();
        EXPECT_TRUE(AppTest::ReadAll(inst.Folder() + "CurPlayList.M3U").contains(tone.toUtf8()));
    }
}

}  // namespace

#include "MprisTest.moc"
