/*
 * Turns a script's goal into short queues of steps for one world's player. Drive feeds the queued
 * steps in as input; Update, once the queue has run out, looks at the match afresh and queues the
 * next few through PlanHuman or PlanGhost. No goal is remembered between plans: what the player
 * holds and where the others stand decide each one. Both do nothing until Awake has made the
 * player.
 */
#include "HeadlessScript.h"

#include <limits>

#include <glm/geometric.hpp>

#include "characters/Character.h"
#include "match/ActionButtons.h"
#include "match/TeamDivision.h"
#include "match/ZuzidUrozManager.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "world/PropLogic.h"

using Qor::Character::Character;

namespace {

using Where = ScriptedPlayer::Where;

float Distance(const Engine::Vector3& a, const Engine::Vector3& b) {
    Engine::Vector3 d = a - b;
    // Height is ignored: (0,0,0) and (3,9,4) are 5 apart.
    d.y = 0.0f;
    return glm::length(d);
}

// The closest of the things `pick` accepts, as `place` gives their positions.
template <class T, class Pick>
T* Nearest(const std::vector<T*>& things, const Engine::Vector3& from, Pick pick) {
    T* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (T* t : things)
        if (pick(*t))
            if (const float d = Distance(t->transform().position(), from); d < bestDistance) {
                // The strict comparison keeps the earlier of two equally near things; null comes
                // back when none is accepted.
                best = t;
                bestDistance = d;
            }
    return best;
}

// The position is read at each call, not once, so steps can follow a thing that moves; when the
// thing is gone the function gives nothing.
Where PlaceOf(Engine::Ref<Engine::Component> thing) {
    return [thing]() -> std::optional<Engine::Vector3> {
        if (!thing) return std::nullopt;
        return thing->transform().position();
    };
}

// The middle of the main gate's zone, where the key opens it.
std::optional<Engine::Vector3> GateZone(Engine::World& world) {
    Engine::GameObject* gate = world.FindWithTag("MainGate");
    if (!gate) return std::nullopt;
    const auto* zone = gate->GetComponent<Engine::BoxCollider>();
    const Engine::Vector3 center = zone ? zone->center() : Engine::Vector3(0.0f);
    // The zone's center is in the gate's own space, so it is turned with the gate before being
    // added. A gate at (5,0,0) turned half round, with center (0,1,2), gives (5,1,-2), then
    // (5,0,-2) on the floor.
    Engine::Vector3 at = gate->transform().position() + gate->transform().rotation() * center;
    at.y = 0.0f;
    return at;
}

const PropLogic* HeldBy(const Character& c) {
    // Null both for an empty hand and for a held thing that is not a PropLogic.
    return dynamic_cast<const PropLogic*>(c.nowPropLogic.component());
}

}  // namespace

std::optional<MatchScript> MatchScriptFromName(std::string_view name) {
    if (name == "hunt") return MatchScript::Hunt;
    if (name == "key") return MatchScript::Key;
    return std::nullopt;
}

void HeadlessScript::Awake() {
    world().DontDestroyOnLoad(gameObject());
    player_ = std::make_unique<ScriptedPlayer>(world());
}

void HeadlessScript::Drive(float dt) {
    if (player_) player_->Drive(dt);
}

void HeadlessScript::Update() {
    Character* me = Character::Local();
    ZuzidUrozManager* controller = ZuzidUrozManager::Instance();
    if (script == MatchScript::None || !player_ || !player_->finished() || !me || !controller) return;
    if (!TeamDivision::Current().divided() || me->IsDead() || !me->Soul || !controller->InGame()) return;
    if (me->IsHuman())
        PlanHuman();
    else
        PlanGhost();
    // A planner that found nothing to do leaves the queue empty; this wait keeps the scene from
    // being searched again every frame.
    if (player_->finished()) player_->Add(ScriptedPlayer::Wait(LookAgain));
}

void HeadlessScript::PlanHuman() {
    Character& me = *Character::Local();
    const Engine::Vector3 at = me.transform().position();
    const PropLogic* held = HeldBy(me);
    const auto props = world().FindObjectsOfType<PropLogic>();
    const PropType wanted = script == MatchScript::Key ? PropType::Key : PropType::Camera;
    // Asked before the script's own goal, so a key in hand goes to the gate under either script.
    if (held && held->propType == PropType::Key) {
        const auto gate = GateZone(world());
        if (!gate) return;
        player_->Add(ScriptedPlayer::WalkTo([gate] { return gate; }, 0.3f));
        player_->Add(ScriptedPlayer::Press(ActionButtons::Use));
        return;
    }
    if (held && held->propType == PropType::Camera) {
        ZuzidUrozManager& controller = *ZuzidUrozManager::Instance();
        Character* ghost = nullptr;
        // Starting from the reach makes one comparison both limit and choose: of ghosts at 12, 9
        // and 5, the first is out and the last is taken.
        float best = CameraReach;
        for (const auto& g : controller.Ghosts)
            if (g && Distance(g->transform().position(), at) < best) {
                ghost = g.Get();
                best = Distance(g->transform().position(), at);
            }
        if (!ghost) return;
        player_->Add(ScriptedPlayer::Face(PlaceOf(Engine::Ref<Engine::Component>(ghost))));
        player_->Add(ScriptedPlayer::Press(ActionButtons::Use));
        player_->Add(ScriptedPlayer::Wait(1.1f));
        return;
    }
    if (held) {
        player_->Add(ScriptedPlayer::Press(ActionButtons::Drop));
        return;
    }
    PropLogic* target =
        Nearest(props, at, [&](const PropLogic& p) { return p.propType == wanted && !p.isPickUp; });
    if (!target) return;
    player_->Add(ScriptedPlayer::WalkTo(PlaceOf(Engine::Ref<Engine::Component>(target)), 0.3f));
    player_->Add(ScriptedPlayer::Press(ActionButtons::PickUp));
    player_->Add(ScriptedPlayer::Wait(0.5f));
}

void HeadlessScript::PlanGhost() {
    // The comparison relies on the order of the states: every state declared before ReleaseGhost
    // keeps the ghost idle.
    if (script != MatchScript::Hunt ||
        ZuzidUrozManager::Instance()->GhostState() < ZuzidUrozState::ReleaseGhost)
        return;
    const Character& me = *Character::Local();
    Character* victim = Nearest(Character::Characters(), me.transform().position(),
                                [](const Character& c) { return c.IsHuman() && !c.IsDead(); });
    if (!victim) return;
    const Where where = PlaceOf(Engine::Ref<Engine::Component>(victim));
    player_->Add(ScriptedPlayer::WalkTo(where, PunchReach));
    player_->Add(ScriptedPlayer::Face(where));
    player_->Add(ScriptedPlayer::Press(ActionButtons::Attack));
    player_->Add(ScriptedPlayer::Wait(1.1f));
}
