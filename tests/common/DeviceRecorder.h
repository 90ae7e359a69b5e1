#pragma once
// What reaches the output device, as SDL's disk driver writes it: through a
// FIFO, since the driver opens its file anew at every device open and a plain
// file would keep only the last open's sound. The reader takes each open's
// bytes in turn and counts the opens it saw.
#include <QByteArray>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>

namespace AudioTest {

class DeviceRecorder {
public:
    // Makes the FIFO at `path` and starts reading it.
    explicit DeviceRecorder(QString path);
    ~DeviceRecorder();
    DeviceRecorder(const DeviceRecorder&) = delete;
    DeviceRecorder& operator=(const DeviceRecorder&) = delete;

    bool Ready() const { return ready_; }
    const QString& Path() const { return path_; }
    // Ends the reading once no device writes any more (free the library first).
    void Stop();
    // Everything written so far, every open's bytes one after the other.
    QByteArray Bytes() const;
    // How often a writer opened the FIFO.
    int Opens() const { return opens_.load(); }

private:
    void Read();

    QString path_;
    bool ready_ = false;
    std::atomic<bool> quit_{false};
    std::atomic<int> opens_{0};
    std::atomic<bool> done_{false};  // the reader has returned
    mutable std::mutex mutex_;
    QByteArray bytes_;
    std::thread reader_;
};

}  // namespace AudioTest
