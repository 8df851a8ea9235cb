#include "platform/core/HandleTable.h"

namespace Engine {

HandleTable::HandleTable() {
    blocks_.push_back(std::make_unique<Block>());
    size_ = 1;
}

void HandleTable::Add(Object& object, std::uint32_t& slot, std::uint32_t& generation) {
    if (free_.empty()) {
        slot = size_++;
        if ((slot >> kBlockBits) == blocks_.size()) blocks_.push_back(std::make_unique<Block>());
    } else {
        slot = free_.back();
        free_.pop_back();
    }
    Entry& e = At(slot);
    e.object = &object;
    generation = e.generation;
}

void HandleTable::Remove(std::uint32_t slot) {
    Entry& e = At(slot);
    e.object = nullptr;
    ++e.generation;
    free_.push_back(slot);
}

}  // namespace Engine
