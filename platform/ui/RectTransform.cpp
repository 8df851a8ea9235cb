/*
 * Lays out rectangles from anchors, pivot and size, and keeps each Transform's position in step
 * with them. Work is done on demand: rect and Sync compare a stamp of everything the layout
 * depends on and recompute only when it differs. Sync works both ways, reading a move made through
 * the Transform back into the anchored position before placing the rectangle. A root object with a
 * canvas is the exception, as its size, position and scale come from the screen. Setters that
 * change how the anchored position is measured must sync before they change it.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiScreen.h"

namespace Engine {

RectTransform::RectTransform(GameObject& owner)
    : Component(owner),
      applied_(owner.transform().localPosition()),
      sizes_(&owner.world().Local<Sizes>()),
      screen_(&owner.world().Local<UiScreen>()) {
    // The object's existing position is taken as its offset from the anchors, so the first Sync
    // may move it.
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

// Caches the parent's rectangle and this object's canvas, which the layout asks for constantly.
// The parent is compared as well as the epoch, so a change of parent is noticed by itself.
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

// One counter serves the whole world, so a change of size outdates every rectangle's stamp without
// a walk down the tree.
void RectTransform::SizesChanged(World& world) { ++world.Local<Sizes>().epoch; }

RectTransform::Stamp RectTransform::CurrentStamp() const {
    const World& w = world();
    return {transform().version(), w.componentsEpoch(), w.destroyRequests(), sizes_->epoch, screen_->size};
}

RectTransform* RectTransform::parentRect() const { return neighbours().parentRect; }

// A canvas below another object does not count; it is laid out like any rectangle.
bool RectTransform::IsScreenCanvas() const { return !transform().parent() && neighbours().canvas; }

// The climb stops at a parent without a rectangle. That top still has a parent, so the result is
// null.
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
    const Stamp stamp = CurrentStamp();
    if (rectStamp_ == stamp) return rect_;
    if (IsScreenCanvas()) {
        const Vector2 s = neighbours().canvas->canvasSize();
        rect_ = {-0.5f * s.x, -0.5f * s.y, s.x, s.y};
    } else {
        const UiRect parent = ParentRect();
        const Vector2 size = parent.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
        // In local units with the pivot at the origin. A parent 800 wide, anchors 0.25 and 0.75
        // and a size delta of 20 give a width of 420; pivot 0.5 puts the left edge at -210.
        rect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    }
    rectStamp_ = stamp;
    return rect_;
}

// The point the anchored position is measured from, in the parent's local units. For a parent from
// -400 to 400 with anchors 0.25 and 0.75, the anchors lie at -200 and 200, and pivot 0.5 picks 0.
Vector2 RectTransform::AnchorReference(const UiRect& parent) const {
    const Vector2 lo = parent.min() + parent.size() * anchorMin_;
    const Vector2 hi = parent.min() + parent.size() * anchorMax_;
    return lo + (hi - lo) * pivot_;
}

// The parents need no look while this one is as it was: a parent that moved or was laid out
// anew moved this Transform too, and a change of size changed the stamp.
void RectTransform::Sync() const {
    if (synced_ == CurrentStamp()) return;
    Transform& t = transform();
    if (IsScreenCanvas()) {
        const Canvas& canvas = *neighbours().canvas;
        const Vector2 screen = canvas.screen().size;
        const float s = canvas.scaleFactor();
        t.SetLocalPosition({0.5f * screen.x, 0.5f * screen.y, 0.0f});
        t.SetLocalScale({s, s, 1.0f});
        // Taken again because the writes above can change the Transform's version.
        synced_ = CurrentStamp();
        return;
    }
    // The parent goes first: if it moved afterwards, the stamp stored here would already be out of
    // date.
    if (const RectTransform* parent = parentRect()) parent->Sync();
    const Vector2 reference = AnchorReference(ParentRect());
    const Vector3 local = t.localPosition();
    // applied_ holds exactly what was last written, so plain inequality is enough. With the
    // reference at 100 and an offset of 20 it is 120; a Transform set to 150 makes the offset 50.
    if (local != applied_) anchored_ = Vector2(local) - reference;  // moved through the Transform
    Place(reference, local.z);
}

void RectTransform::Place(Vector2 reference, float z) const {
    Transform& t = transform();
    const Vector3 wanted{reference + anchored_, z};
    // Writing only a real difference spares the Transform needless changes. The stamp is taken
    // last so that it covers this write.
    if (wanted != t.localPosition()) t.SetLocalPosition(wanted);
    applied_ = wanted;
    synced_ = CurrentStamp();
}

// The new stamp lays this rectangle and every other out again.
void RectTransform::SizeChanged() {
    SizesChanged(world());
    Sync();
}

Vector2 RectTransform::anchoredPosition() const {
    Sync();
    return anchored_;
}

Vector3 RectTransform::anchoredPosition3D() const {
    Sync();
    return {anchored_, transform().localPosition().z};
}

// A canvas covers the screen wherever it is anchored.
void RectTransform::SetAnchoredPosition(Vector2 v) {
    Sync();
    anchored_ = v;
    // For a screen canvas the value is only remembered.
    if (!IsScreenCanvas()) Place(AnchorReference(ParentRect()), transform().localPosition().z);
}

void RectTransform::SetAnchoredPosition3D(Vector3 v) {
    Sync();
    anchored_ = Vector2(v);
    if (IsScreenCanvas())
        applied_.z = v.z;
    else
        Place(AnchorReference(ParentRect()), v.z);
}

// Anchor and pivot changes keep the anchored position, as the inspector of a layout does.
void RectTransform::SetAnchorMin(Vector2 v) { SetAnchors(v, anchorMax_); }
void RectTransform::SetAnchorMax(Vector2 v) { SetAnchors(anchorMin_, v); }

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    // A pending move through the Transform must be read back against the old anchors; the new ones
    // would give a wrong offset.
    Sync();
    if (min == anchorMin_ && max == anchorMax_) return;
    anchorMin_ = min;
    anchorMax_ = max;
    SizeChanged();
}

void RectTransform::SetPivot(Vector2 v) {
    // Needed before the change for the same reason as with the anchors, since the pivot shifts the
    // reference point too.
    Sync();
    if (v == pivot_) return;
    pivot_ = v;
    SizeChanged();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    if (v == sizeDelta_) return;
    sizeDelta_ = v;
    // No Sync here: this rectangle's own position does not depend on its size, and its children
    // find the new stamp when next asked.
    SizesChanged(world());
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    const UiRect parent = ParentRect();
    const int i = axis == RectAxis::Horizontal ? 0 : 1;
    Vector2 v = sizeDelta_;
    // Solves the size formula of rect for the delta: for 500 in a parent 800 wide with anchors
    // 0.25 and 0.75, it is 100. The other axis stays as it was.
    v[i] = size - parent.size()[i] * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(v);
}

void RectTransform::Stretch() {
    SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    SetPivot({0.5f, 0.5f});
    SetSizeDelta(Vector2(0.0f));
    // The anchor and pivot setters keep the old offset, so it is cleared here to make the
    // rectangle cover its parent exactly.
    SetAnchoredPosition(Vector2(0.0f));
}

UiRect RectTransform::screenRect() const {
    Sync();
    const UiRect r = rect();
    const Transform& t = transform();
    Vector2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    // All four corners are needed, since under rotation any of them can be the outermost. The
    // result is the upright box around them.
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
    // Multiplies the local scales up to the root and ignores rotation. The Sync above brought a
    // screen canvas's scale factor up to date: 2 there and 0.5 here give 1.
    for (const Transform* t = &transform(); t; t = t->parent()) scale *= Vector2(t->localScale());
    return scale;
}

Vector2 RectTransform::ScreenToLocal(Vector2 screenPoint) const {
    Sync();
    // A screen point has no depth, so it takes this object's own.
    return Vector2(transform().InverseTransformPoint({screenPoint, transform().position().z}));
}

}  // namespace Engine
