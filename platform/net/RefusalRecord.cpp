/*
 * Counts refusals per call name and keeps the newest 32 in a deque, so Count may be above zero
 * where Last finds nothing.
 */
#include "platform/net/RefusalRecord.h"

#include <utility>

namespace Net {

void RefusalRecord::Add(RefusedCall refused) {
    // Counting comes before the move below, which may empty refused.call.
    auto it = counts_.find(refused.call);
    if (it == counts_.end()) it = counts_.emplace(refused.call, 0).first;
    ++it->second;
    last_.push_back(std::move(refused));
    if (last_.size() > Kept) last_.pop_front();
}

int RefusalRecord::Count(std::string_view call) const {
    const auto it = counts_.find(call);
    return it == counts_.end() ? 0 : it->second;
}

const RefusedCall* RefusalRecord::Last(std::string_view call) const {
    for (auto it = last_.rbegin(); it != last_.rend(); ++it)
        if (it->call == call) return &*it;
    return nullptr;
}

void RefusalRecord::Clear() {
    last_.clear();
    counts_.clear();
}

}  // namespace Net
