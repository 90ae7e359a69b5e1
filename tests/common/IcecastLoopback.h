#pragma once
// A real Icecast server on 127.0.0.1 fed by a real source (ffmpeg encoding a
// tone to MP3 and pushing it to icecast://, or this object sending a chained
// Ogg stream of songs in real time, as a station's playout does), for the
// tests and the benchmark of radio streams. The processes run under
// `timeout`, so they end by themselves whatever happens to the caller.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "AudioTestSupport.h"

namespace AudioTest {

class IcecastLoopback {
public:
    static constexpr const char* kStation = "Icecast Loopback";
    enum class Format { Mp3, OggVorbis };

    // lifetimeSeconds: how long the server and the source may live at most.
    explicit IcecastLoopback(Format format = Format::Mp3, int lifetimeSeconds = 60)
        : mount_(format == Format::Mp3 ? "/live.mp3" : "/live.ogg") {
        Launch(format, lifetimeSeconds);
    }

    // A station whose source sends `chain` (chained Ogg of `seconds` in all)
    // once, in real time after a first second at once, and then stays
    // connected without sending more.
    IcecastLoopback(QByteArray chain, double seconds, int lifetimeSeconds = 60)
        : mount_("/live.ogg"), chain_(std::move(chain)), chainSeconds_(seconds) {
        if (!chain_.isEmpty() && seconds > 0) Launch(Format::OggVorbis, lifetimeSeconds);
    }

    ~IcecastLoopback() { Stop(); }

    bool Ready() const { return ready_; }
    // What a failed start saw, for the test's message: the source's last
    // answer from the server and the end of the server's error log.
    QString Diagnosis() const {
        QFile log(dir_.filePath("log/error.log"));
        QByteArray tail;
        if (log.open(QIODevice::ReadOnly)) tail = log.readAll().right(1500);
        return QString("icecast2 and ffmpeg (scripts/install-deps) are needed; port %1 (server %2); source: %3; "
                       "server log:\n%4")
            .arg(port_)
            .arg(server_.state() == QProcess::Running ? "running" : "not running")
            .arg(QString::fromUtf8(SourceAnswer().left(200)))
            .arg(QString::fromUtf8(tail));
    }
    QString Url() const { return QString("http://127.0.0.1:%1%2").arg(port_).arg(mount_); }

    // The source's new title, as a station's playout software announces it.
    bool SetTitle(const QString& title) const {
        const QByteArray query = "/admin/metadata?mount=" + mount_.toUtf8() +
                                 "&mode=updinfo&charset=UTF-8&song=" + QUrl::toPercentEncoding(title);
        const QByteArray reply =
            Get(query,
                "Authorization: Basic " + QByteArray("source:" + QByteArray(kPassword)).toBase64() + "\r\n");
        return reply.contains("<return>1</return>");
    }

private:
    void Launch(Format format, int lifetimeSeconds) {
        if (!dir_.isValid()) return;
        // The server drops root to "nobody", who must reach its log folder.
        QFile::setPermissions(
            dir_.path(), QFile::permissions(dir_.path()) | QFileDevice::ExeOther | QFileDevice::ReadOther);
        const QString logs = dir_.filePath("log");
        QDir().mkpath(logs);
        QFile::setPermissions(logs, QFileDevice::Permissions(0x7777));
        // The free port is only probed, so another program may take it before
        // the server binds it; and now and then, on a loaded machine, a server
        // takes a source's connection and never serves it. A fresh server on
        // a fresh port comes up in a second or two, so a start gets 8 s and
        // five tries.
        for (int attempt = 0; attempt < 5 && !ready_; ++attempt) {
            Stop();
            Start(format, logs, lifetimeSeconds);
            // A start that missed says why in the test's output, so that one
            // that needed its retries can be read even when the test passes.
            if (!ready_) std::fprintf(stderr, "icecast start %d missed: %s\n", attempt + 1, qPrintable(Diagnosis()));
        }
    }

    void Start(Format format, const QString& logs, int lifetimeSeconds) {
        // A port below the kernel's ephemeral range (32768 and up): one the
        // kernel hands out, for a listener or an outgoing connection of
        // another test, may be taken between this probe and the server's
        // bind, and the source would then talk to that other program.
        for (int tries = 0; tries < 50 && port_ == 0; ++tries) {
            QTcpServer probe;
            const auto candidate = quint16(20000 + QRandomGenerator::global()->bounded(12000));
            if (probe.listen(QHostAddress::LocalHost, candidate)) port_ = candidate;
        }
        if (port_ == 0) return;
        const QString owner =
            ::geteuid() == 0 ? "<changeowner><user>nobody</user><group>nogroup</group></changeowner>" : "";
        const QString config = QString(R"(<icecast>
  <limits><clients>20</clients><sources>2</sources><burst-size>16384</burst-size></limits>
  <authentication><source-password>%1</source-password><admin-user>admin</admin-user><admin-password>%1</admin-password></authentication>
  <hostname>127.0.0.1</hostname>
  <listen-socket><port>%2</port><bind-address>127.0.0.1</bind-address></listen-socket>
  <fileserve>0</fileserve>
  <mount><mount-name>%3</mount-name><charset>UTF-8</charset></mount>
  <paths><basedir>/usr/share/icecast2</basedir><logdir>%4</logdir><webroot>/usr/share/icecast2/web</webroot><adminroot>/usr/share/icecast2/admin</adminroot></paths>
  <logging><accesslog>access.log</accesslog><errorlog>error.log</errorlog><loglevel>1</loglevel></logging>
  <security><chroot>0</chroot>%5</security>
</icecast>
)")
                                   .arg(kPassword)
                                   .arg(port_)
                                   .arg(mount_, logs, owner);
        const QString configPath = dir_.filePath("icecast.xml");
        QFile f(configPath);
        if (!f.open(QIODevice::WriteOnly) || f.write(config.toUtf8()) < 0) return;
        f.close();
        const QString lifetime = QString::number(lifetimeSeconds);
        server_.setStandardOutputFile(QProcess::nullDevice());
        server_.setStandardErrorFile(QProcess::nullDevice());
        server_.start("timeout", {lifetime, "icecast2", "-c", configPath});
        if (!server_.waitForStarted(5000)) return;
        // A server that could not bind its port ends at once; whatever
        // answers there then is not it.
        if (!WaitFor([this] { return server_.state() != QProcess::Running || Connects(); }, 10000) ||
            server_.state() != QProcess::Running)
            return;
        if (!chain_.isEmpty()) {
            stopSource_ = false;
            sourceThread_ = std::thread([this] { SendChain(); });
            ready_ = WaitFor([this] { return MountLive(); }, 8000);
            return;
        }
        source_.setStandardOutputFile(QProcess::nullDevice());
        source_.setStandardErrorFile(QProcess::nullDevice());
        const bool mp3 = format == Format::Mp3;
        source_.start("timeout",
                      {lifetime,
                       "ffmpeg",
                       "-nostdin",
                       "-v",
                       "error",
                       "-re",
                       "-f",
                       "lavfi",
                       "-i",
                       "sine=frequency=440:sample_rate=44100",
                       "-c:a",
                       mp3 ? "libmp3lame" : "libvorbis",
                       "-b:a",
                       "64k",
                       "-content_type",
                       mp3 ? "audio/mpeg" : "application/ogg",
                       "-ice_name",
                       kStation,
                       "-f",
                       mp3 ? "mp3" : "ogg",
                       QString("icecast://source:%1@127.0.0.1:%2%3").arg(kPassword).arg(port_).arg(mount_)});
        if (!source_.waitForStarted(5000)) return;
        ready_ = WaitFor([this] { return MountLive(); }, 8000);
    }

    void Stop() {
        port_ = 0;
        stopSource_ = true;
        if (sourceThread_.joinable()) sourceThread_.join();
        for (QProcess* p : {&source_, &server_}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(3000)) p->kill();
            p->waitForFinished(3000);
        }
    }

    static constexpr const char* kPassword = "loopback-only";

    bool Connects() const {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port_);
        return s.waitForConnected(200);
    }

    bool MountLive() const { return Get(mount_.toUtf8(), "").startsWith("HTTP/1.0 200"); }

    // One request; the first bytes of the answer (a mount streams forever).
    QByteArray Get(const QByteArray& path, const QByteArray& headers) const {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port_);
        if (!s.waitForConnected(1000)) return {};
        s.write("GET " + path + " HTTP/1.0\r\n" + headers + "\r\n");
        QByteArray reply;
        while (reply.size() < 512 && s.waitForReadyRead(1000)) reply += s.readAll();
        return reply;
    }

    // The source's side of the protocol: the mount claimed with the password,
    // then the chain paced at its own duration. A handshake that the server
    // does not answer in time (a loaded machine) is tried again, as a
    // station's playout reconnects, until the fixture stops.
    void SendChain() {
        int fd = -1;
        while (!stopSource_ && (fd = Claim()) < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        if (fd < 0) return;
        const double bytesPerSecond = chain_.size() / chainSeconds_;
        const auto start = std::chrono::steady_clock::now();
        qsizetype sent = 0;
        while (!stopSource_) {
            const double elapsed =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const qsizetype due =
                std::min<qsizetype>(chain_.size(), qsizetype((elapsed + 1.0) * bytesPerSecond));
            if (due > sent) {
                const ssize_t n = ::send(fd, chain_.constData() + sent, size_t(due - sent), MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += n;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::close(fd);
    }

    // A socket on which the server accepted this source, or -1.
    int Claim() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) return -1;
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port_);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        timeval wait{2, 0};  // a server that stops answering never holds the test
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        const QByteArray request = "SOURCE " + mount_.toUtf8() + " HTTP/1.0\r\nAuthorization: Basic " +
                                   QByteArray("source:" + QByteArray(kPassword)).toBase64() +
                                   "\r\nContent-Type: application/ogg\r\nIce-Name: " + kStation + "\r\n\r\n";
        char reply[256];
        ssize_t got = -1;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
            ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) == request.size())
            got = ::recv(fd, reply, sizeof reply, 0);
        const QByteArray answer = got > 0 ? QByteArray(reply, int(got)) : QByteArray("no answer");
        {
            std::lock_guard<std::mutex> hold(answerLock_);
            sourceAnswer_ = answer;
        }
        if (!answer.contains(" 200")) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    QString mount_;
    QByteArray chain_;
    double chainSeconds_ = 0;
    std::thread sourceThread_;
    std::atomic<bool> stopSource_{false};
    QTemporaryDir dir_;
    QProcess server_;
    QProcess source_;
    quint16 port_ = 0;
    bool ready_ = false;
    // The server's last answer to the chain source's handshake (the ffmpeg
    // source's is not seen), written by the source thread.
    QByteArray SourceAnswer() const {
        std::lock_guard<std::mutex> hold(answerLock_);
        return sourceAnswer_.isEmpty() ? QByteArray("none seen") : sourceAnswer_;
    }
    mutable std::mutex answerLock_;
    QByteArray sourceAnswer_;
};

}  // namespace AudioTest
