// One visible part of a character model that game code fades by its alpha (a ghost's transparency)
// or switches on and off (NeedHide). The colour reaches the material at the part's next update.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Engine {
class Material;
}

namespace Qor::Character {

class SkinTransparentControl : public Engine::Component {
public:
    explicit SkinTransparentControl(Engine::GameObject& owner);

    // Sets the alpha of the wanted colour, clamped to 0..1.
    void TransformVisiable(float Alaph);

    void Awake() override;
    void Update() override;

    // The renderer's material: its template until the first fade, then its own copy; null without
    // a renderer.
    std::shared_ptr<Engine::Material> material;
    Engine::Color color{0.0f, 0.0f, 0.0f, 0.0f};
    Engine::Color priviousColor{0.0f, 0.0f, 0.0f, 0.0f};
    // Shown and hidden by switching the object instead of by alpha (set in the template).
    bool NeedHide = false;

private:
    bool ownCopy_ = false;  // material is the renderer's own copy
};

}  // namespace Qor::Character
