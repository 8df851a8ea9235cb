/*
 * Opens the SDL window with its OpenGL context and takes them down again. Open goes step by step;
 * a failure undoes the steps before it, puts the reason in whyNot and returns null, so a Window
 * object exists only with both parts working. The destructor shuts down SDL as a whole, so two
 * Windows cannot live side by side.
 */
#include "frontend/Window.h"

#include <algorithm>
#include <cstdlib>

#include <SDL.h>

namespace Frontend {

namespace {

// SDL's video drivers on Linux need one of these; without them it would fail less clearly.
bool HasDisplay() {
    // A variable that is set but empty counts as missing.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(name); v && *v) return true;
    // A driver named outright, such as SDL's "dummy", can work without a display, so SDL gets to
    // try it.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && *driver;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowDesc& desc, std::string& whyNot) {
    if (!HasDisplay()) {
        whyNot = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        whyNot = std::string("the display cannot be used: ") + SDL_GetError();
        return nullptr;
    }
    // These must come before SDL_CreateWindow, which picks the window's pixel format by them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // This mode keeps the desktop's resolution, so desc.width and desc.height do not set the size
    // of a full-screen picture.
    if (desc.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          desc.width, desc.height, flags);
    if (!window) {
        whyNot = std::string("no window: ") + SDL_GetError();
        SDL_Quit();
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        whyNot = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_Quit();
        return nullptr;
    }
    SDL_GL_MakeCurrent(window, context);
    // Applies to the current context, hence after SDL_GL_MakeCurrent. A refusal is not treated as
    // a failure: the window opens all the same.
    SDL_GL_SetSwapInterval(desc.vsync ? 1 : 0);
    return std::unique_ptr<Window>(new Window(window, context));
}

Window::~Window() {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_Quit();
}

int Window::pixelWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // At least 1, so that a caller can divide by it, as for an aspect ratio.
    return std::max(w, 1);
}

int Window::pixelHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return std::max(h, 1);
}

int Window::width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return std::max(w, 1);
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return std::max(h, 1);
}

bool Window::concealed() const {
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

void Window::CapturePointer(bool captured) {
    // Changes only when SDL accepts the switch, so pointerCaptured() tells the real mode and not
    // the one asked for.
    if (SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE) == 0) captured_ = captured;
}

void Window::Present() { SDL_GL_SwapWindow(window_); }

}  // namespace Frontend
