#pragma once
// Names that point at things a reader must neither read whole nor wait on:
// a FIFO, a link to an endless device, a socket, and a sparse file just over
// a size limit (it takes no disk space). Each is made at the given path.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace HostileFiles {

enum class Kind { Fifo, DevZero, Socket, Sparse };

inline const char* Name(Kind kind) {
    switch (kind) {
        case Kind::Fifo:
            return "FIFO";
        case Kind::DevZero:
            return "link to /dev/zero";
        case Kind::Socket:
            return "socket";
        case Kind::Sparse:
            return "sparse file over the limit";
    }
    return "?";
}

// Makes the thing at path; sparseSize is the sparse file's size. Returns
// false (with a test failure) when the system refuses.
inline bool Make(const QString& path, Kind kind, qint64 sparseSize = 0) {
    const QByteArray native = QFile::encodeName(path);
    switch (kind) {
        case Kind::Fifo:
            EXPECT_EQ(::mkfifo(native.constData(), 0600), 0) << std::strerror(errno);
            break;
        case Kind::DevZero:
            EXPECT_EQ(::symlink("/dev/zero", native.constData()), 0) << std::strerror(errno);
            break;
        case Kind::Socket: {
            // Bound and left open for the test's life; nothing ever answers.
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            if (size_t(native.size()) >= sizeof address.sun_path) {
                ADD_FAILURE() << "socket path too long: " << native.constData();
                return false;
            }
            std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
                << std::strerror(errno);
            break;
        }
        case Kind::Sparse: {
            const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            EXPECT_GE(fd, 0) << std::strerror(errno);
            if (fd < 0) return false;
            EXPECT_EQ(::ftruncate(fd, sparseSize), 0) << std::strerror(errno);
            ::close(fd);
            break;
        }
    }
    return !::testing::Test::HasFailure();
}

// Runs body on a thread of its own and fails when it has not returned within
// 20 s, as a reader that waits for a FIFO's writer would never return. The
// waiting reader is then let go by opening the FIFO's other end, so that the
// test ends instead of hanging.
inline void ExpectReturnsAtOnce(const QString& fifo, const std::function<void()>& body) {
    auto done = std::async(std::launch::async, body);
    if (done.wait_for(std::chrono::seconds(20)) == std::future_status::ready) {
        done.get();
        return;
    }
    ADD_FAILURE() << "the reader waited on " << fifo.toStdString();
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
    done.wait();
}

}  // namespace HostileFiles
