#pragma once
// Helpers of the application shell's tests: a program folder with the real
// player binary in it, started as a separate process.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include "TestSupport.h"
#include "app/SingleInstance.h"

namespace AppTest {

inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool WriteAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The locations of a playlist file, without its comments and blank lines.
inline QStringList PlaylistOf(const QString& m3u) {
    QStringList locations;
    for (const QByteArray& line : ReadAll(m3u).split('\n')) {
        const QString l = QString::fromUtf8(line).trimmed();
        if (!l.isEmpty() && !l.startsWith('#')) locations << l;
    }
    return locations;
}

// Runs body as on a full disk: with the file size limit at limitBytes every
// write beyond it fails (EFBIG, no signal), for root as for anyone else.
inline void OnAFullDisk(rlim_t limitBytes, const std::function<void()>& body) {
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = limitBytes;
    setrlimit(RLIMIT_FSIZE, &small);
    body();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
}

// While alive, nothing can be created in or renamed into the folder: without
// the write permission for an ordinary user, immutable (chattr +i) for root,
// who ignores permissions. Active() is false where neither is possible.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder) : folder_(folder) {
        if (::geteuid() == 0) {
            immutable_ = QProcess::execute("chattr", {"+i", folder_}) == 0;
            active_ = immutable_;
        } else {
            active_ = QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
    }
    ~ReadOnlyFolder() {
        if (immutable_)
            QProcess::execute("chattr", {"-i", folder_});
        else if (active_)
            QFile::setPermissions(folder_,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool Active() const { return active_; }

private:
    QString folder_;
    bool immutable_ = false;
    bool active_ = false;
};

// Things that sit at a path and are no regular file: open() fails on a
// socket at once, blocks on a FIFO without a writer, and a device reads
// without end. Each returns false where it cannot be made here (a device
// needs root).
enum class Special { Fifo, Socket, Device };

inline const char* SpecialName(Special kind) {
    switch (kind) {
        case Special::Fifo:
            return "FIFO";
        case Special::Socket:
            return "socket";
        case Special::Device:
            return "device";
    }
    return "?";
}

inline bool MakeSpecial(const QString& path, Special kind) {
    const QByteArray native = QFile::encodeName(path);
    switch (kind) {
        case Special::Fifo:
            return ::mkfifo(native.constData(), 0600) == 0;
        case Special::Device:
            return ::mknod(native.constData(), S_IFCHR | 0600, makedev(1, 5)) == 0;  // like /dev/zero
        case Special::Socket: {
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            if (size_t(native.size()) >= sizeof addr.sun_path) return false;
            std::memcpy(addr.sun_path, native.constData(), size_t(native.size()));
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const bool ok = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
            if (fd >= 0) ::close(fd);  // the socket file stays
            return ok;
        }
    }
    return false;
}

// The kind of file at path (S_IFMT bits), 0 when there is none.
inline unsigned FileType(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode & S_IFMT;
}

// Sets (or, with a null value, removes) an environment variable of this
// process, and of every player it starts, for the object's lifetime.
class EnvOverride {
public:
    EnvOverride(const char* name, const QByteArray& value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvOverride() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

// The settings of a user who declined the association: no question at start.
inline const QByteArray kQuietConfig = "[player]\r\nnoregext=1\r\n";

// A temporary installation of the built player, its XDG folders pointing
// into the temporary root for this process and every player it starts.
// Portable (the default): a program folder with the player and skins/
// beside it, which holds the settings too. Installed: a prefix with the
// player in bin/ and the skins in share/sonvara/skins/; the settings live in
// the XDG config folder's sonvara/. A null config writes no settings (an
// installed player then has no settings folder until it saves).
enum class Layout { Portable, Installed };

class Installation {
public:
    explicit Installation(const QByteArray& config = kQuietConfig, Layout layout = Layout::Portable)
        : prog_(layout == Layout::Portable), installed_(layout == Layout::Installed) {
        // The player is built beside the test executables when the variable
        // does not say otherwise.
        QString bin = qEnvironmentVariable("SONVARA_BIN_DIR");
        if (bin.isEmpty()) bin = QCoreApplication::applicationDirPath();
        QDir().mkpath(ExeFolder());
        exe_ = ExeFolder() + "sonvara";
        // The audio library is a module of its own: beside a portable
        // player, in the library folder of an installed one.
        const QString module = installed_ ? Prefix() + SONVARA_TESTS_INSTALL_LIBDIR "/sonvara/" : ExeFolder();
        QDir().mkpath(module);
        copied_ = Copy(bin + "/sonvara", exe_) && Copy(bin + "/sonvara-audio.so", module + "sonvara-audio.so");
        QFile::setPermissions(exe_, QFile::permissions(exe_) | QFileDevice::ExeOwner);
        if (installed_) TestSupport::CopyTree(TestSupport::SourceDir() + "skins", ShippedSkins());
        QDir().mkpath(prog_.Root() + "home");
        if (!config.isNull()) WriteAll(Folder() + "Config.ini", config);
    }

    bool Ready() const { return copied_; }
    QString CopyError() const { return copyError_; }
    // Where the settings and the playlist are kept.
    QString Folder() const { return installed_ ? prog_.Root() + "config/sonvara/" : prog_.Path(); }
    QString Root() const { return prog_.Root(); }
    QString Prefix() const { return prog_.Root() + "prefix/"; }
    QString ExeFolder() const { return installed_ ? Prefix() + "bin/" : prog_.Path(); }
    QString ShippedSkins() const {
        return installed_ ? Prefix() + "share/sonvara/skins/" : prog_.Path() + "skins/";
    }
    QString Exe() const { return exe_; }

    // Starts the player with the arguments; message boxes are answered from
    // answers (see SONVARA_DIALOG_ANSWERS) and written to its stderr. Without
    // scripted answers the player opens real (offscreen) message boxes.
    std::unique_ptr<QProcess> Start(const QStringList& args, const QString& answers = QString(),
                                    const QString& exe = QString(), bool scripted = true) const {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("SDL_AUDIODRIVER", "dummy");
        env.insert("HOME", prog_.Root() + "home");
        if (scripted)
            env.insert("SONVARA_DIALOG_ANSWERS", answers);
        else
            env.remove("SONVARA_DIALOG_ANSWERS");
        p->setProcessEnvironment(env);
        p->setProgram(exe.isEmpty() ? exe_ : exe);
        p->setArguments(args);
        p->start();
        p->waitForStarted(5000);
        return p;
    }

private:
    bool Copy(const QString& from, const QString& to) {
        QFile source(from);
        if (source.copy(to)) return true;
        copyError_ = source.fileName() + ": " + source.errorString();
        return false;
    }

    TestSupport::ProgramFolder prog_;
    bool installed_ = false;
    QString exe_;
    bool copied_ = false;
    QString copyError_;
};

// True once a first instance accepts connections (its main window has its
// caption). The probe connects and hangs up without a message.
inline bool Listening() {
    QLocalSocket s;
    s.connectToServer(SingleInstance::SocketPath());
    const bool ok = s.waitForConnected(100);
    s.abort();
    return ok;
}

inline bool WaitListening(int timeoutMs) {
    return TestSupport::WaitUntil([] { return Listening(); }, timeoutMs);
}

// Waits for the process to end; true when it ended with exit code 0.
inline bool EndsWithZero(QProcess& p, int timeoutMs) {
    if (!p.waitForFinished(timeoutMs)) return false;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace AppTest
