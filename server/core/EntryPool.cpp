#include "server/core/EntryPool.h"

#include "platform/net/wire/BatchWriter.h"

namespace Server {

namespace {
// Enough entries for the queues of a busy room; past them an entry is not kept.
constexpr std::size_t kMaxEntries = 1024;
// An entry keeps at most this much storage, so a burst of snapshots is not held on to.
constexpr std::size_t kKeptBytes = 2 * 1024;
}  // namespace

EncodedMessage EntryPool::Encode(const Net::Wire::ServerMessage& message) {
    const std::shared_ptr<std::vector<std::uint8_t>> entry = Free();
    entry->clear();
    if (entry->capacity() > kKeptBytes) entry->shrink_to_fit();
    // The entry is never longer than the whole message behind its key and length.
    entry->reserve(message.ByteSizeLong() + 8);
    Net::Wire::BatchWriter(*entry).Add(message);
    return entry;
}

std::shared_ptr<std::vector<std::uint8_t>> EntryPool::Free() {
    for (std::size_t looked = 0; looked < entries_.size(); ++looked) {
        next_ = next_ + 1 < entries_.size() ? next_ + 1 : 0;
        // Only the pool holds it: no queue still sends it.
        if (entries_[next_].use_count() == 1) return entries_[next_];
    }
    auto entry = std::make_shared<std::vector<std::uint8_t>>();
    if (entries_.size() < kMaxEntries) entries_.push_back(entry);
    return entry;
}

}  // namespace Server
