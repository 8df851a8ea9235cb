#include "frontend/CharacterPose.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/animation/Animator.h"

namespace Frontend {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kStride = 0.8f;    // seconds of one walk cycle (two steps)
constexpr float kBreath = 3.0f;    // seconds of one breath
constexpr float kBob = 0.05f;      // metres the walk lifts the body at each step
constexpr float kSwing = 0.15f;    // metres a hand swings forward and back
constexpr float kReach = 0.35f;    // metres a punch carries the hand forward
constexpr float kRaise = 0.3f;     // metres a jump lifts the hands

glm::mat4 Move(const Engine::Vector3& by) { return glm::translate(glm::mat4(1.0f), by); }

bool IsHand(std::string_view part) {
    return part.ends_with("Hand") || part.ends_with("Claw");
}

}  // namespace

glm::mat4 CharacterPose::Hands(std::string_view state, float t, float normalized, float side) {
    if (state == "Move") return Move({0.0f, 0.0f, -side * kSwing * std::sin(2.0f * kPi * t / kStride)});
    if (state == "Jump") return Move({0.0f, kRaise * std::min(1.0f, normalized * 4.0f), 0.0f});
    if (state == "Punch" && side > 0.0f) return Move({0.0f, 0.0f, kReach * std::sin(kPi * std::min(normalized, 1.0f))});
    return glm::mat4(1.0f);
}

glm::mat4 CharacterPose::Of(const Engine::Animator& animator, std::string_view part) {
    const std::string& state = animator.currentState();
    const float t = animator.stateTime();
    if (state == "Dead" || state == "Fallen") {
        // Tipped backwards about the feet.
        const float angle = 0.5f * kPi * std::min(1.0f, t / kFallTime);
        return glm::rotate(glm::mat4(1.0f), -angle, {1.0f, 0.0f, 0.0f});
    }
    glm::mat4 pose(1.0f);
    if (state == "Move")
        pose = Move({0.0f, kBob * std::abs(std::sin(2.0f * kPi * t / kStride)), 0.0f});
    else if (state == "Idle")
        pose = Move({0.0f, 0.01f * std::sin(2.0f * kPi * t / kBreath), 0.0f});
    if (IsHand(part)) pose = pose * Hands(state, t, animator.normalizedTime(), part.starts_with("Right") ? 1.0f : -1.0f);
    return pose;
}

}  // namespace Frontend
