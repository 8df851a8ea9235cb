// One world step of a room: 15 walking characters among 200 static colliders and trigger zones, the
// same room stepped by Box2D alone (what the bodies themselves cost), and the queries game code makes
// against such a room.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <vector>

#include "platform/core/World.h"
#include "platform/kits/movement/CharacterInput.h"
#include "platform/kits/movement/Mover.h"
#include "platform/kits/movement/Walker.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

using namespace Engine;

// BuildRoom fills a World with walls, trigger zones and input-driven characters, and each engine
// benchmark builds its own, so no state passes between them. BM_PhysicsStep times World::Step on
// it, with CircleInput steering the characters and Counter tallying trigger callbacks, while the
// two query benchmarks step once and then only ask PhysicsWorld. BM_Box2DStep lays out the same
// floor plan directly in a b2World. The positions and sizes are written out in both places, so a
// change to one layout has to be repeated in the other for the step times to stay comparable.
constexpr float kDt = 1.0f / 60.0f;

// Walks in slow circles, jumping now and then.
class CircleInput final : public CharacterInput {
public:
    CircleInput(GameObject& owner, float phase) : CharacterInput(owner), phase_(phase) {}
    float HorizontalMove() override { return std::sin(Angle()); }
    float VerticalMove() override { return std::cos(Angle()); }
    // Truncates time plus phase to whole seconds and answers true throughout every third one. With
    // phase 1, times from 2.0 up to 3.0 give 3 and jump, while 3.0 up to 5.0 give 4 and 5 and do
    // not.
    bool JumpPressed() override { return static_cast<int>(world().time().time + phase_) % 3 == 0; }

private:
    // The angle grows by 0.7 radians a second, a full circle in about 9 seconds. Sine and cosine
    // of this one angle form the move, so the input keeps length 1 while it turns.
    float Angle() const { return world().time().time * 0.7f + phase_; }
    float phase_;
};

class Counter final : public Component {
public:
    using Component::Component;
    void OnTriggerEnter(Collider&) override { ++events; }
    void OnTriggerExit(Collider&) override { ++events; }
    long events = 0;
};

// A 40 × 40 building: a grid of 150 wall pieces and 50 trigger zones, 15 characters inside.
void BuildRoom(World& world) {
    auto& physics = world.Local<PhysicsWorld>();
    // The characters are put on layer 8 below, so their capsules do not collide with one another.
    physics.IgnoreLayerCollision(8, 8);
    // Twenty columns 2 apart and ten rows 4 apart; i / 20 must stay an integer division to give
    // the row. Index 27 is column 7, row 1, at x = -6, z = -16.
    for (int i = 0; i < 200; ++i) {
        GameObject& o = world.CreateObject(i < 150 ? "wall" : "zone");
        const float x = static_cast<float>(i % 20) * 2.0f - 20.0f;
        const float z = static_cast<float>(i / 20) * 4.0f - 20.0f;
        o.transform().SetPosition({x, 1.0f, z});
        if (i < 150) {
            o.AddComponent<BoxCollider>(BoxColliderDesc{.size = {0.8f, 2.0f, 0.3f}});
        } else {
            o.AddComponent<BoxCollider>(BoxColliderDesc{.size = {1.5f, 2.0f, 1.5f}, .isTrigger = true});
            o.AddComponent<Counter>();
        }
    }
    for (int i = 0; i < 15; ++i) {
        GameObject& o = world.CreateObject("character");
        o.SetLayer(8);
        o.transform().SetPosition(
            {static_cast<float>(i % 5) * 3.0f - 7.0f, 0.0f, static_cast<float>(i / 5) * 3.0f});
        o.AddComponent<Rigidbody>(RigidbodyDesc{.constraints = RigidbodyConstraints::FreezeRotation});
        // The centre lies half the height above the origin, so the capsule's bottom is at the
        // object's own y of 0.
        o.AddComponent<CapsuleCollider>(
            CapsuleColliderDesc{.radius = 0.4f, .height = 2.0f, .center = {0, 1, 0}});
        // Parented to the character, so the trigger sphere is carried along as the character
        // moves.
        GameObject& fist = world.CreateObject("fist", &o.transform());
        fist.transform().SetLocalPosition({0.3f, 1.2f, 0.5f});
        fist.AddComponent<SphereCollider>(SphereColliderDesc{.radius = 0.2f, .isTrigger = true});
        o.AddComponent<Mover>();
        o.AddComponent<Walker>();
        o.AddComponent<CircleInput>(static_cast<float>(i));
    }
}

void BM_PhysicsStep(benchmark::State& state) {
    World world;
    BuildRoom(world);
    // One simulated second outside the timed loop, so the characters are already under way when
    // timing starts.
    for (int i = 0; i < 60; ++i) world.Step(kDt);
    for (auto _ : state) world.Step(kDt);
    // The total counts from the building of the room, the 60 untimed steps included, and grows
    // with the iteration count; it is not a rate.
    long events = 0;
    for (auto* c : world.FindObjectsOfType<Counter>()) events += c->events;
    state.counters["trigger_events"] = static_cast<double>(events);
}
BENCHMARK(BM_PhysicsStep);

// The room of BuildRoom in Box2D alone: the walls, the zones as sensors, the characters as circles
// with a sensor fist, pushed along the same circles; stepped as PhysicsWorld steps it.
void BM_Box2DStep(benchmark::State& state) {
    const PhysicsSettings settings;
    // No gravity, because the plane is the floor seen from above: Box2D's x and y hold the room's
    // x and z.
    b2World b2(b2Vec2(0.0f, 0.0f));
    for (int i = 0; i < 200; ++i) {
        b2BodyDef def;
        def.position.Set(static_cast<float>(i % 20) * 2.0f - 20.0f, static_cast<float>(i / 20) * 4.0f - 20.0f);
        b2Body* body = b2.CreateBody(&def);
        b2PolygonShape box;
        // SetAsBox takes half extents, so 0.4 by 0.15 is the 0.8 by 0.3 footprint of a wall piece.
        if (i < 150)
            box.SetAsBox(0.4f, 0.15f);
        else
            box.SetAsBox(0.75f, 0.75f);
        b2FixtureDef fixture;
        fixture.shape = &box;
        fixture.isSensor = i >= 150;
        body->CreateFixture(&fixture);
    }
    std::vector<b2Body*> walkers;
    for (int i = 0; i < 15; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.fixedRotation = true;
        def.position.Set(static_cast<float>(i % 5) * 3.0f - 7.0f, static_cast<float>(i / 5) * 3.0f);
        b2Body* body = b2.CreateBody(&def);
        b2CircleShape capsule;
        capsule.m_radius = 0.4f;
        b2FixtureDef solid;
        solid.shape = &capsule;
        solid.density = 1.0f;
        solid.friction = 0.0f;
        body->CreateFixture(&solid);
        b2CircleShape fist;
        fist.m_radius = 0.2f;
        fist.m_p.Set(0.3f, 0.5f);
        b2FixtureDef sensor;
        sensor.shape = &fist;
        sensor.isSensor = true;
        body->CreateFixture(&sensor);
        walkers.push_back(body);
    }
    float time = 0.0f;
    for (auto _ : state) {
        time += kDt;
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            const float angle = time * 0.7f + static_cast<float>(i);
            // Set anew before every step at 3 units a second, so a speed lost against a wall lasts
            // only until the next step.
            walkers[i]->SetLinearVelocity(b2Vec2(std::sin(angle) * 3.0f, std::cos(angle) * 3.0f));
        }
        b2.Step(kDt, settings.velocityIterations, settings.positionIterations);
    }
}
BENCHMARK(BM_Box2DStep);

void BM_OverlapBox(benchmark::State& state) {
    World world;
    BuildRoom(world);
    world.Step(kDt);
    auto& physics = world.Local<PhysicsWorld>();
    float x = 0.0f;
    for (auto _ : state) {
        // Sweeps the box along x from -20 to 20 and wraps: 39.96 + 0.37 becomes 0.33. Successive
        // queries thus meet different parts of the row instead of repeating one answer.
        x = std::fmod(x + 0.37f, 40.0f);
        benchmark::DoNotOptimize(physics.OverlapBox({x - 20.0f, 0.5f, 1.0f}, Vector3(0.1f)));
    }
}
BENCHMARK(BM_OverlapBox);

void BM_Raycast(benchmark::State& state) {
    World world;
    BuildRoom(world);
    world.Step(kDt);
    auto& physics = world.Local<PhysicsWorld>();
    float a = 0.0f;
    for (auto _ : state) {
        // Turns the ray by 0.1 radians each time, about 63 rays to a full turn, so hits and misses
        // at many distances are averaged.
        a += 0.1f;
        benchmark::DoNotOptimize(physics.Raycast({0, 1.5f, 1.0f}, {std::cos(a), 0, std::sin(a)}, 30.0f,
                                                 kAllLayers, TriggerQuery::Ignore));
    }
}
BENCHMARK(BM_Raycast);

}  // namespace
