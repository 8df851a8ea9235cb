// The ghost role: the ghost model, night vision and no name plates on the owner's screen, a hit of
// 120 deadly points on living humans, visibility to humans for 5 s after each hit or photograph, and
// blindness from candles.
//
// Sends CharacterCalls::Transparent(visible, time) on its own character and
// CharacterCalls::DealtDamage(120, true) to a human it hits.
#pragma once

#include <cstdint>

#include "characters/CharacterSoul.h"
#include "platform/core/Ref.h"

class ClockTimer;

namespace Qor::Character {

class GhostSoul final : public CharacterSoul {
public:
    static constexpr std::int32_t HitDamage = 120;
    static constexpr float VisibleTime = 5.0f;
    static constexpr float BlindTime = 5.0f;
    static constexpr float LockTimeAtStart = 3.0f;  // no attack in the first seconds as a ghost

    explicit GhostSoul(Character& Owner) : CharacterSoul(Owner) {}

    // The ghost role of c; null without a character or for a human.
    static GhostSoul* Of(const Character* c);

    bool isHuman() const override { return false; }
    // The model swap and the owner's view run once per character, however often the role is set up.
    void Setup() override;
    void CheckDamage(Character& cha) override;

    // Tells every client whether humans see this ghost; TrueTimer < 0 keeps it visible for the
    // default 5 s.
    void TransformState(bool isVisable, float TrueTimer);
    // On the ghost's own client: no human models for 5 s from now.
    void BeBlind();
    // On a human's client: shows or hides the ghost's parts and its minimap icon. A ghost player
    // sees every ghost unchanged.
    void ShowToHumans(bool visible);
    // On a human's client: the ghost's looping presence sound, started unless it plays already.
    void StartPresenceSound();

    bool isVisable = false;
    Engine::Ref<ClockTimer> VisiableTimer;  // owner only

private:
    void SetUpOwner();
    void SwapModel();
    void SetUpOwnerView();
    static void SetHumansShown(bool shown);
};

}  // namespace Qor::Character
