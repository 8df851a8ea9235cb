// A lamp that flickers only while the level's hat-man figure stands close below it (less than 3
// units under the lamp, closer than 20): then it flickers like QT_LightBlink; otherwise, and in a
// level without the figure, it shows its own intensity.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class QT_LightBlinkTrigger final : public Engine::Component {
public:
    static constexpr const char* HatManName = "HatMan";
    static constexpr float Below = 3.0f;
    static constexpr float Reach = 20.0f;

    explicit QT_LightBlinkTrigger(Engine::GameObject& owner) : Component(owner) {}

    void Awake() override;
    void Start() override;
    void Update() override;

    float MinTime = 0.0f;
    float MaxTime = 0.005f;
    float MinIntensity = 0.0f;
    float MaxIntensity = 4.0f;
    float m_Intensity = 0.0f;
    float m_CurIntensity = 0.0f;
    float m_PauseTime = 0.0f;
    Engine::Ref<Engine::GameObject> m_HatMan;
};
