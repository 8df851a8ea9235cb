/*
 * Turns what one character's camera shows and its sound log plays into a short memory for the
 * bot's decisions. A look clears the old sight marks, drops what is too old, then takes in sights
 * before sounds, because a sound must not overwrite someone sighted in the same look. Sightings
 * and sounds meet in one merging step, so that one person is not listed again at each look. Props
 * are kept apart and do not age: they go when seen to lie there no longer, or when they leave the
 * world. The checks for a clear line and for characters close by use none of this memory.
 */
#include "bots/BotSenses.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <glm/geometric.hpp>

#include "bots/FloorGeometry.h"
#include "characters/Character.h"
#include "characters/SkinTransparentControl.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/kits/minimap/MiniMapItem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "world/HandProp.h"
#include "world/PropLogic.h"

using Qor::Character::Character;

using FloorGeometry::Flat;

namespace {

constexpr float kSameSound = 3.0f;      // metres: a sound this close to a remembered one is the same someone
constexpr float kShownAlpha = 0.2f;     // a part fainter than this is not made out
constexpr float kAtFeet = 2.0f;         // a prop this close is seen wherever the view points
constexpr float kLoudSound = 1.5f;      // punches and cries carry this much further than steps
constexpr float kCandleSight = 20.0f;
// Bounds the steps of InSight: with sixteen characters or props in line, the point counts as
// hidden.
constexpr int kMaxBodiesBetween = 16;

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

Engine::Vector3 EyeOf(Character& me) {
    if (me.characterCamera) return me.characterCamera->transform().position();
    return me.transform().position() + Engine::Vector3(0.0f, 1.6f, 0.0f);
}

// A part of the character's model that the camera draws, clearly enough to be made out.
bool Shown(Engine::World& world, const Engine::Camera& camera, const Engine::Vector3& eye, Character& c) {
    // One part that passes is enough. The ray to it is cast last, after the tests that need no
    // physics. It aims at the centre of the part's bounds, so a part whose centre is behind a wall
    // does not count even if its edge sticks out.
    for (auto* part : c.gameObject().GetComponentsInChildren<Qor::Character::SkinTransparentControl>()) {
        auto* renderer = part->GetComponent<Engine::Renderer>();
        if (!renderer || !renderer->enabled()) continue;
        const auto& material = renderer->sharedMaterial();
        if (material && material->color().a < kShownAlpha) continue;
        if (!camera.CanSee(*renderer)) continue;
        if (BotSenses::InSight(world, eye, renderer->bounds().center)) return true;
    }
    return false;
}

// A prop without a model counts as not lying, as does one whose model or any parent of it is
// switched off.
bool Lying(const PropLogic& p) { return !p.isPickUp && !p.removed() && p.Model && p.Model->activeInHierarchy(); }

}  // namespace

bool BotSenses::InSight(Engine::World& world, const Engine::Vector3& eye, const Engine::Vector3& point) {
    Engine::PhysicsWorld& physics = world.Local<Engine::PhysicsWorld>();
    Engine::Vector3 from = eye;
    for (int i = 0; i < kMaxBodiesBetween; ++i) {
        const Engine::Vector3 toPoint = point - from;
        const float distance = glm::length(toPoint);
        // Also keeps the division below from a zero length when the eye is at the point.
        if (distance <= 0.01f) return true;
        const auto hit =
            physics.Raycast(from, toPoint / distance, distance, Engine::kAllLayers, Engine::TriggerQuery::Ignore);
        // The ray is only as long as the way left, so a wall behind the point does not matter.
        if (!hit) return true;
        // Characters and props hide nothing; everything else solid does.
        Engine::GameObject& object = hit->collider->gameObject();
        if (!object.GetComponentInParent<Character>() && !object.GetComponentInParent<PropLogic>()) return false;
        // Goes on 5 cm past the surface just met: a body met 3 m along the way puts the next start
        // at 3.05 m. Without the step the next ray could meet the same surface again.
        from = hit->point + toPoint / distance * 0.05f;
    }
    return false;
}

std::vector<Engine::Vector3> BotSenses::Near(Engine::World& world, Character& me, float reach) {
    std::vector<Engine::Vector3> near;
    const Engine::Camera* camera = me.characterCamera.Get();
    if (!camera) return near;
    const Engine::PhysicsWorld& physics = world.Local<Engine::PhysicsWorld>();
    const Engine::Vector3 at = me.transform().position();
    for (Character* c : Character::Characters()) {
        if (c == &me || c->IsDead() || !c->Soul) continue;
        const Engine::Vector3 there = c->transform().position();
        // The cheap distance and layer tests come first, since this runs every frame and Shown may
        // cast a ray for each part.
        if (Flat(there, at) < reach && physics.LayersCollide(me.gameObject().layer(), c->gameObject().layer()) &&
            Shown(world, *camera, EyeOf(me), *c))
            near.push_back(there);
    }
    return near;
}

void BotSenses::Look(Engine::World& world, Character& me, float now, Engine::Random& random) {
    // Remember reads this mark as "sighted in this look", so it has to be cleared before any new
    // sighting comes in.
    for (Contact& c : contacts_) c.seen = false;
    std::erase_if(contacts_, [&](const Contact& c) { return now - c.time > skill_.memory; });
    if (candle_ && now - candle_->time > skill_.memory) candle_.reset();
    // Without a camera the bot sees nothing new but still hears.
    if (const Engine::Camera* camera = me.characterCamera.Get()) {
        LookAtCharacters(world, *camera, me, now);
        LookAtProps(world, *camera, me.IsHuman() ? HumanPropSight : GhostPropSight);
    }
    Listen(world, me, now, random);
}

void BotSenses::Remember(Contact contact) {
    for (Contact& known : contacts_) {
        // A sighting is matched by id alone. A sound has no id, so it goes to the first contact of
        // the same kind within 3 m: a step 2 m from a remembered human renews that contact, one 4
        // m away adds another.
        const bool same = contact.id != 0 ? known.id == contact.id
                                          : known.ghost == contact.ghost && Flat(known.position, contact.position) < kSameSound;
        if (!same) continue;
        // A sound does not move someone who is in sight this very look.
        if (known.seen && !contact.seen) return;
        // Someone seen earlier and now only heard keeps their id, so a later sighting finds the
        // same contact again.
        const std::int32_t id = known.id != 0 ? known.id : contact.id;
        known = contact;
        known.id = id;
        return;
    }
    contacts_.push_back(contact);
}

void BotSenses::LookAtCharacters(Engine::World& world, const Engine::Camera& camera, Character& me, float now) {
    const Engine::Vector3 eye = EyeOf(me);
    const float range = me.IsHuman() ? HumanSight : GhostSight;
    for (Character* c : Character::Characters()) {
        if (c == &me || c->IsDead() || !c->Soul) continue;
        const Engine::Vector3 at = c->transform().position();
        if (Flat(at, eye) > range) continue;
        const bool ghost = !c->IsHuman();
        if (Shown(world, camera, eye, *c)) Remember({.ghost = ghost, .id = c->ID(), .position = at, .time = now, .seen = true});
        // A lit candle shows from afar, and the one who holds it.
        const auto* hand = dynamic_cast<const HandProp*>(c->Hand.component());
        if (!ghost && hand && hand->Effect && hand->Effect->activeInHierarchy()) {
            const Engine::Vector3 flame = hand->Effect->transform().position();
            // The flame needs a clear line but not a place in the view, so its holder is
            // remembered even when no part of the body is shown.
            if (Flat(flame, eye) < kCandleSight && InSight(world, eye, flame)) {
                candle_ = Contact{.position = flame, .time = now, .seen = true};
                Remember({.id = c->ID(), .position = at, .time = now, .seen = true});
            }
        }
    }
}

void BotSenses::LookAtProps(Engine::World& world, const Engine::Camera& camera, float range) {
    // The search through the world is repeated only when its components have changed. The list
    // holds plain pointers, so it relies on the epoch changing whenever a prop is destroyed.
    if (world.componentsEpoch() != propsEpoch_) {
        allProps_ = world.FindObjectsOfType<PropLogic>();
        propsEpoch_ = world.componentsEpoch();
    }
    const Engine::Vector3 eye = camera.transform().position();
    for (PropLogic* p : allProps_) {
        const Engine::Vector3 at = p->transform().position();
        const float distance = Flat(at, eye);
        auto known = std::find_if(props_.begin(), props_.end(), [&](const KnownProp& k) { return k.prop.Get() == p; });
        // The key's icon on the map gives its place from daybreak.
        const bool onMap = p->keyMapItem && p->keyMapItem->visible();
        // Within 2 m neither the view nor a wall is asked about. Further off, the test point is
        // 0.3 m above the prop's position, so that the floor does not hide it.
        const bool looked = distance < kAtFeet ||
                            (distance < range && camera.frustum().Contains(at + Engine::Vector3(0.0f, 0.3f, 0.0f)) &&
                             InSight(world, eye, at + Engine::Vector3(0.0f, 0.3f, 0.0f)));
        const bool lying = Lying(*p);
        if (lying && (looked || onMap)) {
            if (known == props_.end())
                props_.push_back({Engine::Ref<PropLogic>(*p), p->propType, at});
            else
                known->position = at;
        } else if (known != props_.end() && (looked || !known->prop)) {
            props_.erase(known);
        }
    }
    // A destroyed prop is no longer in the list walked above, so its entry is cleared here.
    std::erase_if(props_, [](const KnownProp& k) { return !k.prop; });
}

void BotSenses::Listen(Engine::World& world, const Character& me, float now, Engine::Random& random) {
    auto& audio = world.Local<Engine::AudioSystem>();
    const Engine::Vector3 at = me.transform().position();
    const Engine::AudioLog& log = audio.log();
    // Counts the entries added since the last look, but no more than the log still holds: with 120
    // recorded and 100 heard, 20 are fresh, or 15 if only 15 are left. They are the last ones in
    // the list.
    const std::uint64_t fresh = std::min<std::uint64_t>(log.recorded() - heard_, log.entries().size());
    heard_ = log.recorded();
    const auto& entries = log.entries();
    for (std::size_t i = entries.size() - fresh; i < entries.size(); ++i) {
        const Engine::AudioLogEntry& e = entries[i];
        if (e.event != Engine::AudioEvent::PlayOneShot && e.event != Engine::AudioEvent::PlayAtPoint) continue;
        const float distance = Flat(e.position, at);
        if (distance < 0.5f) continue;  // its own
        if (StartsWith(e.clip, "Sounds/Footstep") || e.clip == "Sounds/Punch") {
            // With a hearing of 10 m, a footstep is heard within 10 m and a punch within 15 m.
            if (distance < skill_.hearing * (e.clip == "Sounds/Punch" ? kLoudSound : 1.0f))
                Remember({.ghost = false, .position = e.position, .time = now});
        } else if (e.clip == "Sounds/GhostPunch" || StartsWith(e.clip, "Sounds/BeAttack")) {
            if (distance < skill_.hearing * kLoudSound) Remember({.ghost = true, .position = e.position, .time = now});
        }
    }
    for (Engine::AudioSource* source : audio.playingSources()) {
        if (!source->clip() || source->clip()->label() != "Sounds/GhostPresence") continue;
        const Engine::Vector3 where = source->transform().position();
        if (Flat(where, at) >= skill_.hearing * PresenceHearing) continue;
        // Each axis is off by up to 2 m, so the guess can be about 2.8 m from the source. It is
        // drawn anew at each look.
        const Engine::Vector3 blur(random.Range(-PresenceBlur, PresenceBlur), 0.0f, random.Range(-PresenceBlur, PresenceBlur));
        Remember({.ghost = true, .position = where + blur, .time = now});
    }
}

// Contacts only heard count as well as those seen; nothing is returned when none of that kind is
// remembered.
std::optional<BotSenses::Contact> BotSenses::Nearest(bool ghost, const Engine::Vector3& from) const {
    std::optional<Contact> best;
    for (const Contact& c : contacts_)
        if (c.ghost == ghost && (!best || Flat(c.position, from) < Flat(best->position, from))) best = c;
    return best;
}

// Only contacts seen in the latest look count, of either kind: a step heard 2 m away does not
// engage the bot.
bool BotSenses::Engaged(const Engine::Vector3& at) const {
    constexpr float kNear = 6.0f;
    return std::any_of(contacts_.begin(), contacts_.end(), [&](const Contact& c) { return c.seen && Flat(c.position, at) < kNear; });
}

// The prop is not barred from coming back: a later look that finds it lying adds it again.
void BotSenses::Forget(const PropLogic* prop) {
    std::erase_if(props_, [&](const KnownProp& k) { return k.prop.Get() == prop; });
}
