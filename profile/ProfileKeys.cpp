/*
 * Adds two counters in 64 bits and clamps before narrowing, so 2147483647 plus 1 stays 2147483647.
 */
#include "profile/ProfileKeys.h"

#include <algorithm>
#include <limits>

namespace ProfileKeys {

int ClampedSum(std::int64_t a, std::int64_t b) {
    constexpr std::int64_t lowest = std::numeric_limits<int>::min();
    constexpr std::int64_t highest = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(a + b, lowest, highest));
}

}  // namespace ProfileKeys
