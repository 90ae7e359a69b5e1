#include "base/FileSaver.h"

FileSaver::FileSaver() = default;

FileSaver::~FileSaver() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void FileSaver::Save(const QString& file, std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        bool replaced = false;
        for (Job& waiting : waiting_) {
            if (waiting.file == file) {
                waiting.work = std::move(job);
                replaced = true;
                break;
            }
        }
        if (!replaced) waiting_.push_back({file, std::move(job)});
        // The thread comes with the first save: a start that changes nothing
        // makes none, and making one then cannot wait behind the audio
        // library's load, which holds the lock that a new thread's start takes.
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_all();
}

void FileSaver::Flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return waiting_.empty() && !busy_; });
}

void FileSaver::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty()) return;  // stopping, and nothing is left
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        busy_ = true;
        lock.unlock();
        job.work();
        lock.lock();
        busy_ = false;
        if (waiting_.empty()) idle_.notify_all();
    }
}
