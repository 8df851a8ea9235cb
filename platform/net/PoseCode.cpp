/*
 * Packs a pose into 16-bit numbers and unpacks it again. Encode writes three position numbers,
 * then one heading for an upright rotation or four quaternion components for any other. No tag is
 * written: Decode tells the two forms apart by their length alone.
 */
#include "platform/net/PoseCode.h"

#include <cmath>
#include <numbers>

namespace Net {

namespace {

constexpr std::size_t kTurnedBytes = 8;    // position and heading
constexpr std::size_t kTiltedBytes = 14;   // position and four components
constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
constexpr float kHeadingSteps = 65536.0f;
constexpr float kComponentSteps = 32767.0f;
// Rotations whose x and z components are this small turn about the vertical axis alone.
constexpr float kUprightTolerance = 1e-6f;

// Writes the low 16 bits, low byte first. A heading of three quarters of a turn, 49152, therefore
// reads back as -16384, a quarter turn the other way, which is the same rotation.
void Put(PoseCode::Code& out, std::int32_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    out.data[out.size++] = static_cast<std::uint8_t>(bits & 0xFF);
    out.data[out.size++] = static_cast<std::uint8_t>(bits >> 8);
}

std::int16_t Get(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8)));
}

}  // namespace

std::optional<PoseCode::Code> PoseCode::Encode(const Engine::Vector3& position, const Engine::Quaternion& rotation) {
    for (int axis = 0; axis < 3; ++axis) {
        // Written as a negated comparison so that NaN, which fails every comparison, is turned
        // away too.
        if (!(std::abs(position[axis]) <= kReach)) return std::nullopt;
    }
    const float length = glm::length(rotation);
    if (!(length > 0.0f) || !std::isfinite(length)) return std::nullopt;
    // Unit length keeps each component within -1 to 1, so its step number fits 16 bits.
    const Engine::Quaternion q = rotation / length;
    Code out;
    static_assert(sizeof(out.data) == kTiltedBytes);
    // A coordinate of 1.5 becomes 192, and kReach becomes 32767, the largest signed 16-bit number.
    for (int axis = 0; axis < 3; ++axis)
        Put(out, static_cast<std::int32_t>(std::lround(position[axis] / kPositionStep)));
    if (std::abs(q.x) <= kUprightTolerance && std::abs(q.z) <= kUprightTolerance) {
        // A quarter turn has equal y and w, so atan2 gives pi/4, the heading is pi/2 and the
        // number written is 16384.
        const float heading = 2.0f * std::atan2(q.y, q.w);  // radians, -2 pi .. 2 pi
        Put(out, static_cast<std::int32_t>(std::lround(heading / kTurn * kHeadingSteps)));
        return out;
    }
    for (const float component : {q.x, q.y, q.z, q.w})
        Put(out, static_cast<std::int32_t>(std::lround(component * kComponentSteps)));
    return out;
}

std::optional<PoseCode::Pose> PoseCode::Decode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != kTurnedBytes && bytes.size() != kTiltedBytes) return std::nullopt;
    Pose pose;
    for (int axis = 0; axis < 3; ++axis)
        pose.position[axis] = static_cast<float>(Get(bytes, static_cast<std::size_t>(axis) * 2)) * kPositionStep;
    if (bytes.size() == kTurnedBytes) {
        // The heading's 16 bits wrap: a turn of -pi and one of +pi are the same.
        const float heading = static_cast<float>(Get(bytes, 6)) / kHeadingSteps * kTurn;
        pose.rotation = Engine::Quaternion(std::cos(heading / 2.0f), 0.0f, std::sin(heading / 2.0f), 0.0f);
        return pose;
    }
    // The constructor takes w first while the bytes hold x, y, z, w, hence offset 12 before 6.
    const Engine::Quaternion q(static_cast<float>(Get(bytes, 12)) / kComponentSteps,
                               static_cast<float>(Get(bytes, 6)) / kComponentSteps,
                               static_cast<float>(Get(bytes, 8)) / kComponentSteps,
                               static_cast<float>(Get(bytes, 10)) / kComponentSteps);
    const float length = glm::length(q);
    // Four zero components have no direction to normalize. Other lengths are scaled back to 1, as
    // rounding to steps shifts them slightly.
    if (!(length > 0.0f)) return std::nullopt;
    pose.rotation = q / length;
    return pose;
}

}  // namespace Net
