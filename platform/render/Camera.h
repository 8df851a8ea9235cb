// A perspective camera: what it draws (culling mask by layer, near and far planes, field of view),
// where it draws (the screen, or a render texture), and the projections between world and screen.
// Screen points are pixels from the bottom-left corner of the camera's target, with z the distance
// in front of the camera along its forward axis (negative behind it).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Frustum.h"
#include "platform/render/RenderTexture.h"

namespace Engine {

class Renderer;
class ScreenFilter;

struct CameraRay {
    Vector3 origin;     // on the near plane
    Vector3 direction;  // unit length
};

class Camera final : public Component {
public:
    explicit Camera(GameObject& owner);

    // The first active, enabled camera tagged "MainCamera" of the current world, or null.
    static Camera* main();

    // Vertical, in degrees, 1..179.
    float fieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees);
    float nearClipPlane() const { return near_; }
    float farClipPlane() const { return far_; }
    // Near at least 0.01; far always beyond near.
    void SetClipPlanes(float nearPlane, float farPlane);
    // Width / height: set, or else taken from the target's size.
    float aspect() const;
    void SetAspect(float aspect);
    void ResetAspect() { aspect_ = 0.0f; }

    // Bit n set: objects on layer n are drawn.
    std::uint32_t cullingMask() const { return cullingMask_; }
    void SetCullingMask(std::uint32_t mask) { cullingMask_ = mask; }
    bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && ((cullingMask_ >> layer) & 1u); }

    // Cameras with a higher depth draw later (on top).
    float depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }
    const Color& backgroundColor() const { return background_; }
    void SetBackgroundColor(const Color& color) { background_ = color; }

    // Null: the camera draws to the screen.
    const std::shared_ptr<RenderTexture>& targetTexture() const { return target_; }
    void SetTargetTexture(std::shared_ptr<RenderTexture> texture) { target_ = std::move(texture); }
    int pixelWidth() const;
    int pixelHeight() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // Like the screen point, with x and y from 0 to 1 across the target.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    // z is the distance in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    CameraRay ScreenPointToRay(const Vector2& screen) const;

    // Kept from the last call while the camera's place, view angle, aspect and planes are the same.
    Frustum frustum() const;
    // Draws the renderer's layer and the renderer's bounds reach into the frustum.
    bool CanSee(const Renderer& renderer) const;

    // The enabled screen filters on this camera's object, in the order they were added.
    std::vector<ScreenFilter*> filters() const;

private:
    Vector3 ToView(const Vector3& world) const;

    float fieldOfView_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    float aspect_ = 0.0f;  // 0: from the target
    std::uint32_t cullingMask_ = 0xFFFFFFFFu;
    float depth_ = 0.0f;
    Color background_{0.0f, 0.0f, 0.0f, 1.0f};
    std::shared_ptr<RenderTexture> target_;
    // What the kept frustum was built from.
    struct FrustumKey {
        std::uint64_t transformVersion = 0;
        float fieldOfView = 0.0f;
        float aspect = 0.0f;
        float nearPlane = 0.0f;
        float farPlane = 0.0f;
        bool operator==(const FrustumKey&) const = default;
    };
    mutable FrustumKey frustumKey_;
    mutable std::optional<Frustum> frustum_;
};

}  // namespace Engine
