// A room of client worlds, each running the bare match scene, on the loopback service: players
// join one after another or all at once, and every step can be watched from any client.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "match/BareMatchScene.h"
#include "tests/support/match/MatchWindowRecorder.h"
#include "match/ZuzidUrozManager.h"
#include "tests/support/ClientWorlds.h"
#include "tests/support/LinkCase.h"

namespace Qor::Character {
class Character;
}

class MatchRoom {
public:
    explicit MatchRoom(int clients, std::uint64_t seed = 1, Server::LinkConditions links = {},
                       BareMatchSceneDesc scene = {});

    TestSupport::ClientWorlds& worlds() { return worlds_; }
    int size() const { return worlds_.size(); }
    Engine::World& world(int i) { return worlds_.world(i); }
    Net::NetworkClient& client(int i) { return worlds_.client(i); }
    std::int32_t actor(int i) { return client(i).LocalActorNumber(); }

    // Client i joins the room (client 0 creates it with the game's options) and loads the match
    // scene on entering it, as the lobby does; false when it does not get there.
    bool Join(int i, bool loadScene = true);
    bool JoinAll();

    // Index of the master client's world.
    int Master();
    ZuzidUrozManager& controller(int i);
    MatchWindowRecorder& window(int i);
    Qor::Character::Character* local(int i);
    GameState phase(int i);
    ZuzidUrozState subPhase(int i);

    void Step(int frames = 1) { worlds_.Step(frames); }
    // Frames enough for a call sent now to reach every client: 10 on a clean link (the service
    // relays 20 times a second), and what the room's links add.
    void Relay() { Step(10 + extraFrames_); }
    // Frames the room's links may add to a message's way from one client to another.
    int extraFrames() const { return extraFrames_; }
    bool RunUntil(const std::function<bool()>& done, int maxFrames) {
        return worlds_.RunUntil(done, maxFrames);
    }
    // Runs until every open client reads this phase.
    bool RunUntilPhase(GameState state, int maxFrames = 60 * 60);
    // Runs until every open client reads the sub-phase Gamestart: the room is divided.
    bool RunUntilDivided(int maxFrames = 60 * 40);
    // The index of the client with this actor number, or -1.
    int IndexOf(std::int32_t actor);
    // Runs a function inside world i.
    template <class F>
    auto In(int i, F&& f) {
        Engine::World::Scope scope(world(i));
        return f();
    }

private:
    TestSupport::ClientWorlds worlds_;
    int extraFrames_;
};
