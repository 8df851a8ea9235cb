// The game's window: SDL2 with an OpenGL 3.3 core context, resizable, windowed or full screen,
// with vertical sync. Open gives the reason in one line when no window can be had (no display,
// no OpenGL 3.3).
#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace Frontend {

struct WindowDesc {
    std::string title = "ZuzidUroz";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
};

class Window {
public:
    static std::unique_ptr<Window> Open(const WindowDesc& desc, std::string& whyNot);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* handle() const { return window_; }
    void* glContext() const { return context_; }
    // Pixels of the frame buffer, and points of the window (they differ on high-density screens).
    int pixelWidth() const;
    int pixelHeight() const;
    int width() const;
    int height() const;
    // Minimised or hidden: nothing of it is seen.
    bool concealed() const;

    // Hides the pointer and reports only its movement (mouse look), or gives it back.
    void CapturePointer(bool captured);
    bool pointerCaptured() const { return captured_; }

    void Present();

private:
    Window(SDL_Window* window, void* context) : window_(window), context_(context) {}

    SDL_Window* window_;
    void* context_;
    bool captured_ = false;
};

}  // namespace Frontend
