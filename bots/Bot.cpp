/*
 * Plays a local character through virtual input. Each Drive looks up the character and the match,
 * builds fresh senses, pilot and minds when the character has changed, and lets the human or ghost
 * mind think once enough time has passed since the last look. The pilot runs every such frame,
 * whether or not a mind did, and reaches the scene's doors through callbacks on this object.
 */
#include "bots/Bot.h"

#include "bots/BotMap.h"
#include "bots/BotNames.h"
#include "bots/BotTurn.h"
#include "bots/GhostBot.h"
#include "bots/HumanBot.h"
#include "characters/Character.h"
#include "match/TeamDivision.h"
#include "match/ZuzidUrozManager.h"
#include "platform/core/World.h"
#include "platform/kits/touch/VirtualInput.h"
#include "world/DoorLogic.h"

using Qor::Character::Character;

namespace {

// Streams of a bot's seed: its mind and its name.
constexpr std::uint64_t kMindStream = 0xB07;
constexpr std::uint64_t kNameStream = 0xB08;
// Seconds between looks while someone it has seen is close: the level's reaction is how long a new
// sight or sound takes to be noticed, not how often one already in view is followed.
constexpr float kEngagedLook = 0.1f;

}  // namespace

Bot::Bot(Engine::GameObject& owner, BotDesc desc)
    : Component(owner),
      desc_(std::move(desc)),
      skill_(SkillOf(desc_.level)),
      random_(Engine::Random::StreamSeed(desc_.seed, kMindStream)) {
    // The callbacks read doors_ and me_ when called, so they stay right after Meet replaces both.
    // No value means the door is unknown; the pilot treats a door as closed only on a definite
    // false.
    doorView_.isOpen = [this](int index) -> std::optional<bool> {
        if (index < 0 || index >= static_cast<int>(doors_.size()) || !doors_[static_cast<std::size_t>(index)])
            return std::nullopt;
        return doors_[static_cast<std::size_t>(index)]->isOpen;
    };
    doorView_.inReach = [this](int index) {
        if (!me_ || index < 0 || index >= static_cast<int>(doors_.size())) return false;
        const DoorLogic* door = doors_[static_cast<std::size_t>(index)].Get();
        return door && me_->doorLogic.component() == door;
    };
    doorView_.closedInReach = [this] {
        const auto* door = me_ ? dynamic_cast<const DoorLogic*>(me_->doorLogic.component()) : nullptr;
        return door && !door->isOpen;
    };
}

Bot::~Bot() = default;

std::string Bot::NicknameFor(std::uint64_t seed) {
    Engine::Random random(Engine::Random::StreamSeed(seed, kNameStream));
    return BotNickname(random);
}

void Bot::Awake() { world().DontDestroyOnLoad(gameObject()); }

void Bot::Meet(Character& me) {
    me_ = Engine::Ref<Character>(me);
    senses_ = std::make_unique<BotSenses>(skill_);
    pilot_ = std::make_unique<BotPilot>(*desc_.map, skill_);
    human_ = std::make_unique<HumanBot>(*desc_.map);
    ghost_ = std::make_unique<GhostBot>(*desc_.map);
    // A random head start spreads out the first looks of bots: with a reaction of 0.4, a draw of
    // 0.3 leaves 0.1 seconds to wait.
    sinceLook_ = random_.Range(0.0f, skill_.reaction);
    FindDoors();  // built with the scene, before its character
}

void Bot::FindDoors() {
    // Drops the doors of the previous scene. An index here is the opening's index in the plan, and
    // an entry with no matching door object stays empty.
    doors_.assign(desc_.map->layout().openings.size(), {});
    for (DoorLogic* door : world().FindObjectsOfType<DoorLogic>())
        for (std::size_t i = 0; i < doors_.size(); ++i)
            if (desc_.map->DoorName(static_cast<int>(i)) == door->gameObject().name()) doors_[i] = Engine::Ref<DoorLogic>(*door);
}

void Bot::Think(Character& me, float dt) {
    ZuzidUrozManager& match = *ZuzidUrozManager::Instance();
    const float now = world().time().time;
    senses_->Look(world(), me, now, random_);
    BotTurn turn{world(), me, match, *senses_, *pilot_, *desc_.map, random_, skill_, now, dt};
    if (me.IsHuman())
        human_->Think(turn);
    else
        ghost_->Think(turn);
}

void Bot::Drive(float dt) {
    Engine::World::Scope scope(world());
    auto& input = world().Local<Engine::VirtualInput>();
    Character* me = Character::Local();
    const ZuzidUrozManager* match = ZuzidUrozManager::Instance();
    if (!me || !match || !desc_.map) {
        input.ClearSource(BotPilot::Source);
        return;
    }
    if (me_.Get() != me) Meet(*me);
    sinceLook_ += dt;
    const bool playing = TeamDivision::Current().divided() && match->InGame() && !me->IsDead() && me->Soul;
    if (!playing) {
        // Only the goal is dropped. The pilot's Drive still runs below, which releases held
        // buttons and brings the stick back to zero once a sidestep has run out.
        pilot_->Stop();
    } else if (sinceLook_ >= (senses_->Engaged(me->transform().position()) ? kEngagedLook : skill_.reaction)) {
        // The mind gets the time since its last look, not the frame's dt. That time also grows
        // while the bot is not playing, so a long wait is followed by a look at once.
        Think(*me, sinceLook_);
        sinceLook_ = 0.0f;
    }
    const std::vector<Engine::Vector3> others =
        pilot_->walking() ? BotSenses::Near(world(), *me, BotPilot::AvoidAhead) : std::vector<Engine::Vector3>{};
    pilot_->Drive(*me, input, doorView_, others, random_, dt);
}
