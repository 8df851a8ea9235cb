/*
 * Fills one teammate slot from the values passed in, skipping whichever widget is unset.
 */
#include "ui/TeamInfoUIItem.h"

#include <algorithm>

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/PeerText.h"

void TeamInfoUIItem::InitTeamInfo(std::string_view name, float lifePoint,
                                  Qor::Character::CharacterState characterState) {
    if (Engine::Text* text = itemName.Get()) {
        text->SetText(PeerText::Plain(name));
        const bool dead = characterState == Qor::Character::CharacterState::Dead;
        // Set on both branches, so a slot reused for a living teammate loses the red.
        text->SetColor(dead ? Engine::Color{1.0f, 0.0f, 0.0f, 1.0f} : Engine::Color{});
    }
    // 25 points fill 0.25; 150 are held to 1.
    if (Engine::Image* bar = itemHp.Get()) bar->SetFillAmount(std::clamp(lifePoint / FullLifePoints, 0.0f, 1.0f));
}
