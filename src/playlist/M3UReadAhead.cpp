#include "playlist/M3UReadAhead.h"

#include <thread>

#include "base/AppError.h"

namespace PlayListFunctions {

namespace {

// Written by the reading thread before it ends, read after the join: the
// program's thread starts and takes it, and no one else touches it.
struct ReadAhead {
    QString path;
    std::thread reader;
    std::vector<M3UEntry> entries;
    std::optional<QString> error;
    bool outOfMemory = false;  // the caller reads it again and reports it as always
    bool started = false;      // the program's thread's own: a read ahead began
    bool waiting = false;      // and it: begun and not yet taken

    ~ReadAhead() {
        if (reader.joinable()) reader.join();
    }
};

ReadAhead& Ahead() {
    static ReadAhead ahead;
    return ahead;
}

}  // namespace

void ReadM3UAhead(const QString& path) {
    ReadAhead& ahead = Ahead();
    if (ahead.started) return;
    ahead.started = ahead.waiting = true;
    ahead.path = path;
    ahead.reader = std::thread([&ahead, path] {
        try {
            if (const std::optional<QByteArray> bytes = ReadListFile(path, Absent::Quiet))
                ahead.entries = M3UEntries(*bytes, path);
        } catch (const AppError& e) {
            ahead.error = e.text();
        } catch (const std::bad_alloc&) {
            ahead.outOfMemory = true;
        }
    });
}

std::optional<std::vector<M3UEntry>> TakeReadAhead(const QString& path) {
    ReadAhead& ahead = Ahead();
    if (!ahead.waiting || ahead.path != path) return std::nullopt;
    if (ahead.reader.joinable()) ahead.reader.join();
    ahead.waiting = false;
    if (ahead.outOfMemory) return std::nullopt;
    if (ahead.error) throw AppError(*ahead.error);
    return std::move(ahead.entries);
}

}  // namespace PlayListFunctions
