// The match screen's own canvas for what follows the match on every client: the object "Hud" that
// the name plates attach to (stretched over the screen) and the chat panel in the lower-left corner.
#pragma once

namespace Engine {
class Canvas;
class World;
}  // namespace Engine

class HudCanvas {
public:
    static constexpr const char* Name = "HudCanvas";

    HudCanvas() = delete;
    static Engine::Canvas& Create(Engine::World& world);
};
