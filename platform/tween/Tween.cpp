/*
 * Forwards to the manager, which looks the handle up again at each call; null handles do nothing.
 */
#include "platform/tween/Tween.h"

#include "platform/tween/TweenManager.h"

namespace Engine {

bool Tween::IsActive() const { return manager_ && manager_->FindLive(*this); }

void Tween::Kill() const {
    if (manager_) manager_->Kill(*this);
}

void Tween::Complete() const {
    if (manager_) manager_->Complete(*this);
}

}  // namespace Engine
