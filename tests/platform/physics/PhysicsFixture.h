// A world with its physics, helpers that build walls, zones and bodies, and a component that writes
// down every trigger call it gets.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace Engine::Testing {

inline constexpr float kDt = 1.0f / 60.0f;

using Calls = std::vector<std::string>;

// Notes "<own object> enter <other object>" and "... exit ...".
class TriggerLog : public Component {
public:
    TriggerLog(GameObject& owner, Calls& calls) : Component(owner), calls_(&calls) {}
    void OnTriggerEnter(Collider& other) override { Note("enter", other); }
    void OnTriggerExit(Collider& other) override { Note("exit", other); }

private:
    void Note(const char* what, Collider& other) {
        calls_->push_back(gameObject().name() + " " + what + " " + other.gameObject().name());
    }
    Calls* calls_;
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsWorld& physics() { return world.Local<PhysicsWorld>(); }

    GameObject& Place(const std::string& name, const Vector3& at) {
        GameObject& o = world.CreateObject(name);
        o.transform().SetPosition(at);
        return o;
    }
    // A solid static box.
    GameObject& Wall(const std::string& name, const Vector3& at, const Vector3& size) {
        GameObject& o = Place(name, at);
        o.AddComponent<BoxCollider>(BoxColliderDesc{.size = size});
        return o;
    }
    // A static box trigger that logs what it hears.
    GameObject& Zone(const std::string& name, const Vector3& at, const Vector3& size = Vector3(2.0f)) {
        GameObject& o = Place(name, at);
        o.AddComponent<BoxCollider>(BoxColliderDesc{.size = size, .isTrigger = true});
        o.AddComponent<TriggerLog>(calls);
        return o;
    }
    // A standing capsule on a Rigidbody, feet at `at`, logging what it hears.
    GameObject& Body(const std::string& name, const Vector3& at, RigidbodyDesc desc = {.isKinematic = true}) {
        GameObject& o = Place(name, at);
        o.AddComponent<Rigidbody>(desc);
        o.AddComponent<CapsuleCollider>(
            CapsuleColliderDesc{.radius = 0.4f, .height = 2.0f, .center = {0, 1, 0}});
        o.AddComponent<TriggerLog>(calls);
        return o;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Step(kDt);
    }

    Calls calls;  // outlives the world, whose teardown still reports
    World world;
};

}  // namespace Engine::Testing
