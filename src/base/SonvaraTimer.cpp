#include "base/SonvaraTimer.h"

#include <algorithm>

SonvaraTimer::SonvaraTimer(QObject* parent, int intervalMs, bool enabled)
    : QObject(parent), interval_(intervalMs) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(std::max(intervalMs, kFloorMs));
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
        if (OnTimer) OnTimer();
    });
    SetEnabled(enabled);
}

void SonvaraTimer::SetInterval(int ms) {
    interval_ = ms;
    timer_.setInterval(std::max(ms, kFloorMs));
}

void SonvaraTimer::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (on) {
        timer_.setInterval(std::max(interval_, kFloorMs));
        timer_.start();
    } else {
        timer_.stop();
    }
}

void SonvaraTimer::SetPace(int ms) {
    if (!enabled_) return;
    if (ms == kRest) {
        timer_.stop();
        return;
    }
    const int pace = std::max(ms, kFloorMs);
    if (timer_.isActive() && timer_.interval() == pace) return;
    timer_.start(pace);
}
