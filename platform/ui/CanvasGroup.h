// Opacity and input switches for an object and everything below it. Groups multiply down the
// hierarchy unless one ignores its parents; a disabled group has no effect.
#pragma once

#include "platform/core/Component.h"

namespace Engine {

class CanvasGroup final : public Component {
public:
    explicit CanvasGroup(GameObject& owner) : Component(owner) {}

    float alpha() const { return alpha_; }
    void SetAlpha(float alpha);
    // False: the widgets below take no presses (they still block them).
    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    // False: the graphics below are not hit, so presses go through to what lies behind.
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool ignore) { ignoreParentGroups_ = ignore; }

    // What the groups on the object and above it add up to.
    static float AlphaAt(const GameObject& object);
    static bool InteractableAt(const GameObject& object);
    static bool BlocksRaycastsAt(const GameObject& object);

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace Engine
