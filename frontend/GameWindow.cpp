/*
 * Ties the window, the scene, the interface, the input devices and the sound to one world. Open
 * builds the parts in the order they depend on each other, the window with its OpenGL context
 * first. PollEvents offers each event to the interface, then to the debug buttons, and to the
 * game's input if no button took it. Draw paints the scene and then the interface over it; Picture
 * has to be taken before Present.
 */
#include "frontend/GameWindow.h"

#include <stdexcept>

#include <SDL.h>
#include <spdlog/spdlog.h>

#include "frontend/DeviceInput.h"
#include "frontend/InterfacePainter.h"
#include "frontend/SceneRenderer.h"
#include "frontend/SoundPlayer.h"
#include "platform/core/World.h"
#include "platform/kits/debug/DebugGui.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiScreen.h"

namespace Frontend {

// The world is borrowed, not owned, and has to outlive the window.
GameWindow::GameWindow(std::unique_ptr<Window> window, Engine::World& world)
    : window_(std::move(window)), world_(&world) {}

GameWindow::~GameWindow() {
    // The interface and the scene free their GL objects while the context still exists.
    input_.reset();
    interface_.reset();
    scene_.reset();
    sound_.reset();
}

std::unique_ptr<GameWindow> GameWindow::Open(const GameWindowDesc& desc, Engine::World& world,
                                             std::string& whyNot) {
    auto window = Window::Open(desc.window, whyNot);
    if (!window) return nullptr;
    std::unique_ptr<GameWindow> w(new GameWindow(std::move(window), world));
    // A runtime_error while the scene is built becomes the reason in whyNot, and returning
    // destroys the half-built window with it.
    try {
        w->scene_ = std::make_unique<SceneRenderer>();
    } catch (const std::runtime_error& e) {
        whyNot = e.what();
        return nullptr;
    }
    w->interface_ = std::make_unique<InterfacePainter>(*w->window_, desc.assets);
    std::string problem;
    // A problem with the settings file is logged and does not stop the window from opening.
    const Settings settings =
        desc.settingsFile.empty() ? Settings::Defaults() : Settings::Load(desc.settingsFile, problem);
    if (!problem.empty()) spdlog::warn("{}", problem);
    w->input_ = std::make_unique<DeviceInput>(world, *w->window_, settings);
    if (desc.sound) w->sound_ = std::make_unique<SoundPlayer>();
    w->UpdateScreenSize();
    return w;
}

// The renderer gets the size in pixels, the interface in window points; on a high-density display
// the two differ.
void GameWindow::UpdateScreenSize() {
    world_->Local<Engine::RenderSystem>().SetScreenSize(window_->pixelWidth(), window_->pixelHeight());
    world_->Local<Engine::UiScreen>().size = {static_cast<float>(window_->width()),
                                              static_cast<float>(window_->height())};
}

bool GameWindow::PollEvents() {
    Engine::World::Scope scope(*world_);
    bool open = true;
    input_->GivePointerToTyping();
    SDL_Event e;
    // A quit event does not end the loop, so the events queued behind it are still handled.
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) open = false;
        interface_->Handle(&e);
        if (!DebugButtonTakes(e)) input_->Handle(e);
    }
    // After the events, so that a resize among them counts for the frame about to be drawn.
    UpdateScreenSize();
    // Out of sight is the application's pause; back in sight, it goes on.
    world_->SetPaused(window_->concealed());
    return open;
}

// Pairs each left release with the press before it: if a debug button took the press, the release
// is withheld too, wherever the pointer is by then, so the game does not see a release without its
// press.
bool GameWindow::DebugButtonTakes(const SDL_Event& e) {
    if (e.type != SDL_MOUSEBUTTONDOWN && e.type != SDL_MOUSEBUTTONUP) return false;
    if (e.button.button != SDL_BUTTON_LEFT) return false;
    if (e.type == SDL_MOUSEBUTTONUP) {
        const bool taken = debugPress_;  // the release of a press a debug button took
        debugPress_ = false;
        return taken;
    }
    // Screen points, y up, as the debug buttons are placed.
    const Engine::Vector2 point{static_cast<float>(e.button.x),
                                static_cast<float>(window_->height() - e.button.y)};
    // SDL counts y from the top: in a window 600 high, an event at y 100 is tested at 500.
    debugPress_ = world_->Local<Engine::DebugGui>().ClickAt(point);
    return debugPress_;
}

void GameWindow::Draw() {
    if (sound_) sound_->Update(*world_);
    {
        Engine::World::Scope scope(*world_);
        scene_->Draw(*world_, window_->pixelWidth(), window_->pixelHeight());
    }
    interface_->Draw(*world_);
}

FramePicture GameWindow::Picture() const {
    return FramePicture::Read(window_->pixelWidth(), window_->pixelHeight());
}

void GameWindow::Present() { window_->Present(); }

}  // namespace Frontend
