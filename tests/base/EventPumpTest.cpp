// The pump that long loops (scans, rebuilds, imports) call to let the window
// handle its pending events.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

#include "base/EventPump.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

void Post(std::function<void()> f) { QMetaObject::invokeMethod(qApp, std::move(f), Qt::QueuedConnection); }

// Calls the pump as a long loop does, until done() or the limit.
void LoopUntil(const std::function<bool()>& done, Clock::duration limit) {
    const auto start = Clock::now();
    while (!done() && Clock::now() - start < limit) ProcessPendingMessages();
}

void BusyFor(Clock::duration d) {
    const auto end = Clock::now() + d;
    while (Clock::now() < end) {}
}

void NestedLoopFor(int ms) {
    // What a message box answered after a while does: its own loop, waiting.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs handler as an event that a long loop's pump delivers, after any rest
// of an earlier pump is over; true when it ran.
bool RunInsideAPump(const std::function<void()>& handler) {
    LoopUntil([] { return false; }, milliseconds(60));
    bool done = false;
    Post([&] {
        handler();
        done = true;
    });
    LoopUntil([&] { return done; }, std::chrono::seconds(10));
    return done;
}

struct SlowHandler {
    const char* name;
    std::function<void()> run;
};

// However long a handler ran inside a pump, the loop lets the next event
// through within 100 ms of going on.
TEST(EventPump, AfterASlowHandlerTheNextEventRunsSoon) {
    const SlowHandler cases[] = {
        {"a handler busy for 1 s", [] { BusyFor(milliseconds(1000)); }},
        {"a message box answered after 1 s", [] { NestedLoopFor(1000); }},
    };
    for (const SlowHandler& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(RunInsideAPump(c.run));

        bool ran = false;
        Clock::time_point ranAt{};
        const auto posted = Clock::now();
        Post([&] {
            ran = true;
            ranAt = Clock::now();
        });
        LoopUntil([&] { return ran; }, std::chrono::seconds(10));
        ASSERT_TRUE(ran);
        EXPECT_LT(ranAt - posted, milliseconds(100))
            << std::chrono::duration_cast<milliseconds>(ranAt - posted).count() << " ms";
    }
}

// The pump's cost is its own work: time spent waiting inside a nested loop
// is not counted, time spent working is.
TEST(EventPump, ItsCostLeavesOutWaitingInNestedLoops) {
    struct Case {
        const char* name;
        std::function<void()> run;
        bool counted;
    } cases[] = {
        {"waiting 300 ms in a nested loop", [] { NestedLoopFor(300); }, false},
        {"working 300 ms", [] { BusyFor(milliseconds(300)); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(RunInsideAPump(c.run));
        const auto cost = EventPump::LastCost();
        if (c.counted)
            EXPECT_GE(cost, milliseconds(300));
        else
            EXPECT_LT(cost, milliseconds(150))
                << std::chrono::duration_cast<milliseconds>(cost).count() << " ms";
    }
}

}  // namespace
