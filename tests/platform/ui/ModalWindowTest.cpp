/*
 * Opens and closes a modal window by stepping the world frame by frame, and checks its state,
 * progress, opacity and scale along the way. Open and Close only start a change; the frames carry
 * it out, and the opened or closed event fires when the end is reached. The fixture counts both
 * events and the presses on a button inside the window, so repeated or missing events show up. One
 * step is 0.1 seconds.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ModalWindow.h"
#include "platform/ui/UiQuery.h"

namespace Engine {
namespace {

class Modal : public UiFixture {
protected:
    Modal() {
        RectTransform& rt = Place("DiedWindow", {100, 100, 400, 300});
        // Done before the component is added: the window takes its first state from whether its
        // object is active, as the last test shows for an open one.
        rt.gameObject().SetActive(false);  // placed closed
        window = &rt.gameObject().AddComponent<ModalWindow>();
        window->SetDurations(0.5f, 0.25f);
        window->onOpened.AddListener([this] { ++opened; });
        window->onClosed.AddListener([this] { ++closed; });
        RectTransform& back = Place("Back", {10, 10, 100, 40}, &rt);
        back.gameObject().AddComponent<Image>();
        back.gameObject().AddComponent<Button>().onClick.AddListener([this] { ++backs; });
    }
    // The constructor above adds no CanvasGroup, so this relies on the window having one.
    float alpha() const { return window->GetComponent<CanvasGroup>()->alpha(); }

    ModalWindow* window;
    int opened = 0, closed = 0, backs = 0;
    UiQuery ui{world};
};

TEST_F(Modal, OpensAndClosesOverFramesOfTheWorldClock) {
    EXPECT_EQ(window->state(), ModalState::Closed);
    window->Open();
    EXPECT_TRUE(window->gameObject().activeSelf());
    EXPECT_EQ(window->state(), ModalState::Opening);
    EXPECT_FLOAT_EQ(alpha(), 0.0f);
    EXPECT_FLOAT_EQ(window->transform().localScale().x, 0.9f);

    Step(2);  // 0.2 s of 0.5 s
    EXPECT_NEAR(window->progress(), 0.4f, 1e-5f);
    EXPECT_GT(alpha(), 0.4f);  // eased out: ahead of the linear progress
    EXPECT_LT(alpha(), 1.0f);
    EXPECT_EQ(opened, 0);
    // Five steps in all make up the 0.5 seconds of opening.
    Step(3);
    EXPECT_EQ(window->state(), ModalState::Open);
    EXPECT_FLOAT_EQ(alpha(), 1.0f);
    EXPECT_FLOAT_EQ(window->transform().localScale().x, 1.0f);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(ui.Press("DiedWindow/Back"));

    window->Close();
    EXPECT_EQ(window->state(), ModalState::Closing);
    EXPECT_FALSE(ui.Press("DiedWindow/Back"));  // a closing window takes no presses
    // After 0.2 of the 0.25 seconds the window is still active; the third step passes the end and
    // switches it off.
    Step(2);
    EXPECT_TRUE(window->gameObject().activeSelf());
    Step(1);
    EXPECT_EQ(window->state(), ModalState::Closed);
    EXPECT_FALSE(window->gameObject().activeSelf());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(backs, 1);
    // Further frames must not fire either event again.
    Step(5);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);
}

TEST_F(Modal, ClosingWhileOpeningTurnsBackFromWhereItIs) {
    window->Open();
    Step(2);  // progress 0.4
    window->Close();
    // No frame runs between the two calls, so the progress is still 0.4.
    window->Open();  // and again: carries on opening from 0.4
    EXPECT_NEAR(window->progress(), 0.4f, 1e-5f);
    window->Close();
    Step(1);  // 0.1 s of the 0.25 s close
    // A full close takes 0.25 seconds, so one step takes off 0.1 / 0.25 = 0.4, exactly what had
    // been opened.
    EXPECT_NEAR(window->progress(), 0.0f, 1e-5f);
    EXPECT_EQ(window->state(), ModalState::Closed);
    // The window never got fully open, so only the closed event fires.
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(closed, 1);
}

TEST_F(Modal, UsesTheUnscaledClockAndIgnoresRepeatedCalls) {
    world.time().timeScale = 0.0f;  // a paused game still animates its windows
    window->Open();
    // The second call comes while the window is already opening and must neither restart it nor
    // add an event.
    window->Open();
    Step(5);
    EXPECT_EQ(window->state(), ModalState::Open);
    EXPECT_EQ(opened, 1);
    window->Close();
    window->Close();
    Step(3);
    EXPECT_EQ(closed, 1);
}

TEST_F(Modal, AWindowPlacedOpenStartsOpen) {
    // The object is left active, so the window is open at once, without Open or any frame.
    auto& open = Place("Notice", {0, 0, 10, 10}).gameObject().AddComponent<ModalWindow>();
    EXPECT_EQ(open.state(), ModalState::Open);
    EXPECT_TRUE(open.isOpen());
}

}  // namespace
}  // namespace Engine
