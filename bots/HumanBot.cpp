/*
 * Steers a human bot by asking a fixed chain of behaviours, at each look, which one claims the
 * turn; the first to return true ends the chain, and exploring takes what is left. The behaviours
 * act through the pilot, which takes the walking goal, the gaze and the button presses. Goals
 * chosen in one look live on in optional fields until reached, timed out or given up. Separate
 * countdowns, shared between behaviours, space the uses of the held prop and the pick-up, drop and
 * console presses.
 */
#include "bots/HumanBot.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "bots/BotLevel.h"
#include "bots/BotMap.h"
#include "bots/BotPilot.h"
#include "bots/BotSenses.h"
#include "bots/BotTurn.h"
#include "bots/FloorGeometry.h"
#include "bots/MainGate.h"
#include "characters/Character.h"
#include "match/ActionButtons.h"
#include "match/ZuzidUrozManager.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "ui/GhostModeWindow.h"
#include "world/PropLogic.h"

using Qor::Character::Character;

using FloorGeometry::Flat;
using FloorGeometry::Turned;

namespace {

constexpr float kPressWait = 0.5f;
constexpr float kFlightTime = 2.0f;
constexpr float kFlightWay = 10.0f;
constexpr float kGateReach = 0.8f;

// How much nearer a prop of this kind counts, in metres.
float Worth(PropType kind) {
    // The worth is taken off the walking distance in FetchProp: a camera 14 m off scores 4 and
    // loses to a candle 9 m off, which scores 3. The default rules a kind out; the key is scored
    // apart.
    switch (kind) {
        case PropType::Camera: return 10.0f;
        case PropType::Candle: return 6.0f;
        case PropType::Cross: return 3.0f;
        default: return -1e9f;
    }
}

}  // namespace

void HumanBot::Think(BotTurn& t) {
    useWait_ -= t.dt;
    pressWait_ -= t.dt;
    // Null with empty hands, and also when the held component is not a PropLogic; the behaviours
    // then act as if nothing were held.
    const auto* held = dynamic_cast<const PropLogic*>(t.me.nowPropLogic.component());
    explorer_.Visit(t.me.transform().position(), t.now);
    // The order of the calls is the priority. A behaviour may press a button and still return
    // false: FaceGhost lights a candle at a seen ghost 7.2 m away but does not flee yet, so a
    // later one steers in the same look.
    if (Watch(t) || CarryKey(t, held) || FaceGhost(t, held) || FetchProp(t, held) || Errand(t) || JoinTeam(t)) return;
    Explore(t);
}

bool HumanBot::Watch(BotTurn& t) {
    const GhostModeWindow* window = GhostModeWindow::mInstance();
    if (!window || !window->isWatching()) return false;
    // A ghost heard close by ends the watch at once.
    const auto ghost = t.senses.Nearest(true, t.me.transform().position());
    const bool threat = ghost && Flat(ghost->position, t.me.transform().position()) < FleeReach;
    if ((t.now >= watchUntil_ || threat) && pressWait_ <= 0.0f) {
        t.pilot.Press(BotPilot::MonitorButton);
        pressWait_ = kPressWait;
    }
    return true;
}

bool HumanBot::CarryKey(BotTurn& t, const PropLogic* held) {
    if (!held || held->propType != PropType::Key) return false;
    const auto gate = MainGateZone(t.world);
    if (!gate) return false;
    if (t.pilot.gaveUp()) t.pilot.Stop();  // and again from here
    t.pilot.LookAt(std::nullopt);
    // The goal radius is 0.4 m against a use reach of 0.8 m, so the bot is well inside the reach
    // when it stops.
    t.pilot.GoTo(*gate, kGateReach * 0.5f);
    if (Flat(t.me.transform().position(), *gate) < kGateReach && useWait_ <= 0.0f) {
        t.pilot.Press(ActionButtons::Use);
        useWait_ = 1.0f;
    }
    return true;
}

bool HumanBot::FaceGhost(BotTurn& t, const PropLogic* held) {
    const Engine::Vector3 at = t.me.transform().position();
    const auto ghost = t.senses.Nearest(true, at);
    if (!ghost) return false;
    const float distance = Flat(ghost->position, at);
    const PropType kind = held ? held->propType : PropType::None;
    if (kind == PropType::Candle && distance < CandleReach && !held->burning() && useWait_ <= 0.0f) {
        t.pilot.Press(ActionButtons::Use);
        useWait_ = 1.0f;
    }
    // HeardCameraReach is 0 and no distance is below that, so a ghost only heard skips the camera.
    if (kind == PropType::Camera && distance < (ghost->seen ? CameraReach : HeardCameraReach)) {
        const Engine::Vector3 body = ghost->position + Engine::Vector3(0.0f, 1.0f, 0.0f);
        const Engine::Vector3 eye =
            t.me.characterCamera ? t.me.characterCamera->transform().position() : at + Engine::Vector3(0.0f, 1.6f, 0.0f);
        if (BotSenses::InSight(t.world, eye, body)) {
            // The gaze is off by up to half the skill's aim error to either side, drawn anew at
            // each look: an error of 10 gives -5 to 5 degrees. The press below measures the facing
            // against the ghost itself.
            const Engine::Vector3 aim = Turned(at, ghost->position, t.random.Range(-t.skill.aimError, t.skill.aimError) * 0.5f);
            t.pilot.LookAt(aim);
            t.pilot.Stop();
            if (std::fabs(BotPilot::FacingError(t.me, ghost->position)) < CameraAim && t.match.canAttack &&
                useWait_ <= 0.0f) {
                t.pilot.Press(ActionButtons::Use);
                useWait_ = 1.2f;
            }
            // At 2.5 m or nearer the bot no longer stands its ground: control falls through to the
            // flight, which replaces the gaze and the stop set above.
            if (distance > 2.5f) return true;
        }
    }
    if (distance >= (ghost->seen ? FleeReach : HeardFleeReach)) return false;
    // A goal is kept for two seconds unless the path fails, so the random turn does not make the
    // bot waver at each look.
    if (!flight_ || t.now >= flightUntil_ || t.pilot.gaveUp()) {
        Engine::Vector3 away = at - ghost->position;
        away.y = 0.0f;
        const float length = glm::length(away);
        away = length > 0.01f ? away / length : Engine::Vector3(0.0f, 0.0f, 1.0f);
        // With the ghost at (0, 0, 0) and the bot at (3, 0, 4), away is (0.6, 0, 0.8) and the
        // unturned goal is (9, 0, 12); the random turn swings it by up to 45 degrees.
        const Engine::Vector3 wanted = at + Turned({}, away, t.random.Range(-45.0f, 45.0f)) * kFlightWay;
        flight_ = t.map.mesh().Nearest(wanted, kFlightWay).value_or(wanted);
        flightUntil_ = t.now + kFlightTime;
        t.pilot.Stop();
    }
    t.pilot.LookAt(std::nullopt);
    t.pilot.GoTo(*flight_, 1.0f);
    return true;
}

void HumanBot::Take(BotTurn& t, const Engine::Vector3& where, const PropLogic* prop) {
    t.pilot.LookAt(std::nullopt);
    t.pilot.GoTo(where, 0.3f);
    if (t.pilot.gaveUp()) {
        t.senses.Forget(prop);
        // FetchProp only compares this pointer and does not follow it, so an entry may outlast its
        // prop.
        leftAlone_.emplace_back(prop, t.now + LeaveAlone);
        t.pilot.Stop();
        return;
    }
    // Another prop lying on top of it is offered instead: that one is taken first, to clear the way.
    const bool offered = t.me.pickProp && (t.me.pickProp.component() == prop || t.pilot.arrived());
    if (offered && pressWait_ <= 0.0f) {
        t.pilot.Press(ActionButtons::PickUp);
        pressWait_ = kPressWait;
    } else if (t.pilot.arrived() && !t.me.pickProp) {
        t.senses.Forget(prop);  // someone was quicker
    }
}

bool HumanBot::FetchProp(BotTurn& t, const PropLogic* held) {
    const Engine::Vector3 at = t.me.transform().position();
    const BotSenses::KnownProp* best = nullptr;
    float bestScore = 1e9f;
    std::erase_if(leftAlone_, [&](const auto& left) { return left.second <= t.now; });
    for (const BotSenses::KnownProp& known : t.senses.props()) {
        if (std::any_of(leftAlone_.begin(), leftAlone_.end(), [&](const auto& left) { return left.first == known.prop.Get(); }))
            continue;
        const float way = Flat(known.position, at);
        // The key undercuts every other score, and with something held the other kinds are ruled
        // out, so a bot with full hands looks for the key alone.
        const float score = known.kind == PropType::Key ? -1e6f : held ? 1e9f : way - Worth(known.kind);
        if (score < bestScore && (known.kind == PropType::Key || (!held && Worth(known.kind) > 0.0f))) {
            best = &known;
            bestScore = score;
        }
    }
    if (!best) return false;
    if (held && best->kind == PropType::Key) {
        // Hands free for the key, beside it but not on it.
        Engine::Vector3 off = at - best->position;
        off.y = 0.0f;
        off = glm::length(off) > 0.1f ? glm::normalize(off) : Engine::Vector3(1.0f, 0.0f, 0.0f);
        const Engine::Vector3 beside = best->position + off * KeyBerth;
        t.pilot.LookAt(std::nullopt);
        t.pilot.GoTo(t.map.mesh().Nearest(beside, KeyBerth).value_or(beside), 0.5f);
        if (t.pilot.gaveUp()) t.pilot.Stop();
        const float distance = Flat(best->position, at);
        // The drop happens between 2 and 5 m from the key, as DropProp leaves the prop where the
        // character stands and a prop lying on the key could be offered in its place. With the
        // hands empty, a later look goes on to Take.
        if (distance > KeyBerth - 1.0f && distance < KeyBerth + 2.0f && pressWait_ <= 0.0f) {
            t.pilot.Press(ActionButtons::Drop);
            pressWait_ = kPressWait;
        }
        return true;
    }
    Take(t, best->position, best->prop.Get());
    return true;
}

bool HumanBot::Errand(BotTurn& t) {
    const auto& layout = t.map.layout();
    const Engine::Vector3 at = t.me.transform().position();
    if (!errand_ && t.now >= nextErrand_) {
        nextErrand_ = t.now + t.random.Range(40.0f, 90.0f);
        errandIsConsole_ = t.random.Range(0, 2) == 0;
        if (errandIsConsole_ && !layout.consoles.empty()) {
            // The list size is the upper bound, so the draw has to leave that bound out to stay a
            // valid index.
            const auto& c = layout.consoles[static_cast<std::size_t>(t.random.Range(0, static_cast<int>(layout.consoles.size())))];
            errand_ = Engine::Vector3(c.at.x, 0.0f, c.at.z);
        } else if (!layout.windChimePoints.empty()) {
            errandIsConsole_ = false;
            const auto& c =
                layout.windChimePoints[static_cast<std::size_t>(t.random.Range(0, static_cast<int>(layout.windChimePoints.size())))];
            errand_ = Engine::Vector3(c.at.x, 0.0f, c.at.z);
        }
        // Zero means the bot is not yet standing there; the stand time starts once it is within
        // 1.5 m.
        errandUntil_ = 0.0f;
    }
    if (!errand_) return false;
    t.pilot.LookAt(std::nullopt);
    t.pilot.GoTo(*errand_, 0.8f);
    if (t.pilot.gaveUp()) {
        errand_.reset();
        t.pilot.Stop();
        return false;
    }
    if (errandIsConsole_) {
        // The press waits for a console to offer itself, not for a distance. Once the window is
        // watching, Watch claims the turns.
        if (t.me.monitorTrigger && pressWait_ <= 0.0f) {
            t.pilot.Press(BotPilot::MonitorButton);
            pressWait_ = kPressWait;
            watchUntil_ = t.now + WatchTime;
            errand_.reset();
        }
        return true;
    }
    if (Flat(at, *errand_) < 1.5f) {
        if (errandUntil_ == 0.0f) errandUntil_ = t.now + StandTime;
        if (t.now >= errandUntil_) errand_.reset();
    }
    return true;
}

bool HumanBot::JoinTeam(BotTurn& t) {
    const Engine::Vector3 at = t.me.transform().position();
    if (t.now >= nextTeamLook_) {
        nextTeamLook_ = t.now + 10.0f;
        // The goal is a position taken at this moment, not a mate to follow; the next look round,
        // ten seconds on, drops it and may choose none.
        teamGoal_.reset();
        const Character* nearest = nullptr;
        for (const auto& mate : t.match.TeamMates)
            if (mate && mate.Get() != &t.me && !mate->IsDead() &&
                (!nearest || Flat(mate->transform().position(), at) < Flat(nearest->transform().position(), at)))
                nearest = mate.Get();
        if (nearest && Flat(nearest->transform().position(), at) >= TeamReach && t.random.Range(0, 3) == 0)
            teamGoal_ = nearest->transform().position();
    }
    if (!teamGoal_) return false;
    if (Flat(at, *teamGoal_) < 3.0f || t.pilot.gaveUp()) {
        teamGoal_.reset();
        t.pilot.Stop();
        return false;
    }
    t.pilot.LookAt(std::nullopt);
    t.pilot.GoTo(*teamGoal_, 3.0f);
    return true;
}

void HumanBot::Explore(BotTurn& t) {
    const Engine::Vector3 at = t.me.transform().position();
    t.pilot.LookAt(std::nullopt);
    t.pilot.GoTo(explorer_.Goal(at, t.now, t.random), BotExplorer::Reached * 0.5f);
    if (t.pilot.gaveUp()) {
        explorer_.GiveUp(t.now);
        t.pilot.Stop();
    }
}
