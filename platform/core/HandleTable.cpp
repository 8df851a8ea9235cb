#include "platform/core/HandleTable.h"

namespace Engine {

HandleTable::HandleTable() { entries_.emplace_back(); }

void HandleTable::Add(Object& object, std::uint32_t& slot, std::uint32_t& generation) {
    if (free_.empty()) {
        slot = static_cast<std::uint32_t>(entries_.size());
        entries_.emplace_back();
    } else {
        slot = free_.back();
        free_.pop_back();
    }
    entries_[slot].object = &object;
    generation = entries_[slot].generation;
}

void HandleTable::Remove(std::uint32_t slot) {
    Entry& e = entries_[slot];
    e.object = nullptr;
    ++e.generation;
    free_.push_back(slot);
}

}  // namespace Engine
