// Everything one look of a bot's mind works with: its own world and character, its senses, its
// hands on the controls, the plan of the building, its generator and its level.
#pragma once

namespace Engine {
class Random;
class World;
}  // namespace Engine

namespace Qor::Character {
class Character;
}

class BotMap;
class BotPilot;
class BotSenses;
class ZuzidUrozManager;
struct BotSkill;

struct BotTurn {
    Engine::World& world;
    Qor::Character::Character& me;
    ZuzidUrozManager& match;
    BotSenses& senses;
    BotPilot& pilot;
    const BotMap& map;
    Engine::Random& random;
    const BotSkill& skill;
    float now = 0.0f;
    float dt = 0.0f;  // seconds since the last look
};
