// The player's window on one world: the SDL window with its OpenGL context, the 3D scene, the
// interface, the input devices and the sound. Each frame: PollEvents (input in, screen sizes,
// pause while minimised or hidden), the caller steps the worlds, then Draw and Present.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "frontend/FramePicture.h"
#include "frontend/Settings.h"
#include "frontend/Window.h"

namespace Engine {
class World;
}

union SDL_Event;

namespace Frontend {

class DeviceInput;
class InterfacePainter;
class SceneRenderer;
class SoundPlayer;

struct GameWindowDesc {
    WindowDesc window;
    std::filesystem::path settingsFile;  // empty: no file, the default settings
    std::filesystem::path assets;        // where the interface's pictures are
    bool sound = true;
};

class GameWindow {
public:
    // Null, with the reason in one line, when no window can open.
    static std::unique_ptr<GameWindow> Open(const GameWindowDesc& desc, Engine::World& world,
                                            std::string& whyNot);
    ~GameWindow();

    // Takes the pending events; false once the player closed the window.
    bool PollEvents();
    void Draw();
    // The frame just drawn, before Present shows it.
    FramePicture Picture() const;
    void Present();

    Window& window() { return *window_; }
    DeviceInput& input() { return *input_; }
    const SceneRenderer& scene() const { return *scene_; }

private:
    GameWindow(std::unique_ptr<Window> window, Engine::World& world);
    void UpdateScreenSize();
    // A left press on a debug button (--debug) goes to it and, with its release, not to the game.
    bool DebugButtonTakes(const SDL_Event& e);

    std::unique_ptr<Window> window_;
    Engine::World* world_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<InterfacePainter> interface_;
    std::unique_ptr<DeviceInput> input_;
    std::unique_ptr<SoundPlayer> sound_;
    bool debugPress_ = false;
};

}  // namespace Frontend
