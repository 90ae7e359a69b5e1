#pragma once
// A window timer as the player's design uses them: an interval, an enabled
// switch and one tick handler. Periods below 15 ms are raised to 15 ms, the
// pace that the design's window timers really had, so that the clock and the
// waveform tick at about 66 Hz instead of burning a core.
//
// An enabled timer may be paced: told to tick later than its interval, or to
// rest until it is paced again, while it stays enabled. The owner does that
// when it knows that nothing it shows can change sooner, so an idle window
// does not wake for nothing.
#include <QObject>
#include <QTimer>
#include <functional>

class SonvaraTimer : public QObject {
public:
    static constexpr int kFloorMs = 15;
    static constexpr int kRest = 0;  // a pace: no tick until paced again

    explicit SonvaraTimer(QObject* parent = nullptr, int intervalMs = 1000, bool enabled = true);

    void SetInterval(int ms);
    int Interval() const { return interval_; }
    // Switching on starts at the interval's pace; switching off forgets the pace.
    void SetEnabled(bool on);
    bool Enabled() const { return enabled_; }
    // Only while enabled: ms until each following tick (at least the floor),
    // or kRest. The same pace again keeps the timer's phase.
    void SetPace(int ms);
    // The period it ticks at now; kRest while resting or off.
    int PaceMs() const { return timer_.isActive() ? timer_.interval() : kRest; }
    // Milliseconds until the next tick; -1 while off or resting.
    int RemainingMs() const { return timer_.remainingTime(); }

    std::function<void()> OnTimer;

private:
    QTimer timer_;
    int interval_;
    bool enabled_ = false;
};
