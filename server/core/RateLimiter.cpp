#include "server/core/RateLimiter.h"

#include <algorithm>

namespace Server {

namespace {
constexpr std::int64_t kScale = 1'000'000;
}

RateLimiter::RateLimiter(int rate, int burst, Time now)
    : rate_(rate), capacity_(std::int64_t{burst} * kScale), micros_(capacity_), last_(now) {}

bool RateLimiter::Take(Time now, std::int64_t count) {
    Refill(now);
    const std::int64_t needed = count * kScale;
    if (micros_ < needed) {
        return false;
    }
    micros_ -= needed;
    return true;
}

void RateLimiter::Refill(Time now) {
    if (now <= last_) {
        return;
    }
    // rate tokens per second = rate * kScale millionths per 1e6 microseconds: one millionth per
    // microsecond per unit of rate. Clamp the span so the product cannot overflow.
    const std::int64_t elapsed = std::min<std::int64_t>((now - last_).count(), 3600LL * kScale);
    micros_ = std::min(capacity_, micros_ + elapsed * rate_);
    last_ = now;
}

}  // namespace Server
