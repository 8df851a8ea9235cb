// A modal panel that opens and closes with its own animation: it fades in while growing from 90 %
// to full size, and fades out while shrinking back, over the world's unscaled clock. A closed
// window's object is inactive; opening activates it. While it closes it takes no presses.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/UiEvent.h"

namespace Engine {

class CanvasGroup;

enum class ModalState { Closed, Opening, Open, Closing };

class ModalWindow final : public Component {
public:
    explicit ModalWindow(GameObject& owner);

    void Open();
    void Close();
    ModalState state() const { return state_; }
    // Open or opening.
    bool isOpen() const { return state_ == ModalState::Open || state_ == ModalState::Opening; }
    // 0 closed .. 1 open, before easing.
    float progress() const { return progress_; }

    float openDuration() const { return openDuration_; }
    float closeDuration() const { return closeDuration_; }
    void SetDurations(float open, float close);

    UiEvent<> onOpened;  // when the open animation has finished
    UiEvent<> onClosed;  // when the close animation has finished and the object is inactive

    void Awake() override;
    void Update() override;

private:
    void Begin(ModalState state);
    void Apply();
    CanvasGroup& Group();

    ModalState state_ = ModalState::Closed;
    float progress_ = 0.0f;
    float fromProgress_ = 0.0f;  // progress when the running animation began
    float startedAt_ = 0.0f;     // unscaled time when it began
    float openDuration_ = 0.25f;
    float closeDuration_ = 0.2f;
};

}  // namespace Engine
