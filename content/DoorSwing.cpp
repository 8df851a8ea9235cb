/*
 * Moves a door leaf toward the angle its animator state calls for, a bounded step per frame, and
 * writes the transform only when something changed. The state is read, never set, here; the
 * controller comes from the world's resources, so its doors share one.
 */
#include "content/DoorSwing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/animation/Animator.h"
#include "platform/core/World.h"

namespace {
constexpr const char* kControllerPath = "Animations/Door";
}

DoorSwing::DoorSwing(Engine::GameObject& owner, Engine::GameObject& pivot, float openYaw)
    : Component(owner), pivot_(pivot), openYaw_(openYaw) {}

void DoorSwing::LateUpdate() {
    Engine::GameObject* pivot = pivot_.Get();
    const Engine::Animator* animator = animator_.Get(gameObject());
    if (!pivot || !animator) return;
    // Any state but Open counts as closed, so the leaf starts back as soon as the animator leaves
    // Open, even halfway through a swing.
    const float target = animator->IsInState("Open") ? openYaw_ : 0.0f;
    Engine::Transform& t = pivot->transform();
    // A door at rest whose leaf has not moved since the last look needs nothing worked out.
    if (turned_ && yaw_ == target && t.version() == seenVersion_) return;
    const float step = degreesPerSecond * world().time().deltaTime;
    const float gap = target - yaw_;
    // Landing exactly on the target avoids overshoot and lets the equality tests succeed. At 180
    // degrees per second and 0.02 s the step is 3.6: from 80 toward 90 gives 83.6, from 88 gives
    // 90.
    const float yaw = std::abs(gap) <= step ? target : yaw_ + std::copysign(step, gap);
    // A door at rest with its leaf as last turned needs no new rotation worked out.
    const Engine::Quaternion now = t.localRotation();
    if (!(turned_ && yaw == yaw_ && std::memcmp(&now, &written_, sizeof now) == 0)) {
        yaw_ = yaw;
        t.SetLocalEulerAngles({0.0f, yaw_, 0.0f});
        written_ = t.localRotation();
        turned_ = true;
    }
    // Taken after the write, so the door's own turn is not mistaken next frame for a move made by
    // other code.
    seenVersion_ = t.version();
}

std::shared_ptr<const Engine::AnimatorController> DoorSwing::Controller(Engine::World& world) {
    Engine::Resources& resources = world.resources();
    if (!resources.Contains(kControllerPath)) {
        using namespace Engine;
        auto controller = std::make_shared<AnimatorController>(AnimatorControllerDesc{
            .name = "Door",
            .parameters = {{.name = "IsOpen", .type = AnimatorParameterType::Bool}},
            .states = {{.name = "Closed", .length = 1.0f, .loop = false},
                       {.name = "Open", .length = 1.0f, .loop = false}},
            .transitions = {{.from = "Closed", .to = "Open", .conditions = {{"IsOpen", ConditionMode::If}}},
                            {.from = "Open",
                             .to = "Closed",
                             .conditions = {{"IsOpen", ConditionMode::IfNot}}}},
            .defaultState = "Closed",
        });
        resources.Add(kControllerPath, controller);
    }
    return resources.Load<Engine::AnimatorController>(kControllerPath);
}
