// Base of everything the cameras draw from a mesh: the mesh, the material and whether some camera
// sees it. The visibility pass (RenderSystem) keeps isVisible for the renderers that something
// reads, and tells the object's VisibilityListener components when it changes.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace Engine {

class Renderer : public Component {
public:
    // Without a material the renderer gets a plain white one of its own.
    explicit Renderer(GameObject& owner, Mesh mesh = {}, std::shared_ptr<Material> material = nullptr);

    const Mesh& mesh() const { return mesh_; }
    void SetMesh(Mesh mesh) {
        mesh_ = std::move(mesh);
        boundsKnown_ = false;
    }
    // The mesh bounds moved into the world (position, rotation and scale of the whole hierarchy),
    // worked out again only when the transform moved.
    Bounds bounds() const;

    // This renderer's own material: the shared template is copied on the first call, so changing
    // it never changes another renderer.
    Material& material();
    // The template as given, or the own copy once material() made one.
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    // A new template; the next material() call copies it again.
    void SetSharedMaterial(std::shared_ptr<Material> material);

    // Seen by an active, enabled camera that draws this object's layer, as of the last pass. The
    // first read works it out at once; from then on every pass keeps it.
    bool isVisible();

private:
    friend class RenderSystem;
    Mesh mesh_;
    std::shared_ptr<Material> material_;
    bool ownsMaterial_ = false;
    bool isVisible_ = false;
    bool read_ = false;     // isVisible was read: the pass keeps it from now on
    bool watched_ = false;  // in the pass's list (read, or a listener on the object)
    // bounds() as last worked out, for the transform version it was worked out at (the flag beside
    // the others, so that no padding follows it).
    mutable bool boundsKnown_ = false;
    mutable Bounds bounds_;
    mutable std::uint64_t boundsVersion_ = 0;
};

}  // namespace Engine
