// A room of client worlds for the world objects: each world runs the bare match scene with the real
// character templates and the objects a test adds to the scene (built the same way on every client,
// so scene views match). Client i's own character is local(i); its copy in world w is copy(w, i).
#pragma once

#include <cstdint>
#include <functional>

#include "characters/Character.h"
#include "platform/net/NetworkClient.h"
#include "tests/support/ClientWorlds.h"

class WorldRoom {
public:
    using SceneObjects = std::function<void(Engine::World&)>;

    WorldRoom(int clients, std::uint64_t seed, SceneObjects objects);

    // Every client joins and loads the scene; true once every world holds every character.
    bool JoinAll();

    int size() const { return worlds_.size(); }
    TestSupport::ClientWorlds& worlds() { return worlds_; }
    Engine::World& world(int i) { return worlds_.world(i); }
    std::int32_t actor(int i) { return worlds_.client(i).LocalActorNumber(); }
    Qor::Character::Character* local(int i) { return copy(i, i); }
    Qor::Character::Character* copy(int w, int owner);

    // The master divides the room: ghosts and teams given by client index.
    bool Divide(const std::vector<int>& ghosts, const std::vector<std::vector<int>>& teams);
    // Client i's own character moves to p (its copies follow through the serialization pass).
    void MoveTo(int i, Engine::Vector3 p);

    static constexpr int RelayFrames = 10;
    void Step(int frames = 1) { worlds_.Step(frames); }
    void Relay() { Step(RelayFrames); }
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / worlds_.dt() + 0.5f)); }
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 600) {
        return worlds_.RunUntil(done, maxFrames);
    }
    template <class F>
    decltype(auto) In(int i, F&& f) {
        Engine::World::Scope scope(world(i));
        return f();
    }

private:
    TestSupport::ClientWorlds worlds_;
};
