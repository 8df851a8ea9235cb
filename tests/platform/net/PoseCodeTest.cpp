/*
 * Encodes poses into a short byte form, decodes them again and checks how much is lost. Turns
 * about the vertical axis alone take 8 bytes and tilted poses 14, and the decoder accepts no other
 * length. Poses that don't fit the form give an empty result from Encode, so a caller must check
 * before using the code.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/net/PoseCode.h"

namespace {

using Net::PoseCode;

// Gives radians. A quaternion and its negative are the same rotation, hence the absolute value;
// the upper limit of 1 keeps a rounding error from making acos return NaN. The doubling is there
// because quaternions hold half the angle.
float AngleBetween(const Engine::Quaternion& a, const Engine::Quaternion& b) {
    return 2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b))));
}

TEST(PoseCodeTest, PosesComeBackWithinHalfAStep) {
    const float reach = PoseCode::kReach;
    // The cases sit at the borders: no turn, half a turn, 359.99 degrees where rounding could wrap
    // to zero, and positions exactly at the reach, which still count as inside.
    const struct {
        const char* name;
        Engine::Vector3 position;
        Engine::Vector3 eulerDegrees;
        std::size_t bytes;
    } cases[] = {
        {"at the origin, facing ahead", {0, 0, 0}, {0, 0, 0}, 8},
        {"a walker turned", {12.34f, 1.0f, -7.251f}, {0, 123.4f, 0}, 8},
        {"turned half round", {-3.0f, 0.0f, 3.0f}, {0, 180.0f, 0}, 8},
        {"turned just short of a full turn", {0.001f, 0.0f, -0.001f}, {0, 359.99f, 0}, 8},
        {"at the edge of the reach", {reach, -reach, reach}, {0, 270.0f, 0}, 8},
        {"tilted", {5.0f, 2.0f, 1.0f}, {30.0f, 45.0f, 10.0f}, 14},
        {"tilted about the forward axis alone", {0, 0, 0}, {0, 0, 90.0f}, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Engine::Quaternion rotation = Engine::EulerDegrees(c.eulerDegrees);
        const auto code = PoseCode::Encode(c.position, rotation);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(code->size, c.bytes);
        const auto pose = PoseCode::Decode(code->bytes());
        ASSERT_TRUE(pose.has_value());
        // Rounding to the nearest step is off by half a step at most; the small extra allows for
        // float arithmetic.
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(pose->position[axis], c.position[axis], PoseCode::kPositionStep / 2 + 1e-6f);
        EXPECT_LT(AngleBetween(pose->rotation, rotation), 1e-3f);
        EXPECT_NEAR(glm::length(pose->rotation), 1.0f, 1e-6f);
    }
}

TEST(PoseCodeTest, WhatItCannotCarryIsLeftToFloats) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Just beyond the limit, used with both signs. Exactly at the reach, encoding works, as the
    // cases above show.
    const float past = PoseCode::kReach + 0.01f;
    EXPECT_FALSE(PoseCode::Encode({past, 0, 0}, Engine::kIdentityRotation));
    EXPECT_FALSE(PoseCode::Encode({0, 0, -past}, Engine::kIdentityRotation));
    EXPECT_FALSE(PoseCode::Encode({nan, 0, 0}, Engine::kIdentityRotation));
    // A quaternion of length zero describes no rotation and can't be normalised.
    EXPECT_FALSE(PoseCode::Encode({0, 0, 0}, Engine::Quaternion(0, 0, 0, 0)));
    EXPECT_FALSE(PoseCode::Encode({0, 0, 0}, Engine::Quaternion(nan, 0, 0, 0)));
}

TEST(PoseCodeTest, BytesOfAnotherLengthOrAZeroRotationAreRefused) {
    // Covers the neighbours of both valid lengths, 7 and 9 around 8, and 13 and 15 around 14,
    // besides empty and far too long input.
    for (const std::size_t length : {0u, 1u, 7u, 9u, 13u, 15u, 64u})
        EXPECT_FALSE(PoseCode::Decode(Net::Bytes(length, 0x12))) << length;
    // The length is right this time, so only the all-zero rotation can be the reason for the
    // refusal.
    EXPECT_FALSE(PoseCode::Decode(Net::Bytes(14, 0)));
}

}  // namespace
