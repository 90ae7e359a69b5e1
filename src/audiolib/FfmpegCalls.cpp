#include "audiolib/FfmpegCalls.h"

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <thread>

namespace bassimpl {

namespace {

#define SONVARA_SONAME(library, MAJOR) "lib" #library ".so." AV_STRINGIFY(MAJOR)
constexpr const char* kAvutil = SONVARA_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR);
constexpr const char* kSwresample = SONVARA_SONAME(swresample, LIBSWRESAMPLE_VERSION_MAJOR);
constexpr const char* kAvcodec = SONVARA_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR);
constexpr const char* kAvformat = SONVARA_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR);
#undef SONVARA_SONAME

FfmpegLibrary library;
std::atomic<const FfmpegLibrary*> loaded{nullptr};

bool Load() {
    // Never closed: the library stays for the life of the process once loaded.
    void* avutil = ::dlopen(kAvutil, RTLD_NOW | RTLD_LOCAL);
    void* swresample = avutil ? ::dlopen(kSwresample, RTLD_NOW | RTLD_LOCAL) : nullptr;
    void* avcodec = swresample ? ::dlopen(kAvcodec, RTLD_NOW | RTLD_LOCAL) : nullptr;
    void* avformat = avcodec ? ::dlopen(kAvformat, RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!avformat) return false;
    bool all = true;
#define SONVARA_FFMPEG_RESOLVE(lib, name)                                    \
    library.name = reinterpret_cast<decltype(&::name)>(::dlsym(lib, #name)); \
    all = all && library.name != nullptr;
    SONVARA_FFMPEG_CALLS(SONVARA_FFMPEG_RESOLVE)
#undef SONVARA_FFMPEG_RESOLVE
    return all;
}

}  // namespace

const FfmpegLibrary* LoadFfmpeg() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (Load()) loaded.store(&library, std::memory_order_release);
    });
    return loaded.load(std::memory_order_acquire);
}

const FfmpegLibrary* LoadedFfmpeg() { return loaded.load(std::memory_order_acquire); }

void LoadFfmpegAhead() {
    static std::atomic<bool> started{false};
    if (LoadedFfmpeg() || started.exchange(true)) return;
    // An open that comes first simply waits for this load in LoadFfmpeg. A
    // process that ends by exit() waits for the load too, so that it never
    // ends inside the dynamic loader, half-way through the libraries' own
    // set-up (the player itself ends with _Exit and waits for nothing).
    static std::thread* ahead = new std::thread([] { LoadFfmpeg(); });
    std::atexit([] {
        if (ahead->joinable()) ahead->join();
    });
}

}  // namespace bassimpl
