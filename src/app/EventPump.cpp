#include "app/EventPump.h"

#include <QCoreApplication>
#include <chrono>

void ProcessPendingMessages() {
    using Clock = std::chrono::steady_clock;
    static Clock::time_point last{};
    const auto now = Clock::now();
    if (now - last < std::chrono::milliseconds(1)) return;
    last = now;
    QCoreApplication::processEvents();
}
