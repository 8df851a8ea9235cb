#include "bots/GhostBot.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "bots/BotLevel.h"
#include "bots/BotMap.h"
#include "bots/BotPilot.h"
#include "bots/BotSenses.h"
#include "bots/BotTurn.h"
#include "bots/MainGate.h"
#include "characters/Character.h"
#include "match/ActionButtons.h"
#include "match/ZuzidUrozManager.h"
#include "platform/core/Random.h"

namespace {

float Flat(const Engine::Vector3& a, const Engine::Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The point turned about `at` by `degrees`.
Engine::Vector3 Turned(const Engine::Vector3& at, const Engine::Vector3& point, float degrees) {
    const float r = glm::radians(degrees);
    const float x = point.x - at.x, z = point.z - at.z;
    return {at.x + x * std::cos(r) + z * std::sin(r), point.y, at.z - x * std::sin(r) + z * std::cos(r)};
}

}  // namespace

bool GhostBot::KeepAwayFromCandle(BotTurn& t) {
    const auto& candle = t.senses.candle();
    if (!candle || t.now - candle->time > CandleFresh) return false;
    const Engine::Vector3 at = t.me.transform().position();
    const float distance = Flat(at, candle->position);
    if (distance >= CandleBerth) return false;
    Engine::Vector3 away = at - candle->position;
    away.y = 0.0f;
    away = distance > 0.01f ? away / distance : Engine::Vector3(1.0f, 0.0f, 0.0f);
    const Engine::Vector3 wanted = candle->position + away * (CandleBerth + 2.0f);
    t.pilot.LookAt(std::nullopt);
    t.pilot.GoTo(t.map.mesh().Nearest(wanted, 6.0f).value_or(wanted), 1.0f);
    return true;
}

bool GhostBot::GuardTheGate(BotTurn& t) {
    if (t.match.GhostState() < ZuzidUrozState::ReleaseKey) return false;
    if (!guard_) guard_ = t.random.value() < GuardShare;
    const auto gate = *guard_ ? MainGateZone(t.world) : std::nullopt;
    if (!gate) return false;
    if (!post_ || t.pilot.arrived() || t.pilot.gaveUp()) {
        const Engine::Vector3 wanted =
            *gate + Engine::Vector3(t.random.Range(-GuardReach, GuardReach), 0.0f, t.random.Range(0.0f, GuardReach));
        post_ = t.map.mesh().Nearest(wanted, GuardReach).value_or(*gate);
        t.pilot.Stop();
    }
    t.pilot.LookAt(std::nullopt);
    t.pilot.GoTo(*post_, 0.8f);
    return true;
}

void GhostBot::Think(BotTurn& t) {
    if (t.match.GhostState() < ZuzidUrozState::ReleaseGhost) {
        t.pilot.Stop();
        return;
    }
    if (KeepAwayFromCandle(t)) return;
    const Engine::Vector3 at = t.me.transform().position();
    explorer_.Visit(at, t.now);
    std::optional<BotSenses::Contact> victim;
    for (const BotSenses::Contact& c : t.senses.contacts())
        if (!c.ghost && c.time > ignoreBefore_ && (!victim || Flat(c.position, at) < Flat(victim->position, at))) victim = c;
    if (victim) {
        const float distance = Flat(victim->position, at);
        if (victim->seen && distance < PunchReach) {
            const Engine::Vector3 aim = Turned(at, victim->position, aimOffset_);
            t.pilot.LookAt(aim);
            if (t.match.canAttack && std::fabs(BotPilot::FacingError(t.me, aim)) < PunchAim) {
                t.pilot.Press(ActionButtons::Attack);
                aimOffset_ = t.random.Range(-t.skill.aimError, t.skill.aimError);
            }
        } else {
            t.pilot.LookAt(victim->seen ? std::optional(victim->position) : std::nullopt);
        }
        t.pilot.GoTo(victim->position, victim->seen ? 0.6f : 1.0f);
        // Heard there and gone: it is looked for elsewhere.
        if (!victim->seen && (t.pilot.arrived() || t.pilot.gaveUp())) {
            ignoreBefore_ = t.now;
            t.pilot.Stop();
        }
        return;
    }
    if (GuardTheGate(t)) return;
    t.pilot.LookAt(std::nullopt);
    t.pilot.GoTo(explorer_.Goal(at, t.now, t.random), BotExplorer::Reached * 0.5f);
    if (t.pilot.gaveUp()) {
        explorer_.GiveUp(t.now);
        t.pilot.Stop();
    }
}
