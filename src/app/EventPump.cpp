#include "app/EventPump.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>

void ProcessPendingMessages() {
    using Clock = std::chrono::steady_clock;
    static Clock::time_point next{};
    const auto now = Clock::now();
    if (now < next) return;
    QCoreApplication::processEvents();
    // A pump that did real work (the relayout of a long visible list, a
    // repaint) earns a longer pause, so that pumping never takes more than
    // about a tenth of a long loop and the loop stays linear in its length.
    const auto took = Clock::now() - now;
    next = Clock::now() + std::max<Clock::duration>(std::chrono::milliseconds(1), 9 * took);
}
