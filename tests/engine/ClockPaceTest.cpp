// When the playback clock ticks next: at the floor while anything may change
// at any moment, when the shown second can change otherwise, never while paused.
#include <gtest/gtest.h>

#include "engine/ClockPace.h"

namespace {

using ClockPace::kFloorMs;
using ClockPace::kRest;

ClockPace::State Playing(std::int64_t positionUs, std::int32_t trackSeconds) {
    ClockPace::State s;
    s.formatKnown = true;
    s.positionUs = positionUs;
    s.trackSeconds = trackSeconds;
    return s;
}

}  // namespace

TEST(ClockPace, WakesWhenALabelCanChange) {
    const auto with = [](ClockPace::State s, auto change) {
        change(s);
        return s;
    };
    const struct {
        const char* what;
        ClockPace::State state;
        int ms;
    } cases[] = {
        // The labels show the rounded second: it changes as each half passes.
        {"a quarter into a second: at its half", Playing(10'250'000, 300), 251},
        {"on a whole second: half a second later", Playing(10'000'000, 300), 501},
        {"on a half: a whole second later, no more", Playing(10'500'000, 300), 1000},
        {"just before a half: the floor", Playing(10'499'500, 300), kFloorMs},
        {"an address that still connects", with(Playing(0, 0), [](auto& s) { s.formatKnown = false; }),
         kFloorMs},
        {"paused", with(Playing(10'250'000, 300), [](auto& s) { s.paused = true; }), kRest},
        {"paused while it connects",
         with(Playing(0, 0),
              [](auto& s) {
                  s.paused = true;
                  s.formatKnown = false;
              }),
         kFloorMs},
        {"the last two seconds: the end is noticed at once", Playing(298'000'000, 300), kFloorMs},
        {"past the length it was given", Playing(301'400'000, 300), kFloorMs},
        {"two seconds and a bit before the end", Playing(297'750'000, 300), 751},
        {"no length (a station)", Playing(5'750'000, 0), 751},
        {"a failure value for the position", Playing(-1, 300), 501},
    };
    for (const auto& c : cases) EXPECT_EQ(ClockPace::NextTickMs(c.state), c.ms) << c.what;
}
