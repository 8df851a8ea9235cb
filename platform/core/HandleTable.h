// Slot table behind Ref<T>: slot 0 is never used, so a zero handle is null; freeing a slot bumps
// its generation so every old handle to it reads as null. The entries live in blocks of a fixed
// size that never move, so the table grows by one block at a time instead of doubling (a world of
// the building holds about 2 100 slots: a doubled vector would keep room for 4 096).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

class Object;

class HandleTable {
public:
    HandleTable();
    // Gives the object a slot and generation.
    void Add(Object& object, std::uint32_t& slot, std::uint32_t& generation);
    void Remove(std::uint32_t slot);
    Object* Lookup(std::uint32_t slot, std::uint32_t generation) const {
        if (slot == 0 || slot >= size_) return nullptr;
        const Block& b = BlockOf(slot);
        const std::uint32_t i = slot & (kBlockSize - 1);
        return b.generations[i] == generation ? b.objects[i] : nullptr;
    }
    std::size_t liveCount() const { return size_ - 1 - free_.size(); }

private:
    static constexpr std::uint32_t kBlockBits = 9;
    static constexpr std::uint32_t kBlockSize = 1u << kBlockBits;  // entries; 6 kB

    // The objects and their generations side by side, 12 bytes a slot where a pair would take 16.
    struct Block {
        std::array<Object*, kBlockSize> objects{};
        std::array<std::uint32_t, kBlockSize> generations;
        Block() { generations.fill(1); }
    };

    Block& BlockOf(std::uint32_t slot) const { return *blocks_[slot >> kBlockBits]; }

    std::vector<std::unique_ptr<Block>> blocks_;
    std::uint32_t size_ = 0;           // slots handed out so far, slot 0 included
    std::vector<std::uint32_t> free_;  // reused last-in first-out, which keeps runs repeatable
};

}  // namespace Engine
