/*
 * Prepares each client's world with the scenes and character templates it needs, then brings
 * clients into the room and searches the notices they saw.
 */
#include "tests/ui/WindowRoom.h"

#include "content/CharacterTemplates.h"
#include "content/MainScene.h"
#include "match/BareMatchScene.h"
#include "tests/support/match/GameRoomEntry.h"
#include "ui/MatchWindowLayout.h"

WindowRoom::WindowRoom(int clients, std::uint64_t seed) : worlds_({.clients = clients, .seed = seed}) {
    for (int i = 0; i < clients; ++i) {
        // The scope makes world i current while its scenes and templates are registered.
        Engine::World::Scope scope(world(i));
        RegisterMainScene(world(i));  // names the game's layers too
        RegisterCharacterTemplates(world(i));
        BareMatchScene::Register(world(i));
        world(i).RegisterScene(BareMatchScene::SceneName, [](Engine::World& w) {
            MatchWindowLayout::Create(w);
            BareMatchScene::Build(w, {});
        });
    }
}

bool WindowRoom::Join(int i) {
    if (!worlds_.Connect(i)) return false;
    TestSupport::GameRoomEntry::Enter(worlds_, i);
    // Gives up with false after 600 frames.
    return RunUntil([&] { return controller(i) != nullptr && local(i) != nullptr; }, 10 * kSecond);
}

bool WindowRoom::JoinAll() {
    // Index order matters, because client 0 creates the room the others enter.
    for (int i = 0; i < size(); ++i)
        if (!Join(i)) return false;
    return true;
}

std::string WindowRoom::LastNotice(int i, std::string_view kind) {
    const auto& all = notices(i);
    // Walks from the newest notice back, so the first match is the last one seen.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->kind == kind) return it->text;
    return {};
}
