/*
 * Keeps one count per address under a mutex, so no other thread can come between the test against
 * the limit and the increment.
 */
#include "server/enet/AddressTally.h"

namespace Server {

bool AddressTally::Take(std::uint32_t address) {
    const std::scoped_lock lock(lock_);
    int& count = counts_[address];
    if (count >= limit_) {
        return false;
    }
    ++count;
    return true;
}

void AddressTally::Give(std::uint32_t address) {
    const std::scoped_lock lock(lock_);
    const auto found = counts_.find(address);
    // Erasing at zero keeps departed addresses from piling up.
    if (found != counts_.end() && --found->second <= 0) {
        counts_.erase(found);
    }
}

}  // namespace Server
