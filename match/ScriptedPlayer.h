// A player that follows a script through the same input layer a person uses: the movement and look
// axes and the named buttons of the world's virtual input. Steps run one after another:
//   WalkTo(where, within)  walks toward a point until within that distance of it
//   Face(where)            turns the view toward a point
//   Press(button)          presses a button for one frame ("Attack", "Use", "PickUp", "Drop", "Jump")
//   Wait(seconds)          does nothing for a while
//   WaitUntil(done)        does nothing until done holds
// A point comes from a function asked every frame (the nearest camera, a human), so a step follows
// what it walks to; a walk with no point yet waits. A walk that makes no headway for StuckTime
// seconds (a wall or a closed door in the way: scripted players find no paths) steps onto the point.
// Like a person's input, the script's input goes in between two frames: its owner calls Drive
// before each step of the world.
//
//   ScriptedPlayer script(world);
//   script.Add(ScriptedPlayer::WalkTo([] { return Engine::Vector3(3, 0, 4); }));
//   script.Add(ScriptedPlayer::Press(ActionButtons::PickUp));
//   while (...) { script.Drive(dt); world.Step(dt); }
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Math.h"

namespace Engine {
class World;
}

namespace Qor::Character {
class Character;
}

class ScriptedPlayer {
public:
    using Where = std::function<std::optional<Engine::Vector3>()>;
    static constexpr const char* Source = "script";
    static constexpr float StuckTime = 2.0f;
    static constexpr float FaceTolerance = 1.0f;  // degrees
    static constexpr float FaceTime = 1.0f;       // a turn gives up after this

    struct Step {
        enum class Kind { WalkTo, Face, Press, Wait, WaitUntil } kind;
        Where where;
        float within = 0.5f;
        std::string button;
        float seconds = 0.0f;
        std::function<bool()> done;
    };

    static Step WalkTo(Where where, float within = 0.5f);
    static Step Face(Where where);
    static Step Press(std::string button);
    static Step Wait(float seconds);
    static Step WaitUntil(std::function<bool()> done);

    explicit ScriptedPlayer(Engine::World& world) : world_(world) {}

    void Add(Step step) { steps_.push_back(std::move(step)); }
    bool finished() const { return steps_.empty(); }

    // Gives the world the input of the frame to come, dt long, for the world's own character.
    void Drive(float dt);

private:
    // Runs the current step for one frame; true when it is over.
    bool Run(Step& step, Qor::Character::Character& me, float dt);
    bool Walk(Step& step, Qor::Character::Character& me, float dt);
    bool Turn(Step& step, Qor::Character::Character& me);
    void Next();

    Engine::World& world_;
    std::deque<Step> steps_;
    float stepTime_ = 0.0f;  // seconds in the current step
    float bestDistance_ = 0.0f;
    float sinceHeadway_ = 0.0f;
    std::optional<float> wantedYaw_;
};
