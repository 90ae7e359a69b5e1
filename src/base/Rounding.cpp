#include "base/Rounding.h"

#include <cmath>
#include <limits>

namespace Rounding {

std::int32_t RoundHalfEven(double value) {
    if (std::isnan(value)) return 0;
    // nearbyint rounds in the default mode: to nearest, halves to even.
    const double r = std::nearbyint(value);
    if (r >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (r <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

}  // namespace Rounding
