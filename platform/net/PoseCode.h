// The pose a networked transform sends in its state, in few bytes: the position in steps of 1/128
// unit (a 16-bit number each, so within 256 units of the origin), then a rotation about the
// vertical axis alone as a heading in 1/65536 of a turn, or any other rotation as its four
// components in steps of 1/32767. 8 bytes for a walker that only turns, 14 for a tilted object;
// a copy stands at most 4 mm from its owner's position and its heading is 0.003 degrees off at most.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/core/Math.h"
#include "platform/net/Value.h"

namespace Net {

class PoseCode {
public:
    static constexpr float kPositionStep = 1.0f / 128.0f;
    // The farthest a coordinate may lie from the origin.
    static constexpr float kReach = 32767.0f * kPositionStep;

    struct Pose {
        Engine::Vector3 position{0.0f};
        Engine::Quaternion rotation = Engine::kIdentityRotation;
    };

    // A pose's bytes, held in place: encoding one takes no heap.
    struct Code {
        std::array<std::uint8_t, 14> data{};
        std::size_t size = 0;
        std::span<const std::uint8_t> bytes() const { return {data.data(), size}; }
    };

    // Nothing for a position beyond kReach, or numbers that are not finite: such a pose travels as floats.
    static std::optional<Code> Encode(const Engine::Vector3& position, const Engine::Quaternion& rotation);
    // Nothing for bytes of another length.
    static std::optional<Pose> Decode(std::span<const std::uint8_t> bytes);
};

}  // namespace Net
