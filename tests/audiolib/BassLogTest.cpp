// The library's diagnostic messages, handed to the receiver the player
// connects: why a location did not open, a station connecting, lost and
// connecting again, the output device opened and closed, FFmpeg's own
// messages; nothing at all without a receiver.
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <mutex>

#include "AudioTestSupport.h"
#include "LoopbackHttpServer.h"

using namespace PlayerCore;
using AudioTest::EngineTest;
using AudioTest::FixtureBytes;
using AudioTest::LoopbackServer;
using AudioTest::ReadFixture;
using AudioTest::WaitFor;

namespace {

std::mutex messagesMutex;
QStringList messages;  // "<level> <text>"

void Receive(int level, const char* text) {
    std::lock_guard lock(messagesMutex);
    messages << QString::number(level) + " " + QString::fromUtf8(text);
}

class BassLog : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Take(BASS_LOG_DEBUG);
    }
    void TearDown() override {
        EngineTest::TearDown();
        BASS_SetLogProc(nullptr, 0);
    }
    static void Take(int level) {
        BASS_SetLogProc(&Receive, level);
        std::lock_guard lock(messagesMutex);
        messages.clear();
    }
    static QStringList Messages() {
        std::lock_guard lock(messagesMutex);
        return messages;
    }
    // True once a message that holds every one of the words has come.
    static bool Told(const QStringList& words, int timeoutMs = 0) {
        return WaitFor(
            [&] {
                for (const QString& m : Messages())
                    if (std::all_of(words.begin(), words.end(), [&](const QString& w) { return m.contains(w); }))
                        return true;
                return false;
            },
            timeoutMs);
    }
};

}  // namespace

TEST_F(BassLog, WhatDidNotOpenIsToldWithTheReason) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/folder.mp3";
    QDir().mkpath(folder);
    const QString text = dir.path() + "/text.mp3";
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    struct Case {
        QString path;
        QStringList words;
    } cases[] = {
        {dir.path() + "/missing.mp3", {"2 ", "/missing.mp3 не открылся: файл не читается (No such file"}},
        {folder, {"2 ", "/folder.mp3 не открылся: это не обычный файл"}},
        {text, {"2 ", "/text.mp3 не открылся: формат не распознан ("}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        Take(BASS_LOG_DEBUG);
        EXPECT_EQ(BASS_StreamCreateFile(0, c.path.toUtf8().constData(), 0, 0, 0), 0u);
        EXPECT_TRUE(Told(c.words)) << Messages().join('\n').toStdString();
    }

    // Told only as far as the level goes, and nothing at all without a receiver.
    for (int level : {BASS_LOG_ERROR, 0}) {
        Take(level);
        EXPECT_EQ(BASS_StreamCreateFile(0, cases[0].path.toUtf8().constData(), 0, 0, 0), 0u);
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
    }
    BASS_SetLogProc(nullptr, BASS_LOG_DEBUG);
    EXPECT_EQ(BASS_StreamCreateFile(0, text.toUtf8().constData(), 0, 0, 0), 0u);
    EXPECT_TRUE(Messages().isEmpty());
}

// The address keeps its user and password out of every message.
TEST_F(BassLog, AStationsConnectLossAndReconnectAreTold) {
    LoopbackServer server(ReadFixture("tone.mp3"));
    QString url = server.Url("/dropping");
    url.replace("http://", "http://listener:secret@");
    OpenStream(url);
    ASSERT_NE(CurrentStream, 0u);
    SetVolume(0);
    PlayStream();
    const QString shown = server.Url("/dropping");
    EXPECT_TRUE(Told({"3 ", shown + ": станция подключена, 22050 Гц"}, 5000)) << Messages().join('\n').toStdString();
    EXPECT_TRUE(Told({shown + ": связь со станцией прервалась"}, AudioTest::kDropAfterMs + 5000))
        << Messages().join('\n').toStdString();
    EXPECT_TRUE(Told({shown + ": станция подключена снова"}, 10000)) << Messages().join('\n').toStdString();
    FreeStream();
    for (const QString& m : Messages()) EXPECT_FALSE(m.contains("secret")) << m.toStdString();

    // A station nothing answers for is told with the reason the window shows.
    Take(BASS_LOG_DEBUG);
    OpenStream(server.Url("/missing"));
    ASSERT_TRUE(WaitFor([] { return StreamEnded(); }, 15000));
    const QString reason = QString::fromUtf8(BASS_StreamGetFailure(CurrentStream));
    ASSERT_FALSE(reason.isEmpty());
    EXPECT_TRUE(Told({"2 ", server.Url("/missing") + ": " + reason}, 2000)) << Messages().join('\n').toStdString();
}

TEST_F(BassLog, TheOutputDeviceOpeningAndClosingAreTold) {
    BASS_SetOutputHold(200);
    const HSTREAM h = BASS_StreamCreateFile(0, FixtureBytes("tone.wav").constData(), 0, 0, 0);
    ASSERT_NE(h, 0u);
    BASS_ChannelSetAttribute(h, BASS_ATTRIB_VOL, 0.0f);
    ASSERT_TRUE(BASS_ChannelPlay(h, 0));
    EXPECT_TRUE(Told({"3 ", "звуковое устройство открыто: ", " Гц, буфер "}, 3000))
        << Messages().join('\n').toStdString();
    BASS_ChannelStop(h);
    EXPECT_TRUE(Told({"3 ", "звуковое устройство закрыто"}, 3000)) << Messages().join('\n').toStdString();
    BASS_StreamFree(h);
}

// FFmpeg's own words about a file it cannot make sense of.
TEST_F(BassLog, FFmpegsOwnMessagesComeThroughTheReceiver) {
    BASS_StreamFree(BASS_StreamCreateFile(0, FixtureBytes("random.mp3").constData(), 0, 0, 0));
    EXPECT_TRUE(Told({"ffmpeg: "})) << Messages().join('\n').toStdString();
    for (const QString& m : Messages()) EXPECT_FALSE(m.endsWith('\n')) << m.toStdString();
}
