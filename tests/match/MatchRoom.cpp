/*
 * Puts several clients into one match, each with a world of its own, and gives tests access to
 * every client's controller, window, local character and phase. The constructor only registers the
 * scenes; Join or JoinAll must succeed before the accessors that dereference the controller or the
 * window are used. Lookups through a current instance go through In, which runs them for the world
 * of the given client.
 */
#include "tests/match/MatchRoom.h"

#include "characters/Character.h"
#include "match/ActionButtons.h"
#include "match/ZuzidUrozMode.h"
#include "network/GameManager.h"
#include "tests/support/match/GameRoomEntry.h"

// extraFrames_ is computed from worlds_.dt(), so worlds_ has to stay declared before it in the
// class.
MatchRoom::MatchRoom(int clients, std::uint64_t seed, Server::LinkConditions links, BareMatchSceneDesc scene)
    : worlds_({.clients = clients, .seed = seed, .conditions = links}),
      extraFrames_(TestSupport::ExtraFrames(links, worlds_.dt())) {
    for (int i = 0; i < clients; ++i) {
        BareMatchScene::Register(world(i), scene);
        // The bare scene with a recording window and the named action buttons in place of the
        // interface's.
        world(i).RegisterScene(BareMatchScene::SceneName, [scene](Engine::World& w) {
            // This runs when the scene is loaded, after the constructor has returned, so the
            // description is captured by copy.
            Engine::GameObject& window = w.CreateObject("GhostModeWindow");
            window.AddComponent<MatchWindowRecorder>();
            window.AddComponent<ActionButtons>();
            BareMatchScene::Build(w, scene);
        });
    }
}

bool MatchRoom::Join(int i, bool loadScene) {
    if (!worlds_.Connect(i)) return false;
    TestSupport::GameRoomEntry::Enter(worlds_, i, loadScene);
    // Without the scene there is no controller to wait for, so being in the room is all that can
    // be checked.
    if (!loadScene) return worlds_.RunUntil([&] { return client(i).InRoom(); });
    return worlds_.RunUntil([&] { return In(i, [] { return ZuzidUrozManager::Instance() != nullptr; }); });
}

bool MatchRoom::JoinAll() {
    // Client 0 enters completely before the others, which makes it the master that the tests
    // expect. The rest then enter together and are waited for in one go.
    if (!worlds_.ConnectAll() || !Join(0)) return false;
    for (int i = 1; i < size(); ++i) TestSupport::GameRoomEntry::Enter(worlds_, i);
    return worlds_.RunUntil([&] {
        for (int i = 0; i < size(); ++i)
            if (!In(i, [] { return ZuzidUrozManager::Instance() != nullptr; })) return false;
        return true;
    });
}

// Closed clients are skipped. The result is -1 while no open client holds the role, as can happen
// during a hand-over.
int MatchRoom::Master() {
    for (int i = 0; i < size(); ++i)
        if (worlds_.IsOpen(i) && client(i).IsMasterClient()) return i;
    return -1;
}

ZuzidUrozManager& MatchRoom::controller(int i) {
    return *In(i, [] { return ZuzidUrozManager::Instance(); });
}

MatchWindowRecorder& MatchRoom::window(int i) { return *world(i).FindObjectOfType<MatchWindowRecorder>(); }

Qor::Character::Character* MatchRoom::local(int i) {
    return In(i, [] { return Qor::Game::GameManager::Instance()->localCharacter.Get(); });
}

GameState MatchRoom::phase(int i) {
    return In(i, [] { return Qor::Game::ZuzidUrozMode::ModeState(); });
}

ZuzidUrozState MatchRoom::subPhase(int i) {
    return In(i, [] { return Qor::Game::ZuzidUrozMode::GhostState(); });
}

bool MatchRoom::RunUntilPhase(GameState state, int maxFrames) {
    return RunUntil(
        [&] {
            // A closed client would stay in its last phase and block the wait, so only open ones
            // count.
            for (int i = 0; i < size(); ++i)
                if (worlds_.IsOpen(i) && phase(i) != state) return false;
            return true;
        },
        maxFrames);
}

bool MatchRoom::RunUntilDivided(int maxFrames) {
    return RunUntil(
        [&] {
            // The division counts as done once every open client has reached the Gamestart
            // sub-phase, not just the master.
            for (int i = 0; i < size(); ++i)
                if (worlds_.IsOpen(i) && subPhase(i) != ZuzidUrozState::Gamestart) return false;
            return true;
        },
        maxFrames);
}

// The parameter hides the method of the same name, hence the this below. An actor without an open
// client gives -1.
int MatchRoom::IndexOf(std::int32_t actor) {
    for (int i = 0; i < size(); ++i)
        if (worlds_.IsOpen(i) && this->actor(i) == actor) return i;
    return -1;
}
