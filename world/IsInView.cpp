/*
 * Answers in two ways whether a model part can be seen. SeenBy tests one camera's frustum and then
 * casts rays towards the part, while IsVisible reads the renderer's own flag. Without a renderer,
 * SeenBy falls back to the object's position and IsVisible returns false.
 */
#include "world/IsInView.h"

#include <glm/geometric.hpp>

#include "characters/Character.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace {

// Characters never hide one another; everything else solid does.
constexpr int kMaxBodiesBetween = 16;

bool IsCharacterPart(Engine::Collider& collider) {
    return collider.gameObject().GetComponentInParent<Qor::Character::Character>() != nullptr;
}

}  // namespace

bool IsInView::SeenBy(const Engine::Camera& camera) const {
    const auto* renderer = GetComponent<Engine::Renderer>();
    const Engine::Vector3 target = renderer ? renderer->bounds().center : transform().position();
    if (renderer ? !camera.frustum().Intersects(renderer->bounds()) : !camera.frustum().Contains(target))
        return false;
    Engine::PhysicsWorld& physics = world().Local<Engine::PhysicsWorld>();
    Engine::Vector3 from = camera.transform().position();
    // Each pass casts from just behind the last character hit. With the target 5 units away and a
    // body at 2, the next ray starts at 2.01 and covers 2.99. When 16 passes all end on
    // characters, the answer is false.
    for (int i = 0; i < kMaxBodiesBetween; ++i) {
        const Engine::Vector3 toTarget = target - from;
        const float distance = glm::length(toTarget);
        // Also keeps the division below from dividing by zero.
        if (distance <= 0.0f) return true;
        const auto hit = physics.Raycast(from, toTarget / distance, distance, Engine::kAllLayers,
                                         Engine::TriggerQuery::Ignore);
        if (!hit) return true;
        if (!IsCharacterPart(*hit->collider)) return false;
        // Past the character's body, and on.
        from = hit->point + toTarget / distance * 0.01f;
    }
    return false;
}

bool IsInView::IsVisible() {
    auto* renderer = GetComponent<Engine::Renderer>();
    return renderer && renderer->isVisible();
}
