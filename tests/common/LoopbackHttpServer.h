#pragma once
// A small HTTP/1.0 server on 127.0.0.1, on its own thread and event loop, for
// the tests of addresses. It stops by itself after a while, whatever the test
// does. Paths:
//   /file.mp3, /file.xyz  the MPEG file with its length
//   /long.mp3             the file's frames over and over (about five
//                         minutes), seekable; a range request into its last
//                         64 KiB (where tags are looked for) is answered, any
//                         other that does not start at 0 is accepted and
//                         never answered
//   /page.html            a page that is not audio
//   /endless              an endless ICY radio stream with one title
//   /live                 an endless ICY stream announcing "icy-br: 96" whose
//                         title follows Titles(): each one for SwitchMs()
//   /dropping             /live, whose first connection the server cuts
//                         after kDropAfterMs (later ones run on)
//   /plain                an endless stream without ICY headers
//   /midframe             the same from the middle of a frame, paced from
//                         the first byte (no burst), as a station joined at
//                         any moment
//   /silent…              accepts and never answers (any path that begins so)
//   /trickle.wav          the file as a WAV with its length, arriving at half
//                         the pace of a 44 kHz mono 16-bit one after a head
//                         of 4 KiB: a stream the network cannot keep up with
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>

#include "AudioTestSupport.h"

namespace AudioTest {

constexpr int kMetaInterval = 4096;
constexpr qint64 kBurstBytes = 16384;
constexpr double kPaceBytesPerMs = 4.4;
constexpr qint64 kTrickleHeadBytes = 4096;
constexpr double kTrickleBytesPerMs = 44.0;
constexpr int kDropAfterMs = 4000;
// "Loopback Artist - Живой эфир" with the Russian part in code page 1251.
inline const QByteArray kIcyTitle = "Loopback Artist - \xC6\xE8\xE2\xEE\xE9 \xFD\xF4\xE8\xF0";

// The MPEG audio of a fixture without its leading ID3v2 tag.
inline QByteArray MpegFrames(const QByteArray& file) {
    if (!file.startsWith("ID3") || file.size() < 10) return file;
    const auto* h = reinterpret_cast<const unsigned char*>(file.constData());
    const int size = (h[6] << 21) | (h[7] << 14) | (h[8] << 7) | h[9];
    return file.mid(10 + size);
}

inline QByteArray ReadFixture(const char* name) {
    QFile f(Fixture(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class LoopbackServer : public QThread {
public:
    // titles: what /live announces, each for switchMs (the last one stays).
    explicit LoopbackServer(QByteArray file, QList<QByteArray> titles = {kIcyTitle}, int switchMs = 1000)
        : file_(std::move(file)),
          frames_(MpegFrames(file_)),
          titles_(std::move(titles)),
          switchMs_(switchMs) {
        for (int i = 0; i < 300; ++i) long_ += frames_;
        start();
        ready_.acquire();
    }
    ~LoopbackServer() override {
        quit();
        wait();
    }
    quint16 Port() const { return port_; }
    QString Url(const char* path) const { return QString("http://127.0.0.1:%1%2").arg(port_).arg(path); }
    // Requests asking for a range that does not start at 0 (they are never answered).
    int StalledRanges() const { return stalledRanges_; }
    qint64 LongSize() const { return long_.size(); }
    // Requests to /silent… so far.
    int SilentRequests() const { return silent_; }
    // Connections to /dropping so far.
    int DroppingRequests() const { return dropping_; }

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
        lifetime.start(60000);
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
            const QByteArray lower = request->toLower();
            const bool icy = lower.contains("icy-metadata: 1");
            const int range = lower.indexOf("range: bytes=");
            const qint64 from = range >= 0 ? lower.mid(range + 13, 20).split('-').value(0).toLongLong() : 0;
            *request = "done";
            Answer(socket, path, icy, from);
        });
    }

    void Answer(QTcpSocket* socket, const QByteArray& path, bool icy, qint64 from) {
        auto body = [socket](const char* type, const QByteArray& data, const char* extra = "") {
            socket->write(QByteArray("HTTP/1.0 200 OK\r\nContent-Type: ") + type + "\r\n" + extra +
                          "Content-Length: " + QByteArray::number(data.size()) + "\r\n\r\n" + data);
            socket->disconnectFromHost();
        };
        if (path == "/file.mp3" || path == "/file.xyz") {
            body("audio/mpeg", file_);
        } else if (path == "/long.mp3") {
            if (from == 0) {
                body("audio/mpeg", long_, "Accept-Ranges: bytes\r\n");
            } else if (from >= long_.size() - 65536 && from < long_.size()) {
                socket->write(
                    "HTTP/1.0 206 Partial Content\r\nContent-Type: audio/mpeg\r\nContent-Range: bytes " +
                    QByteArray::number(from) + "-" + QByteArray::number(long_.size() - 1) + "/" +
                    QByteArray::number(long_.size()) + "\r\nContent-Length: " +
                    QByteArray::number(long_.size() - from) + "\r\n\r\n" + long_.mid(from));
                socket->disconnectFromHost();
            } else {
                ++stalledRanges_;  // accepted, never answered
            }
        } else if (path == "/page.html") {
            body("text/html", "<html><head><title>Not audio</title></head><body>" + QByteArray(4000, 'x') +
                                  "</body></html>");
        } else if (path == "/endless" || path == "/live" || path == "/dropping") {
            const bool live = path != "/endless";
            const int cutAfterMs = path == "/dropping" && dropping_++ == 0 ? kDropAfterMs : 0;
            socket->write(QByteArray("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n"
                                     "icy-name: Loopback FM\r\nicy-genre: Test\r\n") +
                          (live ? "icy-br: 96\r\n" : "") +
                          (icy ? "icy-metaint: " + QByteArray::number(kMetaInterval) + "\r\n" : "") + "\r\n");
            Stream(socket, icy, live, false, cutAfterMs);
        } else if (path == "/plain" || path == "/midframe") {
            socket->write("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n");
            Stream(socket, false, false, path == "/midframe");
        } else if (path == "/trickle.wav") {
            socket->write("HTTP/1.0 200 OK\r\nContent-Type: audio/wav\r\nContent-Length: " +
                          QByteArray::number(file_.size()) + "\r\n\r\n");
            Trickle(socket);
        } else if (path.startsWith("/silent")) {
            ++silent_;  // accepted, never answered
        } else {
            socket->write("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
            socket->disconnectFromHost();
        }
    }

    QByteArray TitleNow(const QElapsedTimer& since, bool live) const {
        if (!live || titles_.isEmpty()) return kIcyTitle;
        const qint64 i = std::min<qint64>(since.elapsed() / switchMs_, titles_.size() - 1);
        return titles_[int(i)];
    }

    // The MPEG frames over and over, topped up as the client reads, with an
    // ICY metadata block after every kMetaInterval bytes of audio; cut off
    // (a reset, as a network that drops) after cutAfterMs when that is not 0.
    void Stream(QTcpSocket* socket, bool icy, bool live, bool midFrame = false, int cutAfterMs = 0) {
        auto* pump = new QTimer(socket);
        auto sent = std::make_shared<qint64>(midFrame ? 417 : 0);
        const qint64 burst = midFrame ? *sent + 512 : kBurstBytes;
        auto since = std::make_shared<QElapsedTimer>();
        since->start();
        QObject::connect(pump, &QTimer::timeout, socket, [this, socket, icy, live, sent, since, burst, cutAfterMs] {
            if (cutAfterMs > 0 && since->elapsed() >= cutAfterMs) {
                socket->abort();
                return;
            }
            // Bounded per tick, nothing once the client has gone, and paced
            // like a station: a burst, then a little faster than the
            // fixture's 32 kbit/s, so that what is sent carries the title of
            // the moment it is heard rather than minutes ahead.
            const qint64 allowed = burst + qint64(since->elapsed() * kPaceBytesPerMs);
            for (int i = 0; i < 64 && socket->state() == QAbstractSocket::ConnectedState &&
                            socket->bytesToWrite() < 32768 && *sent < allowed;
                 ++i) {
                const qint64 left = kMetaInterval - (*sent % kMetaInterval);
                const qint64 at = *sent % frames_.size();
                const QByteArray chunk = frames_.mid(at, std::min<qint64>(left, frames_.size() - at));
                if (socket->write(chunk) != chunk.size()) return;
                *sent += chunk.size();
                if (icy && *sent % kMetaInterval == 0) {
                    QByteArray meta = "StreamTitle='" + TitleNow(*since, live) + "';";
                    const int blocks = int((meta.size() + 15) / 16);
                    meta.append(QByteArray(blocks * 16 - meta.size(), '\0'));
                    socket->write(QByteArray(1, char(blocks)) + meta);
                }
            }
        });
        pump->start(10);
    }

    // The file from its first byte at kTrickleBytesPerMs, then the end of the connection.
    void Trickle(QTcpSocket* socket) {
        auto* pump = new QTimer(socket);
        auto sent = std::make_shared<qint64>(0);
        auto since = std::make_shared<QElapsedTimer>();
        since->start();
        QObject::connect(pump, &QTimer::timeout, socket, [this, socket, sent, since] {
            if (socket->state() != QAbstractSocket::ConnectedState) return;
            const qint64 allowed =
                std::min(file_.size(), kTrickleHeadBytes + qint64(since->elapsed() * kTrickleBytesPerMs));
            if (allowed > *sent) {
                socket->write(file_.mid(*sent, allowed - *sent));
                *sent = allowed;
            }
            if (*sent == file_.size()) socket->disconnectFromHost();
        });
        pump->start(10);
    }

    QByteArray file_;
    QByteArray frames_;
    QByteArray long_;
    QList<QByteArray> titles_;
    int switchMs_;
    std::atomic<quint16> port_{0};
    std::atomic<int> stalledRanges_{0};
    std::atomic<int> silent_{0};
    std::atomic<int> dropping_{0};
    QSemaphore ready_;
};

// Waits until the engine's stream has connected (StreamInfo has its rate,
// as the clock would fetch it) or has ended (it could not be opened).
inline bool WaitUntilOpened(int timeoutMs = 8000) {
    return WaitFor(
        [] {
            PlayerCore::StreamInfoArrived();
            return PlayerCore::StreamInfo.freq != 0 || PlayerCore::StreamEnded();
        },
        timeoutMs);
}

}  // namespace AudioTest
