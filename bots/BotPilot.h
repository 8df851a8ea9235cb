// The bot's hands on the controls: it walks a path of the navigation mesh with the movement stick,
// turns the view with the look axis, and presses the named buttons, exactly as a person's touches
// would, through the world's virtual input. A door the path passes through is opened with the door
// button when it is closed and within reach. Someone in its way whom its own world shows close ahead
// on the way bends its course to pass them: on the side away from them, and keeping to the right
// when they are straight ahead, so that two bots meeting head on both give way to the same hand.
// Pushed off the walkable floor, it walks straight back onto it first. A walk that makes no
// headway sidesteps and jumps, then looks for a new path, and after a few tries gives up, so its
// owner can choose another goal.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bots/BotLevel.h"
#include "navigation/NavigationMesh.h"
#include "platform/core/Math.h"

namespace Engine {
class Random;
class VirtualInput;
}  // namespace Engine

namespace Qor::Character {
class Character;
}

class BotMap;

class BotPilot {
public:
    static constexpr const char* Source = "bot";
    // The match window's door and console buttons (the other actions are ActionButtons').
    static constexpr const char* DoorButton = "Door";
    static constexpr const char* MonitorButton = "Monitor";
    static constexpr float CornerReach = 0.4f;
    static constexpr float StuckTime = 1.0f;  // seconds without headway before it tries something
    static constexpr int StuckTries = 4;      // tries before a walk gives up
    static constexpr float AvoidAhead = 3.0f;  // metres ahead on the way that someone bends the course
    static constexpr float PassBy = 0.9f;      // metres beside someone's middle it passes: two bodies and a gap

    // Whether the door at opening `index` of the plan is open in the bot's own world (nothing: no
    // such door there), and whether it is the one the character can reach with the door button.
    struct Doors {
        std::function<std::optional<bool>(int index)> isOpen;
        std::function<bool(int index)> inReach;
        // A closed door is within reach of the door button, whichever it is.
        std::function<bool()> closedInReach;
    };

    BotPilot(const BotMap& map, const BotSkill& skill) : map_(map), skill_(skill) {}

    // Walks to `goal` until within `within` of it; a goal close to the current one keeps its path.
    void GoTo(const Engine::Vector3& goal, float within = 0.5f);
    void Stop();
    // Faces the point instead of the way ahead; nothing: the way ahead again.
    void LookAt(std::optional<Engine::Vector3> point) { lookAt_ = point; }
    // Pressed in the coming frame, let go in the one after.
    void Press(const char* button) { pending_.emplace_back(button); }

    bool walking() const { return goal_.has_value(); }
    bool arrived() const { return arrived_; }
    bool gaveUp() const { return gaveUp_; }
    // Degrees from the view's heading to the point, -180..180.
    static float FacingError(const Qor::Character::Character& me, const Engine::Vector3& point);

    // The input of the frame to come, dt long. `others`: where the characters its world shows near
    // it stand (BotSenses::Near), looked at only while it walks.
    void Drive(Qor::Character::Character& me, Engine::VirtualInput& input, const Doors& doors,
               const std::vector<Engine::Vector3>& others, Engine::Random& random, float dt);

private:
    void FindPath(const Engine::Vector3& from);
    // The point to walk toward now, and whether a closed door lies on the way there.
    std::optional<Engine::Vector3> Steer(const Engine::Vector3& at, const Doors& doors, bool& doorClosed);
    void Unstick(const Doors& doors, Engine::Random& random);
    // The unit way from `at` along `way`, bent round the nearest of `others` in it.
    Engine::Vector3 PassOthers(const Engine::Vector3& at, const Engine::Vector3& way,
                               const std::vector<Engine::Vector3>& others) const;
    void Turn(Qor::Character::Character& me, Engine::VirtualInput& input, std::optional<float> wantedYaw, float dt);

    const BotMap& map_;
    BotSkill skill_;
    std::optional<Engine::Vector3> goal_;
    float within_ = 0.5f;
    std::vector<NavigationMesh::Corner> corners_;
    std::size_t next_ = 0;
    bool arrived_ = false;
    bool gaveUp_ = false;
    std::optional<Engine::Vector3> lookAt_;
    std::vector<std::string> pending_;
    std::vector<std::string> held_;
    // Headway: the best distance to the corner walked to, and the seconds since it improved.
    float best_ = 0.0f;
    float sinceHeadway_ = 0.0f;
    int tries_ = 0;
    float sidestep_ = 0.0f;  // seconds of sidestepping left
    Engine::Vector3 sideway_{0.0f};
    float doorWait_ = 0.0f;  // seconds before the door button is pressed again
    std::optional<float> commandedYaw_;
    float sinceTurn_ = 0.0f;
};
