/*
 * Presses a button both by its object path and by raw pointer events, and counts the clicks that
 * reach its listener. The fixture puts the button in a panel on the canvas, and the tests then
 * block it, cover it, release elsewhere, throw from a listener or destroy it. A press's return
 * value and the click counter are checked separately, because a release can report the button
 * without being a click.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiQuery.h"

namespace Engine {
namespace {

class Buttons : public UiFixture {
protected:
    Buttons() : panel(Place("Panel", {100, 100, 300, 200})) {
        panel.gameObject().AddComponent<Image>();
        RectTransform& b = Place("Match", {10, 10, 120, 40}, &panel);
        b.gameObject().AddComponent<Image>();
        button = &b.gameObject().AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
        auto& caption = Place("Caption", {0, 0, 120, 40}, &b).gameObject().AddComponent<Text>();
        caption.SetText("Match");
        // The caption spans the button's whole 120 by 40 area, so it is taken out of hit testing
        // and the press meets the button's own image.
        caption.SetRaycastTarget(false);
    }

    // An image over the button that takes presses.
    CanvasGroup& Overlay() {
        // Placed after the panel and as large as 800 by 600, so it lies in front of the button.
        RectTransform& overlay = Place("Overlay", {0, 0, 800, 600});
        overlay.gameObject().AddComponent<Image>().SetColor({0, 0, 0, 0.5f});
        return overlay.gameObject().AddComponent<CanvasGroup>();
    }

    RectTransform& panel;
    Button* button;
    int clicks = 0;
    UiQuery ui{world};
};

TEST_F(Buttons, PressClicksAndReadsTheCaption) {
    EXPECT_TRUE(ui.Press("Canvas/Panel/Match"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ui.TextOf("Canvas/Panel/Match"), "Match");
    EXPECT_EQ(ui.TextOf("Panel/Match/Caption"), "Match");  // a path may start at any object
    EXPECT_FALSE(ui.Press("Canvas/Panel/Nothing"));
}

TEST_F(Buttons, EachBlockerStopsTheClick) {
    // One blocker at a time: switched off, disabled, in a group switched off, hidden.
    for (int i = 0; i < 4; ++i) {
        // Each round sets all four switches, which also undoes the blocker of the round before. In
        // round 2, for example, only the group is off.
        button->SetInteractable(i != 0);
        button->SetEnabled(i != 1);
        // Round 0 adds the group; later rounds find and reuse it.
        CanvasGroup* group = panel.gameObject().GetComponent<CanvasGroup>();
        if (!group) group = &panel.gameObject().AddComponent<CanvasGroup>();
        group->SetInteractable(i != 2);
        panel.gameObject().SetActive(i != 3);
        EXPECT_FALSE(ui.Press("Canvas/Panel/Match")) << i;
        EXPECT_FALSE(button->Click()) << i;
        EXPECT_EQ(clicks, 0) << i;
    }
}

TEST_F(Buttons, ACoverBlocksUntilItLetsPressesThrough) {
    CanvasGroup& overlay = Overlay();
    EXPECT_FALSE(ui.Press("Canvas/Panel/Match"));
    EXPECT_EQ(clicks, 0);
    overlay.SetBlocksRaycasts(false);
    EXPECT_TRUE(ui.Press("Canvas/Panel/Match"));
    EXPECT_EQ(clicks, 1);
}

TEST_F(Buttons, ReleasingElsewhereIsNoClick) {
    EventSystem& events = world.Local<EventSystem>();
    // The button covers x 110 to 230 and y 110 to 150 on the screen (panel corner 100 plus its own
    // 10), so this point is inside and (600, 500) is outside.
    EXPECT_EQ(events.PointerDown(1, {150, 130}), button);
    EXPECT_TRUE(button->pressed());
    events.PointerMove(1, {600, 500});
    EXPECT_EQ(events.PointerUp(1, {600, 500}), nullptr);
    EXPECT_FALSE(button->pressed());
    EXPECT_EQ(clicks, 0);
    // Two fingers: the second press on the same button does not steal the first.
    events.PointerDown(1, {150, 130});
    events.PointerDown(2, {160, 130});
    // The button is returned as the target, yet no click follows: the press belongs to pointer 1
    // until that pointer is released.
    EXPECT_EQ(events.PointerUp(2, {160, 130}), button);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(events.PointerUp(1, {150, 130}), button);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Buttons, AThrowingListenerIsLoggedAndTheOthersRun) {
    const ListenerId failing = button->onClick.AddListener([] { throw std::runtime_error("boom"); });
    int after = 0;
    button->onClick.AddListener([&] { ++after; });
    ui.Press("Canvas/Panel/Match");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(after, 1);
    // Asserted rather than expected, because the next line indexes the first error.
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("boom"), std::string::npos);
    button->onClick.RemoveListener(failing);
    ui.Press("Canvas/Panel/Match");
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_EQ(after, 2);
}

TEST_F(Buttons, AButtonDestroyedByItsClickIsSafe) {
    // The listener destroys the button while its own click event is still running. From then on
    // the fixture's pointer dangles, so the checks below go by path only.
    button->onClick.AddListener([&] { world.DestroyImmediate(button->gameObject()); });
    EXPECT_TRUE(ui.Press("Canvas/Panel/Match"));
    EXPECT_EQ(ui.Find("Canvas/Panel/Match"), nullptr);
    EXPECT_FALSE(ui.Press("Canvas/Panel/Match"));
}

}  // namespace
}  // namespace Engine
