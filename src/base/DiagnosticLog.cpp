#include "base/DiagnosticLog.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace DiagnosticLog {

namespace {

std::atomic<Level> level{Level::Off};
std::mutex sinkMutex;  // one line at a time, whole
std::function<void(const QString&)> sink;

QString Name(Level l) {
    switch (l) {
        case Level::Error:
            return QStringLiteral("ошибка");
        case Level::Warning:
            return QStringLiteral("предупреждение");
        case Level::Info:
            return QStringLiteral("сведения");
        default:
            return QStringLiteral("подробности");
    }
}

}  // namespace

void SetLevel(Level l) { level.store(l, std::memory_order_release); }

Level CurrentLevel() { return level.load(std::memory_order_acquire); }

Level LevelFromEnvironment() {
    const QByteArray value = qgetenv("SONVARA_DEBUG").trimmed();
    if (value.isEmpty() || value == "0") return Level::Off;
    bool number = false;
    const int n = value.toInt(&number);
    return number && n >= 2 ? Level::Debug : Level::Info;
}

bool Wanted(Level l) { return l != Level::Off && int(l) <= int(CurrentLevel()); }

void Write(Level l, const QString& text) {
    if (!Wanted(l)) return;
    const QString line = QStringLiteral("sonvara: %1: %2").arg(Name(l), text);
    std::lock_guard lock(sinkMutex);
    if (sink) {
        sink(line);
        return;
    }
    const QByteArray bytes = (line + '\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void SetSink(std::function<void(const QString&)> s) {
    std::lock_guard lock(sinkMutex);
    sink = std::move(s);
}

}  // namespace DiagnosticLog
