// A token bucket: `rate` tokens per second, at most `burst` saved up. Time comes from the caller.
#pragma once

#include "server/core/ServiceTypes.h"

#include <cstdint>

namespace Server {

class RateLimiter {
public:
    RateLimiter(int rate, int burst, Time now);

    // Takes `count` tokens if there are that many; false (and nothing taken) otherwise.
    bool Take(Time now, std::int64_t count = 1);

private:
    void Refill(Time now);

    std::int64_t rate_;
    std::int64_t capacity_;  // in millionths of a token, like micros_
    std::int64_t micros_;    // tokens saved, in millionths
    Time last_;
};

}  // namespace Server
