/*
 * Turns a queue of steps into virtual input, one call of Drive per frame. Drive runs the front
 * step; while it is not over its time grows, and once it is over Next clears the input and the
 * per-step state. A step time of zero marks the first frame of a step, which Press and Walk rely
 * on, so dt must be above zero.
 */
#include "match/ScriptedPlayer.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "characters/CameraStickInput.h"
#include "characters/Character.h"
#include "platform/core/World.h"
#include "platform/kits/movement/CameraRigController.h"
#include "platform/kits/touch/InputCodes.h"
#include "platform/kits/touch/VirtualInput.h"

using Qor::Character::Character;

namespace {

constexpr float kHeadway = 0.05f;  // metres closer that count as getting on

// Brings an angle into -180 to 180, the short way round: 350 becomes -10.
float Wrap(float degrees) { return std::remainder(degrees, 360.0f); }

// Yaw 0 looks along +z and 90 along +x, hence x before z in atan2.
float YawToward(const Engine::Vector3& from, const Engine::Vector3& to) {
    return glm::degrees(std::atan2(to.x - from.x, to.z - from.z));
}

}  // namespace

ScriptedPlayer::Step ScriptedPlayer::WalkTo(Where where, float within) {
    return {.kind = Step::Kind::WalkTo, .where = std::move(where), .within = within};
}
ScriptedPlayer::Step ScriptedPlayer::Face(Where where) {
    return {.kind = Step::Kind::Face, .where = std::move(where)};
}
ScriptedPlayer::Step ScriptedPlayer::Press(std::string button) {
    return {.kind = Step::Kind::Press, .button = std::move(button)};
}
ScriptedPlayer::Step ScriptedPlayer::Wait(float seconds) {
    return {.kind = Step::Kind::Wait, .seconds = seconds};
}
ScriptedPlayer::Step ScriptedPlayer::WaitUntil(std::function<bool()> done) {
    return {.kind = Step::Kind::WaitUntil, .done = std::move(done)};
}

void ScriptedPlayer::Drive(float dt) {
    Engine::World::Scope scope(world_);
    Character* me = Character::Local();
    if (!me || steps_.empty()) return;
    if (Run(steps_.front(), *me, dt))
        Next();
    else
        stepTime_ += dt;
}

// Without the clear, the stick levels of a finished walk would carry on into the next step.
void ScriptedPlayer::Next() {
    world_.Local<Engine::VirtualInput>().ClearSource(Source);
    steps_.pop_front();
    stepTime_ = 0.0f;
    bestDistance_ = 0.0f;
    sinceHeadway_ = 0.0f;
    wantedYaw_.reset();
}

bool ScriptedPlayer::Run(Step& step, Character& me, float dt) {
    auto& input = world_.Local<Engine::VirtualInput>();
    switch (step.kind) {
        case Step::Kind::WalkTo: return Walk(step, me, dt);
        case Step::Kind::Face: return Turn(step, me);
        case Step::Kind::Press:
            // The first call presses and the second releases, so the world steps once with the
            // button down.
            if (stepTime_ == 0.0f) {
                input.PressButton(step.button, Source);
                return false;
            }
            input.ReleaseButton(step.button, Source);
            return true;
        // Tested before this frame's dt is added: a wait of 1 s at 0.5 s per frame ends on the
        // third call.
        case Step::Kind::Wait: return stepTime_ >= step.seconds;
        case Step::Kind::WaitUntil: return step.done && step.done();
    }
    return true;
}

bool ScriptedPlayer::Walk(Step& step, Character& me, float dt) {
    const std::optional<Engine::Vector3> target = step.where ? step.where() : std::nullopt;
    if (!target) return false;
    const Engine::Vector3 at = me.transform().position();
    Engine::Vector3 d = *target - at;
    // Height is left out, so a point on another level counts as reached when the player is under
    // or over it.
    d.y = 0.0f;
    const float distance = glm::length(d);
    if (distance <= step.within) return true;
    // Gains are measured from the best distance so far: with a best of 3.00 m, 2.96 m is no
    // headway, while 2.94 m is and restarts the stuck clock.
    if (stepTime_ == 0.0f || distance < bestDistance_ - kHeadway) {
        bestDistance_ = distance;
        sinceHeadway_ = 0.0f;
    } else if ((sinceHeadway_ += dt) >= StuckTime) {
        me.transform().SetPosition(*target);
        return true;
    }
    // The stick moves along the view: forward is the rig's yaw.
    const float yaw = me.cameraController ? glm::radians(me.cameraController->yaw()) : 0.0f;
    const Engine::Vector3 forward(std::sin(yaw), 0.0f, std::cos(yaw));
    const Engine::Vector3 right(std::cos(yaw), 0.0f, -std::sin(yaw));
    // The distance is above zero here, as long as within is not negative.
    const Engine::Vector3 way = d / distance;
    auto& input = world_.Local<Engine::VirtualInput>();
    input.SetAxisLevel(Source, Engine::kAxisHorizontal, glm::dot(way, right));
    input.SetAxisLevel(Source, Engine::kAxisVertical, glm::dot(way, forward));
    return false;
}

bool ScriptedPlayer::Turn(Step& step, Character& me) {
    Engine::CameraRigController* rig = me.cameraController.Get();
    const std::optional<Engine::Vector3> target = step.where ? step.where() : std::nullopt;
    if (!rig || !target) return true;
    // The wanted yaw is taken once and the whole turn goes in as a single motion, divided by the
    // stick's gain. From yaw 350 to 10 the wrapped turn is 20 degrees, which at a gain of 4 makes
    // 5 units.
    if (!wantedYaw_) {
        wantedYaw_ = YawToward(me.transform().position(), *target);
        const auto* stick = rig->GetComponent<Qor::Character::CameraStickInput>();
        const float gain = rig->cameraSpeed * (stick ? stick->mouseInputMultiplier : 0.0f);
        if (stick && gain > 0.0f)
            world_.Local<Engine::VirtualInput>().AddAxisMotion(stick->HorizontalAxis,
                                                               Wrap(*wantedYaw_ - rig->yaw()) / gain);
        return false;
    }
    return std::fabs(Wrap(*wantedYaw_ - rig->yaw())) < FaceTolerance || stepTime_ >= FaceTime;
}
