#pragma once
// Every conversion of a time, a percent or a bit rate to a whole number.
#include <cstdint>

namespace Rounding {

// Rounds to nearest, halves to even (2.5 -> 2, 3.5 -> 4); NaN gives 0 and
// values beyond 32 bits give the nearest limit.
std::int32_t RoundHalfEven(double value);

}  // namespace Rounding
