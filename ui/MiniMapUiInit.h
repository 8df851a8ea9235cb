// Moves the minimap clear of a notch: when the screen has a safe area to respect, the minimap and
// its root rectangle go to (74, -15, 0) when the component is created; otherwise both stay as built.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Engine {
class MiniMap;
class RectTransform;
}  // namespace Engine

class MiniMapUiInit final : public Engine::Component {
public:
    explicit MiniMapUiInit(Engine::GameObject& owner) : Component(owner) {}

    Engine::Ref<Engine::RectTransform> miniMapRoot;
    Engine::Ref<Engine::MiniMap> miniMap;

    void Awake() override;
};
