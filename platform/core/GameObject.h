// A node of a scene: name, tag, layer, active flag, a Transform and the components attached to it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/TagNames.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeNumber.h"

namespace Engine {

class Component;

class GameObject final : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return *tag_; }
    void SetTag(std::string_view tag) { tag_ = &TagNames::Keep(tag); }
    bool CompareTag(std::string_view tag) const { return *tag_ == tag; }
    // Layer 0..31; cameras, physics and queries select by a mask of layers.
    int layer() const { return layer_; }
    void SetLayer(int layer);
    // Sets the layer of this object and of everything below it.
    void SetLayerRecursively(int layer);

    bool activeSelf() const { return activeSelf_; }
    // This object and every one above it are active (kept up to date on each change, so it is a read).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // Survives scene changes (like the advertising controller and the lobby).
    bool persistent() const { return persistent_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& component = *owned;
        SetClassNumber(component, TypeNumber::Of<T>());
        Attach(std::move(owned));
        return component;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (T* t = As<T>(*c); t && !IsGone(*c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (T* t = As<T>(*c); t && !IsGone(*c)) out.push_back(t);
        return out;
    }
    // Depth first, this object first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        T* found = nullptr;
        Visit(includeInactive, [&](GameObject& o) {
            if (!found) found = o.GetComponent<T>();
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        Visit(includeInactive, [&](GameObject& o) {
            for (const auto& c : o.components_)
                if (T* t = As<T>(*c); t && !IsGone(*c)) out.push_back(t);
        });
        return out;
    }
    template <class T>
    T* GetComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // The component as a T, or null (defined with Component).
    template <class T>
    static T* As(Component& component);

private:
    friend class World;
    friend class Transform;
    void Attach(std::unique_ptr<Component> component);
    static void SetClassNumber(Component& component, std::size_t number);
    static bool IsGone(const Component& c);
    template <class F>
    void Visit(bool includeInactive, F&& f) {
        if (!includeInactive && !activeInHierarchy()) return;
        f(*this);
        for (Transform* child : transform_.children()) child->gameObject().Visit(includeInactive, f);
    }
    void OnParentChanged();
    // Works activeInHierarchy out again for this object and everything below it.
    void UpdateActiveInHierarchy();

    // The flags and the layer first: they fill the room left at the end of Object.
    bool activeSelf_ = true;
    bool persistent_ = false;
    bool activeInHierarchy_ = true;
    // Last value the world saw, to send enable and disable callbacks only on a change.
    bool wasActiveInHierarchy_ = true;
    std::uint8_t layer_ = 0;
    std::string name_;
    const std::string* tag_ = &TagNames::Untagged();  // the process's one copy of the name
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint32_t worldIndex_ = 0;  // its place in the world's objects_, so a destroy needs no search
};

}  // namespace Engine
