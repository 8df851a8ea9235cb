// A room of client worlds on the loopback service, each running the bare match scene with the game's
// characters and the real match window, and "Main" to go back to. Tests press the window's buttons and read its widgets.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "characters/Character.h"
#include "match/ZuzidUrozManager.h"
#include "platform/ui/UiQuery.h"
#include "tests/support/ClientWorlds.h"
#include "ui/GhostModeWindow.h"
#include "ui/WindowNoticeLog.h"

class WindowRoom {
public:
    static constexpr int kSecond = 60;

    explicit WindowRoom(int clients, std::uint64_t seed = 1);

    TestSupport::ClientWorlds& worlds() { return worlds_; }
    int size() const { return worlds_.size(); }
    Engine::World& world(int i) { return worlds_.world(i); }
    Net::NetworkClient& client(int i) { return worlds_.client(i); }

    // Runs a function inside world i.
    template <class F>
    auto In(int i, F&& f) {
        Engine::World::Scope scope(world(i));
        return f();
    }

    // Client i enters the room (client 0 creates it) and runs until its match controller exists.
    bool Join(int i);
    bool JoinAll();

    GhostModeWindow* window(int i) { return In(i, [] { return GhostModeWindow::mInstance(); }); }
    ZuzidUrozManager* controller(int i) { return In(i, [] { return ZuzidUrozManager::Instance(); }); }
    Qor::Character::Character* local(int i) { return In(i, [] { return Qor::Character::Character::Local(); }); }
    Engine::UiQuery ui(int i) { return Engine::UiQuery(world(i)); }
    std::string Text(int i, std::string_view path) { return ui(i).TextOf(path); }
    bool Shown(int i, std::string_view path) { return ui(i).IsShown(path); }
    const std::vector<WindowNotice>& notices(int i) { return world(i).Local<WindowNoticeLog>().notices(); }
    // The last notice of that kind client i saw; empty when none.
    std::string LastNotice(int i, std::string_view kind);

    void Step(int frames = 1) { worlds_.Step(frames); }
    bool RunUntil(const std::function<bool()>& done, int maxFrames) { return worlds_.RunUntil(done, maxFrames); }

private:
    TestSupport::ClientWorlds worlds_;
};
