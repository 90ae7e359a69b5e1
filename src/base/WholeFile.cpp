#include "base/WholeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Location.h"

namespace {

WholeFile Failed(WholeFile::Status status, const QString& reason) {
    WholeFile result;
    result.status = status;
    result.reason = reason;
    return result;
}

const QString kNotRegular = QStringLiteral("Not a regular file");

WholeFile FailedWith(int error) {
    // open() gives ENXIO for a socket or a device without a driver: no regular file either.
    if (error == ENXIO) return Failed(WholeFile::Status::Unreadable, kNotRegular);
    const QString reason = QString::fromLocal8Bit(std::strerror(error));
    if (error == ENOENT || error == ENOTDIR) return Failed(WholeFile::Status::Missing, reason);
    if (error == EISDIR) return Failed(WholeFile::Status::Folder, reason);
    return Failed(WholeFile::Status::Unreadable, reason);
}

// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

WholeFile ReadWholeFile(const QString& path, qint64 limit) {
    // The path's own bytes, so that a name that is not UTF-8 is found too.
    // O_NONBLOCK: opening a FIFO for reading returns at once instead of
    // waiting for a writer; it changes nothing for a regular file.
    const Descriptor file{
        ::open(Location::ToBytes(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0) return FailedWith(errno);
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) return FailedWith(errno);
    if (S_ISDIR(st.st_mode)) return FailedWith(EISDIR);
    if (!S_ISREG(st.st_mode)) return Failed(WholeFile::Status::Unreadable, kNotRegular);
    if (st.st_size > limit) return FailedWith(EFBIG);

    // The size may change while we read (a file still being written, or one
    // that reports 0 such as files under /proc), so the limit is kept on
    // what is actually read.
    QByteArray data;
    data.reserve(qsizetype(st.st_size) + 1);
    char buffer[65536];
    for (;;) {
        const qint64 room = limit + 1 - data.size();
        const ssize_t got = ::read(file.fd, buffer, size_t(qMin<qint64>(room, qint64(sizeof buffer))));
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            return FailedWith(errno);
        }
        data.append(buffer, qsizetype(got));
        if (data.size() > limit) return FailedWith(EFBIG);
    }
    WholeFile result;
    result.status = WholeFile::Status::Read;
    result.bytes = std::move(data);
    return result;
}
