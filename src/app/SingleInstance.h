#pragma once
// One player per user: the first instance holds a lock file named after the
// mutex text and, once its main window has its caption, listens on a local
// socket of the same name. A second instance hands each command-line path to
// it, one message per path, asks it to come forward, and exits.
//
// Messages on the socket: a path is its UTF-8 bytes and one NUL byte; the
// request to come forward is the byte 0xFF, the second start's startup id
// (none, when it was given none) and one NUL (0xFF never occurs in UTF-8, so
// no path can be mistaken for it). Every message is answered with one byte
// once it has been handled.
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>

class QLockFile;

namespace SingleInstance {

constexpr int kStartupTimerMs = 2000;
constexpr int kMaxMessageBytes = 64 * 1024;  // longer messages end the connection

// $XDG_RUNTIME_DIR when it is a directory of this user's with mode 0700 (the
// XDG rule), else a folder of the temp folder with the user id in its name
// (created private to the user). Ends without "/".
QString RuntimeFolder();
// False when that folder is not this user's alone (the temp-folder fallback
// made by another user, or opened to others and not closable): the player
// then takes its lock beside the settings and has no socket.
bool RuntimeFolderIsPrivate();
QString LockPath();
QString SocketPath();

// The start-up timer: started at the very beginning of every process. It
// only ends a second instance that is still waiting for the first one's
// window; everywhere else it has no effect.
class StartupTimer {
public:
    void Start() { clock_.start(); }
    qint64 RemainingMs() const;
    bool Fired() const { return RemainingMs() <= 0; }

private:
    QElapsedTimer clock_;
};

// The named mutex. Held for the life of the process; a lock left by a killed
// process (its owner is gone) is taken over.
class Mutex {
public:
    Mutex();
    ~Mutex();
    // True when this process now holds the lock (the first instance).
    // settingsFolder (ending in "/") holds the lock when no private runtime
    // folder can be had.
    bool Create(const QString& settingsFolder = QString());

private:
    std::unique_ptr<QLockFile> lock_;
};

// The startup id a launcher gave this process, which a compositor wants
// before it activates a window: XDG_ACTIVATION_TOKEN, else
// DESKTOP_STARTUP_ID; empty with neither.
QByteArray LaunchStartupId();

// The second instance's hand-off. Returns when everything was forwarded, or
// when the start-up timer ended the wait (nothing then is forwarded), or at
// once without a private runtime folder. startupId goes with the request to
// come forward.
void HandOff(const QStringList& paths, const StartupTimer& timer, const QByteArray& startupId = QByteArray());

// The first instance's end of the socket. Messages are handled one at a time
// in the order they arrived, also when a handler opens a message box (whose
// loop would otherwise start the next one inside the current one).
class Server : public QObject {
public:
    using PathHandler = std::function<void(const QString& path)>;
    using ForwardHandler = std::function<void(const QByteArray& startupId)>;

    Server(PathHandler onPath, ForwardHandler onForward, QObject* parent = nullptr);
    ~Server() override;

    // Removes a socket left behind by a killed instance and listens. The
    // caller holds the mutex, so no live instance can own that socket.
    bool Listen();
    bool IsListening() const { return server_.isListening(); }
    QString FullServerName() const { return server_.fullServerName(); }
    QLocalServer::SocketOptions Options() const { return server_.socketOptions(); }

private:
    struct Pending {
        QPointer<QLocalSocket> socket;  // gone when the sender hung up
        QByteArray message;
    };
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket);
    void Drain();

    QLocalServer server_;
    PathHandler onPath_;
    ForwardHandler onForward_;
    std::deque<Pending> queue_;
    bool busy_ = false;
};

}  // namespace SingleInstance
