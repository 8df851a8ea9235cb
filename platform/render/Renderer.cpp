#include "platform/render/Renderer.h"

#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"

namespace Engine {

Renderer::Renderer(GameObject& owner, Mesh mesh, std::shared_ptr<Material> material)
    : Component(owner), mesh_(std::move(mesh)) {
    SetSharedMaterial(std::move(material));
    world().Local<RenderSystem>().Register(*this);
}

bool Renderer::isVisible() {
    if (!read_) {
        read_ = true;
        world().Local<RenderSystem>().Watch(*this);
    }
    return isVisible_;
}

Bounds Renderer::bounds() const {
    if (boundsKnown_ && boundsVersion_ == transform().version()) return bounds_;
    boundsKnown_ = true;
    boundsVersion_ = transform().version();
    // The object-to-world map as x -> basis * x + origin, gathered up the hierarchy once.
    glm::mat3 basis(1.0f);
    Vector3 origin(0.0f);
    for (const Transform* t = &transform(); t; t = t->parent()) {
        glm::mat3 local = glm::mat3_cast(t->localRotation());
        for (int axis = 0; axis < 3; ++axis) local[axis] *= t->localScale()[axis];
        basis = local * basis;
        origin = local * origin + t->localPosition();
    }
    // The box around the moved box: each world axis gathers the reach of every local axis.
    const Vector3& e = mesh_.bounds.extents;
    const Vector3 extents = glm::abs(basis[0]) * e.x + glm::abs(basis[1]) * e.y + glm::abs(basis[2]) * e.z;
    bounds_ = {basis * mesh_.bounds.center + origin, extents};
    return bounds_;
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
