/*
 * Feeds keys, touches, mouse and gamepad into one InputRouter and checks what comes out as named
 * axes and buttons of VirtualInput, and on the on-screen controls themselves. The fixture builds a
 * fresh world with its screen before every test, and both router and input belong to that world.
 * Router calls take effect at once, so most checks follow them directly; world.Step ends a frame,
 * which clears one-frame values such as a button's down edge and the look motion. Button listeners
 * append to a shared list of events, so a missing, doubled or misplaced callback shows up in its
 * contents.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/kits/touch/InputRouter.h"
#include "platform/kits/touch/TouchButton.h"
#include "platform/kits/touch/TouchJoystick.h"
#include "platform/kits/touch/TouchLookPad.h"
#include "platform/kits/touch/VirtualInput.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiScreen.h"

namespace Engine {
namespace {

// An 800 x 600 screen with a movement stick at the lower left (centre 100,100, radius 50), a jump
// button at the lower right and a look pad over the right half behind the button.
class TouchControls : public testing::Test {
protected:
    TouchControls() {
        world.Local<UiScreen>().size = {800, 600};
        Canvas& canvas = Canvas::Create(world);
        // The pad is created before the jump button under the same canvas. A touch at (700, 100)
        // lies inside both rectangles, and the tests rely on the later sibling, the button,
        // getting it.
        RectTransform& pad = Place("LookPad", {400, 0, 400, 600}, canvas.rectTransform());
        pad.gameObject().AddComponent<Image>();
        pad.gameObject().AddComponent<TouchLookPad>();
        RectTransform& stick = Place("Stick", {50, 50, 100, 100}, canvas.rectTransform());
        stick.gameObject().AddComponent<Image>();
        joystick = &stick.gameObject().AddComponent<TouchJoystick>();
        handle = &Place("Handle", {0, 0, 20, 20}, stick);
        // Replaces the corner anchors and pivot from Place with centred ones. The anchored
        // position then measures the offset from the stick's centre: (0, 0) at rest, (0, 50) when
        // pushed fully up.
        handle->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        handle->SetPivot({0.5f, 0.5f});
        joystick->SetHandle(handle);
        RectTransform& jump = Place("Jump", {650, 50, 100, 100}, canvas.rectTransform());
        jump.gameObject().AddComponent<Image>();
        button = &jump.gameObject().AddComponent<TouchButton>();
        // This name ties the touch button to the virtual button that Space and the gamepad's South
        // button also press.
        button->buttonName = "Jump";
        button->SetNormalSprite(normal);
        button->SetPressedSprite(pressed);
        button->onDown.AddListener([this] { events.push_back("down"); });
        button->onUp.AddListener([this] { events.push_back("up"); });
    }

    // With anchors and pivot all at the lower left, the size delta is the full size and the
    // anchored position is the lower left corner within the parent. {50, 50, 100, 100} therefore
    // covers 50 to 150 both ways, with its centre at (100, 100).
    RectTransform& Place(std::string name, UiRect r, RectTransform& parent) {
        RectTransform& rt = RectTransform::Create(world, std::move(name), &parent);
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        rt.SetSizeDelta(r.size());
        rt.SetAnchoredPosition(r.min());
        return rt;
    }
    float Axis(const char* name) const { return input.GetAxis(name); }
    // The bare pointer serves for comparing identity; the fixture's normal and pressed pointers
    // keep both sprites alive.
    const Sprite* Shown() const { return button->GetComponent<Image>()->sprite().get(); }

    // Must stay the first member: members are initialised in declaration order, and the two
    // references below are taken out of this world.
    World world;
    InputRouter& router = world.Local<InputRouter>();
    VirtualInput& input = world.Local<VirtualInput>();
    // These three pointers are borrowed from objects in the world and are set in the constructor
    // body.
    TouchJoystick* joystick;
    RectTransform* handle;
    TouchButton* button;
    std::shared_ptr<const Sprite> normal = std::make_shared<Sprite>("jump.png");
    std::shared_ptr<const Sprite> pressed = std::make_shared<Sprite>("jump_pressed.png");
    std::vector<std::string> events;
};

TEST_F(TouchControls, KeysFeedTheMovementAxes) {
    router.KeyDown(KeyCode::W);
    EXPECT_EQ(Axis(kAxisVertical), 1.0f);
    router.KeyDown(KeyCode::S);
    EXPECT_EQ(Axis(kAxisVertical), 0.0f);  // opposite keys cancel
    // S is still down, so the axis goes from 0 to -1: it follows the keys held now, not the last
    // key pressed.
    router.KeyUp(KeyCode::W);
    router.KeyDown(KeyCode::LeftArrow);
    EXPECT_EQ(Axis(kAxisVertical), -1.0f);
    EXPECT_EQ(Axis(kAxisHorizontal), -1.0f);
    router.KeyUp(KeyCode::S);
    router.KeyUp(KeyCode::LeftArrow);
    EXPECT_EQ(Axis(kAxisVertical), 0.0f);
    EXPECT_EQ(Axis(kAxisHorizontal), 0.0f);
}

TEST_F(TouchControls, TheStickGivesItsTiltAndLetsGo) {
    // 25 units right of the centre with a radius of 50: 25 / 50 = 0.5.
    router.TouchDown(0, {125, 100});
    EXPECT_TRUE(joystick->held());
    EXPECT_FLOAT_EQ(Axis(kAxisHorizontal), 0.5f);
    EXPECT_FLOAT_EQ(Axis(kAxisVertical), 0.0f);
    router.TouchMove(0, {100, 300});  // far above: full tilt, inside the unit circle
    EXPECT_FLOAT_EQ(Axis(kAxisHorizontal), 0.0f);
    EXPECT_FLOAT_EQ(Axis(kAxisVertical), 1.0f);
    EXPECT_EQ(handle->anchoredPosition(), Vector2(0, 50));
    // An offset of (100, 100) is twice the radius on both axes. It must be shortened as a vector,
    // to about (0.71, 0.71); limiting each axis by itself would give (1, 1), with length 1.41.
    router.TouchMove(0, {200, 200});
    EXPECT_NEAR(glm::length(joystick->value()), 1.0f, 1e-5f);
    router.TouchUp(0, {200, 200});
    EXPECT_FALSE(joystick->held());
    EXPECT_EQ(Axis(kAxisHorizontal), 0.0f);
    EXPECT_EQ(handle->anchoredPosition(), Vector2(0, 0));
}

TEST_F(TouchControls, TheStrongestSourceOfAnAxisCounts) {
    router.TouchDown(0, {80, 100});  // -0.4
    router.KeyDown(KeyCode::D);      // +1
    // The value largest in size wins, whatever its sign. Adding the sources would give 0.6 here.
    EXPECT_EQ(Axis(kAxisHorizontal), 1.0f);
    router.KeyUp(KeyCode::D);
    EXPECT_FLOAT_EQ(Axis(kAxisHorizontal), -0.4f);
    router.GamepadStick(GamepadAxis::LeftX, 0.1f);  // inside the dead zone
    EXPECT_FLOAT_EQ(Axis(kAxisHorizontal), -0.4f);
    router.GamepadStick(GamepadAxis::LeftX, 0.9f);
    EXPECT_FLOAT_EQ(Axis(kAxisHorizontal), 0.9f);
}

TEST_F(TouchControls, ASwitchedOffStickReportsNoMovementFromAnySource) {
    router.TouchDown(0, {125, 100});
    router.KeyDown(KeyCode::W);
    router.GamepadStick(GamepadAxis::LeftX, -1.0f);
    // Switching off drops the touch at once, without a touch-up or a frame step, and silences W
    // and the gamepad although both are still held.
    joystick->SetEnabled(false);
    EXPECT_FALSE(joystick->held());
    EXPECT_EQ(Axis(kAxisHorizontal), 0.0f);
    EXPECT_EQ(Axis(kAxisVertical), 0.0f);
    router.TouchUp(0, {125, 100});
    router.TouchDown(1, {125, 100});  // a touch on a switched-off stick does nothing
    EXPECT_FALSE(joystick->held());
    // A frame later the held W must still not leak through.
    world.Step(0.1f);
    EXPECT_EQ(Axis(kAxisVertical), 0.0f);

    joystick->SetEnabled(true);
    EXPECT_EQ(Axis(kAxisVertical), 1.0f);     // W is still held
    joystick->gameObject().SetActive(false);  // hiding it switches it off as well
    EXPECT_EQ(Axis(kAxisVertical), 0.0f);
}

TEST_F(TouchControls, TheTouchButtonShowsAndReportsItsPresses) {
    EXPECT_EQ(Shown(), normal.get());
    router.TouchDown(3, {700, 100});
    EXPECT_TRUE(input.GetButton("Jump"));
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    EXPECT_EQ(Shown(), pressed.get());
    world.Step(0.1f);
    EXPECT_FALSE(input.GetButtonDown("Jump"));  // only in the frame it went down
    EXPECT_TRUE(input.GetButton("Jump"));
    // This point is on the look pad, outside the button's rectangle, so the release has to follow
    // touch 3 and not the control under it.
    router.TouchUp(3, {500, 500});  // released anywhere: still a release
    EXPECT_TRUE(input.GetButtonUp("Jump"));
    EXPECT_EQ(Shown(), normal.get());
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
}

TEST_F(TouchControls, KeysAndGamepadPressTheSameButton) {
    router.KeyDown(KeyCode::Space);
    router.GamepadButtonChanged(GamepadButton::South, true);
    // Two sources now hold the button. The down event came with the first and the up event waits
    // for the last, so the whole sequence gives one pair.
    router.KeyUp(KeyCode::Space);
    EXPECT_TRUE(input.GetButton("Jump"));  // the gamepad still holds it
    EXPECT_EQ(Shown(), pressed.get());
    router.GamepadButtonChanged(GamepadButton::South, false);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));

    button->SetInteractable(false);  // the virtual button works; the touch button stays quiet
    router.KeyDown(KeyCode::Space);
    EXPECT_TRUE(input.GetButton("Jump"));
    EXPECT_EQ(events.size(), 2u);
    // Space is let go before the touch button becomes interactable again, so the next press starts
    // from a released button.
    router.KeyUp(KeyCode::Space);
    button->SetInteractable(true);

    router.KeyDown(KeyCode::Space);
    button->gameObject().SetActive(false);  // hidden while down: it reports the release
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "down", "up"}));
}

TEST_F(TouchControls, TypingInATextFieldMovesNothing) {
    RectTransform& chat =
        Place("Chat", {300, 500, 200, 40}, world.FindObjectOfType<Canvas>()->rectTransform());
    chat.gameObject().AddComponent<Image>();
    auto& field = chat.gameObject().AddComponent<InputField>();
    // The chat field covers 300 to 500 by 500 to 540 and overlaps the look pad; this press and
    // release at its centre must reach the field.
    router.MouseButtonChanged(MouseButton::Left, true, {400, 520});
    router.MouseButtonChanged(MouseButton::Left, false, {400, 520});
    ASSERT_TRUE(field.isFocused());
    router.KeyDown(KeyCode::W);
    // Characters come from TextInput, not from KeyDown. W and Space go down as keys as well, yet
    // the text ends up as a single "w".
    router.TextInput("w");
    router.KeyDown(KeyCode::Space);
    EXPECT_EQ(Axis(kAxisVertical), 0.0f);
    EXPECT_FALSE(input.GetButton("Jump"));
    EXPECT_EQ(field.text(), "w");
    router.KeyDown(KeyCode::Return);
    EXPECT_FALSE(field.isFocused());
    // W had no key-up since it was typed, but the earlier press went to the field, so this one
    // counts as new.
    router.KeyDown(KeyCode::W);
    EXPECT_EQ(Axis(kAxisVertical), 1.0f);
}

TEST_F(TouchControls, LookAxesTakeThisFramesMotion) {
    router.MouseMove({10, 10}, {5, 5});  // mouse look off: only a pointer move
    EXPECT_EQ(Axis(kAxisLookHorizontal), 0.0f);
    router.SetMouseLook(true);
    router.MouseMove({15, 12}, {5, 2});
    router.MouseMove({18, 12}, {3, 0});
    // Motion within a frame adds up: 5 + 3 = 8 across and 2 + 0 = 2 up.
    EXPECT_EQ(Axis(kAxisLookHorizontal), 8.0f);
    EXPECT_EQ(Axis(kAxisLookVertical), 2.0f);
    world.Step(0.1f);
    EXPECT_EQ(Axis(kAxisLookHorizontal), 0.0f);

    router.TouchDown(0, {500, 300});  // the look pad
    router.TouchMove(0, {520, 290});
    // The pad reports the finger's travel in screen units: 520 - 500 = 20 and 290 - 300 = -10.
    EXPECT_EQ(Axis(kAxisLookHorizontal), 20.0f);
    EXPECT_EQ(Axis(kAxisLookVertical), -10.0f);
    // Lifting the finger and ending the frame removes its motion, so the gamepad is measured alone
    // below.
    router.TouchUp(0, {520, 290});
    world.Step(0.1f);

    router.GamepadStick(GamepadAxis::RightX, 0.5f);  // a turning speed: 300 per second
    // A speed needs elapsed time to become motion: 300 per second over 0.1 seconds gives 30.
    world.Step(0.1f);
    EXPECT_NEAR(Axis(kAxisLookHorizontal), 30.0f, 1e-3f);
}

TEST_F(TouchControls, LosingTheFocusLetsGoOfEverything) {
    router.KeyDown(KeyCode::W);
    router.KeyDown(KeyCode::Space);
    router.TouchDown(0, {125, 100});
    // One call must release keys, button and touch without any key-up or touch-up, and the touch
    // button still reports its release.
    router.FocusLost();
    EXPECT_EQ(Axis(kAxisVertical), 0.0f);
    EXPECT_EQ(Axis(kAxisHorizontal), 0.0f);
    EXPECT_FALSE(input.GetButton("Jump"));
    EXPECT_FALSE(joystick->held());
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
    router.KeyDown(KeyCode::W);  // held keys were forgotten, so pressing again works
    EXPECT_EQ(Axis(kAxisVertical), 1.0f);
}

}  // namespace
}  // namespace Engine
