// Behaviour attached to a game object. The world calls the lifecycle methods in the frame order:
// Awake and OnEnable when attached, Start before the first Update, Update, LateUpdate, OnDisable,
// OnDestroy. An exception thrown by one of them is logged and the frame goes on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeNumber.h"

namespace Engine {

class Collider;

class Component : public Object {
public:
    explicit Component(GameObject& owner);

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const { return owner_->transform(); }
    const std::string& name() const { return owner_->name(); }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }

    template <class T>
    T* GetComponent() const {
        return owner_->GetComponent<T>();
    }

    // Delayed operations by name: the action runs after `delay` seconds of game time unless
    // cancelled or the component is destroyed first.
    void Invoke(std::string name, float delay, std::function<void()> action);
    void InvokeRepeating(std::string name, float delay, float interval, std::function<void()> action);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    // Starts a routine owned by this component; it stops when the component is destroyed or its
    // object deactivated. Runs synchronously up to its first wait.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    // Lifecycle, called by the world and by the engine layer's systems.
    virtual void Awake() {}
    virtual void OnEnable() {}
    // The empty ones mark the component as having none, so the world stops calling it.
    virtual void Start() { hasStart_ = false; }
    virtual void Update() { hasUpdate_ = false; }
    virtual void LateUpdate() { hasLateUpdate_ = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

private:
    friend class World;
    friend class GameObject;
    // The flags first: they fill the room left at the end of Object, so that with the class number
    // in 32 bits a component takes 16 bytes less.
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    // The enabled-and-active value the last OnEnable/OnDisable reported.
    bool enableReported_ = false;
    // False once the empty Start / Update / LateUpdate above ran, here or in another component of
    // the same class: the class has no such work of its own.
    bool hasStart_ = true;
    bool hasUpdate_ = true;
    bool hasLateUpdate_ = true;
    bool inUpdateList_ = false;  // listed in the world's updateComponents_
    bool inLateList_ = false;    // listed in the world's lateComponents_
    // The TypeNumber of the component's own class, given when it is added.
    std::uint32_t classNumber_ = 0;
    GameObject* owner_;
};

// A final class is told by its number. For any other, where a class's components keep their T part
// is the same for all of them: a dynamic_cast finds it for the first component of each class (on
// each thread), and the others are shifted by what it found.
template <class T>
T* GameObject::As(Component& component) {
    using Plain = std::remove_cv_t<T>;
    const std::size_t type = component.classNumber_;
    if constexpr (std::is_final_v<T>) {
        return type == TypeNumber::Of<Plain>() ? static_cast<T*>(&component) : nullptr;
    } else {
        constexpr std::ptrdiff_t unknown = std::numeric_limits<std::ptrdiff_t>::min();
        constexpr std::ptrdiff_t none = std::numeric_limits<std::ptrdiff_t>::max();
        static thread_local std::vector<std::ptrdiff_t> shifts;
        if (type >= shifts.size()) shifts.resize(type + 1, unknown);
        std::ptrdiff_t& shift = shifts[type];
        char* const start = reinterpret_cast<char*>(&component);
        if (shift == unknown) {
            Plain* part = dynamic_cast<Plain*>(&component);
            shift = part ? reinterpret_cast<char*>(part) - start : none;
        }
        return shift == none ? nullptr : reinterpret_cast<Plain*>(start + shift);
    }
}

}  // namespace Engine
