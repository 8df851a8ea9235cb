// What a bot knows of the match, from its own client alone: the characters its camera sees (the
// parts drawn on its screen, in its view, with no wall between), the sounds its audio model plays
// (footsteps, punches, cries, a ghost's presence), the lit candles it sees, and the props it has
// seen lying. A sighting or a sound is forgotten after the level's memory; a prop when its place is
// seen empty again.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "bots/BotLevel.h"
#include "foundation/PropType.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace Engine {
class Camera;
class Random;
class World;
}  // namespace Engine

namespace Qor::Character {
class Character;
}

class PropLogic;

class BotSenses {
public:
    // In the dark building a human makes out what is this near; a ghost's night vision goes further.
    static constexpr float HumanSight = 12.0f;
    static constexpr float GhostSight = 25.0f;
    static constexpr float HumanPropSight = 5.0f;  // props are small things on a dark floor
    static constexpr float GhostPropSight = 20.0f;
    // A ghost's presence is a low sound: heard at this share of the level's hearing, its place
    // guessed to within PresenceBlur metres.
    static constexpr float PresenceHearing = 0.5f;
    static constexpr float PresenceBlur = 2.0f;

    // Someone seen or heard: a human or a ghost, who (0 when only heard) and where.
    struct Contact {
        bool ghost = false;
        std::int32_t id = 0;
        Engine::Vector3 position{0.0f};
        float time = 0.0f;
        bool seen = false;  // this very look
    };
    struct KnownProp {
        Engine::Ref<PropLogic> prop;
        PropType kind = PropType::None;
        Engine::Vector3 position{0.0f};
    };

    explicit BotSenses(const BotSkill& skill) : skill_(skill) {}

    // One look at the world, from the local character `me` at time `now`.
    void Look(Engine::World& world, Qor::Character::Character& me, float now, Engine::Random& random);

    const std::vector<Contact>& contacts() const { return contacts_; }
    // The nearest remembered ghost or human (never `me`) to the point.
    std::optional<Contact> Nearest(bool ghost, const Engine::Vector3& from) const;
    const std::vector<KnownProp>& props() const { return props_; }
    // Someone to hunt or to run from is this near: the mind then looks again sooner.
    bool Engaged(const Engine::Vector3& at) const;
    // Where a lit candle was seen last, and when.
    const std::optional<Contact>& candle() const { return candle_; }
    // The prop at that place turned out to be gone.
    void Forget(const PropLogic* prop);
    // Where the living characters its camera shows now, within `reach` of `me`, stand, of those whose
    // bodies stop its own (humans walk through each other): the ones its pilot steers round. Looked
    // at every frame, not only at the mind's looks.
    static std::vector<Engine::Vector3> Near(Engine::World& world, Qor::Character::Character& me, float reach);
    // No wall stands between the eye and the point.
    static bool InSight(Engine::World& world, const Engine::Vector3& eye, const Engine::Vector3& point);

private:
    void Remember(Contact contact);
    void LookAtCharacters(Engine::World& world, const Engine::Camera& camera, Qor::Character::Character& me, float now);
    void LookAtProps(Engine::World& world, const Engine::Camera& camera, float range);
    void Listen(Engine::World& world, const Qor::Character::Character& me, float now, Engine::Random& random);

    BotSkill skill_;
    std::vector<Contact> contacts_;
    std::vector<KnownProp> props_;
    std::optional<Contact> candle_;
    std::vector<PropLogic*> allProps_;
    std::uint64_t propsEpoch_ = ~0ull;
    std::uint64_t heard_ = 0;  // audio log entries already listened to
};
