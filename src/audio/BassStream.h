#pragma once
// Internal to the audio library: one playable stream. A decoder thread keeps
// a bounded ring of the stream's 16-bit PCM filled ahead of the output; the
// output callback takes frames from it (MixInto), which is what moves the
// position. Position and length are atomics: reading them takes no stream lock.
#include "audio/BassDecoder.h"
#include "audio/BassTags.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bassimpl {

constexpr std::uint64_t kUnknown = ~std::uint64_t{0};

class Stream {
public:
    enum class State { Stopped, Playing, Paused };

    // Opens the location; null when it holds no playable audio.
    static std::unique_ptr<Stream> Open(const std::string& location, bool url);
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    int Rate() const { return rate_; }
    int Channels() const { return channels_; }
    int FrameBytes() const { return frameBytes_; }
    bool IsUrl() const { return url_; }
    std::int64_t FileSize() const { return fileSize_; }

    // Byte counts in the stream's own format.
    std::uint64_t Position() const { return position_.load(std::memory_order_acquire); }
    std::uint64_t Length() const;

    bool Play();
    bool Pause();
    void Stop();
    State CurrentState() const { return state_.load(std::memory_order_acquire); }
    bool Ended() const { return ended_.load(std::memory_order_acquire); }
    // Playing, but the decoder has not delivered yet (network, seek).
    bool Starved() const;

    void SetVolume(float volume);
    float Volume() const { return volume_.load(std::memory_order_relaxed); }

    // Moves to a byte position; waits (bounded) until the decoder is there.
    bool Seek(std::uint64_t bytes);

    // The newest `length` bytes handed to the output (zeros before the first).
    std::uint32_t RecentData(void* buffer, std::uint32_t length);

    // UTF-8 text of a tag, valid until the next call on this stream.
    const char* Tag(int field);

    // Output callback: adds this stream's next `frames` device frames (stereo
    // float) to `mix`, resampling to `deviceRate`.
    void MixInto(float* mix, int frames, int deviceRate);

    static constexpr std::uint32_t kHistoryBytes = 16384;

private:
    Stream() = default;
    void EnsureThread();
    void Run();
    void PushBlock(const std::int16_t* data, int frames);
    bool ReadFrame(float* out);  // ring front as floats; ring lock held
    void ConsumeFrame();         // ring lock held
    void ResetMixerLocked();

    std::string location_;
    bool url_ = false;
    Decoder decoder_;
    int rate_ = 0;
    int channels_ = 0;
    int frameBytes_ = 0;
    std::int64_t fileSize_ = -1;
    std::uint64_t containerBytes_ = kUnknown;

    std::atomic<State> state_{State::Stopped};
    std::atomic<bool> ended_{false};
    std::atomic<std::uint64_t> position_{0};
    std::atomic<std::uint64_t> exactLength_{kUnknown};  // set when the decoder reaches the end
    std::atomic<float> volume_{1.0f};

    // Everything below is guarded by mutex_.
    mutable std::mutex mutex_;
    std::condition_variable wake_;      // the decoder thread waits here
    std::condition_variable seekDone_;  // a seeking caller waits here
    std::vector<std::uint8_t> ring_;
    std::size_t ringRead_ = 0;
    std::size_t ringCount_ = 0;
    bool decoderAtEnd_ = false;
    bool decoderWaiting_ = false;
    bool quit_ = false;
    bool seekPending_ = false;
    bool seekFinished_ = false;
    bool seekResult_ = false;
    std::int64_t seekFrame_ = 0;
    std::uint64_t seekGeneration_ = 0;
    std::uint64_t decodedFrames_ = 0;  // frame number of the next one pushed

    // Output-side resampling: `prev` is the last frame taken from the ring,
    // `phase` how far the output is between it and the ring's front frame.
    std::array<float, 2> prev_{};
    double phase_ = 0.0;

    std::array<std::uint8_t, kHistoryBytes> history_{};
    std::size_t historyWrite_ = 0;

    // Tags: gathered by the decoder thread (addresses) or read on demand (files).
    Tags tags_;
    bool tagsLoaded_ = false;
    std::string tagResult_;

    std::thread thread_;
};

}  // namespace bassimpl
