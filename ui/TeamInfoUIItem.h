// One slot of the teammates panel: the teammate's nickname (red once dead) and a life bar.
#pragma once

#include <string_view>

#include "foundation/CharacterState.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine

class TeamInfoUIItem final : public Engine::Component {
public:
    static constexpr float FullLifePoints = 100.0f;  // the points that fill the bar

    explicit TeamInfoUIItem(Engine::GameObject& owner) : Component(owner) {}

    // The name is a peer's text: shown as plain text. The bar shows lifePoint / 100, held to 0..1.
    void InitTeamInfo(std::string_view name, float lifePoint, Qor::Character::CharacterState characterState);

    Engine::Ref<Engine::Text> itemName;
    Engine::Ref<Engine::Image> itemHp;
};
