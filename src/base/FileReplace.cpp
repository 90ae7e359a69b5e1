#include "base/FileReplace.h"

#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/DirectoryListing.h"
#include "base/Location.h"

namespace {

QString TempPrefix(const QString& fileName) { return '.' + fileName + ".tmp-"; }

// Removes the temporary files of this file that processes which no longer
// run have left (killed in the middle of a write).
void RemoveLeftTemporaries(const QString& folder, const QString& fileName) {
    const QString prefix = TempPrefix(fileName);
    ForEachDirectoryEntry(folder, [&](const DirectoryEntry& entry) {
        const QString name = entry.Name();
        if (!name.startsWith(prefix)) return EntryStep::Continue;
        bool ok = false;
        const qint64 pid = name.mid(prefix.size()).section('.', 0, 0).toLongLong(&ok);
        if (!ok || pid <= 0 || pid == ::getpid()) return EntryStep::Continue;
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            return EntryStep::Continue;  // its writer may still run
        ::unlink(Location::ToBytes(folder + '/' + name).constData());
        return EntryStep::Continue;
    });
}

// The absolute path a symbolic link at path points to; empty when path is
// no link.
QString LinkTarget(const QString& path) {
    const QByteArray native = Location::ToBytes(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return QString();
    if (char* real = ::realpath(native.constData(), nullptr)) {
        const QString resolved = Location::FromBytes(QByteArray(real));
        std::free(real);
        return resolved;
    }
    // A dangling link: its own text, taken from the link's folder.
    std::vector<char> buffer(size_t(st.st_size > 0 ? st.st_size : 4095) + 1);
    const ssize_t n = ::readlink(native.constData(), buffer.data(), buffer.size());
    if (n <= 0) return QString();
    const QString text = Location::FromBytes(QByteArray(buffer.data(), n));
    return text.startsWith('/') ? text : path.left(path.lastIndexOf('/') + 1) + text;
}

bool Fail(QString* error, const QString& reason) {
    if (error) *error = reason;
    return false;
}

}  // namespace

void RemoveLeftTemporariesOf(const QString& path) {
    const QFileInfo info(path);
    RemoveLeftTemporaries(info.absolutePath(), info.fileName());
}

bool ReplaceFileContents(const QString& path, const QByteArray& bytes, QString* error, bool* notCreated) {
    if (notCreated) *notCreated = true;
    // A link is followed: the file it points to gets the new contents.
    // Names go by their bytes: the program folder's name need not be UTF-8.
    QString target = path;
    const QString linkTarget = LinkTarget(path);
    if (!linkTarget.isEmpty()) target = linkTarget;
    const QFileInfo targetInfo(target);
    const QString folder = targetInfo.absolutePath();
    const QByteArray nativeTarget = Location::ToBytes(target);

    struct stat old {};
    const bool exists = ::stat(nativeTarget.constData(), &old) == 0;
    // A FIFO, socket or device in the file's place is left as it is: renaming
    // over it would put a regular file where the user has something else.
    if (exists && !S_ISREG(old.st_mode))
        return Fail(error,
                    QStringLiteral("%1: %2").arg(target, QString::fromLocal8Bit(std::strerror(EINVAL))));
    if (exists && ::access(nativeTarget.constData(), W_OK) != 0)
        return Fail(error,
                    QStringLiteral("%1: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno))));

    RemoveLeftTemporaries(folder, targetInfo.fileName());
    // The process and a number of its own: the saver thread and the window
    // may write the same file at once (the playlist saved by hand over
    // CurPlayList.M3U), and each must write a temporary file of its own.
    static std::atomic<quint64> writes{0};
    const QByteArray temp = Location::ToBytes(folder + '/' + TempPrefix(targetInfo.fileName()) +
                                              QString::number(::getpid()) + '.' + QString::number(++writes));
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                          exists ? (old.st_mode & 07777) : 0666);
    if (fd < 0)
        return Fail(error,
                    QStringLiteral("%1: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno))));
    if (exists) ::fchmod(fd, old.st_mode & 07777);  // the mode the old file had, whatever the umask
    if (notCreated) *notCreated = false;

    qsizetype done = 0;
    int failure = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure = n < 0 ? errno : ENOSPC;
            break;
        }
        done += n;
    }
    if (!failure && ::fsync(fd) != 0) failure = errno;  // on disk before the rename makes it the file
    if (::close(fd) != 0 && !failure) failure = errno;
    if (!failure && ::rename(temp.constData(), nativeTarget.constData()) != 0) failure = errno;
    if (failure) {
        ::unlink(temp.constData());
        return Fail(error,
                    QStringLiteral("%1: %2").arg(target, QString::fromLocal8Bit(std::strerror(failure))));
    }
    // The rename itself reaches the disk only with its folder: after a power
    // cut the folder would still name the old file.
    const int dir = ::open(Location::ToBytes(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}
