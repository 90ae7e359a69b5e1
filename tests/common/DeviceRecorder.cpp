#include "DeviceRecorder.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AudioTest {

DeviceRecorder::DeviceRecorder(QString path) : path_(std::move(path)) {
    QFile::remove(path_);
    ready_ = ::mkfifo(QFile::encodeName(path_).constData(), 0600) == 0;
    if (ready_) reader_ = std::thread(&DeviceRecorder::Read, this);
}

DeviceRecorder::~DeviceRecorder() {
    Stop();
    QFile::remove(path_);
}

void DeviceRecorder::Read() {
    struct Done {
        std::atomic<bool>& flag;
        ~Done() { flag.store(true); }
    } done{done_};
    const QByteArray name = QFile::encodeName(path_);
    char buffer[1 << 16];
    while (!quit_.load()) {
        // Blocks until a writer opens: the device, or Stop.
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (!quit_.load()) ++opens_;
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;  // every writer has closed
            std::lock_guard lk(mutex_);
            bytes_.append(buffer, n);
        }
        ::close(fd);
    }
}

void DeviceRecorder::Stop() {
    if (!reader_.joinable()) return;
    quit_.store(true);
    // A reader waiting in its open is let go by a writer of our own; one
    // reading a device's bytes ends when the device closes.
    const QByteArray name = QFile::encodeName(path_);
    while (!done_.load()) {
        const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        else
            ::usleep(1000);
    }
    reader_.join();
}

QByteArray DeviceRecorder::Bytes() const {
    std::lock_guard lk(mutex_);
    return bytes_;
}

}  // namespace AudioTest
