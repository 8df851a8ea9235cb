/*
 * Hands out object slots, reusing freed ones before growing the table by a block.
 */
#include "platform/core/HandleTable.h"

namespace Engine {

HandleTable::HandleTable() {
    blocks_.push_back(std::make_unique<Block>());
    size_ = 1;
}

void HandleTable::Add(Object& object, std::uint32_t& slot, std::uint32_t& generation) {
    if (free_.empty()) {
        slot = size_++;
        // Slots 1 to 511 fit the first block; slot 512 shifts to 1, equal to the block count, so a
        // second is added.
        if ((slot >> kBlockBits) == blocks_.size()) blocks_.push_back(std::make_unique<Block>());
    } else {
        slot = free_.back();
        free_.pop_back();
    }
    Block& b = BlockOf(slot);
    const std::uint32_t i = slot & (kBlockSize - 1);
    b.objects[i] = &object;
    generation = b.generations[i];
}

void HandleTable::Remove(std::uint32_t slot) {
    Block& b = BlockOf(slot);
    const std::uint32_t i = slot & (kBlockSize - 1);
    b.objects[i] = nullptr;
    ++b.generations[i];
    free_.push_back(slot);
}

}  // namespace Engine
