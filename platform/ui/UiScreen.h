// The screen the interface of one world is laid out on, set by the window (or a test) whenever it
// changes. Screen points are pixels from the lower-left corner, as for cameras; the window flips y
// for its own drawing and for the mouse and touch positions it pushes in.
#pragma once

#include "platform/ui/UiRect.h"

namespace Engine {

struct UiScreen {
    Vector2 size{1280.0f, 720.0f};
    // The part of the screen free of notches and rounded corners; empty means the whole screen.
    UiRect safeArea{};

    UiRect safeRect() const {
        return safeArea.width > 0 && safeArea.height > 0 ? safeArea : UiRect{0, 0, size.x, size.y};
    }
    // Whether part of the screen is off limits to the interface.
    bool hasUnsafeArea() const { return safeRect() != UiRect{0, 0, size.x, size.y}; }
};

}  // namespace Engine
