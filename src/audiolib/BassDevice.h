#pragma once
// Internal to the audio library: the one SDL output device, kept by a thread
// of its own so that no caller ever waits on SDL's opens and closes (a close
// waits for SDL's thread to wake from its sleep). The device opens when a
// stream plays and stays open through short silences, closing once it has had
// nothing to play for the hold time. When it is lost (the audio server
// restarted, headphones switched off, a card pulled) it is opened again;
// when no device opens, the library is told so that it can pause.
#include <SDL.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace bassimpl {

// The longest an output buffer lasts (the device opens with less): the
// frames handed over but not heard yet are never more than this.
constexpr double kMaxOutputSeconds = 0.1;

class OutputDevice {
public:
    using Clock = std::chrono::steady_clock;
    struct Hooks {
        // On the keeper's thread, before the device runs: its real figures.
        std::function<void(const SDL_AudioSpec& have)> opened;
        // On the keeper's thread, with no lock of the device held: nothing
        // opened within the retry time; the reason is SDL's.
        std::function<void(const char* reason)> failed;
    };

    // `want` holds the callback and the figures asked for.
    void Start(const SDL_AudioSpec& want, Hooks hooks);
    // Closes the device and ends the keeper; waits for both.
    void Stop();
    ~OutputDevice() { Stop(); }

    // Whether some stream plays; the keeper opens or, after the hold, closes.
    void SetWanted(bool wanted);
    void SetHold(std::chrono::milliseconds hold);

    bool IsOpen() const { return open_.load(std::memory_order_acquire); }
    unsigned Opens() const { return opens_.load(std::memory_order_acquire); }

    // From the output callback: true when SDL has marked the device lost, so
    // that nothing is mixed into a device no one hears; the keeper is woken
    // to open the default device again.
    bool LostNow();

    // The frames of one output buffer at a device rate: the largest power of
    // two that lasts under 95 ms. The device's thread wakes once per buffer,
    // so this is about eleven times a second at 44 or 48 kHz, while what is
    // handed over reaches the ear within 100 ms. SDL asks for a power of two.
    static int FramesFor(int rate);

    static constexpr auto kDefaultHold = std::chrono::milliseconds(3000);
    // A device that does not open is tried again this often, for so long.
    static constexpr auto kRetryEvery = std::chrono::milliseconds(200);
    static constexpr auto kRetryFor = std::chrono::milliseconds(5000);

private:
    void Keep();
    SDL_AudioDeviceID OpenNow(SDL_AudioSpec& have);  // no lock held
    void CloseNow(std::unique_lock<std::mutex>& lk);  // lock held; released meanwhile

    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread keeper_;
    SDL_AudioSpec want_{};
    Hooks hooks_;
    bool quit_ = false;
    bool wanted_ = false;
    Clock::time_point idleSince_{};
    Clock::time_point failingSince_{};
    bool failing_ = false;
    std::chrono::milliseconds hold_ = kDefaultHold;
    SDL_AudioDeviceID device_ = 0;  // guarded by mutex_; written only by the keeper
    std::atomic<SDL_AudioDeviceID> running_{0};  // the device the callback may ask about
    std::atomic<bool> open_{false};
    std::atomic<bool> lost_{false};
    std::atomic<unsigned> opens_{0};
};

}  // namespace bassimpl
