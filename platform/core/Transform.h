// Position, rotation and scale of a game object, relative to its parent, with the hierarchy.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace Engine {

class GameObject;
class Transform;

// Told at once whenever the transform it watches moves (each change of its version), so that a
// system can keep a list of what moved instead of looking at everything.
class TransformObserver {
public:
    virtual void OnTransformMoved() = 0;

protected:
    ~TransformObserver() = default;

private:
    friend class Transform;
    TransformObserver* nextObserver_ = nullptr;
};

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p) { Store(localPosition_, p); }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& r) { Store(localRotation_, glm::normalize(r)); }
    Vector3 localEulerAngles() const { return ToEulerDegrees(localRotation_); }
    void SetLocalEulerAngles(const Vector3& d) { SetLocalRotation(EulerDegrees(d)); }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s) { Store(localScale_, s); }

    // Changes whenever this transform's place in the world may have changed: its own values, its
    // parent, or anything above it. Systems keep what they worked out from it until it changes.
    std::uint64_t version() const { return version_; }
    // The observer is told of every move until it is removed; it must not move transforms itself.
    void AddObserver(TransformObserver& observer);
    void RemoveObserver(TransformObserver& observer);

    Vector3 position() const;
    void SetPosition(const Vector3& worldPosition);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& worldRotation);
    Vector3 eulerAngles() const { return ToEulerDegrees(rotation()); }
    void SetEulerAngles(const Vector3& d) { SetRotation(EulerDegrees(d)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& r);

    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }

    void Translate(const Vector3& worldOffset) { SetPosition(position() + worldOffset); }
    // Turns by Euler degrees about the object's own axes.
    void Rotate(const Vector3& degrees) { SetLocalRotation(localRotation_ * EulerDegrees(degrees)); }
    // Turns so that forward points at the target (up stays world up).
    void LookAt(const Vector3& target);

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;

    Transform* parent() const { return parent_; }
    // worldPositionStays keeps the world position and rotation; otherwise the local values stay.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    bool IsChildOf(const Transform& other) const;
    std::size_t childCount() const { return children_.size(); }
    Transform& GetChild(std::size_t index) const { return *children_.at(index); }
    const std::vector<Transform*>& children() const { return children_; }
    // Direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    Transform& root();

private:
    friend class World;
    void DetachChild(Transform& child);
    // Writes a local value; a different value (bit for bit) moves this transform and those below it.
    template <class T>
    void Store(T& field, const T& value) {
        const bool same = std::memcmp(&field, &value, sizeof(T)) == 0;
        field = value;
        if (!same) Moved();
    }
    void Moved();
    // Works the world position and rotation out again when the version changed since.
    void KeepWorldPose() const;

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0.0f};
    Quaternion localRotation_ = kIdentityRotation;
    Vector3 localScale_{1.0f};
    std::uint64_t version_ = 0;
    TransformObserver* observers_ = nullptr;
    // The world position and rotation, worked out together at the first read after a move (by
    // version).
    mutable Vector3 worldPosition_{0.0f};
    mutable Quaternion worldRotation_ = kIdentityRotation;
    mutable std::uint64_t worldVersion_ = ~std::uint64_t{0};
};

}  // namespace Engine
