#include "platform/render/Renderer.h"

#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"

namespace Engine {

Renderer::Renderer(GameObject& owner, Mesh mesh, std::shared_ptr<Material> material)
    : Component(owner), mesh_(std::move(mesh)) {
    SetSharedMaterial(std::move(material));
    world().Local<RenderSystem>().Register(*this);
}

Bounds Renderer::bounds() const {
    const Vector3 lo = mesh_.bounds.min();
    const Vector3 hi = mesh_.bounds.max();
    const Transform& t = transform();
    Vector3 worldLo = t.TransformPoint(lo);
    Vector3 worldHi = worldLo;
    for (int corner = 1; corner < 8; ++corner) {
        const Vector3 local((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
        const Vector3 p = t.TransformPoint(local);
        worldLo = glm::min(worldLo, p);
        worldHi = glm::max(worldHi, p);
    }
    return Bounds::FromMinMax(worldLo, worldHi);
}

Material& Renderer::material() {
    if (!ownsMaterial_) {
        material_ = material_->Instantiate();
        ownsMaterial_ = true;
    }
    return *material_;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    ownsMaterial_ = !material;  // a default material is this renderer's own from the start
    material_ = material ? std::move(material) : std::make_shared<Material>();
}

}  // namespace Engine
