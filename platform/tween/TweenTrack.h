// Inside of the tween kit (no other folder includes this): what one tween changes. A track reads its
// start value when the tween begins, writes eased values while it runs and the exact end value last.
#pragma once

#include <utility>

#include "platform/core/Math.h"
#include "platform/tween/TweenDesc.h"

namespace Engine {

class TweenTrack {
public:
    virtual ~TweenTrack() = default;
    virtual void Begin() = 0;
    virtual void Apply(float eased) = 0;
    virtual void End() = 0;
};

namespace TweenValues {

inline float Mix(float a, float b, float f) { return a + (b - a) * f; }
inline Vector3 Mix(const Vector3& a, const Vector3& b, float f) { return a + (b - a) * f; }
inline Color Mix(const Color& a, const Color& b, float f) {
    return {Mix(a.r, b.r, f), Mix(a.g, b.g, f), Mix(a.b, b.b, f), Mix(a.a, b.a, f)};
}

inline float Offset(float a, float d) { return a + d; }
inline Vector3 Offset(const Vector3& a, const Vector3& d) { return a + d; }
inline Color Offset(const Color& a, const Color& d) { return {a.r + d.r, a.g + d.g, a.b + d.b, a.a + d.a}; }

}  // namespace TweenValues

// A float, vector or colour property moving in a straight line from its start to its end value.
template <class V>
class TweenValueTrack final : public TweenTrack {
public:
    TweenValueTrack(TweenAccess<V> access, V end, bool relative)
        : access_(std::move(access)), end_(end), relative_(relative) {}
    void Begin() override {
        from_ = access_.get();
        to_ = relative_ ? TweenValues::Offset(from_, end_) : end_;
    }
    void Apply(float eased) override { access_.set(TweenValues::Mix(from_, to_, eased)); }
    void End() override { access_.set(to_); }

private:
    TweenAccess<V> access_;
    V end_;  // the end value, or the offset when relative
    bool relative_;
    V from_{};
    V to_{};
};

// A rotation: towards an absolute orientation by the shortest arc, or (relative) turning by Euler
// degrees about the object's own axes, so that a relative turn may exceed half a revolution.
class TweenRotationTrack final : public TweenTrack {
public:
    TweenRotationTrack(TweenAccess<Quaternion> access, const Vector3& degrees, bool relative)
        : access_(std::move(access)), degrees_(degrees), relative_(relative) {}
    void Begin() override {
        from_ = access_.get();
        to_ = relative_ ? from_ * EulerDegrees(degrees_) : EulerDegrees(degrees_);
    }
    void Apply(float eased) override {
        access_.set(relative_ ? from_ * EulerDegrees(degrees_ * eased) : glm::slerp(from_, to_, eased));
    }
    void End() override { access_.set(to_); }

private:
    TweenAccess<Quaternion> access_;
    Vector3 degrees_;
    bool relative_;
    Quaternion from_ = kIdentityRotation;
    Quaternion to_ = kIdentityRotation;
};

}  // namespace Engine
