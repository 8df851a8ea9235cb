// Slot table behind Ref<T>: slot 0 is never used, so a zero handle is null; freeing a slot bumps
// its generation so every old handle to it reads as null.
#pragma once

#include <cstdint>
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
        if (slot == 0 || slot >= entries_.size()) return nullptr;
        const Entry& e = entries_[slot];
        return e.generation == generation ? e.object : nullptr;
    }
    std::size_t liveCount() const { return entries_.size() - 1 - free_.size(); }

private:
    struct Entry {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> free_;  // reused last-in first-out, which keeps runs repeatable
};

}  // namespace Engine
