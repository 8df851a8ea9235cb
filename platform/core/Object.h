// Base of everything a world owns and hands out handles to: game objects and components.
#pragma once

#include <cstdint>

namespace Engine {

class World;

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    World& world() const { return *world_; }
    // Slot and generation in the world's handle table; a Ref stores these two numbers.
    std::uint32_t slot() const { return slot_; }
    std::uint32_t generation() const { return generation_; }
    // True once Destroy was called; the object still answers until the end of the frame.
    bool destroyRequested() const { return destroyRequested_; }

protected:
    explicit Object(World& world);

private:
    friend class World;
    World* world_;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
    bool destroyRequested_ = false;
};

}  // namespace Engine
