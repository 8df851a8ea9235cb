#include "platform/core/GameObject.h"

#include "platform/core/Component.h"
#include "platform/core/World.h"

namespace Engine {

GameObject::GameObject(World& world, std::string name)
    : Object(world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) { layer_ = (layer >= 0 && layer < 32) ? layer : 0; }

void GameObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (Transform* child : transform_.children()) child->gameObject().SetLayerRecursively(layer);
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    activeSelf_ = active;
    world().RefreshActive(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    components_.push_back(std::move(component));
    world().OnComponentAttached(c);
}

bool GameObject::IsGone(const Component& c) { return c.destroyRequested(); }

void GameObject::OnParentChanged() { world().RefreshActive(*this); }

}  // namespace Engine
