// The player's side of the audio library when the library is the module
// sonvara-audio.so: the calls of audiolib/bass.h, forwarded to the module,
// which is loaded on a thread of its own from the first call on.
//
// Loading FFmpeg, SDL2 and TagLib with their dependencies is most of what a
// start costs (some 130 libraries, tens of milliseconds of the dynamic
// loader's work); the module takes it off the user-interface thread, which
// shows the window meanwhile. BASS_Init, BASS_Free, BASS_SetLogProc and
// BASS_ExpectLocation, whose results the player ignores, return at once and run on the loading thread once the
// module is there; any other call waits for it, but one on handle 0, which
// is never a stream, fails at once as the library's own would.
//
// The load holds the dynamic loader's lock, which every new thread's start
// and every plugin Qt loads also take, and Qt starts threads of its own for
// the window's first paint. So the loading thread, started by BASS_Init,
// waits kQuietStart for the window to come up before it loads, unless a
// call needs the library sooner (a file to play at start): then it loads at
// once.
//
// The module is looked for only beside the program (a portable copy, the
// build tree) and in the installed tree's library folder, both found from
// the program's own path. Without it the player runs without sound: every
// call fails as on a library that could not start, and stderr says why.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "audiolib/BassCalls.h"
#include "audiolib/BassCover.h"

#ifndef SONVARA_AUDIO_MODULE_FROM_BIN
#define SONVARA_AUDIO_MODULE_FROM_BIN "../lib/sonvara"
#endif

namespace {

using bassimpl::BassCallTable;
constexpr const char* kModuleFile = "sonvara-audio.so";
constexpr std::chrono::milliseconds kQuietStart{200};

std::string ProgramFolder() {
    std::string path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0) return {};
    path.resize(size_t(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

class Loader {
public:
    // Runs `call` on the library once it is there: now when it is, else on
    // the loading thread right after the load, in the order of the calls.
    void WhenLoaded(std::function<void(const BassCallTable&)> call) {
        std::unique_lock<std::mutex> hold(mutex_);
        Start(hold);
        if (!ended_) {
            pending_.push_back(std::move(call));
            return;
        }
        const BassCallTable* table = table_;
        hold.unlock();
        if (table) call(*table);
    }

    // The library's table once loaded (null when it could not be); waits for
    // the load. Once it has ended, one atomic read: every call of the player
    // comes through here, the clock's and the waveform's many times a second.
    const BassCallTable* Wait() {
        if (ready_.load(std::memory_order_acquire)) return table_;
        std::unique_lock<std::mutex> hold(mutex_);
        Start(hold);
        if (!needed_) {
            needed_ = true;
            wake_.notify_all();
        }
        loaded_.wait(hold, [this] { return ended_; });
        return table_;
    }

    bool Started() {
        std::lock_guard<std::mutex> hold(mutex_);
        return started_;
    }

private:
    // The loader is never destroyed, so its thread, which ends by itself
    // after the load, needs no one to wait for it.
    void Start(std::unique_lock<std::mutex>&) {
        if (started_) return;
        started_ = true;
        std::thread([this] { Load(); }).detach();
    }

    void Load() {
        {
            std::unique_lock<std::mutex> hold(mutex_);
            wake_.wait_for(hold, kQuietStart, [this] { return needed_; });
        }
        const BassCallTable* table = nullptr;
        std::string failure;
        const std::string folder = ProgramFolder();
        for (const std::string& path :
             {folder + kModuleFile, folder + SONVARA_AUDIO_MODULE_FROM_BIN "/" + kModuleFile}) {
            if (::access(path.c_str(), F_OK) != 0) continue;
            // Every symbol now, on this thread, not later on the audio threads.
            void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            const auto getter = module ? reinterpret_cast<bassimpl::BassCallTableGetter>(
                                             ::dlsym(module, bassimpl::kBassCallTableSymbol))
                                       : nullptr;
            table = getter ? getter() : nullptr;
            if (!table) {
                const char* why = ::dlerror();  // names the file
                failure = why ? std::string(why) : path + ": no table of calls";
            }
            break;
        }
        if (!table && failure.empty()) failure = std::string(kModuleFile) + " not found beside " + folder;
        if (!table)
            std::fprintf(stderr, "sonvara: звук недоступен: библиотека звука не загрузилась (%s)\n", failure.c_str());
        // The calls made meanwhile run in their order; one made while they
        // run joins the end of the queue.
        std::unique_lock<std::mutex> hold(mutex_);
        table_ = table;
        while (!pending_.empty()) {
            std::vector<std::function<void(const BassCallTable&)>> calls;
            calls.swap(pending_);
            hold.unlock();
            if (table)
                for (auto& call : calls) call(*table);
            hold.lock();
        }
        ended_ = true;
        ready_.store(true, std::memory_order_release);  // table_ is set for good
        loaded_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable loaded_;
    std::condition_variable wake_;  // a call needs the library now
    bool started_ = false;
    bool needed_ = false;
    bool ended_ = false;
    std::atomic<bool> ready_{false};  // ended_, read without the lock
    const BassCallTable* table_ = nullptr;
    std::vector<std::function<void(const BassCallTable&)>> pending_;
};

Loader& TheLoader() {
    // Never destroyed: the process ends without running the library's teardown.
    static Loader* loader = new Loader;
    return *loader;
}

}  // namespace


void BASS_SetLogProc(BASS_LOGPROC proc, int level) {
    TheLoader().WhenLoaded([=](const BassCallTable& calls) { calls.BASS_SetLogProc(proc, level); });
}

void BASS_ExpectLocation(const char* location) {
    if (!location) return;
    TheLoader().WhenLoaded(
        [where = std::string(location)](const BassCallTable& calls) { calls.BASS_ExpectLocation(where.c_str()); });
}

BOOL BASS_Init(int device, DWORD freq, DWORD flags, void* window, const void* clsid) {
    TheLoader().WhenLoaded(
        [=](const BassCallTable& calls) { calls.BASS_Init(device, freq, flags, window, clsid); });
    return 1;
}

BOOL BASS_Free() {
    // Before the first start nothing is there to free, and nothing to load.
    if (!TheLoader().Started()) return 1;
    TheLoader().WhenLoaded([](const BassCallTable& calls) { calls.BASS_Free(); });
    return 1;
}

#define SONVARA_FORWARD_CALL(result, name, parameters, arguments, failed) \
    result name parameters {                                               \
        const BassCallTable* calls = TheLoader().Wait();                   \
        return calls ? calls->name arguments : static_cast<result>(failed); \
    }
SONVARA_AUDIO_OPEN_CALLS(SONVARA_FORWARD_CALL)
#undef SONVARA_FORWARD_CALL

// Handle 0 is never a stream: the call fails at once, loaded or not, as the
// library's own would (the volume is set before any stream exists).
#define SONVARA_FORWARD_STREAM_CALL(result, name, parameters, arguments, failed) \
    result name parameters {                                                      \
        if (handle == 0) return static_cast<result>(failed);                      \
        const BassCallTable* calls = TheLoader().Wait();                          \
        return calls ? calls->name arguments : static_cast<result>(failed);       \
    }
SONVARA_AUDIO_STREAM_CALLS(SONVARA_FORWARD_STREAM_CALL)
#undef SONVARA_FORWARD_STREAM_CALL

namespace bassimpl {
std::string ReadFrontCover(const std::string& path) {
    const BassCallTable* calls = TheLoader().Wait();
    return calls ? calls->ReadFrontCover(path) : std::string();
}
}  // namespace bassimpl
