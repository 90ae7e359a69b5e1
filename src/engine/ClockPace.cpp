#include "engine/ClockPace.h"

#include <algorithm>

namespace ClockPace {

int NextTickMs(const State& s) {
    if (!s.formatKnown) return kFloorMs;
    if (s.paused) return kRest;
    const std::int64_t position = std::max<std::int64_t>(s.positionUs, 0);
    if (s.trackSeconds > 0 && position >= std::int64_t(s.trackSeconds) * 1'000'000 - kNearEndUs)
        return kFloorMs;
    // The shown second changes just past each half second (halves round to
    // even); one millisecond past the crossing, so the tick finds it.
    const std::int64_t toCrossing = 1'000'000 - (position + 500'000) % 1'000'000;
    return static_cast<int>(std::clamp<std::int64_t>(toCrossing / 1000 + 1, kFloorMs, kLongestMs));
}

}  // namespace ClockPace
