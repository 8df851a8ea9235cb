// Where a bot goes when it has nothing better to do: the rooms it has not been in for the longest
// time, the nearer ones first, each goal kept until it is reached or found out of reach. On a floor
// of one room (the bare grid) it walks to points drawn at random.
#pragma once

#include <optional>
#include <vector>

#include "platform/core/Math.h"

namespace Engine {
class Random;
}

class BotMap;

class BotExplorer {
public:
    static constexpr float Reached = 2.0f;

    explicit BotExplorer(const BotMap& map);

    // Notes the room the bot stands in.
    void Visit(const Engine::Vector3& at, float now);
    // The goal to walk to now; a new one once the last is reached or given up.
    Engine::Vector3 Goal(const Engine::Vector3& at, float now, Engine::Random& random);
    // The goal cannot be reached: its room is left alone for a while.
    void GiveUp(float now);

private:
    const BotMap& map_;
    std::vector<float> visited_;  // by area: when it was last stood in
    std::optional<int> area_;
    std::optional<Engine::Vector3> goal_;
};
