/*
 * Keeps the cached activity flags of an object tree in step and reports activity and component
 * changes to the world. SetActive and OnParentChanged both refresh the whole subtree first and
 * only then call the world's RefreshActive.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Component.h"
#include "platform/core/World.h"

namespace Engine {

GameObject::GameObject(World& world, std::string name)
    : Object(world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    // Out-of-range layers become 0: 32 and -1 both give 0.
    const auto checked = static_cast<std::uint8_t>((layer >= 0 && layer < 32) ? layer : 0);
    if (checked == layer_) return;
    layer_ = checked;
    ++world().layersEpoch_;
}

void GameObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (Transform* child : transform_.children()) child->gameObject().SetLayerRecursively(layer);
}

void GameObject::UpdateActiveInHierarchy() {
    const Transform* parent = transform_.parent();
    // Reads the parent's cached flag, so a parent must be updated before its children; the
    // recursion runs top down for that reason.
    activeInHierarchy_ = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    for (Transform* child : transform_.children()) child->gameObject().UpdateActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    activeSelf_ = active;
    UpdateActiveInHierarchy();  // the whole subtree reads right before any callback runs
    world().RefreshActive(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    // Stored before the world is told, so a lookup made from there already finds it.
    components_.push_back(std::move(component));
    world().OnComponentAttached(c);
}

void GameObject::SetClassNumber(Component& component, std::size_t number) {
    component.classNumber_ = static_cast<std::uint32_t>(number);
}

bool GameObject::IsGone(const Component& c) { return c.destroyRequested(); }

void GameObject::OnParentChanged() {
    UpdateActiveInHierarchy();
    world().RefreshActive(*this);
}

}  // namespace Engine
