// Ref<T>: a handle to an object or component of a world. It reads as null once its target is
// destroyed, so holding one never dangles. A Ref must not outlive its world.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/core/HandleTable.h"
#include "platform/core/Object.h"

namespace Engine {

const HandleTable& HandlesOf(const World& world);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) Bind(*target);
    }
    Ref(T& target) { Bind(target); }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const {
        if (!handles_) return nullptr;
        Object* o = handles_->Lookup(slot_, generation_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    bool IsValid() const { return Get() != nullptr; }
    explicit operator bool() const { return IsValid(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    void Reset() { *this = Ref(); }

    // Same target (both null counts as equal).
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    void Bind(T& target) {
        const Object& o = target;
        handles_ = &HandlesOf(o.world());
        slot_ = o.slot();
        generation_ = o.generation();
    }
    // The target's world's table, held here: a Ref is read many times a frame.
    const HandleTable* handles_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

// Downcast of a handle; null when the target is of another type.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& ref) {
    return Ref<T>(dynamic_cast<T*>(ref.Get()));
}

}  // namespace Engine
