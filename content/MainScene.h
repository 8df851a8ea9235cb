// The main menu scene "Main": the main menu (ui/MainMenu), the lobby manager and the advertising
// controller (kept from the first visit on), then the hooks other folders add, run in the order
// added when the scene is built.
#pragma once

#include <functional>
#include <vector>

namespace Engine {
class World;
}

class MainScene {
public:
    using Hook = std::function<void(Engine::World&)>;

    void AddHook(Hook hook) { hooks_.push_back(std::move(hook)); }
    // The scene's builder, run by World::LoadScene("Main").
    void Build(Engine::World& world) const;

private:
    std::vector<Hook> hooks_;
};

// Names the game's layers, registers the language files and the sounds (SoundClips), and registers
// "Main" with the world's MainScene as its builder.
void RegisterMainScene(Engine::World& world);
