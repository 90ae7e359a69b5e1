#include "base/EventPump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <algorithm>

namespace {

using Clock = std::chrono::steady_clock;

// Time this thread has spent blocked waiting for events since start. A
// nested loop (a message box, a menu, a dialog) blocks between
// aboutToBlock and the dispatcher's next awake.
struct Waiting {
    QPointer<QAbstractEventDispatcher> watched;
    Clock::duration total{};
    Clock::time_point since{};
    bool blocked = false;
};
Waiting g_waiting;

void CloseWait() {
    if (!g_waiting.blocked) return;
    g_waiting.blocked = false;
    g_waiting.total += Clock::now() - g_waiting.since;
}

void WatchDispatcher() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher || g_waiting.watched == dispatcher) return;
    g_waiting.watched = dispatcher;
    g_waiting.blocked = false;
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [] {
        CloseWait();
        g_waiting.since = Clock::now();
        g_waiting.blocked = true;
    });
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, dispatcher, [] { CloseWait(); });
}

Clock::time_point g_next{};
Clock::duration g_lastCost{};
std::function<void()> g_afterPump;
int g_depth = 0;

}  // namespace

namespace EventPump {
Clock::duration LastCost() { return g_lastCost; }
void SetAfterPump(std::function<void()> hook) { g_afterPump = std::move(hook); }
int Depth() { return g_depth; }
}  // namespace EventPump

void ProcessPendingMessages() {
    const auto now = Clock::now();
    if (now < g_next) return;
    WatchDispatcher();
    CloseWait();  // running now: a wait not yet closed by awake is over
    const Clock::duration waitedBefore = g_waiting.total;
    ++g_depth;
    QCoreApplication::processEvents();
    --g_depth;
    CloseWait();
    const auto end = Clock::now();
    const Clock::duration cost =
        std::max<Clock::duration>(Clock::duration::zero(), (end - now) - (g_waiting.total - waitedBefore));
    g_lastCost = cost;
    g_next =
        end + std::clamp<Clock::duration>(9 * cost, std::chrono::milliseconds(1), EventPump::kLongestRest);
    if (g_afterPump) g_afterPump();
}
