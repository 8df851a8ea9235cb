// A world with a walking character (rigid body, capsule, mover, walker), an input the test steers and a
// listener that writes down the walker's reports.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/kits/movement/CharacterInput.h"
#include "platform/kits/movement/Mover.h"
#include "platform/kits/movement/Walker.h"
#include "platform/kits/movement/WalkerListener.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace Engine::Testing {

// Sixty steps make one second, so speeds per second can be read straight from the distance
// covered.
inline constexpr float kDt = 1.0f / 60.0f;

// The values stay as set from step to step; leaving jump true is therefore a button held down, not
// a series of presses.
class ScriptedInput final : public CharacterInput {
public:
    using CharacterInput::CharacterInput;
    float HorizontalMove() override { return h; }
    float VerticalMove() override { return v; }
    bool JumpPressed() override { return jump; }
    float h = 0.0f, v = 0.0f;
    bool jump = false;
};

// Move reports come on every step and are only counted, with the last value kept. Jumps and
// landings are listed in the order they happen.
class WalkerReports final : public Component, public WalkerListener {
public:
    using Component::Component;
    void OnWalkerMoveInput(bool moving) override {
        ++moveReports;
        lastMoving = moving;
    }
    void OnWalkerJumpStarted() override { calls.push_back("jump"); }
    void OnWalkerLanded() override { calls.push_back("land"); }
    int moveReports = 0;
    bool lastMoving = false;
    std::vector<std::string> calls;
};

// The constructor builds the character inside world, so world must be declared before character.
// No floor is created: the tests expect the ground at y = 0.
class MovementTest : public ::testing::Test {
protected:
    MovementTest() : character(MakeCharacter("character", {0, 0, 0})) {}

    GameObject& MakeCharacter(const std::string& name, const Vector3& at) {
        GameObject& o = world.CreateObject(name);
        o.transform().SetPosition(at);
        o.AddComponent<Rigidbody>(RigidbodyDesc{.constraints = RigidbodyConstraints::FreezeRotation});
        // Half the height of 2 is 1, so a centre at y = 1 puts the capsule's bottom at the
        // object's position, and y = 0 means standing on the ground.
        o.AddComponent<CapsuleCollider>(
            CapsuleColliderDesc{.radius = 0.4f, .height = 2.0f, .center = {0, 1, 0}});
        o.AddComponent<Mover>();
        o.AddComponent<Walker>();
        o.AddComponent<ScriptedInput>();
        o.AddComponent<WalkerReports>();
        return o;
    }
    // The position is the centre of the box: at z = 2 with depth 1, the near face is at z = 1.5.
    GameObject& Wall(const Vector3& at, const Vector3& size) {
        GameObject& o = world.CreateObject("wall");
        o.transform().SetPosition(at);
        o.AddComponent<BoxCollider>(BoxColliderDesc{.size = size});
        return o;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Step(kDt);
    }
    Vector3 position() const { return character.transform().position(); }
    // This and the next three look the component up on every call and dereference it, so the
    // character must still exist and have one of that type.
    ScriptedInput& input() { return *character.GetComponent<ScriptedInput>(); }
    Walker& walker() { return *character.GetComponent<Walker>(); }
    Mover& mover() { return *character.GetComponent<Mover>(); }
    WalkerReports& reports() { return *character.GetComponent<WalkerReports>(); }

    World world;
    GameObject& character;
};

}  // namespace Engine::Testing
