/*
 * Forwards each building call to the manager that holds the timeline, and returns the sequence
 * itself so calls chain. On a null handle the calls do nothing and the duration is 0.
 */
#include "platform/tween/Sequence.h"

#include <utility>

#include "platform/tween/TweenManager.h"

namespace Engine {

// The duration is read before the insert, so the tween starts where the timeline ended.
Sequence& Sequence::Append(const Tween& tween) { return Insert(duration(), tween); }

Sequence& Sequence::Join(const Tween& tween) {
    if (manager_) manager_->SequenceInsert(*this, manager_->SequenceLastStart(*this), tween);
    return *this;
}

Sequence& Sequence::Insert(float at, const Tween& tween) {
    if (manager_) manager_->SequenceInsert(*this, at, tween);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (manager_) manager_->SequenceExtend(*this, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    return InsertCallback(duration(), std::move(callback));
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> callback) {
    if (manager_) manager_->SequenceInsertCallback(*this, at, std::move(callback));
    return *this;
}

float Sequence::duration() const { return manager_ ? manager_->SequenceDuration(*this) : 0.0f; }

}  // namespace Engine
