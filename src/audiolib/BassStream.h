#pragma once
// Internal to the audio library: one playable stream. A decoder thread keeps
// a bounded ring of the stream's 16-bit PCM filled ahead of the output; the
// output callback takes frames from it (MixInto) a whole device buffer at a
// time. What the player sees (position, sample data) is the point the device
// is playing now: the frames taken by the last callback, played out at the
// stream's rate since that callback, never past what was taken. Reading the
// position takes only the small lock of that record, never the stream's own.
// An address is opened on the stream's own thread, so that creating it never
// waits on the network: until it is ready it has no format (rate 0) and plays
// nothing; if it cannot be opened it counts as an empty stream that has ended.
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audiolib/BassDecoder.h"
#include "audiolib/BassDevice.h"
#include "audiolib/BassTags.h"

namespace bassimpl {

constexpr std::uint64_t kUnknown = ~std::uint64_t{0};
// How long Play waits for a file's first buffer to be decoded, so that the
// first callback already has sound; a slow disk past this starts a buffer late.
constexpr auto kPrimeWait = std::chrono::milliseconds(50);

class Stream {
public:
    enum class State { Stopped, Playing, Paused };

    // Opens a file at once (null when it holds no playable audio); an address
    // is opened in the background and the stream is returned connecting.
    static std::unique_ptr<Stream> Open(const std::string& location, bool url);
    ~Stream();
    // Stops the decoder and wakes a waiting seek; the stream plays no more.
    // The destructor does it too; a stream freed while another thread still
    // holds it is closed first, so that holder returns at once.
    void Close();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // The format is known once the stream is ready; before that, and for an
    // address that could not be opened, rate, channels and frame size are 0.
    bool Ready() const { return openPhase_.load(std::memory_order_acquire) == Phase::Ready; }
    int Rate() const { return Ready() ? rate_ : 0; }
    int Channels() const { return Ready() ? channels_ : 0; }
    int FrameBytes() const { return Ready() ? frameBytes_ : 0; }
    bool IsUrl() const { return url_; }
    std::int64_t FileSize() const { return Ready() ? fileSize_ : -1; }
    std::int64_t AudioBytes() const { return Ready() ? audioBytes_ : -1; }
    // Nominal bit rate in kbit/s (the station's announcement or the codec's); 0 when unknown.
    int NominalKbps() const { return Ready() ? nominalKbps_ : 0; }

    // Byte counts in the stream's own format. The position is the playing
    // point: it moves on smoothly while playing, stands still while paused or
    // stopped, is exactly the target right after a seek, and meets the length
    // once the last frame has been heard.
    std::uint64_t Position() const;
    std::uint64_t Length() const;

    // Starts or resumes. A file that has not decoded a whole output buffer
    // yet is waited for (kPrimeWait at most), so that it sounds from the
    // first buffer the device takes.
    bool Play();
    // Stops taking frames at a frame boundary: what the device holds plays
    // out, the point stands at the last frame handed over, and playing on
    // starts at the next one.
    bool Pause();
    void Stop();
    // Starts a file's decoder without playing it: a stream that is to join
    // on to another fills its ring ahead.
    bool Prepare() { return EnsureThread(); }
    // The output callback: a prepared stream joins on to the one before it.
    void StartJoined() { state_.store(State::Playing, std::memory_order_release); }
    State CurrentState() const { return state_.load(std::memory_order_acquire); }
    // Failed to open, or played out: every frame handed over has been heard.
    bool Ended() const;
    // Playing, but the decoder has not delivered yet (network, seek).
    bool Starved() const;

    void SetVolume(float volume);
    float Volume() const { return volume_.load(std::memory_order_relaxed); }

    // Moves to a byte position. A file waits (bounded) until the decoder is
    // there; an address only hands the target to its thread, since its server
    // may take the whole network time-out to answer.
    bool Seek(std::uint64_t bytes);

    // The `length` bytes (at most kHistoryBytes) that end at the playing
    // point (zeros before the first frame played).
    std::uint32_t RecentData(void* buffer, std::uint32_t length);

    // UTF-8 text of a tag, valid until the next call on this stream.
    const char* Tag(int field);
    // Why an address could not be opened or went quiet for good; None
    // while nothing failed. Told in the diagnostic log too, when it happens.
    Failure LastFailure() const { return failure_.load(std::memory_order_acquire); }

    // Changes whenever the tags change: an address's new title, or a new link
    // of a chained Ogg file or station once it sounds.
    unsigned TagsGeneration();
    // The rate and channels of the link that sounds now (a chained Ogg
    // file's links may differ, while the PCM keeps the first one's format).
    int LinkRate();
    int LinkChannels();

    // Output callback: adds this stream's next `frames` device frames (stereo
    // float) to `mix`, resampling to `deviceRate`, and returns how many it
    // added (fewer only at the stream's end, none while it sits a buffer out).
    // `start` is the moment the first of them will be heard.
    using Clock = std::chrono::steady_clock;
    int MixInto(float* mix, int frames, int deviceRate, Clock::time_point start);
    // Every frame has been handed to the output (heard or not).
    bool HandedAll() const { return ended_.load(std::memory_order_acquire); }

    // The stream that sounds right after this one's last frame, in the same
    // output buffer; guarded by the library's mix lock.
    Stream* next = nullptr;

    static constexpr std::uint32_t kHistoryBytes = 16384;

private:
    enum class Phase { Connecting, Ready, Failed };

    Stream() = default;
    void TakeFormat();
    bool Connect();
    bool AllocateRing();
    bool EnsureThread();
    void Run();
    void Decode();
    void DecoderFailed();
    bool Reconnect();
    void PushBlock(const std::int16_t* data, int frames);
    void FrameAsFloats(const std::uint8_t* frame, float* out) const;  // left and right, 16-bit scale
    void AddFrames(float* mix, const std::uint8_t* frame, std::size_t count, float volume) const;
    void KeepInHistory(std::size_t from, std::size_t bytes);  // ring lock held
    std::size_t RingFramesFor(int frames, int deviceRate) const;      // what a buffer takes; ring lock held
    void ResetMixerLocked();
    void HoldAtHandedPoint();                                       // ring lock held
    std::uint64_t PlayingPointLocked(Clock::time_point now) const;  // play lock held
    std::size_t FreeRingBytes() const;                              // ring lock held
    bool PrimedLocked() const;                                      // ring lock held
    // More than an output buffer at the stream's own rate: the most that can
    // have been handed over and not heard yet.
    std::size_t OutputBufferBytes() const;

    std::string location_;
    bool url_ = false;
    Decoder decoder_;
    int rate_ = 0;
    int channels_ = 0;
    int frameBytes_ = 0;
    std::int64_t fileSize_ = -1;
    std::int64_t audioBytes_ = -1;
    std::uint64_t containerBytes_ = kUnknown;
    int nominalKbps_ = 0;
    // The fields above are written before the phase leaves Connecting, and
    // read only once it is Ready.
    std::atomic<Phase> openPhase_{Phase::Ready};
    std::atomic<unsigned> tagsGeneration_{0};
    std::atomic<Failure> failure_{Failure::None};
    void Failed(Failure failure);

    std::atomic<State> state_{State::Stopped};
    std::atomic<bool> ended_{false};                    // every frame has been handed to the output
    std::atomic<std::uint64_t> position_{0};            // bytes handed to the output
    std::atomic<std::uint64_t> exactLength_{kUnknown};  // set when the decoder reaches the end
    std::atomic<float> volume_{1.0f};

    // Everything below is guarded by mutex_.
    mutable std::mutex mutex_;
    std::condition_variable wake_;      // the decoder thread waits here
    std::condition_variable seekDone_;  // a seeking caller waits here
    std::condition_variable primed_;    // Play waits here for the first buffer
    bool primeWaiting_ = false;
    std::vector<std::uint8_t> ring_;
    std::size_t ringRead_ = 0;
    std::size_t ringCount_ = 0;
    bool decoderAtEnd_ = false;
    bool decoderWaiting_ = false;
    bool quit_ = false;
    bool failed_ = false;  // the decoder thread gave up (out of memory); nothing more comes
    bool seekPending_ = false;
    bool seekFinished_ = false;
    bool seekResult_ = false;
    std::int64_t seekFrame_ = 0;
    std::uint64_t seekGeneration_ = 0;
    std::uint64_t decodedFrames_ = 0;  // frame number of the next one pushed

    // Output-side resampling: `prev` is the last frame taken from the ring,
    // `phase` how far the output is between it and the ring's front frame.
    // A fresh resampler takes the first frame as `prev`, so that the first
    // sample out is the stream's own first frame, not a step up from zero.
    std::array<float, 2> prev_{};
    double phase_ = 0.0;
    bool fresh_ = true;

    // The frames taken by the output, newest last: the bytes a call for
    // sample data may ask for, plus the ones not heard yet.
    std::vector<std::uint8_t> history_;
    std::size_t historyWrite_ = 0;

    // The playing point's record: the last buffer took `mixed` bytes from
    // `start`, the first of them heard at `at`. Held (not running) while
    // paused or stopped and after a seek, so the point stands still. Guarded
    // by playMutex_, which is taken after mutex_ and never held for long.
    struct PlayRecord {
        std::uint64_t start = 0;
        std::uint64_t mixed = 0;
        Clock::time_point at{};
        bool running = false;
    };
    mutable std::mutex playMutex_;
    PlayRecord play_;

    // Tags: gathered by the decoder thread (addresses) or read on demand (files).
    Tags tags_;
    bool tagsLoaded_ = false;
    std::string tagResult_;

    // New links the decoder has reached, ahead of the playing point: they
    // take effect (tags, rate, channels) when their first frame sounds.
    struct LinkChange {
        std::uint64_t frame = 0;
        Decoder::Link link;
    };
    std::vector<LinkChange> linkChanges_;                 // oldest first; guarded by mutex_
    void QueueLinkChange();                               // decoder thread
    void ApplyLinkChanges();                              // caller's thread
    std::atomic<std::uint64_t> nextLinkFrame_{kUnknown};  // the first queued change's frame
    std::atomic<int> linkRate_{0};
    std::atomic<int> linkChannels_{0};

    std::once_flag threadOnce_;  // Play and Seek may start the thread from several threads
    std::thread thread_;
};

}  // namespace bassimpl
