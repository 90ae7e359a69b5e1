#pragma once
// When the playback clock needs its next tick. Its labels show the position
// rounded to whole seconds (so a label changes as the position passes each
// half second) and the seek bar whole percents of those, so while nothing
// else runs the clock need wake only at the next such crossing, and not at
// all while the stream is paused. A stream that is still connecting and the
// last seconds of a track (where the end must be noticed at once, so the next
// entry follows without a gap) keep the floor.
#include <cstdint>

#include "base/SonvaraTimer.h"

namespace ClockPace {

// The answer goes straight to the clock's timer as its pace.
constexpr int kFloorMs = SonvaraTimer::kFloorMs;
constexpr int kRest = SonvaraTimer::kRest;  // no tick needed until something changes
constexpr int kLongestMs = 1000;
constexpr std::int64_t kNearEndUs = 2'000'000;

struct State {
    bool formatKnown = false;  // false while an address still connects
    bool paused = false;       // the stream itself is paused
    std::int64_t positionUs = 0;
    std::int32_t trackSeconds = 0;  // 0: not known (an address, or an empty track)
};

// Milliseconds until the next tick, or kRest.
int NextTickMs(const State& s);

}  // namespace ClockPace
