// "http://" streams from a server this test runs on 127.0.0.1: a file with
// a length, an endless ICY radio stream, a page that is not audio, a server
// that never answers, and a port where nothing listens.
#include "AudioTestSupport.h"

#include "audio/BassDecoder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <atomic>

using namespace PlayerCore;
using AudioTest::EngineTest;
using AudioTest::Fixture;
using AudioTest::WaitFor;

namespace {

constexpr int kMetaInterval = 4096;
// "Loopback Artist - Живой эфир" with the Russian part in code page 1251.
const QByteArray kIcyTitle = "Loopback Artist - \xC6\xE8\xE2\xEE\xE9 \xFD\xF4\xE8\xF0";

// The MPEG audio of a fixture without its leading ID3v2 tag.
QByteArray MpegFrames(const QByteArray& file) {
    if (!file.startsWith("ID3") || file.size() < 10) return file;
    const auto* h = reinterpret_cast<const unsigned char*>(file.constData());
    const int size = (h[6] << 21) | (h[7] << 14) | (h[8] << 7) | h[9];
    return file.mid(10 + size);
}

// A small HTTP/1.0 server on its own thread and event loop. It stops by
// itself after a while, whatever the test does.
class LoopbackServer : public QThread {
public:
    explicit LoopbackServer(QByteArray file) : file_(std::move(file)), frames_(MpegFrames(file_)) {
        start();
        ready_.acquire();
    }
    ~LoopbackServer() override {
        quit();
        wait();
    }
    QString Url(const char* path) const { return QString("http://127.0.0.1:%1%2").arg(port_).arg(path); }

protected:
    void run() override {
        QTcpServer server;
        if (server.listen(QHostAddress::LocalHost, 0)) port_ = server.serverPort();
        QObject::connect(&server, &QTcpServer::newConnection, [&] {
            while (QTcpSocket* socket = server.nextPendingConnection()) Serve(socket);
        });
        QTimer lifetime;
        lifetime.setSingleShot(true);
        QObject::connect(&lifetime, &QTimer::timeout, [this] { exit(); });
        lifetime.start(30000);
        ready_.release();
        exec();
    }

private:
    void Serve(QTcpSocket* socket) {
        auto request = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            *request += socket->readAll();
            if (!request->contains("\r\n\r\n") || request->startsWith("done")) return;
            const QByteArray path = request->split(' ').value(1);
            const bool icy = request->toLower().contains("icy-metadata: 1");
            *request = "done";
            Answer(socket, path, icy);
        });
    }

    void Answer(QTcpSocket* socket, const QByteArray& path, bool icy) {
        auto body = [socket](const char* type, const QByteArray& data) {
            socket->write(QByteArray("HTTP/1.0 200 OK\r\nContent-Type: ") + type +
                          "\r\nContent-Length: " + QByteArray::number(data.size()) + "\r\n\r\n" + data);
            socket->disconnectFromHost();
        };
        if (path == "/file.mp3" || path == "/file.xyz") {
            body("audio/mpeg", file_);
        } else if (path == "/page.html") {
            body("text/html", "<html><head><title>Not audio</title></head><body>" +
                                  QByteArray(4000, 'x') + "</body></html>");
        } else if (path == "/endless") {
            socket->write(QByteArray("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n"
                                     "icy-name: Loopback FM\r\nicy-genre: Test\r\n") +
                          (icy ? "icy-metaint: " + QByteArray::number(kMetaInterval) + "\r\n" : "") + "\r\n");
            Stream(socket, icy);
        } else if (path == "/silent") {
            // Accepts and never answers.
        } else {
            socket->write("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
            socket->disconnectFromHost();
        }
    }

    // The MPEG frames over and over, topped up as the client reads, with an
    // ICY metadata block after every kMetaInterval bytes of audio.
    void Stream(QTcpSocket* socket, bool icy) {
        auto* pump = new QTimer(socket);
        auto sent = std::make_shared<qint64>(0);
        QObject::connect(pump, &QTimer::timeout, socket, [this, socket, icy, sent] {
            // Bounded per tick, and nothing once the client has gone.
            for (int i = 0; i < 64 && socket->state() == QAbstractSocket::ConnectedState &&
                            socket->bytesToWrite() < 32768;
                 ++i) {
                const qint64 left = kMetaInterval - (*sent % kMetaInterval);
                const qint64 at = *sent % frames_.size();
                const QByteArray chunk = frames_.mid(at, std::min<qint64>(left, frames_.size() - at));
                if (socket->write(chunk) != chunk.size()) return;
                *sent += chunk.size();
                if (icy && *sent % kMetaInterval == 0) {
                    QByteArray meta = "StreamTitle='" + kIcyTitle + "';";
                    const int blocks = int((meta.size() + 15) / 16);
                    meta.append(QByteArray(blocks * 16 - meta.size(), '\0'));
                    socket->write(QByteArray(1, char(blocks)) + meta);
                }
            }
        });
        pump->start(10);
    }

    QByteArray file_;
    QByteArray frames_;
    std::atomic<quint16> port_{0};
    QSemaphore ready_;
};

QByteArray ReadFixture(const char* name) {
    QFile f(Fixture(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class BassHttp : public EngineTest {
protected:
    BassHttp() : server_(ReadFixture("tone.mp3")) {}
    LoopbackServer server_;
};

TEST_F(BassHttp, AFileOverHttpPlaysToItsEnd) {
    OpenStream(server_.Url("/file.mp3"));
    ASSERT_NE(CurrentStream, 0u);
    EXPECT_EQ(BASS_StreamGetFilePosition(CurrentStream, BASS_FILEPOS_END),
              static_cast<QWORD>(ReadFixture("tone.mp3").size()));
    EXPECT_EQ(GetSampleRate(), 22050);
    EXPECT_GT(GetBitRate(), 0);
    SetVolume(0);
    PlayStream();
    QThread::msleep(300);
    EXPECT_FALSE(StreamEnded());
    ASSERT_TRUE(WaitFor([] { return StreamEnded(); }, 5000));
    EXPECT_GT(BASS_ChannelGetPosition(CurrentStream, BASS_POS_BYTE), 22050u * 2);
    EXPECT_EQ(BASS_ChannelGetPosition(CurrentStream, BASS_POS_BYTE),
              BASS_ChannelGetLength(CurrentStream, BASS_POS_BYTE));
}

TEST_F(BassHttp, TheLowerCasePrefixOpensByAddressWhateverTheEnding) {
    OpenStream(server_.Url("/file.xyz"));
    EXPECT_NE(CurrentStream, 0u);
    QString upper = server_.Url("/file.mp3");
    upper.replace(0, 7, "HTTP://");
    OpenStream(upper);
    EXPECT_EQ(CurrentStream, 0u);
    EXPECT_TRUE(StreamEnded());
}

TEST_F(BassHttp, AnEndlessStreamNeverEndsAndOffersItsIcyTags) {
    OpenStream(server_.Url("/endless"));
    ASSERT_NE(CurrentStream, 0u);
    EXPECT_EQ(BASS_ChannelGetLength(CurrentStream, BASS_POS_BYTE), BASS_ERROR_VALUE);
    EXPECT_EQ(BASS_StreamGetFilePosition(CurrentStream, BASS_FILEPOS_END), BASS_ERROR_VALUE);
    EXPECT_EQ(GetBitRate(), 0);
    EXPECT_EQ(GetLengthSeconds(), 0);
    SetVolume(0);
    PlayStream();
    QElapsedTimer t;
    t.start();
    QWORD last = 0;
    while (t.elapsed() < 1500) {
        ASSERT_FALSE(StreamEnded());
        QThread::msleep(50);
    }
    last = BASS_ChannelGetPosition(CurrentStream, BASS_POS_BYTE);
    EXPECT_GT(last, 22050u);  // more than half a second has played
    EXPECT_EQ(BASS_ChannelIsActive(CurrentStream), BASS_ACTIVE_PLAYING);

    // The station's headers and the title sent in the stream, whatever
    // address is asked about.
    TaudioInfo info;
    EXPECT_TRUE(WaitFor([&] {
        ReadTrackInfo("http://elsewhere.invalid/", info);
        return !info.Title.isEmpty() && info.Title != "Loopback FM";
    }, 3000));
    EXPECT_EQ(info.Title, QString::fromUtf8("Loopback Artist - Живой эфир"));
    EXPECT_EQ(info.Genre, "Test");
    EXPECT_EQ(info.SampleRate, 22050);
    EXPECT_EQ(info.Seconds, 0);
    EXPECT_EQ(info.BitRate, 0);
}

TEST_F(BassHttp, APageThatIsNotAudioGivesNoStreamOrOneThatEnds) {
    OpenStream(server_.Url("/page.html"));
    if (CurrentStream != 0) {
        PlayStream();
        EXPECT_TRUE(WaitFor([] { return StreamEnded(); }, 5000));
    }
    OpenStream(server_.Url("/missing.mp3"));
    EXPECT_EQ(CurrentStream, 0u);
}

TEST_F(BassHttp, NoAnswerGivesNoStreamWithinTheTimeout) {
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    struct Case { QString url; } cases[] = {
        {QString("http://127.0.0.1:%1/x.mp3").arg(closedPort)},  // nothing listens
        {server_.Url("/silent")},                               // accepts, never answers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        QElapsedTimer t;
        t.start();
        OpenStream(c.url);
        EXPECT_EQ(CurrentStream, 0u);
        EXPECT_LT(t.elapsed(), (bassimpl::kNetworkTimeoutSeconds + 3) * 1000);
        EXPECT_TRUE(StreamEnded());
    }
}
