// The sound device coming back: a real PulseAudio server with a null sink is
// killed while a stream plays and started again; the library opens the
// default device anew and the stream plays on from where the sound stopped,
// its clock standing meanwhile. The log tells the loss and the new device.
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QStringList>
#include <algorithm>
#include <csignal>
#include <mutex>
#include <sys/prctl.h>

#include "AudioTestSupport.h"

using AudioTest::WaitFor;

namespace {

std::mutex deviceMessagesMutex;
QStringList deviceMessages;

void ReceiveDeviceMessage(int, const char* text) {
    std::lock_guard lock(deviceMessagesMutex);
    deviceMessages << QString::fromUtf8(text);
}

// How many messages so far begin with the text.
int Told(const QString& start) {
    std::lock_guard lock(deviceMessagesMutex);
    return int(std::count_if(deviceMessages.begin(), deviceMessages.end(),
                             [&](const QString& m) { return m.startsWith(start); }));
}

// A PulseAudio server of the test's own, reached through a socket in a
// temporary folder, playing into a null sink.
class PulseServer {
public:
    PulseServer() {
        dir_.setAutoRemove(true);
        QFile conf(dir_.filePath("client.conf"));
        if (conf.open(QIODevice::WriteOnly)) conf.write("autospawn = no\n");
    }
    ~PulseServer() { Kill(); }

    QString Address() const { return "unix:" + dir_.filePath("native"); }
    QString ClientConfig() const { return dir_.filePath("client.conf"); }

    // True once it answers.
    bool Start() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", dir_.path());
        env.insert("XDG_RUNTIME_DIR", dir_.path());
        server_.setProcessEnvironment(env);
        // Its output goes to a file, never to the test's own: a server left
        // behind by a test that died must not hold the runner's pipe open.
        server_.setStandardOutputFile(dir_.filePath("pulseaudio.log"), QIODevice::Append);
        server_.setStandardErrorFile(dir_.filePath("pulseaudio.log"), QIODevice::Append);
        // It ends with the test, however the test ends.
        server_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        server_.start("pulseaudio", {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                                     "--disable-shm=yes", "--log-level=error", "-L", "module-null-sink sink_name=null",
                                     "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + dir_.filePath("native")});
        if (!server_.waitForStarted(5000)) return false;
        return WaitFor([&] { return Pactl({"info"}).contains("Server String"); }, 5000);
    }

    void Kill() {
        if (server_.state() == QProcess::NotRunning) return;
        ::kill(pid_t(server_.processId()), SIGKILL);
        server_.waitForFinished(5000);
    }

    // The streams that play into it.
    int SinkInputs() const { return Pactl({"list", "short", "sink-inputs"}).count('\n'); }

private:
    QByteArray Pactl(const QStringList& args) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PULSE_SERVER", Address());
        env.insert("PULSE_CLIENTCONFIG", ClientConfig());
        p.setProcessEnvironment(env);
        p.start("pactl", args);
        if (!p.waitForFinished(3000)) {
            p.kill();
            p.waitForFinished();
            return {};
        }
        return p.readAllStandardOutput();
    }

    QTemporaryDir dir_;
    QProcess server_;
};

}  // namespace

TEST(BassDeviceLoss, TheSoundComesBackWhenTheAudioServerRestarts) {
    PulseServer server;
    ASSERT_TRUE(server.Start()) << "pulseaudio did not start";
    qputenv("SDL_AUDIODRIVER", "pulseaudio");
    qputenv("PULSE_SERVER", server.Address().toUtf8());
    qputenv("PULSE_CLIENTCONFIG", server.ClientConfig().toUtf8());
    BASS_Free();
    BASS_SetLogProc(&ReceiveDeviceMessage, BASS_LOG_INFO);
    ASSERT_TRUE(BASS_Init(-1, 44000, BASS_DEVICE_CPSPEAKERS, nullptr, nullptr));
    QTemporaryDir dir;
    const QString ramp = dir.filePath("ramp.wav");
    ASSERT_TRUE(AudioTest::WriteRampWav(ramp, 44000, 20.0));
    const HSTREAM h = BASS_StreamCreateFile(0, ramp.toUtf8().constData(), 0, 0, 0);
    ASSERT_NE(h, 0u);
    auto seconds = [h] { return BASS_ChannelBytes2Seconds(h, BASS_ChannelGetPosition(h, BASS_POS_BYTE)); };
    ASSERT_TRUE(BASS_ChannelPlay(h, 0));
    ASSERT_TRUE(WaitFor([&] { return server.SinkInputs() == 1; }, 5000)) << "never reached the server";
    ASSERT_TRUE(WaitFor([&] { return seconds() > 0.5; }, 5000));

    server.Kill();
    QThread::msleep(400);  // SDL notices at its next buffer
    const double stood = seconds();
    QThread::msleep(800);
    EXPECT_LT(seconds() - stood, 0.15) << "the clock ran on while nothing could be heard";

    QElapsedTimer back;
    back.start();
    ASSERT_TRUE(server.Start()) << "pulseaudio did not start again";
    const qint64 serverUp = back.elapsed();
    EXPECT_TRUE(WaitFor([&] { return server.SinkInputs() == 1; }, 4000)) << "no stream on the restarted server";
    const qint64 comeback = back.elapsed() - serverUp;
    EXPECT_LT(comeback, 2000);
    RecordProperty("comeback_ms", int(comeback));
    EXPECT_TRUE(WaitFor([&] { return seconds() > stood + 0.5; }, 3000)) << "did not play on";
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_PLAYING);
    EXPECT_EQ(Told("звуковое устройство потеряно"), 1);
    EXPECT_EQ(Told("звуковое устройство открыто: pulseaudio, "), 2);

    BASS_StreamFree(h);
    BASS_Free();
    BASS_SetLogProc(nullptr, 0);
    qputenv("SDL_AUDIODRIVER", "dummy");
    qunsetenv("PULSE_SERVER");
}
