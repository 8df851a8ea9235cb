// A bot: a player of its own client world that nobody plays, human or ghost as the division makes
// it. It plays through the same controls a person has (the movement stick, the look axis and the
// named buttons of the world's virtual input) and knows only what its own client shows and plays
// (BotSenses). Every `reaction` seconds of its level (more often while someone it saw is close) it
// looks at the world and makes up its mind (HumanBot, GhostBot); every frame its pilot steers toward
// what it decided. Its generator is its
// own, seeded from the world's seed, so the world's random streams draw the same with or without it.
//
// Its owner calls Drive before each step of the world, as a person's input arrives in between frames:
//   auto& bot = world.CreateObject("Bot").AddComponent<Bot>(BotDesc{.map = map, .seed = seed});
//   while (...) { bot.Drive(dt); world.Step(dt); }
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bots/BotLevel.h"
#include "bots/BotPilot.h"
#include "bots/BotSenses.h"
#include "platform/core/Component.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"

namespace Qor::Character {
class Character;
}

class BotMap;
class DoorLogic;
class GhostBot;
class HumanBot;

struct BotDesc {
    std::shared_ptr<const BotMap> map;
    BotLevel level = BotLevel::Normal;
    std::uint64_t seed = 1;
};

class Bot final : public Engine::Component {
public:
    Bot(Engine::GameObject& owner, BotDesc desc);
    ~Bot() override;

    // A nickname for a bot of that seed (the profile of its world takes it before joining).
    static std::string NicknameFor(std::uint64_t seed);

    void Awake() override;
    // The input of the frame to come, dt long.
    void Drive(float dt);

    const BotSenses* senses() const { return senses_.get(); }
    BotLevel level() const { return desc_.level; }

private:
    // A new character (a new match scene) starts a fresh mind.
    void Meet(Qor::Character::Character& me);
    void Think(Qor::Character::Character& me, float dt);
    // The scene's doors by opening of the plan.
    void FindDoors();

    BotDesc desc_;
    BotSkill skill_;
    Engine::Random random_;
    Engine::Ref<Qor::Character::Character> me_;
    std::unique_ptr<BotSenses> senses_;
    std::unique_ptr<BotPilot> pilot_;
    std::unique_ptr<HumanBot> human_;
    std::unique_ptr<GhostBot> ghost_;
    float sinceLook_ = 0.0f;
    std::vector<Engine::Ref<DoorLogic>> doors_;  // by opening of the plan
    BotPilot::Doors doorView_;
};
