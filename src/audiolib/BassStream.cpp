#include "audiolib/BassStream.h"

#include "audiolib/BassLog.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

namespace bassimpl {

namespace {
// How far decoding runs ahead of the output. Addresses get more, to ride
// out network hiccups; either way only a few seconds of PCM are held.
constexpr int kFileBufferSeconds = 2;
constexpr int kUrlBufferSeconds = 4;
// A seek waits at most this long for the decoder (a network read is bounded
// by its own timeout well before).
constexpr auto kSeekWait = std::chrono::seconds(10);
// A station whose connection ended or stalled is connected again at once,
// then after pauses growing from half a second to four, for this long.
constexpr auto kReconnectFor = std::chrono::seconds(30);
constexpr auto kFirstReconnectPause = std::chrono::milliseconds(500);
constexpr auto kLongestReconnectPause = std::chrono::milliseconds(4000);

// A place `n` bytes on in the ring or the history, for a step that reaches
// the buffer's end at the furthest (frames never straddle it).
std::size_t StepOn(std::size_t at, std::size_t n, std::size_t size) { return at + n == size ? 0 : at + n; }
}  // namespace

std::unique_ptr<Stream> Stream::Open(const std::string& location, bool url) {
    std::unique_ptr<Stream> s(new Stream);
    s->location_ = location;
    s->url_ = url;
    if (url) {
        // The thread connects, then decodes; the caller never waits on the network.
        s->openPhase_.store(Phase::Connecting, std::memory_order_release);
        s->thread_ = std::thread(&Stream::Run, s.get());
        return s;
    }
    if (!s->decoder_.Open(location, false)) return nullptr;
    s->TakeFormat();
    return s;
}

void Stream::TakeFormat() {
    rate_ = decoder_.Rate();
    channels_ = decoder_.Channels();
    frameBytes_ = channels_ * 2;
    fileSize_ = decoder_.FileSize();
    audioBytes_ = decoder_.AudioBytes();
    nominalKbps_ = decoder_.NominalKbps();
    linkRate_.store(decoder_.CurrentLink().rate, std::memory_order_relaxed);
    linkChannels_.store(decoder_.CurrentLink().channels, std::memory_order_relaxed);
    if (decoder_.ContainerFrames() >= 0)
        containerBytes_ = static_cast<std::uint64_t>(decoder_.ContainerFrames()) * frameBytes_;
}

// On the stream's thread: opens the address; false when it cannot be opened
// (or the stream is being freed), which leaves the stream failed for good.
bool Stream::Connect() {
    if (!decoder_.Open(location_, true)) {
        Failed(decoder_.LastFailure());
        openPhase_.store(Phase::Failed, std::memory_order_release);
        return false;
    }
    TakeFormat();
    if (!AllocateRing()) {
        openPhase_.store(Phase::Failed, std::memory_order_release);
        return false;
    }
    Log(BASS_LOG_INFO, "%s: станция подключена, %d Гц, каналов: %d", ShownLocation(location_).c_str(),
        decoder_.Rate(), decoder_.Channels());
    {
        std::lock_guard lk(mutex_);
        tags_ = decoder_.CurrentTags();
        tagsLoaded_ = true;
    }
    openPhase_.store(Phase::Ready, std::memory_order_release);
    tagsGeneration_.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

std::size_t Stream::OutputBufferBytes() const {
    // Whole frames; two more for the resampler's rounding.
    return (static_cast<std::size_t>(std::ceil(kMaxOutputSeconds * rate_)) + 2) * frameBytes_;
}

// False when there is no memory for it: such a stream cannot play.
bool Stream::AllocateRing() {
    const int seconds = url_ ? kUrlBufferSeconds : kFileBufferSeconds;
    std::lock_guard lk(mutex_);
    try {
        ring_.assign(static_cast<std::size_t>(rate_) * frameBytes_ * seconds, 0);
        history_.assign(OutputBufferBytes() + kHistoryBytes, 0);
    } catch (const std::bad_alloc&) {
        Log(BASS_LOG_ERROR, "%s: нет памяти для буфера потока", ShownLocation(location_).c_str());
        std::vector<std::uint8_t>().swap(ring_);
        std::vector<std::uint8_t>().swap(history_);
        return false;
    }
    return true;
}

Stream::~Stream() {
    Close();
    if (thread_.joinable()) thread_.join();
}

void Stream::Close() {
    {
        std::lock_guard lk(mutex_);
        quit_ = true;
    }
    decoder_.Cancel();
    wake_.notify_all();
    seekDone_.notify_all();
    primed_.notify_all();
}

bool Stream::EnsureThread() {
    std::call_once(threadOnce_, [this] {
        // Streams opened only to read their tags and figures never get here; an
        // address has had its thread from the start.
        if (thread_.joinable()) return;
        if (!AllocateRing()) return;                // no memory for it: this stream cannot play
        thread_ = std::thread(&Stream::Run, this);  // std::system_error reaches the library's guard
    });
    return thread_.joinable();
}

std::uint64_t Stream::Length() const {
    switch (openPhase_.load(std::memory_order_acquire)) {
        case Phase::Connecting:
            return kUnknown;
        case Phase::Failed:
            return 0;  // equal to the position: it has ended
        case Phase::Ready:
            break;
    }
    const std::uint64_t exact = exactLength_.load(std::memory_order_acquire);
    if (exact != kUnknown) return exact;
    if (containerBytes_ == kUnknown) return kUnknown;
    // The container's figure is an estimate; until the decoder has found the
    // real end, the length must never meet the position early. The playing
    // point read by the next call is never more than a buffer past what has
    // been handed over now.
    const std::uint64_t handed = position_.load(std::memory_order_acquire);
    return containerBytes_ <= handed ? handed + OutputBufferBytes() : containerBytes_;
}

std::uint64_t Stream::Position() const {
    const Clock::time_point now = Clock::now();
    std::lock_guard playLock(playMutex_);
    return PlayingPointLocked(now);
}

std::uint64_t Stream::PlayingPointLocked(Clock::time_point now) const {
    if (!play_.running || now <= play_.at) return play_.start;
    // Running only once the output has taken frames: the format is known.
    const std::uint64_t mixedFrames = play_.mixed / frameBytes_;
    const double played = std::chrono::duration<double>(now - play_.at).count() * rate_;
    const std::uint64_t frames =
        played >= static_cast<double>(mixedFrames) ? mixedFrames : static_cast<std::uint64_t>(played);
    return play_.start + frames * frameBytes_;
}

bool Stream::Ended() const {
    if (openPhase_.load(std::memory_order_acquire) == Phase::Failed) return true;
    // Handed over to the end, and heard to the end.
    return ended_.load(std::memory_order_acquire) && Position() == position_.load(std::memory_order_acquire);
}

// A whole output buffer is decoded, or all there is: the output can take it.
bool Stream::PrimedLocked() const {
    return quit_ || failed_ || decoderAtEnd_ || seekPending_ || ringCount_ >= OutputBufferBytes();
}

bool Stream::Play() {
    if (!EnsureThread()) return false;
    if (!url_) {
        // An address connects and fills at the network's pace; the output's
        // whole-buffer rule covers it instead of a wait here.
        std::unique_lock lk(mutex_);
        primeWaiting_ = true;
        primed_.wait_for(lk, kPrimeWait, [&] { return PrimedLocked(); });
        primeWaiting_ = false;
    }
    state_.store(State::Playing, std::memory_order_release);
    return true;
}

bool Stream::Pause() {
    std::lock_guard lk(mutex_);
    State expected = State::Playing;
    if (!state_.compare_exchange_strong(expected, State::Paused)) return false;
    HoldAtHandedPoint();
    return true;
}

void Stream::Stop() {
    std::lock_guard lk(mutex_);
    state_.store(State::Stopped, std::memory_order_release);
    HoldAtHandedPoint();
}

// Paused or stopped: the output takes nothing more (it checks the state under
// the ring lock held here), so the frames handed over are exactly the ones
// that will be heard. The point stands at the last of them, and the ring's
// read point is the next frame to play.
void Stream::HoldAtHandedPoint() {
    std::lock_guard playLock(playMutex_);
    play_ = PlayRecord{position_.load(std::memory_order_acquire), 0, {}, false};
}

std::size_t Stream::FreeRingBytes() const { return ring_.size() - ringCount_; }

bool Stream::Starved() const {
    std::lock_guard lk(mutex_);
    return ringCount_ == 0 && !decoderAtEnd_;
}

void Stream::SetVolume(float volume) {
    if (!(volume >= 0.0f)) volume = 0.0f;  // NaN too
    volume_.store(std::min(volume, 1.0f), std::memory_order_relaxed);
}

bool Stream::Seek(std::uint64_t bytes) {
    if (!Ready() || !decoder_.Seekable()) return false;
    // Past the end means at the end: the exact length if known, else the container's.
    std::uint64_t end = exactLength_.load(std::memory_order_acquire);
    if (end == kUnknown) end = containerBytes_;
    if (end != kUnknown && bytes > end) bytes = end;
    if (!EnsureThread()) return false;
    std::unique_lock lk(mutex_);
    if (failed_) return false;
    seekFrame_ = static_cast<std::int64_t>(bytes / frameBytes_);
    seekPending_ = true;
    seekFinished_ = false;
    wake_.notify_all();
    if (url_) return true;  // the position moves when the server has answered
    seekDone_.wait_for(lk, kSeekWait, [&] { return seekFinished_ || quit_ || failed_; });
    return seekFinished_ && seekResult_;
}

void Stream::ResetMixerLocked() {
    prev_ = {};
    phase_ = 0.0;
    fresh_ = true;
}

void Stream::Run() {
    try {
        Decode();
    } catch (const std::exception& e) {
        Log(BASS_LOG_ERROR, "%s: поток декодирования остановлен: %s", ShownLocation(location_).c_str(), e.what());
        DecoderFailed();
    }
}

// Memory ran out on this thread: what has been decoded plays out, and the
// stream ends there (an address still connecting fails as if unreachable).
void Stream::DecoderFailed() {
    Phase connecting = Phase::Connecting;
    openPhase_.compare_exchange_strong(connecting, Phase::Failed, std::memory_order_acq_rel);
    std::lock_guard lk(mutex_);
    failed_ = true;
    decoderAtEnd_ = true;
    if (ringCount_ == 0) {
        exactLength_.store(position_.load(std::memory_order_acquire), std::memory_order_release);
        ended_.store(true, std::memory_order_release);
    } else {
        exactLength_.store(decodedFrames_ * frameBytes_, std::memory_order_release);
    }
    seekResult_ = false;
    seekDone_.notify_all();
    primed_.notify_all();
}

void Stream::Decode() {
    if (openPhase_.load(std::memory_order_acquire) == Phase::Connecting && !Connect()) return;
    unsigned tagsVersion = decoder_.TagsVersion();
    unsigned linkVersion = decoder_.LinkVersion();
    // After a seek the caller waits until the first block is in the ring, so
    // that the stream plays on at once instead of reporting a stall.
    bool priming = false;
    auto finishSeek = [&] {
        std::lock_guard lk(mutex_);
        seekFinished_ = true;
        seekDone_.notify_all();
        priming = false;
    };
    for (;;) {
        std::int64_t target = -1;
        {
            std::unique_lock lk(mutex_);
            wake_.wait(lk, [&] { return quit_ || seekPending_ || !decoderAtEnd_; });
            if (quit_) return;
            if (seekPending_) {
                target = seekFrame_;
                seekPending_ = false;
            }
        }
        if (target >= 0) {
            const bool ok = decoder_.Seek(target);
            {
                std::lock_guard lk(mutex_);
                if (ok) {
                    ringRead_ = ringCount_ = 0;
                    decodedFrames_ = static_cast<std::uint64_t>(target);
                    position_.store(decodedFrames_ * frameBytes_, std::memory_order_release);
                    decoderAtEnd_ = false;
                    ended_.store(false, std::memory_order_release);
                    ResetMixerLocked();
                    // Links still ahead were the old position's.
                    linkChanges_.clear();
                    nextLinkFrame_.store(kUnknown, std::memory_order_release);
                    std::lock_guard playLock(playMutex_);
                    play_ = PlayRecord{position_.load(std::memory_order_relaxed), 0, {}, false};
                }
                seekResult_ = ok;
            }
            if (ok)
                priming = true;
            else
                finishSeek();
            continue;
        }
        const std::int16_t* data = nullptr;
        int frames = 0;
        const bool more = decoder_.Next(data, frames);
        if (decoder_.LinkVersion() != linkVersion) {
            linkVersion = decoder_.LinkVersion();
            QueueLinkChange();
        }
        if (url_ && decoder_.TagsVersion() != tagsVersion) {
            tagsVersion = decoder_.TagsVersion();
            {
                std::lock_guard lk(mutex_);
                tags_ = decoder_.CurrentTags();
            }
            tagsGeneration_.fetch_add(1, std::memory_order_acq_rel);
        }
        if (!more && decoder_.Endless() && Reconnect()) continue;
        if (!more) {
            {
                std::lock_guard lk(mutex_);
                if (seekPending_ || quit_) continue;  // a seek decides anew where the end is
                exactLength_.store(decodedFrames_ * frameBytes_, std::memory_order_release);
                decoderAtEnd_ = true;
                if (ringCount_ == 0 && position_.load() == decodedFrames_ * frameBytes_)
                    ended_.store(true, std::memory_order_release);
                if (primeWaiting_) primed_.notify_all();
            }
            if (priming) finishSeek();
            continue;
        }
        PushBlock(data, frames);
        if (priming) finishSeek();
    }
}

void Stream::Failed(Failure failure) {
    // A stream freed meanwhile has not failed: it was let go.
    if (failure == Failure::None) return;
    {
        std::lock_guard lk(mutex_);
        if (quit_) return;
    }
    failure_.store(failure, std::memory_order_release);
    Log(BASS_LOG_WARNING, "%s: %s", ShownLocation(location_).c_str(), FailureText(failure));
}

// On the stream's thread: a station's connection ended or stalled. While it
// connects again the ring drains and the output sits buffers out; the sound
// goes on with what the new connection brings. False when it could not be
// reached again in time, or the stream is being freed.
bool Stream::Reconnect() {
    const Clock::time_point giveUp = Clock::now() + kReconnectFor;
    Clock::duration pause = Clock::duration::zero();
    Log(BASS_LOG_INFO, "%s: связь со станцией прервалась, подключение заново", ShownLocation(location_).c_str());
    while (Clock::now() < giveUp) {
        {
            std::unique_lock lk(mutex_);
            if (wake_.wait_for(lk, pause, [&] { return quit_; })) return false;
        }
        if (decoder_.Reconnect()) {
            Log(BASS_LOG_INFO, "%s: станция подключена снова", ShownLocation(location_).c_str());
            return true;
        }
        pause = pause == Clock::duration::zero() ? Clock::duration(kFirstReconnectPause)
                                                 : std::min<Clock::duration>(2 * pause, kLongestReconnectPause);
    }
    Failed(Failure::Lost);
    return false;
}

void Stream::PushBlock(const std::int16_t* data, int frames) {
    const auto* src = reinterpret_cast<const std::uint8_t*>(data);
    const std::size_t bytes = static_cast<std::size_t>(frames) * frameBytes_;
    const std::size_t size = ring_.size();
    std::size_t done = 0;
    std::unique_lock lk(mutex_);
    while (done < bytes) {
        decoderWaiting_ = true;
        wake_.wait(lk, [&] { return quit_ || seekPending_ || FreeRingBytes() >= std::size_t(frameBytes_); });
        decoderWaiting_ = false;
        if (quit_ || seekPending_) return;  // this block is from before the seek
        const std::size_t n = std::min(FreeRingBytes(), bytes - done);
        const std::size_t at = (ringRead_ + ringCount_) % size;
        const std::size_t first = std::min(n, size - at);
        std::memcpy(ring_.data() + at, src + done, first);
        std::memcpy(ring_.data(), src + done + first, n - first);
        ringCount_ += n;
        done += n;
        decodedFrames_ += n / frameBytes_;
        if (primeWaiting_ && PrimedLocked()) primed_.notify_all();
    }
}

// A frame's left and right as they come from the ring, before the volume:
// 16-bit values as floats (a mono frame gives the same to both).
void Stream::FrameAsFloats(const std::uint8_t* frame, float* out) const {
    std::int16_t s[2];
    std::memcpy(s, frame, frameBytes_);
    out[0] = s[0];
    out[1] = channels_ == 2 ? s[1] : s[0];
}

// Adds `count` frames at `frame` to the stereo mix, scaled from 16 bits and by the volume.
void Stream::AddFrames(float* mix, const std::uint8_t* frame, std::size_t count, float volume) const {
    const float scale = volume / 32768.0f;
    auto sample = [frame](std::size_t i) {
        std::int16_t v;
        std::memcpy(&v, frame + 2 * i, sizeof v);
        return static_cast<float>(v);
    };
    if (channels_ == 2) {
        for (std::size_t i = 0; i < 2 * count; ++i) mix[i] += sample(i) * scale;
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            const float v = sample(i) * scale;
            mix[2 * i] += v;
            mix[2 * i + 1] += v;
        }
    }
}

// Copies the `bytes` the output has just taken, from `from` in the ring, to
// the end of the history. Both sizes are multiples of the frame size, so a
// frame never straddles the end of either.
void Stream::KeepInHistory(std::size_t from, std::size_t bytes) {
    const std::size_t ringSize = ring_.size(), size = history_.size();
    if (bytes > size) {  // only the newest fit
        from = (from + bytes - size) % ringSize;
        bytes = size;
    }
    while (bytes > 0) {
        const std::size_t n = std::min({bytes, ringSize - from, size - historyWrite_});
        std::memcpy(history_.data() + historyWrite_, ring_.data() + from, n);
        from = StepOn(from, n, ringSize);
        historyWrite_ = StepOn(historyWrite_, n, size);
        bytes -= n;
    }
}

std::size_t Stream::RingFramesFor(int frames, int deviceRate) const {
    if (rate_ == deviceRate) return static_cast<std::size_t>(frames);
    // The resampler takes every frame it passes, and reads the one ahead; a
    // fresh one takes the first frame before it starts.
    const double passed = phase_ + static_cast<double>(frames) * rate_ / deviceRate;
    return static_cast<std::size_t>(std::ceil(passed)) + 1 + (fresh_ ? 1 : 0);
}

int Stream::MixInto(float* mix, int frames, int deviceRate, Clock::time_point start) {
    if (state_.load(std::memory_order_acquire) != State::Playing || !Ready() ||
        ended_.load(std::memory_order_acquire))
        return 0;
    std::lock_guard lk(mutex_);
    // A pause or a stop may have come while this waited for the lock.
    if (state_.load(std::memory_order_acquire) != State::Playing) return 0;
    // Short of this whole buffer while more is coming (the decoder or the
    // network fell behind, or a seek has just emptied the ring): the stream
    // sits this buffer out rather than sound a part of it and then a gap, and
    // sounds again, with whole buffers, once a whole one is there.
    if (!decoderAtEnd_ && ringCount_ < RingFramesFor(frames, deviceRate) * frameBytes_) return 0;
    const float volume = volume_.load(std::memory_order_relaxed);
    const std::size_t before = ringCount_, firstTaken = ringRead_;
    const std::size_t size = ring_.size(), frameBytes = static_cast<std::size_t>(frameBytes_);
    int added = 0;
    if (rate_ == deviceRate) {
        // Straight through, in at most two runs of the ring.
        std::size_t left = std::min(static_cast<std::size_t>(frames), ringCount_ / frameBytes);
        added = static_cast<int>(left);
        while (left > 0) {
            const std::size_t run = std::min(left, (size - ringRead_) / frameBytes);
            AddFrames(mix, ring_.data() + ringRead_, run, volume);
            mix += 2 * run;
            ringRead_ = StepOn(ringRead_, run * frameBytes, size);
            ringCount_ -= run * frameBytes;
            left -= run;
        }
    } else {
        // Linear interpolation between the last frame taken and the ring's front.
        const double step = static_cast<double>(rate_) / deviceRate;
        const float scale = volume / 32768.0f;
        auto takeFront = [&] {
            ringRead_ = StepOn(ringRead_, frameBytes, size);
            ringCount_ -= frameBytes;
        };
        auto front = [&](float* out) {
            if (ringCount_ < frameBytes) return false;
            FrameAsFloats(ring_.data() + ringRead_, out);
            return true;
        };
        if (fresh_ && front(prev_.data())) {
            takeFront();
            fresh_ = false;
        }
        float next[2];
        for (; added < frames && front(next); ++added) {
            const float t = static_cast<float>(std::min(phase_, 1.0));
            mix[2 * added] += (prev_[0] + (next[0] - prev_[0]) * t) * scale;
            mix[2 * added + 1] += (prev_[1] + (next[1] - prev_[1]) * t) * scale;
            phase_ += step;
            while (phase_ >= 1.0) {
                takeFront();
                prev_ = {next[0], next[1]};
                phase_ -= 1.0;
                if (phase_ >= 1.0 && !front(next)) break;
            }
        }
    }
    const std::size_t taken = before - ringCount_;
    KeepInHistory(firstTaken, taken);
    const std::uint64_t from = position_.fetch_add(taken, std::memory_order_acq_rel);
    {
        std::lock_guard playLock(playMutex_);
        play_ = PlayRecord{from, taken, start, true};
    }
    if (ringCount_ < static_cast<std::size_t>(frameBytes_) && decoderAtEnd_)
        ended_.store(true, std::memory_order_release);
    // The decoder sleeps until half the ring is free, then fills it in one go:
    // about one wake-up a second for a file, one in two for an address, with a
    // second or two still buffered when it wakes.
    if (decoderWaiting_ && FreeRingBytes() >= ring_.size() / 2) wake_.notify_one();
    return added;
}

std::uint32_t Stream::RecentData(void* buffer, std::uint32_t length) {
    const std::uint32_t n = std::min(length, kHistoryBytes);
    auto* out = static_cast<std::uint8_t*>(buffer);
    const Clock::time_point now = Clock::now();
    std::lock_guard lk(mutex_);
    const std::size_t size = history_.size();
    if (size == 0) {  // never played
        std::memset(out, 0, n);
        return n;
    }
    std::uint64_t heard = 0;
    {
        std::lock_guard playLock(playMutex_);
        heard = PlayingPointLocked(now);
    }
    // The newest frames in the history are the ones handed over last; the
    // ones not heard yet are left out.
    const std::uint64_t handed = position_.load(std::memory_order_acquire);
    const std::size_t notHeard =
        handed > heard ? static_cast<std::size_t>(std::min<std::uint64_t>(handed - heard, size - n)) : 0;
    const std::size_t start = (historyWrite_ + 2 * size - notHeard - n) % size;
    const std::size_t first = std::min<std::size_t>(n, size - start);
    std::memcpy(out, history_.data() + start, first);
    std::memcpy(out + first, history_.data(), n - first);
    return n;
}

const char* Stream::Tag(int field) {
    ApplyLinkChanges();
    bool loaded;
    {
        std::lock_guard lk(mutex_);
        loaded = tagsLoaded_;
    }
    if (!url_ && !loaded) {
        // Files are read once, on the caller's thread, only when asked for.
        Tags read = ReadFileTags(location_);
        std::lock_guard lk(mutex_);
        if (!tagsLoaded_) tags_ = std::move(read);
        tagsLoaded_ = true;
    }
    std::lock_guard lk(mutex_);
    tagResult_ = tags_[field];
    return tagResult_.c_str();
}

void Stream::QueueLinkChange() {
    const Decoder::Link& link = decoder_.CurrentLink();
    std::lock_guard lk(mutex_);
    linkChanges_.push_back(
        LinkChange{static_cast<std::uint64_t>(std::max<std::int64_t>(link.startFrame, 0)), link});
    if (linkChanges_.size() == 1) nextLinkFrame_.store(linkChanges_.front().frame, std::memory_order_release);
}

// Cheap while no change is due: one atomic and the playing point, no stream lock.
void Stream::ApplyLinkChanges() {
    const std::uint64_t due = nextLinkFrame_.load(std::memory_order_acquire);
    if (due == kUnknown || !Ready() || frameBytes_ == 0) return;
    const std::uint64_t point = Position() / static_cast<std::uint64_t>(frameBytes_);
    if (point < due) return;
    std::lock_guard lk(mutex_);
    std::size_t applied = 0;
    for (; applied < linkChanges_.size() && linkChanges_[applied].frame <= point; ++applied) {
        const Decoder::Link& link = linkChanges_[applied].link;
        linkRate_.store(link.rate, std::memory_order_relaxed);
        linkChannels_.store(link.channels, std::memory_order_relaxed);
        if (link.hasTags && link.tags != tags_) {
            // The station's name is the stream's, not a link's.
            const std::string station = tags_[TagStation];
            tags_ = link.tags;
            tags_[TagStation] = station;
            tagsLoaded_ = true;
        }
    }
    linkChanges_.erase(linkChanges_.begin(), linkChanges_.begin() + static_cast<std::ptrdiff_t>(applied));
    nextLinkFrame_.store(linkChanges_.empty() ? kUnknown : linkChanges_.front().frame,
                         std::memory_order_release);
    // Every applied link counts, so that the caller looks at the rate and channels again.
    if (applied > 0) tagsGeneration_.fetch_add(1, std::memory_order_acq_rel);
}

unsigned Stream::TagsGeneration() {
    ApplyLinkChanges();
    return tagsGeneration_.load(std::memory_order_acquire);
}

int Stream::LinkRate() {
    ApplyLinkChanges();
    return Ready() ? linkRate_.load(std::memory_order_relaxed) : 0;
}

int Stream::LinkChannels() {
    ApplyLinkChanges();
    return Ready() ? linkChannels_.load(std::memory_order_relaxed) : 0;
}

}  // namespace bassimpl
