/*
 * Turns a level into its skill numbers and its name, and a name back into a level.
 */
#include "bots/BotLevel.h"

BotSkill SkillOf(BotLevel level) {
    switch (level) {
        case BotLevel::Easy: return {.reaction = 0.7f, .aimError = 15.0f, .memory = 3.0f, .hearing = 8.0f, .turnRate = 240.0f};
        // Normal is the defaults of BotSkill; Easy and Hard set all five fields, so changing a
        // default alters Normal alone.
        case BotLevel::Normal: return {};
        case BotLevel::Hard: return {.reaction = 0.2f, .aimError = 3.0f, .memory = 12.0f, .hearing = 16.0f, .turnRate = 540.0f};
    }
    return {};
}

const char* BotLevelName(BotLevel level) {
    switch (level) {
        case BotLevel::Easy: return "easy";
        case BotLevel::Normal: return "normal";
        case BotLevel::Hard: return "hard";
    }
    return "normal";
}

std::optional<BotLevel> BotLevelFromName(std::string_view name) {
    // Matching is exact, so "Hard" finds nothing. A new level must join this list too.
    for (BotLevel level : {BotLevel::Easy, BotLevel::Normal, BotLevel::Hard})
        if (name == BotLevelName(level)) return level;
    return std::nullopt;
}
