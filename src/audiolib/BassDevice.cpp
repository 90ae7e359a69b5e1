#include "audiolib/BassDevice.h"

#include "audiolib/BassLog.h"

#include <string>

namespace bassimpl {

int OutputDevice::FramesFor(int rate) {
    int frames = 128;
    while (frames * 2 < kMaxOutputSeconds * 0.95 * rate) frames *= 2;
    return frames;
}

void OutputDevice::Start(const SDL_AudioSpec& want, Hooks hooks) {
    std::lock_guard lk(mutex_);
    want_ = want;
    hooks_ = std::move(hooks);
    opens_.store(0, std::memory_order_release);
    hold_ = kDefaultHold;
    // It waits without a time-out until a stream plays: no wake-ups before.
    if (!keeper_.joinable()) keeper_ = std::thread(&OutputDevice::Keep, this);
}

void OutputDevice::Stop() {
    {
        std::lock_guard lk(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    if (keeper_.joinable()) keeper_.join();
    std::lock_guard lk(mutex_);
    quit_ = false;
    wanted_ = false;
    failing_ = false;
}

void OutputDevice::SetWanted(bool wanted) {
    std::lock_guard lk(mutex_);
    if (wanted == wanted_) return;
    wanted_ = wanted;
    if (!wanted) idleSince_ = Clock::now();
    failing_ = false;
    wake_.notify_all();
}

void OutputDevice::SetHold(std::chrono::milliseconds hold) {
    std::lock_guard lk(mutex_);
    hold_ = hold;
    wake_.notify_all();
}

bool OutputDevice::LostNow() {
    const SDL_AudioDeviceID id = running_.load(std::memory_order_acquire);
    if (id == 0 || SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return false;
    lost_.store(true, std::memory_order_release);
    wake_.notify_all();  // every lost buffer: a wake-up the keeper missed comes again
    return true;
}

// The callback's buffer is always the size asked for (SDL rebuffers when the
// driver's own differs): letting the driver choose could mean a small period
// and many more wake-ups. The device may run at its own rate; the mixer
// resamples every stream to it.
SDL_AudioDeviceID OutputDevice::OpenNow(SDL_AudioSpec& have) {
    SDL_AudioSpec want = want_;
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id != 0 && have.samples > FramesFor(have.freq)) {
        // A lower rate than asked: the buffer would last too long.
        SDL_CloseAudioDevice(id);
        want.samples = static_cast<Uint16>(FramesFor(have.freq));
        id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    }
    return id;
}

void OutputDevice::CloseNow(std::unique_lock<std::mutex>& lk) {
    const SDL_AudioDeviceID id = device_;
    device_ = 0;
    running_.store(0, std::memory_order_release);
    open_.store(false, std::memory_order_release);
    SDL_PauseAudioDevice(id, 1);  // the mixer is not called again
    lk.unlock();
    SDL_CloseAudioDevice(id);
    Log(BASS_LOG_INFO, "звуковое устройство закрыто");
    lk.lock();
    lost_.store(false, std::memory_order_release);
}

void OutputDevice::Keep() {
    std::unique_lock lk(mutex_);
    while (!quit_) {
        const Clock::time_point now = Clock::now();
        if (device_ && lost_.load(std::memory_order_acquire)) {
            lk.unlock();
            Log(BASS_LOG_WARNING, "звуковое устройство потеряно, открывается устройство по умолчанию");
            lk.lock();
            CloseNow(lk);  // and open the default device again below
        } else if (wanted_ && !device_) {
            lk.unlock();
            SDL_AudioSpec have{};
            const SDL_AudioDeviceID id = OpenNow(have);
            if (id) {
                const char* driver = SDL_GetCurrentAudioDriver();
                Log(BASS_LOG_INFO, "звуковое устройство открыто: %s, %d Гц, буфер %d кадров", driver ? driver : "?",
                    have.freq, have.samples);
                hooks_.opened(have);
            }
            lk.lock();
            if (id) {
                device_ = id;
                failing_ = false;
                running_.store(id, std::memory_order_release);
                open_.store(true, std::memory_order_release);
                opens_.fetch_add(1, std::memory_order_acq_rel);
                SDL_PauseAudioDevice(id, 0);
                continue;
            }
            if (!failing_) {
                failing_ = true;
                failingSince_ = now;
                const std::string reason = SDL_GetError();
                lk.unlock();
                Log(BASS_LOG_WARNING, "звуковое устройство не открылось (%s), новые попытки", reason.c_str());
                lk.lock();
            }
            if (now - failingSince_ < kRetryFor) {
                wake_.wait_for(lk, kRetryEvery);
                continue;
            }
            // Given up: the library pauses what plays, which takes the wish back.
            failing_ = false;
            const std::string reason = SDL_GetError();
            lk.unlock();
            hooks_.failed(reason.c_str());
            lk.lock();
        } else if (!wanted_ && device_) {
            const Clock::time_point due = idleSince_ + hold_;
            if (now >= due)
                CloseNow(lk);
            else
                wake_.wait_until(lk, due);
        } else {
            wake_.wait(lk);
        }
    }
    if (device_) CloseNow(lk);
}

}  // namespace bassimpl
