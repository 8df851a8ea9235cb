// The prop panel and the action buttons of the match window, on one client in its waiting room, with
// small fake props, a fake door and a fake console in the local character's reach.
#include <gtest/gtest.h>

#include "characters/CharacterDoor.h"
#include "characters/JoystickInput.h"
#include "foundation/EventCenter.h"
#include "platform/kits/touch/TouchButton.h"
#include "platform/kits/touch/VirtualInput.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "tests/characters/FakeConsole.h"
#include "tests/characters/FakeProp.h"
#include "tests/ui/WindowRoom.h"
#include "world/ConsoleWindow.h"

using Quorvel::Client::Game::Common::EGameEvent;
using Quorvel::Client::Game::Common::EventCenter;

namespace {

// Plays one client's match window by pressing its buttons and changing the local character's reach
// directly, then reads the widgets and the counters of the fake objects. SetUp joins the room and
// keeps the local character, on which Hold and the tests put props, doors and consoles. Calls on
// the character go through Within, which makes world 0 the current one while they run. Press,
// Shown, Text and Control look widgets up by path in that same world.
constexpr int kSecond = WindowRoom::kSecond;

// It is a component so that Make can add it to an object, and a CharacterDoor so that
// AddTriggerDoor takes it; the counter shows whether a press reached it.
class FakeDoor final : public Engine::Component, public Qor::Character::CharacterDoor {
public:
    explicit FakeDoor(Engine::GameObject& owner) : Component(owner) {}
    void OnUseDoor() override { ++uses; }
    int uses = 0;
};

class PropPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Join returns true only once the match controller and the local character exist, so the
        // pointer kept below is usable by the tests.
        ASSERT_TRUE(room.Join(0));
        local = room.local(0);
        ASSERT_NE(local, nullptr);
    }

    template <class T>
    T& Make(const char* name) {
        return room.world(0).CreateObject(name).AddComponent<T>();
    }
    FakeProp& Hold(PropType kind, int durable) {
        FakeProp& prop = Make<FakeProp>("Prop");
        // Kind and durable are set before PickUp, so the panel never meets the prop half prepared;
        // the frame stepped afterwards lets the window catch up.
        prop.kind = kind;
        prop.durable = durable;
        room.In(0, [&] { local->PickUp(prop); });
        room.Step();
        return prop;
    }
    void Within(const std::function<void()>& f) { room.In(0, f); }
    bool Press(std::string_view path) { return room.ui(0).Press(path); }
    bool Shown(std::string_view path) { return room.Shown(0, path); }
    std::string Text(std::string_view path) { return room.Text(0, path); }
    const Engine::Sprite* PictureOf(std::string_view path) {
        return room.ui(0).Get<Engine::Image>(path)->sprite().get();
    }
    // Pictures are compared by address, so the checks rest on a resource giving the same sprite
    // each time it is loaded.
    const Engine::Sprite* Picture(const std::string& resource) {
        return room.world(0).resources().Load<Engine::Sprite>(resource).get();
    }
    float DetailAlpha() { return room.ui(0).Get<Engine::CanvasGroup>("PropDetail")->alpha(); }
    Engine::TouchButton& Control(std::string_view path) { return *room.ui(0).Get<Engine::TouchButton>(path); }
    GhostModeWindow& window() { return *room.window(0); }
    // Movement and the own camera are checked apart, because a watch takes both away but its end
    // after a result returns only the camera.
    bool InControl() { return local->GetComponent<Qor::Character::JoystickInput>()->enabled(); }
    bool OwnCameraOn() { return local->characterCamera->gameObject().activeSelf(); }

    WindowRoom room{1};
    Qor::Character::Character* local = nullptr;
};

TEST_F(PropPanelTest, ACameraShowsItsPicturesDescriptionAndUsesLeft) {
    FakeProp& camera = Hold(PropType::Camera, 3);
    EXPECT_TRUE(Shown("HaveProp"));
    EXPECT_EQ(PictureOf("HaveProp"), Picture("UITexture/Common/Item_Camera"));
    EXPECT_TRUE(Shown("UsePropBtn"));
    EXPECT_EQ(Control("UsePropBtn").normalSprite().get(), Picture("UITexture/Common/Logo_Camera"));
    EXPECT_EQ(Control("UsePropBtn").pressedSprite().get(), Picture("UITexture/Common/Logo_Camera"));
    EXPECT_EQ(PictureOf("UsePropBtn"), Picture("UITexture/Common/Logo_Camera"));
    EXPECT_TRUE(Shown("DropPropBtn"));
    EXPECT_EQ(Text("PropDetail"), "Camera: Take picture of ghosts and make them return to the dark room");
    EXPECT_EQ(Text("PropDurable"), "3");

    // The description is up from 0.5 s to 5.5 s and gone at 6 s.
    room.Step(kSecond);
    EXPECT_FLOAT_EQ(DetailAlpha(), 1.0f);
    // A second is 60 frames and Hold has already stepped one. The three checks therefore fall at
    // frames 61, 301 and 363, about 1.0 s, 5.0 s and 6.05 s after the pick-up.
    room.Step(4 * kSecond);
    EXPECT_FLOAT_EQ(DetailAlpha(), 1.0f);
    room.Step(kSecond + 2);
    EXPECT_FLOAT_EQ(DetailAlpha(), 0.0f);

    EXPECT_TRUE(Press("UsePropBtn"));
    EXPECT_EQ(camera.uses, 1);
    EXPECT_EQ(Text("PropDurable"), "2");
}

TEST_F(PropPanelTest, ACrossHasNoUseButtonAndACandleCountsItsSecondsDown) {
    Hold(PropType::Cross, 1);
    EXPECT_FALSE(Shown("UsePropBtn"));
    EXPECT_TRUE(Shown("DropPropBtn"));
    EXPECT_EQ(Text("PropDetail"), "Cross: resist a hurt");
    // The cross has a durable of 1, yet no count is shown for it.
    EXPECT_EQ(Text("PropDurable"), "");

    FakeProp& candle = Hold(PropType::Candle, 1);
    EXPECT_TRUE(Shown("UsePropBtn"));
    // For a candle the text is the seconds left and not the durable: 10 with nothing burnt, and 10
    // - 3 = 7 after three.
    EXPECT_EQ(Text("PropDurable"), "10s");
    candle.burnt = 3;  // the third pulse
    room.Step();
    EXPECT_EQ(Text("PropDurable"), "7s");
}

TEST_F(PropPanelTest, DroppingHidesTheIconAndBothButtonsAndFadesTheDescriptionOut) {
    FakeProp& key = Hold(PropType::Key, 1);
    // With the frame from Hold this makes 11 frames, about 0.18 s into a fade of 0.5 s, so the
    // alpha must lie strictly between 0 and 1.
    room.Step(10);  // the description is still fading in
    const float mid = DetailAlpha();
    ASSERT_GT(mid, 0.0f);
    ASSERT_LT(mid, 1.0f);
    Press("DropPropBtn");  // the button hides on the press, so the release finds it gone
    EXPECT_EQ(key.drops, 1);
    EXPECT_FALSE(Shown("HaveProp"));
    EXPECT_EQ(PictureOf("HaveProp"), nullptr);
    EXPECT_FALSE(Shown("UsePropBtn"));
    EXPECT_FALSE(Shown("DropPropBtn"));
    room.Step(5);
    // A fade-in still running would have raised the alpha above mid by now.
    EXPECT_LT(DetailAlpha(), mid);  // the fade-in was stopped
    room.Step(kSecond);
    EXPECT_FLOAT_EQ(DetailAlpha(), 0.0f);
}

TEST_F(PropPanelTest, UseFiresOncePerPressNeverWhileHeld) {
    FakeProp& camera = Hold(PropType::Camera, 3);
    // The press goes to the virtual input directly, so it can be held over many frames.
    auto& input = room.world(0).Local<Engine::VirtualInput>();
    input.PressButton("Use", "key");
    room.Step(30);
    // The release and the frame after it end the first press, so that the next one counts as new
    // and brings the uses to 2.
    input.ReleaseButton("Use", "key");
    room.Step();
    EXPECT_EQ(camera.uses, 1);
    input.PressButton("Use", "key");
    room.Step();
    EXPECT_EQ(camera.uses, 2);
}

TEST_F(PropPanelTest, PickUpAndDoorButtonsFollowTheReachAndActOnIt) {
    FakeProp& candle = Make<FakeProp>("Candle");
    candle.kind = PropType::Candle;
    EXPECT_FALSE(Shown("PickUpBtn"));
    // No frame is stepped between a change of reach and its check, so the button has to follow
    // within the call itself.
    Within([&] { local->AddPickPool(candle); });
    EXPECT_TRUE(Shown("PickUpBtn"));
    EXPECT_TRUE(Press("PickUpBtn"));
    EXPECT_EQ(candle.pickUps, 1);
    Within([&] { local->ClearPickPool(); });
    EXPECT_FALSE(Shown("PickUpBtn"));

    FakeDoor& door = Make<FakeDoor>("Door");
    Within([&] { local->AddTriggerDoor(door); });
    EXPECT_TRUE(Press("DoorBtn"));
    EXPECT_EQ(door.uses, 1);
    Within([&] { local->ClearTriggerDoor(); });
    EXPECT_FALSE(Shown("DoorBtn"));
}

TEST_F(PropPanelTest, WatchingTurnsAttackIntoTheNextCameraUntilTheWatchEnds) {
    FakeConsole& console = Make<FakeConsole>("Console");
    Within([&] { local->AddMonitorTrigger(console); });
    EXPECT_TRUE(Press("MonitorBtn"));
    EXPECT_TRUE(window().isWatching());
    EXPECT_EQ(console.uses, 1);
    // Starting the watch takes movement, the own camera and the hud away together.
    EXPECT_FALSE(InControl());
    EXPECT_FALSE(OwnCameraOn());
    EXPECT_FALSE(Shown("Hud"));
    EXPECT_TRUE(Press("AttackBtn"));
    EXPECT_TRUE(Press("AttackBtn"));
    EXPECT_EQ(console.changes, 2);

    // Leaving the console while watching keeps the button; with no console attack does nothing.
    Within([&] { local->ClearMonitorTrigger(); });
    // The button has to outlast the reach here, as it is the way out of the watch.
    EXPECT_TRUE(Shown("MonitorBtn"));
    EXPECT_TRUE(Press("AttackBtn"));
    EXPECT_EQ(console.changes, 2);
    // The press away from the console ends the watch and hides the button (before its release).
    Press("MonitorBtn");
    EXPECT_FALSE(window().isWatching());
    // The console is closed although it was taken out of reach before the press.
    EXPECT_EQ(console.closes, 1);
    EXPECT_TRUE(InControl());
    EXPECT_TRUE(OwnCameraOn());
    EXPECT_FALSE(Shown("MonitorBtn"));

    // At the console again: a second press ends the watch there and shows the controls.
    Within([&] { local->AddMonitorTrigger(console); });
    EXPECT_TRUE(Press("MonitorBtn"));
    EXPECT_TRUE(Press("MonitorBtn"));
    EXPECT_FALSE(window().isWatching());
    EXPECT_EQ(console.closes, 2);
    EXPECT_TRUE(Shown("Hud"));
    EXPECT_TRUE(Press("AttackBtn"));
    // The count stays at 2 because attack moves to the next camera only during a watch, even with
    // the console in reach.
    EXPECT_EQ(console.changes, 2);
}

// A held camera keeps its use button through a watch, so the watcher can shoot through the watched
// camera; the drop and pick-up buttons go with the hud.
TEST_F(PropPanelTest, AHeldCameraKeepsItsUseButtonWhileWatching) {
    FakeProp& camera = Hold(PropType::Camera, 3);
    FakeConsole& console = Make<FakeConsole>("Console");
    Within([&] { local->AddMonitorTrigger(console); });
    EXPECT_TRUE(Press("MonitorBtn"));
    ASSERT_TRUE(window().isWatching());
    EXPECT_FALSE(Shown("Hud"));
    EXPECT_FALSE(Shown("DropPropBtn"));
    // DropPropBtn lies under Hud and vanishes with it, while UsePropBtn lies beside Hud and can
    // stay.
    EXPECT_TRUE(Shown("UsePropBtn"));
    EXPECT_TRUE(Press("UsePropBtn"));
    EXPECT_EQ(camera.uses, 1);
    EXPECT_TRUE(window().isWatching());
}

// A console's scare and a watcher's death end the watch through the window the console finds.
TEST_F(PropPanelTest, TheConsoleFindsTheWindowAndEndsTheWatchThroughIt) {
    FakeConsole& console = Make<FakeConsole>("Console");
    Within([&] { local->AddMonitorTrigger(console); });
    EXPECT_TRUE(Press("MonitorBtn"));
    Within([&] {
        ConsoleWindow* found = Engine::World::Current().FindObjectOfType<ConsoleWindow>(true);
        // The cast gives both sides the same pointer type. A failed ASSERT leaves only this
        // lambda, before found is used; the checks after Within still run.
        ASSERT_EQ(found, static_cast<ConsoleWindow*>(&window()));
        EXPECT_TRUE(found->isWatching());
        // The same call starts or ends a watch; since one is running, it ends here just as by a
        // press of the button.
        found->OnUseMonitor();
    });
    EXPECT_FALSE(window().isWatching());
    EXPECT_EQ(console.closes, 1);
    EXPECT_TRUE(InControl());
    EXPECT_TRUE(OwnCameraOn());
}

TEST_F(PropPanelTest, AWatchEndedAfterAResultGivesNoMovementBack) {
    FakeConsole& console = Make<FakeConsole>("Console");
    Within([&] { local->AddMonitorTrigger(console); });
    EXPECT_TRUE(Press("MonitorBtn"));
    // The result arrives in the middle of the watch, so the next press ends a watch in a match
    // already decided.
    Within([&] { window().ShowResult(false); });
    EXPECT_TRUE(Press("MonitorBtn"));
    EXPECT_FALSE(window().isWatching());
    // Ending the watch normally gives movement back; after a result it must stay off, though the
    // own camera returns.
    EXPECT_FALSE(InControl());
    EXPECT_TRUE(OwnCameraOn());
}

TEST_F(PropPanelTest, AGhostsAttackButtonShowsTheGhostsPictureAndJumpsEndOnRelease) {
    Within([] { EventCenter::Broadcast(EGameEvent::eGameEvent_SetGhost); });
    EXPECT_EQ(Control("AttackBtn").normalSprite().get(), Picture(GhostModeWindow::GhostAttackPicture));
    EXPECT_EQ(Control("AttackBtn").pressedSprite().get(), Picture(GhostModeWindow::GhostAttackPicture));

    // The flag is raised beforehand, so finding it false afterwards shows that the button's
    // release cleared it.
    Within([] { Qor::Character::JoystickInput::SetJump(true); });
    EXPECT_TRUE(Press("JumpBtn"));
    EXPECT_FALSE(room.In(0, [] { return Qor::Character::JoystickInput::isJump(); }));
}

}  // namespace
