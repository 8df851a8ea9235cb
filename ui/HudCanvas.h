// The match screen's own canvas for what follows the match on every client: the object "Hud" that
// the name plates attach to (stretched over the screen, in screen points); beside it the canvas
// "ChatCanvas" with the chat panel in the lower-left corner, scaled like the match window and right
// of its touch joystick (MatchWindowLayout).
#pragma once

namespace Engine {
class Canvas;
class World;
}  // namespace Engine

class HudCanvas {
public:
    static constexpr const char* Name = "HudCanvas";
    static constexpr const char* ChatName = "ChatCanvas";

    HudCanvas() = delete;
    static Engine::Canvas& Create(Engine::World& world);
};
