/*
 * Starts a match round on several clients and drives props in it, running each action inside one
 * client's world through In. Start, Lay and Place then poll with RunUntil until the clients agree,
 * while PickUp, Use and Drop only press and leave the waiting to the caller. Lay gives out the
 * view id by which prop finds each client's own copy, and HeldEverywhereBy builds on that lookup.
 */
#include "tests/world/PropRoom.h"

#include <glm/geometric.hpp>

#include "match/ZuzidUrozMode.h"
#include "platform/net/NetworkView.h"

using Qor::Character::Character;

bool PropRoom::Start(const std::vector<int>& ghosts, const std::vector<std::vector<int>>& teams) {
    if (!JoinAll() || !Divide(ghosts, teams)) return false;
    // The state is set on the master alone, so the wait below shows that it has reached the
    // others.
    In(Master(), [] { Qor::Game::ZuzidUrozMode::SetModeState(GameState::RoundRunning); });
    return RunUntil([&] {
        for (int w = 0; w < size(); ++w)
            if (!In(w, [] { return Qor::Game::ZuzidUrozMode::ModeState() == GameState::RoundRunning; }))
                return false;
        return true;
    });
}

std::int32_t PropRoom::Lay(const char* templatePath, const Engine::Vector3& at) {
    const int master = Master();
    const Engine::GameObject* made = In(master, [&] {
        return worlds().client(master).InstantiateRoomObject(templatePath, at, Engine::kIdentityRotation, {},
                                                             0);
    });
    // Zero stands for failure, both here and when some client never gets its copy.
    if (!made) return 0;
    const std::int32_t id = made->GetComponent<Net::NetworkView>()->viewId();
    const bool everywhere = RunUntil([&] {
        for (int w = 0; w < size(); ++w)
            if (!prop(w, id)) return false;
        return true;
    });
    return everywhere ? id : 0;
}

PropLogic* PropRoom::prop(int w, std::int32_t viewId) {
    for (PropLogic* p : world(w).FindObjectsOfType<PropLogic>(true))
        if (p->view && p->view->viewId() == viewId) return p;
    return nullptr;
}

bool PropRoom::Place(int i, const Engine::Vector3& at) {
    In(i, [&] {
        local(i)->transform().SetPosition(at);
        local(i)->transform().SetRotation(Engine::kIdentityRotation);
    });
    return RunUntil([&] {
        // Copies may differ from the target by up to 0.01 units, so exact equality is not
        // required.
        for (int w = 0; w < size(); ++w)
            if (glm::length(copy(w, i)->transform().position() - at) > 0.01f) return false;
        return true;
    });
}

void PropRoom::PickUp(int i) {
    In(i, [&] { local(i)->PickProp(); });
}

void PropRoom::Use(int i) {
    In(i, [&] { local(i)->UseProp(); });
}

void PropRoom::Drop(int i) {
    In(i, [&] { local(i)->MineDropProp(); });
}

bool PropRoom::HeldEverywhereBy(std::int32_t viewId, int holder) {
    for (int w = 0; w < size(); ++w) {
        PropLogic* p = prop(w, viewId);
        if (!p || p->holderId() != actor(holder)) return false;
        for (int owner = 0; owner < size(); ++owner) {
            const Character* c = copy(w, owner);  // none for a player whose character is gone
            const bool holds = c && c->nowPropLogic.component() == p;
            // Checks both ways: with holder 1 of three clients, owner 1 must hold the prop and
            // owners 0 and 2 must not. A missing character counts as not holding, so a missing
            // holder gives false.
            if (holds != (owner == holder)) return false;
        }
    }
    return true;
}

MatchWindowRecorder& PropRoom::matchWindow(int i) {
    return *world(i).FindObjectOfType<MatchWindowRecorder>();
}

int PropRoom::Results(int i) {
    int count = 0;
    for (const auto& call : matchWindow(i).calls)
        if (call.kind == MatchWindowRecorder::CallKind::Result) ++count;
    return count;
}
