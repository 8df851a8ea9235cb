/*
 * Chooses each frame between the lamp's own intensity, read in Awake, and a random one, then
 * writes it to the light.
 */
#include "world/QT_LightBlinkTrigger.h"

#include <glm/geometric.hpp>

#include "platform/core/World.h"
#include "platform/render/Light.h"

void QT_LightBlinkTrigger::Awake() {
    if (const auto* light = GetComponent<Engine::Light>()) m_Intensity = light->intensity();
}

void QT_LightBlinkTrigger::Start() { m_HatMan = world().Find(HatManName); }

void QT_LightBlinkTrigger::Update() {
    float value = m_Intensity;
    if (m_HatMan && m_HatMan->activeInHierarchy()) {
        const Engine::Vector3 d = transform().position() - m_HatMan->transform().position();
        // d.y is the lamp's height above the figure: lamp at 5 and figure at 3 give 2, which
        // passes; a figure level with the lamp gives 0 and fails.
        if (d.y > 0.0f && d.y < Below && glm::dot(d, d) < Reach * Reach) {
            m_PauseTime -= world().time().deltaTime;
            if (m_PauseTime <= 0.0f) {
                Engine::Random& random = world().cosmeticRandom();
                m_PauseTime = random.Range(MinTime, MaxTime);
                m_CurIntensity = random.Range(MinIntensity, MaxIntensity);
            }
            // Between draws the last random value is held.
            value = m_CurIntensity;
        }
    }
    if (auto* light = GetComponent<Engine::Light>()) light->SetIntensity(value);
}
