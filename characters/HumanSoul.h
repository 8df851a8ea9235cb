// The human role: a model chosen once by the owner, a team, teammates' icons and name plates on the
// owner's screen, and punches of 25 points on other living humans.
//
// Sends CharacterCalls::LoadModel(model name), to all and buffered, from the owner's personal
// set-up, and CharacterCalls::DealtDamage(25, false) then AnimatorTrigger("BePunch") to a punched
// human.
#pragma once

#include <array>
#include <cstdint>

#include "characters/CharacterSoul.h"

namespace Qor::Character {

class HumanSoul final : public CharacterSoul {
public:
    static constexpr std::int32_t PunchDamage = 25;

    explicit HumanSoul(Character& Owner) : CharacterSoul(Owner) {}

    // The human role of c; null without a character or for a ghost.
    static HumanSoul* Of(const Character* c);

    bool isHuman() const override { return true; }
    void Setup() override;
    void CheckDamage(Character& cha) override;
    // Marks the set-up done; on the owner, picks one of RandomModel for everyone to show.
    void PersonalSetup();

    // The human models a character may wear, in the order of CharacterAudio's hurt sounds.
    static constexpr std::array<const char*, 3> RandomModel{"User_Man", "User_Fat", "User_Girl"};

    std::int32_t TeamId = 0;
    bool hasSetup = false;

private:
    // The owner's list of teammates, their icons and the name plates of everyone else.
    void SetUpTeam();
    // Shows the own hands and the hand camera of the model; hides the rest of the own body.
    void SetUpFirstPersonView();
};

}  // namespace Qor::Character
