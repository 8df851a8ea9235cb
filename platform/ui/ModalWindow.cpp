/*
 * Animates a window through one progress value from 0 to 1, computed from a start time and a start
 * progress. Open and Close set the direction through Begin, Update advances the value and finishes
 * the state, and Apply turns it into opacity, scale and interactivity.
 */
#include "platform/ui/ModalWindow.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

namespace {
constexpr float kClosedScale = 0.9f;
float EaseOut(float p) { return 1.0f - (1.0f - p) * (1.0f - p); }
}  // namespace

ModalWindow::ModalWindow(GameObject& owner) : Component(owner) { RectTransform::Of(owner); }

CanvasGroup& ModalWindow::Group() {
    if (auto* g = GetComponent<CanvasGroup>()) return *g;
    return gameObject().AddComponent<CanvasGroup>();
}

void ModalWindow::SetDurations(float open, float close) {
    openDuration_ = std::max(0.0f, open);
    closeDuration_ = std::max(0.0f, close);
}

void ModalWindow::Awake() {
    // Woken on an active object: the scene placed it open.
    if (state_ != ModalState::Closed) return;
    state_ = ModalState::Open;
    progress_ = 1.0f;
    Apply();
}

void ModalWindow::Open() {
    if (isOpen()) return;
    gameObject().SetActive(true);
    Begin(ModalState::Opening);
}

void ModalWindow::Close() {
    if (!isOpen()) return;
    Begin(ModalState::Closing);
}

void ModalWindow::Begin(ModalState state) {
    state_ = state;
    // Activation in Open can run Awake, which sets progress to 1; opening must then start from 0.
    // A window reopened halfway through closing carries on from where it is.
    fromProgress_ = state == ModalState::Opening && progress_ >= 1.0f ? 0.0f : progress_;
    startedAt_ = world().time().unscaledTime;
    progress_ = fromProgress_;
    // Shows the first step at once, and lets a zero duration finish, callback included, within
    // this call.
    Update();
}

void ModalWindow::Update() {
    if (state_ != ModalState::Opening && state_ != ModalState::Closing) return;
    const bool opening = state_ == ModalState::Opening;
    const float duration = opening ? openDuration_ : closeDuration_;
    const float elapsed = world().time().unscaledTime - startedAt_;
    const float step = duration > 0.0f ? elapsed / duration : 1.0f;
    // Durations are for the full range: closing from 0.5 with a duration of 0.2 ends after 0.1
    // seconds.
    progress_ = std::clamp(opening ? fromProgress_ + step : fromProgress_ - step, 0.0f, 1.0f);
    Apply();
    World::Scope scope(world());
    if (opening && progress_ >= 1.0f) {
        state_ = ModalState::Open;
        onOpened.Invoke();
    } else if (!opening && progress_ <= 0.0f) {
        state_ = ModalState::Closed;
        // State and activity are settled before the callback, so a handler may call Open again.
        gameObject().SetActive(false);
        onClosed.Invoke();
    }
}

void ModalWindow::Apply() {
    const float eased = EaseOut(progress_);
    CanvasGroup& group = Group();
    group.SetAlpha(eased);
    group.SetInteractable(state_ != ModalState::Closing);
    // Stays on while closing, when the group is not interactive.
    group.SetBlocksRaycasts(true);
    // Halfway, the eased value is 0.75 and the scale 0.975.
    const float scale = kClosedScale + (1.0f - kClosedScale) * eased;
    transform().SetLocalScale({scale, scale, 1.0f});
}

}  // namespace Engine
