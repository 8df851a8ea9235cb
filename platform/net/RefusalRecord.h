// The remote calls this client refused most recently, newest last: what tests read to learn that a
// call was refused and why. Kept short; the log has one line for each refusal as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/net/CallRefusal.h"

namespace Net {

struct RefusedCall {
    std::string call;          // the wire name
    std::int32_t viewId = 0;   // the object it was addressed to
    std::int32_t sender = 0;   // the actor the service stamped
    CallRefusal reason = CallRefusal::None;
    std::string detail;        // a short text for the log line
};

class RefusalRecord {
public:
    static constexpr std::size_t Kept = 32;

    void Add(RefusedCall refused);
    const std::deque<RefusedCall>& last() const { return last_; }
    // Refusals of this call since the start (or the last Clear), also those no longer kept.
    int Count(std::string_view call) const;
    // The newest kept refusal of this call, or null.
    const RefusedCall* Last(std::string_view call) const;
    void Clear();

private:
    std::deque<RefusedCall> last_;
    std::map<std::string, int, std::less<>> counts_;  // per call name
};

}  // namespace Net
