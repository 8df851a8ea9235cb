/*
 * Stores poses relative to the parent and derives world poses on demand. A changed local value or
 * parent goes through Moved, which raises the version of the transform and everything below it and
 * tells the observers; the next world read sees the new version and works the pose out again.
 * World setters convert into the parent's space and store the local result.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace Engine {

// The parent's rotation() refreshes its own pose in turn, so a stale chain is worked out from the
// top down. worldVersion_ starts at the largest value while version_ starts at 0, which forces the
// first read to compute.
void Transform::KeepWorldPose() const {
    if (worldVersion_ == version_) return;
    worldPosition_ = parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
    worldRotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
    worldVersion_ = version_;
}

Vector3 Transform::position() const {
    KeepWorldPose();
    return worldPosition_;
}

void Transform::SetPosition(const Vector3& p) {
    Store(localPosition_, parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    KeepWorldPose();
    return worldRotation_;
}

void Transform::SetRotation(const Quaternion& r) {
    const Quaternion n = glm::normalize(r);
    Store(localRotation_, parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * n) : n);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
    SetPosition(p);
    SetRotation(r);
}

void Transform::LookAt(const Vector3& target) {
    const Vector3 d = target - position();
    // A target closer than about 0.000001 units gives no usable direction, so the rotation stays.
    if (glm::dot(d, d) < 1e-12f) return;
    // Yaw is 0 along +z and 90 along +x. The y is negated for pitch because a positive pitch looks
    // down: a target straight above gives -90.
    const float yaw = glm::degrees(std::atan2(d.x, d.z));
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    const float pitch = glm::degrees(std::atan2(-d.y, flat));
    SetRotation(EulerDegrees({pitch, yaw, 0.0f}));
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    const Vector3 inParent = localPosition_ + localRotation_ * (localScale_ * local);
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

// Undoes the steps of TransformPoint in reverse, outermost parent first. An axis with scale 0
// cannot be undone and gives 0.
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    const Vector3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    const Vector3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    auto safeDiv = [](float v, float s) { return s == 0.0f ? 0.0f : v / s; };
    return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
            safeDiv(unrotated.z, localScale_.z)};
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && (parent == this || parent->IsChildOf(*this))) return;  // would make a cycle
    // The world pose is read before the links change; afterwards it would be worked out from the
    // new parent.
    const Vector3 p = position();
    const Quaternion r = rotation();
    if (parent_) parent_->DetachChild(*this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // Needed before the pose is set again, as the cached world values of this transform and its
    // children still belong to the old parent. The scale is not adjusted.
    Moved();
    if (worldPositionStays) SetPositionAndRotation(p, r);
    owner_->OnParentChanged();
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* child : children_) {
        if (child->gameObject().name() != head) continue;
        if (slash == std::string_view::npos) return child;
        // When the rest of the path fails under this child, the next child of the same name is
        // tried.
        if (Transform* found = child->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

void Transform::Moved() {
    ++version_;
    for (TransformObserver* o = observers_; o; o = o->nextObserver_) o->OnTransformMoved();
    for (Transform* child : children_) child->Moved();
}

void Transform::AddObserver(TransformObserver& observer) {
    observer.nextObserver_ = observers_;
    observers_ = &observer;
}

void Transform::RemoveObserver(TransformObserver& observer) {
    // link points at the pointer that leads to the current observer, so the first one needs no
    // special case. An unknown observer changes nothing.
    for (TransformObserver** link = &observers_; *link; link = &(*link)->nextObserver_)
        if (*link == &observer) {
            *link = observer.nextObserver_;
            observer.nextObserver_ = nullptr;
            return;
        }
}

void Transform::DetachChild(Transform& child) {
    // From the back: a destroy takes the children last first.
    const auto found = std::find(children_.rbegin(), children_.rend(), &child);
    // A reverse iterator's base lies one element further on, hence the step with next before
    // converting.
    if (found != children_.rend()) children_.erase(std::next(found).base());
}

}  // namespace Engine
