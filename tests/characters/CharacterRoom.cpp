/*
 * Runs several client worlds against one room and lets a test act in them by client index. The
 * constructor prepares the worlds, joining then connects a client and waits for its character, and
 * the division and placing calls need characters that already exist. Waiting means stepping frames
 * until a condition holds, so false tells that it did not hold within the frame limit. Lookups
 * such as Character::Find answer for the world in scope, which is why they are wrapped in In.
 */
#include "tests/characters/CharacterRoom.h"

#include <cmath>

#include "content/CharacterTemplates.h"
#include "content/GameLayers.h"
#include "match/BareMatchScene.h"
#include "match/MatchCalls.h"
#include "tests/support/match/GameRoomEntry.h"

using Qor::Character::Character;

// worlds_ must stay declared before relayFrames_, whose initial value reads the frame time from
// it.
CharacterRoom::CharacterRoom(int clients, std::uint64_t seed, Server::LinkConditions links)
    : worlds_({.clients = clients, .seed = seed, .conditions = links}),
      relayFrames_(RelayFrames + TestSupport::ExtraFrames(links, worlds_.dt())) {
    for (int i = 0; i < clients; ++i) {
        Engine::World& w = world(i);
        Engine::World::Scope scope(w);
        GameLayers::ApplyGameLayers(w);
        RegisterCharacterTemplates(w);
        BareMatchScene::Register(w);
    }
}

bool CharacterRoom::Join(int i) {
    if (!worlds_.Connect(i)) return false;
    TestSupport::GameRoomEntry::Enter(worlds_, i);
    if (!RunUntil([&] { return local(i) != nullptr; })) return false;
    // Resizing to the full client count keeps recorders already stored and leaves empty places for
    // clients that have not joined.
    window_.resize(static_cast<std::size_t>(size()));
    window_[static_cast<std::size_t>(i)] =
        &world(i).CreateObject("CharacterWindow").AddComponent<WindowRecorder>();
    return true;
}

bool CharacterRoom::JoinAll() {
    for (int i = 0; i < size(); ++i)
        if (!Join(i)) return false;
    return RunUntil([&] { return AllPresent(); });
}

bool CharacterRoom::AllPresent() {
    for (int w = 0; w < size(); ++w)
        for (int owner = 0; owner < size(); ++owner) {
            const Character* c = copy(w, owner);
            if (!c || c->characterState() == Qor::Character::CharacterState::None) return false;
        }
    return true;
}

// The ID comes from the owner's client while the search runs in world w; a client index is not an
// actor number.
Character* CharacterRoom::copy(int w, int owner) {
    const std::int32_t id = actor(owner);
    return In(w, [id] { return Character::Find(id); });
}

ZuzidUrozManager& CharacterRoom::controller(int i) {
    return *In(i, [] { return ZuzidUrozManager::Instance(); });
}

int CharacterRoom::Master() {
    for (int i = 0; i < size(); ++i)
        if (worlds_.client(i).IsMasterClient()) return i;
    return -1;
}

bool CharacterRoom::Divide(const std::vector<int>& ghosts, const std::vector<std::vector<int>>& teams) {
    std::vector<std::int32_t> ghostIds;
    for (int g : ghosts) ghostIds.push_back(actor(g));
    std::vector<std::vector<std::int32_t>> playerIds;
    for (const auto& team : teams) {
        playerIds.emplace_back();
        for (int member : team) playerIds.back().push_back(member < 0 ? -1 : actor(member));
    }
    const std::vector<std::int32_t> spawn{0, 1, 2};
    const int master = Master();
    In(master, [&] {
        controller(master).view->Send(MatchCalls::DivideTeam, Net::RpcTarget::All, ghostIds, playerIds,
                                      spawn);
    });
    // Only the ghosts' change of role is awaited, and a world without a copy of a ghost is passed
    // over. Tests that check other effects of the division relay afterwards.
    return RunUntil([&] {
        for (int w = 0; w < size(); ++w)
            for (int g : ghosts)
                if (const Character* c = copy(w, g); c && c->IsHuman()) return false;
        return true;
    });
}

bool CharacterRoom::PlaceAt(int i, const Engine::Vector3& p) {
    In(i, [&] { local(i)->transform().SetPosition(p); });
    return RunUntil([&] {
        for (int w = 0; w < size(); ++w) {
            const Engine::Vector3 off = copy(w, i)->transform().position() - p;
            // Height is left out, so a copy counts as arrived even if its y differs from p.
            if (std::hypot(off.x, off.z) > 0.01f) return false;
        }
        return true;
    });
}

bool CharacterRoom::Gather() {
    for (int i = 0; i < size(); ++i)
        if (!PlaceAt(i, Engine::Vector3(-40.0f + 0.75f * static_cast<float>(i), 0.0f, -40.0f))) return false;
    return true;
}
