#include "base/SonvaraTimer.h"

#include <algorithm>

SonvaraTimer::SonvaraTimer(QObject* parent, int intervalMs, bool enabled)
    : QObject(parent), interval_(intervalMs) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(std::max(intervalMs, kFloorMs));
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
        if (OnTimer) OnTimer();
    });
    if (enabled) timer_.start();
}

void SonvaraTimer::SetInterval(int ms) {
    interval_ = ms;
    timer_.setInterval(std::max(ms, kFloorMs));
}

void SonvaraTimer::SetEnabled(bool on) {
    if (on == timer_.isActive()) return;
    if (on)
        timer_.start();
    else
        timer_.stop();
}
