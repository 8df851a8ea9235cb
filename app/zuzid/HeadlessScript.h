// The built-in scripts of a headless match: every world's player follows one, through a
// ScriptedPlayer, so that a whole match plays out from the command line.
//   hunt  a human walks to the nearest lying camera, takes it and photographs the ghosts that come
//         close; a released ghost walks to the nearest living human and punches until none is left
//   key   the humans walk to the key once it lies, and its holder carries it to the main gate; the
//         ghosts stay where they are
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "match/ScriptedPlayer.h"
#include "platform/core/Component.h"

enum class MatchScript { None, Hunt, Key };

// "hunt" or "key"; nothing for another name.
std::optional<MatchScript> MatchScriptFromName(std::string_view name);

class HeadlessScript final : public Engine::Component {
public:
    static constexpr float CameraReach = 12.0f;  // a human photographs a ghost this close
    static constexpr float PunchReach = 1.0f;
    static constexpr float LookAgain = 0.1f;  // seconds before a player with nothing to do looks again

    explicit HeadlessScript(Engine::GameObject& owner) : Component(owner) {}

    MatchScript script = MatchScript::None;

    void Awake() override;
    // Gives the player its next steps whenever it has done the last ones.
    void Update() override;
    // The input of the frame to come; the headless match calls it before each step of the world.
    void Drive(float dt);

private:
    void PlanHuman();
    void PlanGhost();

    std::unique_ptr<ScriptedPlayer> player_;
};
