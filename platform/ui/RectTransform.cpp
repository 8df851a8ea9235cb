#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/ui/Canvas.h"

namespace Engine {

RectTransform::RectTransform(GameObject& owner)
    : Component(owner), applied_(owner.transform().localPosition()) {
    anchored_ = Vector2(applied_);
}

RectTransform& RectTransform::Create(World& world, std::string name, RectTransform* parent) {
    GameObject& object = world.CreateObject(std::move(name), parent ? &parent->transform() : nullptr);
    return object.AddComponent<RectTransform>();
}

RectTransform& RectTransform::Of(GameObject& object) {
    if (auto* existing = object.GetComponent<RectTransform>()) return *existing;
    return object.AddComponent<RectTransform>();
}

const RectTransform::Neighbours& RectTransform::neighbours() const {
    const Transform* parent = transform().parent();
    const std::uint64_t epoch = world().componentsEpoch();
    Neighbours& n = neighbours_;
    // Kept ones are alive while the epoch holds; one to be destroyed at the end of the frame is no
    // longer found.
    if (n.epoch == epoch && n.parent == parent && !(n.parentRect && n.parentRect->destroyRequested()) &&
        !(n.canvas && n.canvas->destroyRequested()))
        return n;
    n.epoch = epoch;
    n.parent = parent;
    n.parentRect = parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
    n.canvas = gameObject().GetComponent<Canvas>();
    return n;
}

RectTransform* RectTransform::parentRect() const { return neighbours().parentRect; }

bool RectTransform::IsScreenCanvas() const { return !transform().parent() && neighbours().canvas; }

Canvas* RectTransform::rootCanvas() const {
    const RectTransform* r = this;
    while (RectTransform* p = r->parentRect()) r = p;
    return r->IsScreenCanvas() ? r->neighbours().canvas : nullptr;
}

UiRect RectTransform::ParentRect() const {
    const RectTransform* parent = parentRect();
    return parent ? parent->rect() : UiRect{};
}

UiRect RectTransform::rect() const {
    if (IsScreenCanvas()) {
        const Vector2 s = neighbours().canvas->canvasSize();
        return {-0.5f * s.x, -0.5f * s.y, s.x, s.y};
    }
    const UiRect parent = ParentRect();
    const Vector2 size = parent.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference(const UiRect& parent) const {
    const Vector2 lo = parent.min() + parent.size() * anchorMin_;
    const Vector2 hi = parent.min() + parent.size() * anchorMax_;
    return lo + (hi - lo) * pivot_;
}

void RectTransform::Sync() const {
    Transform& t = transform();
    if (IsScreenCanvas()) {
        const Canvas& canvas = *neighbours().canvas;
        const Vector2 screen = canvas.screen().size;
        const float s = canvas.scaleFactor();
        t.SetLocalPosition({0.5f * screen.x, 0.5f * screen.y, 0.0f});
        t.SetLocalScale({s, s, 1.0f});
        return;
    }
    if (const RectTransform* parent = parentRect()) parent->Sync();
    const Vector2 reference = AnchorReference(ParentRect());
    const Vector3 local = t.localPosition();
    if (local != applied_) anchored_ = Vector2(local) - reference;  // moved through the Transform
    const Vector3 wanted{reference + anchored_, local.z};
    if (wanted != local) t.SetLocalPosition(wanted);
    applied_ = wanted;
}

Vector2 RectTransform::anchoredPosition() const {
    Sync();
    return anchored_;
}

Vector3 RectTransform::anchoredPosition3D() const {
    Sync();
    return {anchored_, transform().localPosition().z};
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    Sync();
    anchored_ = v;
    Sync();
}

void RectTransform::SetAnchoredPosition3D(Vector3 v) {
    Sync();
    anchored_ = Vector2(v);
    const Vector3 local = transform().localPosition();
    transform().SetLocalPosition({local.x, local.y, v.z});
    applied_.z = v.z;
    Sync();
}

// Anchor and pivot changes keep the anchored position, as the inspector of a layout does.
void RectTransform::SetAnchorMin(Vector2 v) { SetAnchors(v, anchorMax_); }
void RectTransform::SetAnchorMax(Vector2 v) { SetAnchors(anchorMin_, v); }

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    Sync();
    anchorMin_ = min;
    anchorMax_ = max;
    Sync();
}

void RectTransform::SetPivot(Vector2 v) {
    Sync();
    pivot_ = v;
    Sync();
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    const UiRect parent = ParentRect();
    const int i = axis == RectAxis::Horizontal ? 0 : 1;
    sizeDelta_[i] = size - parent.size()[i] * (anchorMax_[i] - anchorMin_[i]);
}

void RectTransform::Stretch() {
    SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    SetPivot({0.5f, 0.5f});
    sizeDelta_ = Vector2(0.0f);
    SetAnchoredPosition(Vector2(0.0f));
}

UiRect RectTransform::screenRect() const {
    Sync();
    const UiRect r = rect();
    const Transform& t = transform();
    Vector2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const Vector2 corner :
         {r.min(), r.max(), Vector2(r.x, r.y + r.height), Vector2(r.x + r.width, r.y)}) {
        const Vector2 p(t.TransformPoint({corner, 0.0f}));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return UiRect::FromMinMax(lo, hi);
}

Vector2 RectTransform::lossyScale() const {
    Sync();
    Vector2 scale(1.0f);
    for (const Transform* t = &transform(); t; t = t->parent()) scale *= Vector2(t->localScale());
    return scale;
}

Vector2 RectTransform::ScreenToLocal(Vector2 screenPoint) const {
    Sync();
    return Vector2(transform().InverseTransformPoint({screenPoint, transform().position().z}));
}

}  // namespace Engine
