// A room of client worlds for character tests: each world runs the bare match scene with the real
// character templates, so every client creates its character in a waiting room and holds a copy of
// everyone else's. Client i's own character is local(i); its copy in world w is copy(w, i).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "characters/CharacterCalls.h"
#include "match/ZuzidUrozManager.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "tests/characters/WindowRecorder.h"
#include "tests/support/ClientWorlds.h"
#include "tests/support/LinkCase.h"

namespace CharacterCalls = Qor::Character::CharacterCalls;

class CharacterRoom {
public:
    explicit CharacterRoom(int clients, std::uint64_t seed = 1, Server::LinkConditions links = {});

    // Every client joins and loads the scene; true once every world holds every character, each
    // with its ID and a first state.
    bool JoinAll();
    // Client i joins (client 0 creates the room) and loads the scene; true once its character exists.
    bool Join(int i);

    int size() const { return worlds_.size(); }
    TestSupport::ClientWorlds& worlds() { return worlds_; }
    Engine::World& world(int i) { return worlds_.world(i); }
    TestSupport::LogCapture& log(int i) { return worlds_.log(i); }
    std::int32_t actor(int i) { return worlds_.client(i).LocalActorNumber(); }
    float dt() const { return worlds_.dt(); }

    Qor::Character::Character* local(int i) { return copy(i, i); }
    // World w's copy of client owner's character, or null.
    Qor::Character::Character* copy(int w, int owner);
    ZuzidUrozManager& controller(int i);
    WindowRecorder& window(int i) { return *window_.at(static_cast<std::size_t>(i)); }
    // True when every world holds a copy of every character, each in a first state.
    bool AllPresent();
    int Master();

    // The master divides the room: ghosts and teams given by client index (-1: a free place).
    bool Divide(const std::vector<int>& ghosts, const std::vector<std::vector<int>>& teams);

    // Client i moves its character to p; true once every copy of it stands there.
    bool PlaceAt(int i, const Engine::Vector3& p);
    // Every character within reach of the others: in a row, 0.75 m apart (a ghost's body and a
    // human's push each other apart when closer).
    bool Gather();

    // Client `from` sends a remote call to all on its copy of client `target`'s character.
    template <class... D, class... A>
    void Send(int from, int target, const Net::RemoteCall<D...>& call, const A&... args) {
        In(from, [&] { copy(from, target)->networkView->Send(call, Net::RpcTarget::All, args...); });
    }
    // World w's latest refusal of the call, or null.
    template <class... D>
    const Net::RefusedCall* Refused(int w, const Net::RemoteCall<D...>& call) {
        return worlds_.client(w).refusals().Last(call.name);
    }
    // The reason of world w's latest refusal of the call; None when it refused none.
    template <class... D>
    Net::CallRefusal RefusalOf(int w, const Net::RemoteCall<D...>& call) {
        const Net::RefusedCall* refused = Refused(w, call);
        return refused ? refused->reason : Net::CallRefusal::None;
    }

    // Frames enough for a call sent now to reach every client on a clean link (the service relays
    // 20 times a second); the room's links may add to it (TestSupport::ExtraFrames).
    static constexpr int RelayFrames = 10;

    void Step(int frames = 1) { worlds_.Step(frames); }
    void Relay() { Step(relayFrames_); }
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / dt() + 0.5f)); }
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
    int relayFrames_;
    std::vector<Engine::Ref<WindowRecorder>> window_;
};
