// The audio library: a table of streams, and one SDL output device whose
// callback mixes the playing streams. The table lock keeps the calls apart
// from each other, the mix lock keeps changes to the set of streams and to the
// device's figures apart from the output callback. A stream is shared: a call
// that waits without the table lock (seeking) keeps its stream alive even if
// another thread frees it meanwhile. The output device is kept by a thread
// of its own (BassDevice), told only whether some stream plays.
#include "audiolib/bass.h"

#include <SDL.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "audiolib/AudioTypes.h"
#include "audiolib/BassDecoder.h"
#include "audiolib/BassDevice.h"
#include "audiolib/BassLog.h"
#include "audiolib/BassStream.h"
#include "audiolib/BassTags.h"
#include "audiolib/FfmpegCalls.h"

using bassimpl::OutputDevice;
using bassimpl::Stream;

namespace {

constexpr int kDeviceChannels = 2;
// Joins started in one buffer: one per playing stream is plenty.
constexpr int kMaxJoinsPerBuffer = 8;

// The addresses BASS_StreamCreateURL takes: a station, whatever its name ends in.
bool IsAddress(const char* location) {
    return std::strncmp(location, "http://", 7) == 0 || std::strncmp(location, "https://", 8) == 0;
}

// Streams of addresses are released on a thread of their own: a stream whose
// thread sits in a name lookup or a connect may take a while to stop, and the
// caller must not wait for the network. Never destroyed, so that a release
// still running when the program exits has its counter to report to.
struct Releaser {
    std::mutex mutex;
    std::condition_variable idle;
    int running = 0;

    void Release(std::shared_ptr<Stream> stream) {
        if (!stream) return;
        {
            std::lock_guard lk(mutex);
            ++running;
        }
        std::thread([this, s = std::move(stream)]() mutable {
            s.reset();
            std::lock_guard lk(mutex);
            --running;
            idle.notify_all();
        }).detach();
    }

    // Waits a little for releases still running (each is interrupted and
    // ends within a fraction of a second unless a name lookup holds it).
    void Drain(std::chrono::milliseconds limit) {
        std::unique_lock lk(mutex);
        idle.wait_for(lk, limit, [&] { return running == 0; });
    }
};

Releaser& Releases() {
    static Releaser* releaser = new Releaser;
    return *releaser;
}

// Frees one stream without waiting on the network. A seek on another thread
// may still hold it: closing makes that seek return at once, and the last
// holder joins the decoder thread.
void Dispose(std::shared_ptr<Stream> stream) {
    if (stream) stream->Close();
    if (stream && stream->IsUrl())
        Releases().Release(std::move(stream));
    else
        stream.reset();
}

struct Library {
    using Clock = std::chrono::steady_clock;

    std::mutex tableMutex;
    std::mutex mixMutex;
    std::unordered_map<DWORD, std::shared_ptr<Stream>> streams;
    DWORD nextHandle = 1;
    bool ready = false;  // initialised: streams can be made
    OutputDevice output;
    // The device's figures: asked for until it opens, then its own. Guarded
    // by the mix lock, which the output callback holds.
    int deviceRate = 0;
    int deviceFrames = 0;  // per callback
    std::vector<float> mix;

    ~Library() {
        output.Stop();
        std::lock_guard lk(tableMutex);
        Shutdown();
    }

    // On the device's keeper thread, before the device runs.
    void DeviceOpened(const SDL_AudioSpec& have) {
        std::lock_guard mixLock(mixMutex);
        deviceRate = have.freq;
        deviceFrames = have.samples;
        mix.assign(static_cast<std::size_t>(have.samples) * kDeviceChannels, 0.0f);
    }

    // On the keeper thread: no device would open. What plays is paused, so
    // that its clock does not run on unheard.
    void NoDevice(const char* reason) {
        bassimpl::Log(BASS_LOG_ERROR, "звуковое устройство не открылось (%s), воспроизведение приостановлено",
                      reason);
        std::lock_guard lk(tableMutex);
        for (auto& [handle, stream] : streams) stream->Pause();
        DeviceForStreams();
    }

    // After a stream has started, paused, stopped or gone. Table lock held.
    void DeviceForStreams() {
        if (!ready) return;
        bool playing = false;
        for (const auto& [handle, stream] : streams)
            if (stream->CurrentState() == Stream::State::Playing) playing = true;
        output.SetWanted(playing);
    }

    // Mix lock held: no stream joins on to one that is gone.
    void Unlink(const Stream* gone) {
        for (auto& [handle, stream] : streams)
            if (stream->next == gone) stream->next = nullptr;
    }

    // Table lock held by the caller; the device has been stopped.
    void Shutdown() {
        if (ready) {
            ready = false;
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        std::unordered_map<DWORD, std::shared_ptr<Stream>> gone;
        {
            std::lock_guard mixLock(mixMutex);
            gone.swap(streams);
        }
        // Joins the decoder threads outside the mix lock.
        for (auto& [handle, stream] : gone) Dispose(std::move(stream));
        Releases().Drain(std::chrono::milliseconds(300));
    }
};

Library& Lib() {
    static Library lib;
    return lib;
}

// The mix (1.0 is full scale) as 16-bit samples, rounded to nearest, louder
// ones clipped; eight at a time where SSE2 is there, which rounds the same.
void ToDeviceSamples(const float* mix, Sint16* samples, int count) {
    int i = 0;
#if defined(__SSE2__)
    const __m128 scale = _mm_set1_ps(32768.0f), low = _mm_set1_ps(-32768.0f), high = _mm_set1_ps(32767.0f);
    auto scaled = [&](int at) {
        const __m128 v = _mm_mul_ps(_mm_loadu_ps(mix + at), scale);
        return _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(v, low), high));
    };
    for (; i + 8 <= count; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(samples + i), _mm_packs_epi32(scaled(i), scaled(i + 4)));
#endif
    for (; i < count; ++i) {
        const float v = std::clamp(mix[i] * 32768.0f, -32768.0f, 32767.0f);
        samples[i] = static_cast<Sint16>(std::lrint(v));
    }
}

// The moment `frames` device frames after `start` are heard.
Library::Clock::time_point After(Library::Clock::time_point start, int frames, int rate) {
    return start + std::chrono::duration_cast<Library::Clock::duration>(
                       std::chrono::duration<double>(static_cast<double>(frames) / rate));
}

// Mixes one part of a device buffer: every playing stream, and where one has
// handed over its last frame, the stream that joins on to it from the next
// frame of the same buffer. Mix lock held.
void MixPart(Library& lib, float* mix, int frames, Library::Clock::time_point start) {
    struct Join {
        Stream* from;
        int at;
    };
    std::array<Join, kMaxJoinsPerBuffer> joins{};
    int joinCount = 0;
    for (auto& [handle, stream] : lib.streams) {
        if (stream->CurrentState() != Stream::State::Playing) continue;
        const int added = stream->MixInto(mix, frames, lib.deviceRate, start);
        if (stream->next && added < frames && stream->HandedAll() && joinCount < kMaxJoinsPerBuffer)
            joins[joinCount++] = {stream.get(), added};
    }
    // Only after the pass above: a stream started here is not mixed twice.
    for (int j = 0; j < joinCount; ++j) {
        Stream* from = joins[j].from;
        int at = joins[j].at;
        while (from->next && at < frames && from->HandedAll()) {
            Stream* joined = from->next;
            from->next = nullptr;
            joined->StartJoined();
            at += joined->MixInto(mix + 2 * at, frames - at, lib.deviceRate, After(start, at, lib.deviceRate));
            from = joined;
        }
    }
}

void OutputCallback(void*, Uint8* out, int len) {
    Library& lib = Lib();
    // This buffer starts playing now: the streams' playing points run from here.
    const auto now = Library::Clock::now();
    auto* samples = reinterpret_cast<Sint16*>(out);
    int frames = len / static_cast<int>(sizeof(Sint16) * kDeviceChannels);
    int done = 0;
    // A device that is gone takes nothing: the streams wait where the sound
    // stopped until the keeper has opened another.
    if (lib.output.LostNow()) {
        std::memset(out, 0, static_cast<std::size_t>(len));
        return;
    }
    std::lock_guard mixLock(lib.mixMutex);
    while (frames > 0) {
        const int chunk = std::min(frames, static_cast<int>(lib.mix.size() / kDeviceChannels));
        if (chunk <= 0) {
            std::memset(samples, 0, static_cast<std::size_t>(frames) * kDeviceChannels * sizeof(Sint16));
            return;
        }
        float* mix = lib.mix.data();
        std::fill(mix, mix + chunk * kDeviceChannels, 0.0f);
        MixPart(lib, mix, chunk, After(now, done, lib.deviceRate));
        ToDeviceSamples(mix, samples, chunk * kDeviceChannels);
        samples += chunk * kDeviceChannels;
        frames -= chunk;
        done += chunk;
    }
}

// Runs f, giving `fail` instead of an exception: running out of memory on a
// hostile file must not end the player.
template <typename R, typename F>
R Guarded(R fail, F&& f) noexcept {
    try {
        return f();
    } catch (const std::exception& e) {
        bassimpl::Log(BASS_LOG_ERROR, "ошибка в вызове библиотеки: %s", e.what());
        return fail;
    }
}

// Runs f on the stream of a handle under the table lock; `fail` for 0 and
// for handles that are not (or no longer) streams.
template <typename R, typename F>
R WithStream(DWORD handle, R fail, F&& f) {
    if (handle == 0) return fail;
    Library& lib = Lib();
    std::lock_guard lk(lib.tableMutex);
    auto it = lib.streams.find(handle);
    if (it == lib.streams.end()) return fail;
    return Guarded(fail, [&] { return f(*it->second); });
}

// For the calls that wait on the decoder (seeking): the table lock is not
// held meanwhile; the returned share keeps the stream alive.
std::shared_ptr<Stream> Find(DWORD handle) {
    if (handle == 0) return nullptr;
    Library& lib = Lib();
    std::lock_guard lk(lib.tableMutex);
    auto it = lib.streams.find(handle);
    return it == lib.streams.end() ? nullptr : it->second;
}

HSTREAM AddStream(std::unique_ptr<Stream> stream) {
    if (!stream) return 0;
    Library& lib = Lib();
    std::lock_guard lk(lib.tableMutex);
    if (!lib.ready) return 0;
    DWORD handle = lib.nextHandle;
    while (handle == 0 || lib.streams.count(handle)) ++handle;
    lib.nextHandle = handle + 1;
    std::lock_guard mixLock(lib.mixMutex);
    lib.streams.emplace(handle, std::shared_ptr<Stream>(std::move(stream)));
    return handle;
}

bool DeviceOpen() {
    Library& lib = Lib();
    std::lock_guard lk(lib.tableMutex);
    return lib.ready;
}

// After a stream has started, paused, stopped or gone.
void UpdateDevice() {
    Library& lib = Lib();
    std::lock_guard lk(lib.tableMutex);
    lib.DeviceForStreams();
}

}  // namespace

BOOL BASS_Free() {
    Library& lib = Lib();
    lib.output.Stop();
    std::lock_guard lk(lib.tableMutex);
    const bool wasOpen = lib.ready;
    lib.Shutdown();
    return wasOpen ? 1 : 0;
}

BOOL BASS_Init(int device, DWORD freq, DWORD, void*, const void*) {
    if (device != -1 && device != 1) return 0;  // only the default output exists here
    Library& lib = Lib();
    std::lock_guard lk(lib.tableMutex);
    if (lib.ready) return 0;
    // The program handles its own signals (they close the window and save).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    SDL_AudioSpec want{};
    want.freq = freq ? static_cast<int>(freq) : 44100;
    want.format = AUDIO_S16SYS;
    want.channels = kDeviceChannels;
    want.samples = static_cast<Uint16>(OutputDevice::FramesFor(want.freq));
    want.callback = &OutputCallback;
    // The device is not opened here, nor tried: opening and closing it would
    // hold up the start. It opens when a stream first plays; until then its
    // figures are the ones asked for.
    lib.DeviceOpened(want);
    lib.output.Start(want, {[&lib](const SDL_AudioSpec& have) { lib.DeviceOpened(have); },
                            [&lib](const char* reason) { lib.NoDevice(reason); }});
    lib.ready = true;
    return 1;
}

DWORD BASS_GetDeviceRate() {
    Library& lib = Lib();
    std::lock_guard lk(lib.tableMutex);
    std::lock_guard mixLock(lib.mixMutex);
    return lib.ready ? static_cast<DWORD>(lib.deviceRate) : 0;
}

DWORD BASS_GetDeviceBufferFrames() {
    Library& lib = Lib();
    std::lock_guard lk(lib.tableMutex);
    std::lock_guard mixLock(lib.mixMutex);
    return lib.ready ? static_cast<DWORD>(lib.deviceFrames) : 0;
}

BOOL BASS_OutputOpen() { return Lib().output.IsOpen() ? 1 : 0; }

DWORD BASS_GetOutputOpens() { return Lib().output.Opens(); }

void BASS_SetOutputHold(DWORD milliseconds) { Lib().output.SetHold(std::chrono::milliseconds(milliseconds)); }

BOOL BASS_ChannelSetNext(DWORD handle, DWORD next) {
    if (handle == 0 || handle == next) return 0;
    Library& lib = Lib();
    std::lock_guard lk(lib.tableMutex);
    auto it = lib.streams.find(handle);
    if (it == lib.streams.end()) return 0;
    Stream* joined = nullptr;
    if (next != 0) {
        auto n = lib.streams.find(next);
        if (n == lib.streams.end() || n->second->CurrentState() == Stream::State::Playing) return 0;
        // Decoding ahead from now on; a stream that cannot decode joins nothing.
        if (!Guarded(false, [&] { return n->second->Prepare(); })) return 0;
        joined = n->second.get();
    }
    std::lock_guard mixLock(lib.mixMutex);
    it->second->next = joined;
    return 1;
}

HSTREAM BASS_StreamCreateFile(BOOL mem, const char* file, QWORD offset, QWORD length, DWORD) {
    // Only whole files on disk are needed: no memory streams, no sections.
    if (mem || !file || !*file || offset != 0 || length != 0 || !DeviceOpen()) return 0;
    return Guarded(HSTREAM{0}, [&] { return AddStream(Stream::Open(file, false)); });
}

HSTREAM BASS_StreamCreateURL(const char* url, DWORD offset, DWORD, void* proc, void*) {
    if (!url || offset != 0 || proc || !DeviceOpen()) return 0;
    if (!IsAddress(url)) return 0;
    return Guarded(HSTREAM{0}, [&] { return AddStream(Stream::Open(url, true)); });
}

void BASS_ExpectLocation(const char* location) {
    if (!location) return;
    // Stations are FFmpeg's; files are unless MPEG audio.
    if (IsAddress(location) || !bassimpl::IsMpegAudioName(location)) bassimpl::LoadFfmpegAhead();
}

BOOL BASS_ChannelGetInfo(DWORD handle, BASS_CHANNELINFO* info) {
    if (!info) return 0;
    return WithStream(handle, BOOL{0}, [&](Stream& s) {
        info->freq = static_cast<DWORD>(s.Rate());
        info->chans = static_cast<DWORD>(s.Channels());
        info->flags = 0;
        info->ctype = s.IsUrl() ? 0x10001u : 0x10000u;
        info->origres = 16;
        return BOOL{1};
    });
}

BOOL BASS_ChannelGetLinkInfo(DWORD handle, BASS_CHANNELINFO* info) {
    if (!info || !BASS_ChannelGetInfo(handle, info)) return 0;
    return WithStream(handle, BOOL{0}, [&](Stream& s) {
        info->freq = static_cast<DWORD>(s.LinkRate());
        info->chans = static_cast<DWORD>(s.LinkChannels());
        return BOOL{1};
    });
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart) {
    const std::shared_ptr<Stream> stream = Find(handle);
    if (!stream) return 0;
    return Guarded(BOOL{0}, [&] {
        if (restart) stream->Seek(0);  // from the start; a stream that cannot seek plays on
        if (!stream->Play()) return BOOL{0};
        UpdateDevice();
        return BOOL{1};
    });
}

BOOL BASS_ChannelPause(DWORD handle) {
    const BOOL paused = WithStream(handle, BOOL{0}, [](Stream& s) { return s.Pause() ? 1 : 0; });
    UpdateDevice();
    return paused;
}

BOOL BASS_ChannelStop(DWORD handle) {
    const BOOL stopped = WithStream(handle, BOOL{0}, [](Stream& s) {
        s.Stop();
        return BOOL{1};
    });
    UpdateDevice();
    return stopped;
}

BOOL BASS_StreamFree(HSTREAM handle) {
    if (handle == 0) return 0;
    Library& lib = Lib();
    std::shared_ptr<Stream> gone;
    {
        std::lock_guard lk(lib.tableMutex);
        auto it = lib.streams.find(handle);
        if (it == lib.streams.end()) return 0;
        {
            std::lock_guard mixLock(lib.mixMutex);
            gone = std::move(it->second);
            lib.streams.erase(it);
            lib.Unlink(gone.get());
        }
        lib.DeviceForStreams();  // without the mix lock, which the callback may be waiting for
    }
    Dispose(std::move(gone));  // with no lock held
    return 1;
}

BOOL BASS_ChannelSetAttribute(DWORD handle, DWORD attrib, float value) {
    if (attrib != BASS_ATTRIB_VOL) return 0;
    return WithStream(handle, BOOL{0}, [&](Stream& s) {
        s.SetVolume(value);
        return BOOL{1};
    });
}

BOOL BASS_ChannelGetAttribute(DWORD handle, DWORD attrib, float* value) {
    if ((attrib != BASS_ATTRIB_VOL && attrib != BASS_ATTRIB_BITRATE) || !value) return 0;
    return WithStream(handle, BOOL{0}, [&](Stream& s) {
        // Files have their measured average instead (size over length).
        if (attrib == BASS_ATTRIB_BITRATE && !s.IsUrl()) return BOOL{0};
        *value = attrib == BASS_ATTRIB_VOL ? s.Volume() : static_cast<float>(s.NominalKbps());
        return BOOL{1};
    });
}

QWORD BASS_ChannelSeconds2Bytes(DWORD handle, double seconds) {
    return WithStream(handle, BASS_ERROR_VALUE, [&](Stream& s) -> QWORD {
        if (!(seconds > 0.0)) return 0;
        const double frames = std::floor(seconds * s.Rate() + 0.5);
        if (frames >= 1e18) return BASS_ERROR_VALUE;
        return static_cast<QWORD>(frames) * static_cast<QWORD>(s.FrameBytes());
    });
}

BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos, DWORD mode) {
    if (mode != BASS_POS_BYTE) return 0;
    const std::shared_ptr<Stream> stream = Find(handle);
    return stream && Guarded(false, [&] { return stream->Seek(pos); }) ? 1 : 0;
}

QWORD BASS_ChannelGetLength(DWORD handle, DWORD mode) {
    if (mode != BASS_POS_BYTE) return BASS_ERROR_VALUE;
    return WithStream(handle, BASS_ERROR_VALUE, [](Stream& s) { return QWORD{s.Length()}; });
}

QWORD BASS_ChannelGetPosition(DWORD handle, DWORD mode) {
    if (mode != BASS_POS_BYTE) return BASS_ERROR_VALUE;
    return WithStream(handle, BASS_ERROR_VALUE, [](Stream& s) { return QWORD{s.Position()}; });
}

double BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos) {
    // An error value passed in stays an error.
    if (pos == BASS_ERROR_VALUE) return -1.0;
    return WithStream(handle, -1.0, [&](Stream& s) {
        if (!s.Ready()) return 0.0;  // no format yet, or none at all: nothing has played
        return static_cast<double>(pos / static_cast<QWORD>(s.FrameBytes())) / s.Rate();
    });
}

QWORD BASS_StreamGetFilePosition(HSTREAM handle, DWORD mode) {
    if (mode != BASS_FILEPOS_END && mode != BASS_FILEPOS_AUDIO) return BASS_ERROR_VALUE;
    return WithStream(handle, BASS_ERROR_VALUE, [mode](Stream& s) {
        const std::int64_t bytes = mode == BASS_FILEPOS_END ? s.FileSize() : s.AudioBytes();
        return bytes >= 0 ? static_cast<QWORD>(bytes) : BASS_ERROR_VALUE;
    });
}

DWORD BASS_ChannelIsActive(DWORD handle) {
    return WithStream(handle, BASS_ACTIVE_STOPPED, [](Stream& s) {
        if (s.Ended()) return BASS_ACTIVE_STOPPED;
        switch (s.CurrentState()) {
            case Stream::State::Playing:
                return s.Starved() ? BASS_ACTIVE_STALLED : BASS_ACTIVE_PLAYING;
            case Stream::State::Paused:
                return BASS_ACTIVE_PAUSED;
            case Stream::State::Stopped:
                break;
        }
        return BASS_ACTIVE_STOPPED;
    });
}

DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length) {
    constexpr DWORD kFlagBits = 0xF0000000u;  // sample-format and analysis requests
    if (!buffer || (length & kFlagBits)) return 0xFFFFFFFFu;
    return WithStream(handle, DWORD{0xFFFFFFFFu}, [&](Stream& s) {
        if (!s.Ready()) return DWORD{0xFFFFFFFFu};
        // Whole frames only.
        const DWORD whole = length - length % static_cast<DWORD>(s.FrameBytes());
        return static_cast<DWORD>(s.RecentData(buffer, whole));
    });
}

const char* BASS_StreamGetFailure(HSTREAM handle) {
    return WithStream(handle, static_cast<const char*>(""),
                      [](Stream& s) { return bassimpl::FailureText(s.LastFailure()); });
}

const char* TAGS_Read(DWORD handle, const char* fmt) {
    const int field = bassimpl::TagFieldFromFormat(fmt);
    if (field < 0) return "";
    return WithStream(handle, static_cast<const char*>(""), [&](Stream& s) { return s.Tag(field); });
}

DWORD TAGS_Generation(DWORD handle) {
    return WithStream(handle, DWORD{0}, [](Stream& s) { return DWORD{s.TagsGeneration()}; });
}

void BASS_SetLogProc(BASS_LOGPROC proc, int level) {
    bassimpl::SetLog(proc, level);
    bassimpl::FollowLogLevel();
}

void BASS_SetTrustedCertificates(const char* pemFile) {
    bassimpl::SetTrustedCertificateFile(pemFile ? pemFile : "");
}
