// How well a bot plays: how long it takes to react to what it sees or hears, how far off its aim is,
// and how long it remembers where it saw or heard someone.
#pragma once

#include <optional>
#include <string_view>

enum class BotLevel { Easy, Normal, Hard };

struct BotSkill {
    float reaction = 0.4f;     // seconds between two looks at the world
    float aimError = 8.0f;     // degrees a turn toward a target may end off it, at most
    float memory = 6.0f;       // seconds a sighting or a sound is kept
    float hearing = 12.0f;     // metres at which footsteps and a ghost's presence are heard
    float turnRate = 360.0f;   // degrees a second the view turns at most
};

BotSkill SkillOf(BotLevel level);
const char* BotLevelName(BotLevel level);
// "easy", "normal" or "hard"; nothing for another name.
std::optional<BotLevel> BotLevelFromName(std::string_view name);
