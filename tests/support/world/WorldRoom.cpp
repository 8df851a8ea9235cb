/*
 * Builds several client worlds with identical templates and scene, brings them into one room and
 * drives them frame by frame. The waits step all worlds together until a condition holds or the
 * frame limit runs out, and lookups run inside the scope of the world they ask about.
 */
#include "tests/support/world/WorldRoom.h"

#include "content/CharacterTemplates.h"
#include "content/GameLayers.h"
#include "match/BareMatchScene.h"
#include "match/MatchCalls.h"
#include "match/ZuzidUrozManager.h"
#include "platform/net/NetworkView.h"
#include "tests/support/match/GameRoomEntry.h"

using Qor::Character::Character;

WorldRoom::WorldRoom(int clients, std::uint64_t seed, SceneObjects objects)
    : worlds_({.clients = clients, .seed = seed}) {
    for (int i = 0; i < clients; ++i) {
        Engine::World& w = world(i);
        Engine::World::Scope scope(w);
        GameLayers::ApplyGameLayers(w);
        RegisterCharacterTemplates(w);
        BareMatchScene::RegisterTemplates(w);
        // The objects function is captured by value because the scene is built later, when a
        // client loads it.
        w.RegisterScene(BareMatchScene::SceneName, [objects](Engine::World& scene) {
            BareMatchScene::Build(scene, {});
            objects(scene);
        });
    }
}

bool WorldRoom::JoinAll() {
    if (!worlds_.ConnectAll()) return false;
    for (int i = 0; i < size(); ++i) {
        TestSupport::GameRoomEntry::Enter(worlds_, i);
        // Clients enter one after another, so client 0 has created the room and has its character
        // before client 1 asks to join.
        if (!RunUntil([&] { return local(i) != nullptr; })) return false;
    }
    // Earlier clients still have to receive the later characters, and a copy counts once its state
    // has left None.
    return RunUntil([&] {
        for (int w = 0; w < size(); ++w)
            for (int owner = 0; owner < size(); ++owner) {
                const Character* c = copy(w, owner);
                if (!c || c->characterState() == Qor::Character::CharacterState::None) return false;
            }
        return true;
    });
}

// Actor numbers are the same in all worlds, so the owner's number finds its copy in world w.
Character* WorldRoom::copy(int w, int owner) {
    const std::int32_t id = actor(owner);
    return In(w, [id] { return Character::Find(id); });
}

bool WorldRoom::Divide(const std::vector<int>& ghosts, const std::vector<std::vector<int>>& teams) {
    std::vector<std::int32_t> ghostIds;
    for (int g : ghosts) ghostIds.push_back(actor(g));
    std::vector<std::vector<std::int32_t>> playerIds;
    for (const auto& team : teams) {
        playerIds.emplace_back();
        // A negative member marks an empty place and travels as -1 rather than being looked up as
        // a client.
        for (int member : team) playerIds.back().push_back(member < 0 ? -1 : actor(member));
    }
    const std::vector<std::int32_t> spawn{0, 1, 2};
    int master = 0;
    while (master < size() && !worlds_.client(master).IsMasterClient()) ++master;
    In(master, [&] {
        ZuzidUrozManager::Instance()->view->Send(MatchCalls::DivideTeam, Net::RpcTarget::All, ghostIds,
                                                 playerIds, spawn);
    });
    // The call takes frames to arrive, so this waits until no world still shows a ghost as human.
    return RunUntil([&] {
        for (int w = 0; w < size(); ++w)
            for (int g : ghosts)
                if (const Character* c = copy(w, g); c && c->IsHuman()) return false;
        return true;
    });
}

// Needs client i's character to exist, so call it after JoinAll.
void WorldRoom::MoveTo(int i, Engine::Vector3 p) {
    In(i, [&] { local(i)->transform().SetPosition(p); });
}
