#include "app/SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <algorithm>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/ProgramNames.h"

namespace SingleInstance {

namespace {

const char kForwardByte = '\xFF';
const char kReplyByte = '\x01';
constexpr int kPollSleepMs = 10;
constexpr qint64 kReplyWaitMs = 3000;

QString WithoutTrailingSlash(QString path) {
    while (path.size() > 1 && path.endsWith('/')) path.chop(1);
    return path;
}

// Sends one message and waits for its one-byte answer, which the first
// instance sends once it has handled the message (as a synchronous window
// message would). The first instance handles messages one at a time, so a
// message box that one of them opens would hold every later sender; after
// kReplyWaitMs the sender stops waiting. The message is not lost: the first
// instance has queued it and handles it when the box is closed. A late
// answer is taken as the answer to the next message.
bool SendAndWait(QLocalSocket& socket, const QByteArray& message) {
    if (socket.state() != QLocalSocket::ConnectedState) return false;
    socket.write(message);
    socket.write("", 1);  // the NUL that ends every message
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(-1)) return false;
    QElapsedTimer waited;
    waited.start();
    while (socket.bytesAvailable() < 1) {
        const qint64 left = kReplyWaitMs - waited.elapsed();
        if (left <= 0) return true;
        if (!socket.waitForReadyRead(int(left)) && socket.state() != QLocalSocket::ConnectedState)
            return false;
    }
    socket.read(1);
    return true;
}

bool TryConnect(QLocalSocket& socket, int timeoutMs) {
    socket.connectToServer(SocketPath());
    if (socket.waitForConnected(timeoutMs)) return true;
    socket.abort();
    return false;
}

// Only the user who runs this instance may hand it paths: the socket file is
// private to the user already; the peer's credentials are checked as well.
bool PeerIsThisUser(QLocalSocket* socket) {
    ucred cred{};
    socklen_t len = sizeof cred;
    const int fd = static_cast<int>(socket->socketDescriptor());
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    return cred.uid == ::geteuid();
}

}  // namespace

namespace {

QString FallbackFolder() {
    return WithoutTrailingSlash(QDir::tempPath()) + "/sonvara-" + QString::number(::geteuid());
}

// The rule for a runtime folder: a directory (not a link to one) that
// belongs to this user and that nobody else may enter.
bool IsPrivateFolder(const QString& folder) {
    struct stat st {};
    return ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid() && (st.st_mode & 0777) == 0700;
}

// $XDG_RUNTIME_DIR when it keeps that rule, else empty: a shared folder
// named there may hold another user's lock and socket.
QString SessionFolder() {
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    if (xdg.isEmpty()) return QString();
    const QString folder = WithoutTrailingSlash(QFile::decodeName(xdg));
    return IsPrivateFolder(folder) ? folder : QString();
}

}  // namespace

QString RuntimeFolder() {
    if (const QString session = SessionFolder(); !session.isEmpty()) return session;
    const QString folder = FallbackFolder();
    const QByteArray native = QFile::encodeName(folder);
    ::mkdir(native.constData(), 0700);
    struct stat st {};
    if (::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
        (st.st_mode & 0777) != 0700)
        ::chmod(native.constData(), 0700);
    return folder;
}

bool RuntimeFolderIsPrivate() { return IsPrivateFolder(RuntimeFolder()); }

QString LockPath() { return RuntimeFolder() + '/' + ProgramNames::kMutexText + ".lock"; }
QString SocketPath() { return RuntimeFolder() + '/' + ProgramNames::kMutexText; }

qint64 StartupTimer::RemainingMs() const {
    if (!clock_.isValid()) return kStartupTimerMs;
    return kStartupTimerMs - clock_.elapsed();
}

Mutex::Mutex() = default;
Mutex::~Mutex() = default;

bool Mutex::Create(const QString& settingsFolder) {
    // Without a private runtime folder the lock goes beside the settings:
    // two players on the same settings never run side by side, so neither
    // saves over the other's playlist. There is no socket then.
    QString path;
    if (RuntimeFolderIsPrivate())
        path = LockPath();
    else if (!settingsFolder.isEmpty())
        path = WithoutTrailingSlash(settingsFolder) + "/." + ProgramNames::kMutexText + ".lock";
    else
        return true;
    lock_ = std::make_unique<QLockFile>(path);
    // QLockFile takes over a lock whose owner process is gone, so a killed
    // first instance never blocks the next start.
    if (lock_->tryLock(0)) return true;
    // Only a lock held by a live process makes this a second instance; when
    // the lock cannot be made at all the player still runs.
    return lock_->error() != QLockFile::LockFailedError;
}

QByteArray LaunchStartupId() {
    const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
    return token.isEmpty() ? qgetenv("DESKTOP_STARTUP_ID") : token;
}

void HandOff(const QStringList& paths, const StartupTimer& timer, const QByteArray& startupId) {
    // A socket in a folder that is not this user's alone may be anyone's.
    if (!RuntimeFolderIsPrivate()) return;
    QLocalSocket socket;
    if (!paths.isEmpty()) {
        // The first instance listens from the moment its main window has its
        // caption; until then poll, with short sleeps, up to the start-up
        // timer, which ends the wait without forwarding anything.
        for (;;) {
            if (timer.Fired()) return;
            if (TryConnect(socket, static_cast<int>(std::clamp<qint64>(timer.RemainingMs(), 1, 200)))) break;
            QThread::msleep(kPollSleepMs);
        }
        for (const QString& path : paths)
            if (!SendAndWait(socket, path.toUtf8())) return;  // the first instance went away
    } else if (!TryConnect(socket, 500)) {
        return;  // no first instance to bring forward
    }
    SendAndWait(socket, QByteArray(1, kForwardByte) + startupId.left(kMaxMessageBytes / 2));
}

Server::Server(PathHandler onPath, ForwardHandler onForward, QObject* parent)
    : QObject(parent), onPath_(std::move(onPath)), onForward_(std::move(onForward)) {
    connect(&server_, &QLocalServer::newConnection, this, [this] { OnNewConnection(); });
}

Server::~Server() = default;

bool Server::Listen() {
    if (server_.isListening()) return true;
    if (!RuntimeFolderIsPrivate()) return false;
    QLocalServer::removeServer(SocketPath());
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    return server_.listen(SocketPath());
}

void Server::OnNewConnection() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsThisUser(socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        if (socket->bytesAvailable() > 0) OnReadyRead(socket);
    }
}

void Server::OnReadyRead(QLocalSocket* socket) {
    QByteArray buffer = socket->property("sonvaraBuffer").toByteArray() + socket->readAll();
    qsizetype nul;
    while ((nul = buffer.indexOf('\0')) >= 0) {
        queue_.push_back({socket, buffer.left(nul)});
        buffer.remove(0, nul + 1);
    }
    if (buffer.size() > kMaxMessageBytes) {
        // No path is that long: the sender is not one of ours.
        socket->abort();
        return;
    }
    socket->setProperty("sonvaraBuffer", buffer);
    // Handled from the event loop, not inside this slot: a socket does not
    // signal new data again while its readyRead slot runs, so a handler's
    // message box inside it would leave that sender's next message unread.
    QMetaObject::invokeMethod(
        this, [this] { Drain(); }, Qt::QueuedConnection);
}

void Server::Drain() {
    if (busy_) return;  // the message being handled comes first
    busy_ = true;
    while (!queue_.empty()) {
        Pending next = std::move(queue_.front());
        queue_.pop_front();
        QPointer<QLocalSocket> socket = next.socket;
        if (next.message.startsWith(kForwardByte)) {
            if (onForward_) onForward_(next.message.mid(1));
        } else if (onPath_) {
            onPath_(QString::fromUtf8(next.message));
        }
        if (socket && socket->state() == QLocalSocket::ConnectedState) {
            socket->write(&kReplyByte, 1);
            socket->flush();
        }
    }
    busy_ = false;
}

}  // namespace SingleInstance
