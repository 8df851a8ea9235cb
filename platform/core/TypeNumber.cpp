/*
 * Hands out 0, 1, 2 and so on; the counter is atomic, so threads never share a number.
 */
#include "platform/core/TypeNumber.h"

#include <atomic>

namespace Engine {

std::size_t TypeNumber::Next() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

}  // namespace Engine
