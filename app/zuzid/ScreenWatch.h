// What the player sees, as timeline events: a "screen" event each time the active scene changes or
// a panel comes in front of it or goes (the matching overlay, the settings, the leave
// confirmation, the death window, the connection-lost notice, the result panel), with the texts
// then drawn: the panel's, or the whole screen's when none is in front, in the order they were
// built. A screen is reported once it has held for a frame, so that a new scene's labels have
// taken their texts. The panels are looked up once per scene: each scene builds its own as it loads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "MatchTimeline.h"
#include "platform/core/Ref.h"

namespace Engine {
class GameObject;
class World;
}  // namespace Engine

class ScreenWatch {
public:
    // Paths of the panels (UiQuery), the frontmost first.
    static const std::vector<std::string>& Panels();

    // The event of what the world shows now, when it is a new screen that has held for a frame;
    // its second is left to the caller.
    std::optional<TimelineEvent> Look(Engine::World& world, std::int64_t frame);
    // The path of the panel in front at the last look; empty: none.
    const std::string& panel() const { return now_.panel; }

private:
    struct Screen {
        std::string scene;
        std::string panel;  // a path of Panels(); empty: none in front
        bool operator==(const Screen&) const = default;
    };

    std::vector<Engine::Ref<Engine::GameObject>> panels_;  // the scene's, in the order of Panels()
    Screen now_;
    std::optional<Screen> seen_;  // the last look's but one
    std::optional<Screen> reported_;
};
