#pragma once
// A window timer as the player's design uses them: an interval, an enabled
// switch and one tick handler. Periods below 15 ms are raised to 15 ms, the
// pace that the design's window timers really had, so that the clock and the
// waveform tick at about 66 Hz instead of burning a core.
#include <QObject>
#include <QTimer>
#include <functional>

class SonvaraTimer : public QObject {
public:
    static constexpr int kFloorMs = 15;

    explicit SonvaraTimer(QObject* parent = nullptr, int intervalMs = 1000, bool enabled = true);

    void SetInterval(int ms);
    int Interval() const { return interval_; }
    void SetEnabled(bool on);
    bool Enabled() const { return timer_.isActive(); }
    // Milliseconds until the next tick; -1 while off.
    int RemainingMs() const { return timer_.remainingTime(); }
    void SetSingleShot(bool once) { timer_.setSingleShot(once); }

    std::function<void()> OnTimer;

private:
    QTimer timer_;
    int interval_;
};
