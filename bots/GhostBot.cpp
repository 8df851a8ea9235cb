/*
 * Picks one course of action at each look and hands it to the pilot as a goal, a point to face and
 * sometimes a button. The choices are tried in a fixed order, and the first that applies ends the
 * look: wait for the release, leave a candle's reach, deal with a threat, hunt, guard, explore.
 * What a guard watches also limits whom it may hunt, so both choices ask the same method for that
 * place. Between looks it keeps its guard role, its post, its aiming error and the time before
 * which contacts are ignored.
 */
#include "bots/GhostBot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/geometric.hpp>

#include "bots/BotLevel.h"
#include "bots/BotMap.h"
#include "bots/BotPilot.h"
#include "bots/BotSenses.h"
#include "bots/BotTurn.h"
#include "bots/FloorGeometry.h"
#include "bots/MainGate.h"
#include "characters/Character.h"
#include "characters/GhostSoul.h"
#include "match/ActionButtons.h"
#include "match/TeamDivision.h"
#include "match/ZuzidUrozManager.h"
#include "platform/core/Random.h"
#include "world/PropLogic.h"

using Qor::Character::Character;

using FloorGeometry::Flat;
using FloorGeometry::Turned;

// The hand is looked up only for someone seen in this look, so a remembered camera holder stops
// counting as armed once out of sight.
bool GhostBot::Armed(const BotSenses::Contact& c) {
    const Character* who = c.seen ? Character::Find(c.id) : nullptr;
    const auto* held = who ? dynamic_cast<const PropLogic*>(who->nowPropLogic.component()) : nullptr;
    return held && held->propType == PropType::Camera;
}

void GhostBot::StepAside(BotTurn& t, const Engine::Vector3& from) {
    const Engine::Vector3 at = t.me.transform().position();
    Engine::Vector3 away = at - from;
    away.y = 0.0f;
    const float length = glm::length(away);
    // Standing on the same spot gives no direction, so a fixed one is taken instead of dividing by
    // almost zero.
    away = length > 0.01f ? away / length : Engine::Vector3(1.0f, 0.0f, 0.0f);
    // Off to one side and back, out of the picture.
    const Engine::Vector3 side(away.z, 0.0f, -away.x);
    // Even and odd ids go to opposite sides. With the threat straight toward -x, an even id heads
    // for 4 m along +x and 4 m along -z, about 5.7 m away in all.
    const Engine::Vector3 wanted = at + (away + side * (t.me.ID() % 2 == 0 ? 1.0f : -1.0f)) * 4.0f;
    t.pilot.LookAt(std::nullopt);
    t.pilot.GoTo(t.map.mesh().Nearest(wanted, 4.0f).value_or(wanted), 1.0f);
}

bool GhostBot::KeepAwayFromCandle(BotTurn& t) {
    const auto& candle = t.senses.candle();
    if (!candle || t.now - candle->time > CandleFresh) return false;
    const Engine::Vector3 at = t.me.transform().position();
    const float distance = Flat(at, candle->position);
    if (distance >= CandleBerth) return false;
    Engine::Vector3 away = at - candle->position;
    away.y = 0.0f;
    away = distance > 0.01f ? away / distance : Engine::Vector3(1.0f, 0.0f, 0.0f);
    // Aims 11 m from the flame, 2 m past the berth, so that stopping up to 1 m short still leaves
    // it outside the 9 m.
    const Engine::Vector3 wanted = candle->position + away * (CandleBerth + 2.0f);
    t.pilot.LookAt(std::nullopt);
    t.pilot.GoTo(t.map.mesh().Nearest(wanted, 6.0f).value_or(wanted), 1.0f);
    return true;
}

bool GhostBot::Guarding(BotTurn& t) {
    if (t.match.GhostState() < ZuzidUrozState::ReleaseKey) return false;
    // Settled once and then kept, so a later change in the list of ghosts does not swap the roles.
    if (!guard_) guard_ = OnWatch(t);
    return *guard_;
}

bool GhostBot::OnWatch(const BotTurn& t) {
    const std::vector<std::int32_t>& ghosts = t.world.Local<TeamDivision>().ghostIds();
    const auto place = std::find(ghosts.begin(), ghosts.end(), t.me.ID());
    // Of the ids 7, 9 and 12 in that order, 7 and 12 keep watch and 9 hunts. A ghost not in the
    // list does not guard.
    return place != ghosts.end() && (place - ghosts.begin()) % 2 == 0;
}

bool GhostBot::CarriesKey(const BotSenses::Contact& c) {
    const Character* who = c.seen ? Character::Find(c.id) : nullptr;
    const auto* held = who ? dynamic_cast<const PropLogic*>(who->nowPropLogic.component()) : nullptr;
    return held && held->propType == PropType::Key;
}

// Nothing for a ghost that is not on guard, which leaves its hunting without a leash and makes
// GuardTheGate pass.
std::optional<Engine::Vector3> GhostBot::Watched(BotTurn& t) {
    if (!Guarding(t)) return std::nullopt;
    for (const BotSenses::KnownProp& known : t.senses.props())
        if (known.kind == PropType::Key) return known.position;
    return MainGateZone(t.world);
}

bool GhostBot::GuardTheGate(BotTurn& t) {
    const auto gate = Watched(t);
    if (!gate) return false;
    // Posts on the building's side of the gate, looking in, where the key has to come from.
    const FloorRect& bounds = t.map.layout().bounds;
    const Engine::Vector3 middle((bounds.min.x + bounds.max.x) * 0.5f, 0.0f, (bounds.min.z + bounds.max.z) * 0.5f);
    Engine::Vector3 inward = middle - *gate;
    inward = glm::length(inward) > 0.01f ? glm::normalize(inward) : Engine::Vector3(0.0f, 0.0f, 1.0f);
    // The post is kept from look to look. A new one is drawn when there is none, when the pilot
    // gave up, or when the watched place is more than 5 m from it, as when the key is seen lying
    // elsewhere.
    if (!post_ || t.pilot.gaveUp() || Flat(*post_, *gate) > GuardReach * 2.0f) {
        const Engine::Vector3 side(inward.z, 0.0f, -inward.x);
        const Engine::Vector3 wanted =
            *gate + inward * t.random.Range(0.5f, GuardReach) + side * t.random.Range(-GuardReach, GuardReach);
        post_ = t.map.mesh().Nearest(wanted, GuardReach).value_or(*gate);
        t.pilot.Stop();
    }
    t.pilot.GoTo(*post_, 0.8f);
    // It looks inward only once at the post; on the way there it faces where it walks.
    t.pilot.LookAt(t.pilot.arrived() ? std::optional(*post_ + inward * 10.0f) : std::nullopt);
    return true;
}

GhostBot::Sighting GhostBot::Choose(BotTurn& t) {
    const Engine::Vector3 at = t.me.transform().position();
    const std::optional<Engine::Vector3> watched = Watched(t);
    Sighting out;
    float best = 1e9f;
    for (const BotSenses::Contact& c : t.senses.contacts()) {
        // A guard goes no further from what it watches than its leash.
        if (c.ghost || c.time <= ignoreBefore_ || (watched && Flat(c.position, *watched) > GuardLeash)) continue;
        if (Armed(c)) {
            if (Flat(c.position, at) < CameraBerth && !out.threat) out.threat = c;
            // Someone armed is never taken as victim here, even when too far off to be a threat.
            continue;
        }
        // The lowest score wins: the key's carrier at 18 m scores -2 and is chosen before another
        // human at 3 m.
        const float score = Flat(c.position, at) - (CarriesKey(c) ? KeyWorth : 0.0f);
        if (score < best) {
            out.victim = c;
            best = score;
        }
    }
    // Seen by everyone for a while after a blow: out of the cameras' way first.
    const auto* soul = Qor::Character::GhostSoul::Of(&t.me);
    // A camera already found stays the threat. Otherwise the nearest human within 13 m becomes it,
    // heard or seen, whatever the leash or the ignored time says, and may be the victim as well.
    if (soul && soul->isVisable && !out.threat)
        for (const BotSenses::Contact& c : t.senses.contacts())
            if (!c.ghost && Flat(c.position, at) < CameraBerth &&
                (!out.threat || Flat(c.position, at) < Flat(out.threat->position, at)))
                out.threat = c;
    return out;
}

void GhostBot::Hunt(BotTurn& t, const BotSenses::Contact& victim) {
    const Engine::Vector3 at = t.me.transform().position();
    if (victim.seen && Flat(victim.position, at) < PunchReach) {
        // The same error is kept until a swing is made and only then drawn again, so the view does
        // not jitter while it lines up.
        const Engine::Vector3 aim = Turned(at, victim.position, aimOffset_);
        t.pilot.LookAt(aim);
        if (t.match.canAttack && std::fabs(BotPilot::FacingError(t.me, aim)) < PunchAim) {
            t.pilot.Press(ActionButtons::Attack);
            aimOffset_ = t.random.Range(-t.skill.aimError, t.skill.aimError);
        }
    } else {
        t.pilot.LookAt(victim.seen ? std::optional(victim.position) : std::nullopt);
    }
    t.pilot.GoTo(victim.position, victim.seen ? 0.6f : 1.0f);
    // Heard there and gone: it is looked for elsewhere.
    if (!victim.seen && (t.pilot.arrived() || t.pilot.gaveUp())) {
        // Drops all contacts up to this moment, not just this one; whoever is seen or heard later
        // counts again.
        ignoreBefore_ = t.now;
        t.pilot.Stop();
    }
}

void GhostBot::Think(BotTurn& t) {
    if (t.match.GhostState() < ZuzidUrozState::ReleaseGhost) {
        t.pilot.Stop();
        return;
    }
    if (KeepAwayFromCandle(t)) return;
    const Engine::Vector3 at = t.me.transform().position();
    explorer_.Visit(at, t.now);
    const Sighting sighting = Choose(t);
    // Pressed against it there is no stepping aside (its body pins the ghost in a doorway): it strikes.
    if (sighting.threat && sighting.threat->seen && Flat(sighting.threat->position, at) < Cornered) {
        Hunt(t, *sighting.threat);
        return;
    }
    // A victim within 2.6 m is struck before the threat is avoided; one further off is left for
    // now.
    if (sighting.threat && (!sighting.victim || Flat(sighting.victim->position, at) > PunchReach * 2.0f)) {
        StepAside(t, sighting.threat->position);
        return;
    }
    if (sighting.victim) {
        Hunt(t, *sighting.victim);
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
