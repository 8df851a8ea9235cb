#include "characters/SkinTransparentControl.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Renderer.h"

namespace Qor::Character {

namespace {
constexpr const char* kColor = "_Color";
}

SkinTransparentControl::SkinTransparentControl(Engine::GameObject& owner) : Component(owner) {}

void SkinTransparentControl::Awake() {
    Engine::Renderer* renderer = GetComponent<Engine::Renderer>();
    if (!renderer) return;
    material = renderer->sharedMaterial();
    if (material && material->HasProperty(kColor)) {
        color = material->GetColor(kColor);
        priviousColor = color;
    }
}

void SkinTransparentControl::TransformVisiable(float Alaph) {
    color.a = std::isnan(Alaph) ? 0.0f : std::clamp(Alaph, 0.0f, 1.0f);
}

void SkinTransparentControl::Update() {
    if (color == priviousColor) return;
    priviousColor = color;
    if (!material || !material->HasProperty(kColor)) return;
    if (!ownCopy_) {
        // The renderer's own copy, made at the first fade, so that the fade touches this part only
        // and a part that never fades shares its template; with the renderer gone there is no copy
        // to make, and the template is never written.
        Engine::Renderer* renderer = GetComponent<Engine::Renderer>();
        if (!renderer) return;
        ownCopy_ = true;
        renderer->material();
        material = renderer->sharedMaterial();
    }
    material->SetColor(kColor, color);
}

}  // namespace Qor::Character
