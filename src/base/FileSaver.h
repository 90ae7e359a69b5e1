#pragma once
// Saves the player's files on a thread of its own, so that building a long
// playlist's text and waiting for the disk never hold the window. Each file
// has one slot: a save asked for while an older one of the same file still
// waits replaces it (only the newest contents are worth writing). Saves run
// one after another, in the order their files were first asked for. The
// thread starts with the first save.
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class FileSaver {
public:
    FileSaver();
    // Finishes every save that waits.
    ~FileSaver();
    FileSaver(const FileSaver&) = delete;
    FileSaver& operator=(const FileSaver&) = delete;

    // Runs job on the saver's thread. A job must not touch the window or the
    // model: it works on what it was given.
    void Save(const QString& file, std::function<void()> job);
    // Returns once every save asked for so far has been done.
    void Flush();

private:
    void Run();

    struct Job {
        QString file;
        std::function<void()> work;
    };
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> waiting_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};
