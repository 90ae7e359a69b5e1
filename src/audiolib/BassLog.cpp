#include "audiolib/BassLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace bassimpl {

namespace {
// The level is read first and the receiver after it: SetLog stores them the
// other way round, so a message that passes the level has a receiver.
std::atomic<BASS_LOGPROC> logProc{nullptr};
std::atomic<int> logLevel{0};
}  // namespace

void SetLog(BASS_LOGPROC proc, int level) {
    logLevel.store(0, std::memory_order_release);
    logProc.store(proc, std::memory_order_release);
    if (proc) logLevel.store(level, std::memory_order_release);
}

bool LogWanted(int level) { return level > 0 && level <= logLevel.load(std::memory_order_acquire); }

void Log(int level, const char* format, ...) {
    if (!LogWanted(level)) return;
    const BASS_LOGPROC proc = logProc.load(std::memory_order_acquire);
    if (!proc) return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    proc(level, text);
}

std::string ShownLocation(const std::string& url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    const std::size_t host = scheme + 3, end = url.find('/', host), at = url.rfind('@', end);
    return at != std::string::npos && at >= host ? url.substr(0, host) + url.substr(at + 1) : url;
}

}  // namespace bassimpl
