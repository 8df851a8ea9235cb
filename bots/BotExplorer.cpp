/*
 * Picks a room to walk to from the time each was last visited, and keeps that goal between calls.
 * Visit has to be called as the bot moves, since it both stamps the room and clears a goal that
 * was reached; GiveUp clears one that was not.
 */
#include "bots/BotExplorer.h"

#include <cmath>

#include "bots/BotMap.h"
#include "bots/FloorGeometry.h"
#include "platform/core/Random.h"

using FloorGeometry::Flat;

namespace {

constexpr float kMetreWorth = 0.5f;  // seconds of staleness a metre of way is worth
constexpr float kNever = -1000.0f;
constexpr float kLeftAlone = 60.0f;  // seconds an unreachable room counts as just visited

}  // namespace

BotExplorer::BotExplorer(const BotMap& map) : map_(map), visited_(static_cast<std::size_t>(map.areaCount()), kNever) {}

void BotExplorer::Visit(const Engine::Vector3& at, float now) {
    if (const auto area = map_.AreaAt(at)) visited_[static_cast<std::size_t>(*area)] = now;
    if (goal_ && Flat(*goal_, at) < Reached) {
        goal_.reset();
        area_.reset();
    }
}

Engine::Vector3 BotExplorer::Goal(const Engine::Vector3& at, float now, Engine::Random& random) {
    if (goal_) return *goal_;
    if (map_.areaCount() == 1) {
        const auto& rect = map_.layout().areas.front().rect;
        goal_ = Engine::Vector3(random.Range(rect.min.x, rect.max.x), 0.0f, random.Range(rect.min.z, rect.max.z));
        return *goal_;
    }
    float best = -1e9f;
    const auto here = map_.AreaAt(at);
    for (int i = 0; i < map_.areaCount(); ++i) {
        if (here == i) continue;
        // With the random part left out, a room left 60 seconds ago and 20 metres off scores 60 -
        // 10 = 50, and one left 52 seconds ago and 2 metres off scores 51.
        const float score = (now - visited_[static_cast<std::size_t>(i)]) - Flat(map_.AreaMiddle(i), at) * kMetreWorth +
                            random.Range(0.0f, 5.0f);
        if (score > best) {
            best = score;
            area_ = i;
        }
    }
    goal_ = area_ ? map_.AreaMiddle(*area_) : at;
    return *goal_;
}

void BotExplorer::GiveUp(float now) {
    // A time in the future makes the staleness negative: -60 now, back to 0 a minute later.
    if (area_) visited_[static_cast<std::size_t>(*area_)] = now + kLeftAlone;
    goal_.reset();
    area_.reset();
}
