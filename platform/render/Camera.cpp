/*
 * Projects points between world, viewport and screen for a perspective camera, and decides which
 * renderers it sees. A world point goes through ToView into camera space, is divided by its depth
 * and the tangent of half the view angle, then scaled to 0..1 and on to pixels; ScreenToWorldPoint
 * runs these steps backwards. The constructor registers the camera with its world's RenderSystem,
 * which also supplies the pixel size when no target texture is set.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenFilter.h"

namespace Engine {

namespace {
// Keeps a point on the camera plane from dividing by zero.
float SafeDepth(float z) {
    constexpr float kMin = 1e-6f;
    // Keeps the sign, so a point just behind the plane stays behind it: -1e-7 becomes -1e-6.
    return std::abs(z) < kMin ? std::copysign(kMin, z) : z;
}
}  // namespace

Camera::Camera(GameObject& owner) : Component(owner) { world().Local<RenderSystem>().Register(*this); }

Camera* Camera::main() { return World::Current().Local<RenderSystem>().mainCamera(); }

void Camera::SetFieldOfView(float degrees) { fieldOfView_ = std::clamp(degrees, 1.0f, 179.0f); }

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    near_ = std::max(nearPlane, 0.01f);
    // Uses the near_ stored just above, so the order matters: planes of 0 and 0 become 0.01 and
    // 0.02.
    far_ = std::max(farPlane, near_ + 0.01f);
}

float Camera::aspect() const {
    return aspect_ > 0.0f ? aspect_ : static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

void Camera::SetAspect(float aspect) { aspect_ = aspect > 0.0f ? aspect : 0.0f; }

int Camera::pixelWidth() const {
    return target_ ? target_->width() : world().Local<RenderSystem>().screenWidth();
}

int Camera::pixelHeight() const {
    return target_ ? target_->height() : world().Local<RenderSystem>().screenHeight();
}

Vector3 Camera::ToView(const Vector3& world) const {
    return glm::inverse(transform().rotation()) * (world - transform().position());
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector3 v = ToView(world);
    const float tanY = std::tan(glm::radians(fieldOfView_) * 0.5f);
    const float z = SafeDepth(v.z);
    const float ndcX = v.x / (z * tanY * aspect());
    // With a 90 degree view tanY is 1, so a point 5 up and 10 ahead gives 0.5, which the next line
    // maps to 0.75.
    const float ndcY = v.y / (z * tanY);
    return {ndcX * 0.5f + 0.5f, ndcY * 0.5f + 0.5f, v.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 vp = WorldToViewportPoint(world);
    return {vp.x * static_cast<float>(pixelWidth()), vp.y * static_cast<float>(pixelHeight()), vp.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const float tanY = std::tan(glm::radians(fieldOfView_) * 0.5f);
    const float ndcX = screen.x / static_cast<float>(pixelWidth()) * 2.0f - 1.0f;
    const float ndcY = screen.y / static_cast<float>(pixelHeight()) * 2.0f - 1.0f;
    // Multiplying by the depth undoes the perspective division, so a depth of 0 lands on the
    // camera's own position.
    const Vector3 view(ndcX * tanY * aspect() * screen.z, ndcY * tanY * screen.z, screen.z);
    return transform().position() + transform().rotation() * view;
}

CameraRay Camera::ScreenPointToRay(const Vector2& screen) const {
    const Vector3 onNear = ScreenToWorldPoint({screen.x, screen.y, near_});
    return {onNear, glm::normalize(onNear - transform().position())};
}

Frustum Camera::frustum() const {
    // Takes the resolved aspect, so resizing the target or the screen also rebuilds the frustum.
    const FrustumKey key{transform().version(), fieldOfView_, aspect(), near_, far_};
    if (!frustum_ || !(frustumKey_ == key)) {
        frustum_.emplace(transform().position(), transform().rotation(), fieldOfView_, key.aspect, near_, far_);
        frustumKey_ = key;
    }
    return *frustum_;
}

bool Camera::CanSee(const Renderer& renderer) const {
    // The cheap layer test comes first and spares building a frustum for layers the mask leaves
    // out.
    return DrawsLayer(renderer.gameObject().layer()) && frustum().Intersects(renderer.bounds());
}

std::vector<ScreenFilter*> Camera::filters() const {
    std::vector<ScreenFilter*> out;
    for (ScreenFilter* f : gameObject().GetComponents<ScreenFilter>())
        if (f->enabled()) out.push_back(f);
    return out;
}

}  // namespace Engine
