// The local player's reach (props, doors, consoles) and its events, the minimap icons, the camera
// stick, skin fading and the faint's view, on one client.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "characters/CameraStickInput.h"
#include "characters/CharacterDoor.h"
#include "characters/SkinTransparentControl.h"
#include "characters/StatusProcessor.h"
#include "foundation/EventCenter.h"
#include "platform/animation/Animator.h"
#include "platform/kits/minimap/MiniMapItem.h"
#include "platform/kits/touch/VirtualInput.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "tests/characters/FakeConsole.h"
#include "tests/support/common/LogCapture.h"
#include "tests/support/match/CharacterRoom.h"
#include "tests/characters/FakeProp.h"

using Qor::Character::Character;
using namespace Quorvel::Client::Game::Common;

namespace {

// Puts one client's own character through its reach slots and checks what follows: button and
// panel events, minimap icons, look values of the stick, skin alpha and the camera pivot. The
// fixture joins a one-client room, keeps that client's character and records the raised events in
// two lists. Listeners are added and character calls made inside room.In(0, ...), so both concern
// the same client's events. Effects that need time or a frame are read after room.Step or
// StepSeconds, while slot changes and events are read straight away.
class FakeDoor final : public Engine::Component, public Qor::Character::CharacterDoor {
public:
    explicit FakeDoor(Engine::GameObject& owner) : Component(owner) {}
    void OnUseDoor() override { ++uses; }
    int uses = 0;
};

class ReachTest : public ::testing::Test {
protected:
    // A failed join ends SetUp early and gtest then skips the test body, so no test runs with c
    // still null. The listener object must exist before the first Listen call, which dereferences
    // it.
    void SetUp() override {
        ASSERT_TRUE(room.JoinAll());
        c = room.local(0);
        listener = &room.world(0).CreateObject("Listener");
        Listen(EGameEvent::eGameEvent_UpdatePickBtnUI);
        Listen(EGameEvent::eGameEvent_UpdateDoorBtnUI);
        Listen(EGameEvent::eGameEvent_UpdateMonitorBtnUI);
        // This event carries a PropType instead of a bool, so it has its own callback and its own
        // list.
        room.In(0, [&] {
            EventCenter::AddListener(
                EGameEvent::eGameEvent_UpdatePropUI,
                Callback<PropType>(*listener, "prop", [&](const PropType& kind) { panel.push_back(kind); }));
        });
    }
    void Listen(EGameEvent id) {
        room.In(0, [&] {
            // The id is captured by value because the parameter is gone by the time the callback
            // runs. Storing it beside the flag lets one callback shape serve the three button
            // events.
            EventCenter::AddListener(id, Callback<bool>(*listener, "button", [this, id](const bool& on) {
                                         buttons.emplace_back(id, on);
                                     }));
        });
    }
    template <class T>
    T& Make(const char* name) {
        return room.world(0).CreateObject(name).AddComponent<T>();
    }

    CharacterRoom room{1, 111};
    Character* c = nullptr;
    Engine::GameObject* listener = nullptr;
    // Button events of the three kinds in order of arrival, so a test can compare their order
    // across kinds as well as their values.
    std::vector<std::pair<EGameEvent, bool>> buttons;
    std::vector<PropType> panel;
};

TEST_F(ReachTest, NothingInReachDoesNothingAndRaisesNothing) {
    // With the slots empty, each of the four calls must return without touching a prop, door or
    // console and without raising an event.
    room.In(0, [&] {
        c->PickProp();
        c->OnUseDoor();
        c->UseMonitor();
        c->UseProp();
    });
    EXPECT_TRUE(buttons.empty());
    EXPECT_TRUE(panel.empty());
}

TEST_F(ReachTest, TheLastPropEnteredIsInReachAndLeavingTheFirstKeepsIt) {
    auto& a = Make<FakeProp>("A");
    auto& b = Make<FakeProp>("B");
    // The slot holds a single prop, so adding b replaces a. The comparison with a then fails,
    // nothing is cleared, and PickProp takes b.
    room.In(0, [&] {
        c->AddPickPool(a);
        c->AddPickPool(b);
        // A prop's zone clears the slot only while it still names that prop.
        if (c->pickProp.Get() == &a) c->ClearPickPool();
        c->PickProp();
    });
    EXPECT_EQ(c->pickProp.Get(), &b);
    EXPECT_EQ(b.pickUps, 1);
    EXPECT_EQ(a.pickUps, 0);
    // The count covers the whole sequence, so an extra event from an unwanted clear or from the
    // pick-up would show here.
    EXPECT_EQ(buttons.size(), 2u);
}

TEST_F(ReachTest, HoldingUsingAndDroppingTellThePropPanel) {
    auto& camera = Make<FakeProp>("Camera");
    camera.kind = PropType::Camera;
    // Two uses: the first leaves 1 and raises no panel event, the second leaves 0 and raises None.
    // With the Camera event of the pick-up that makes the two expected entries.
    camera.durable = 2;
    // Far from the character, so the equal positions at the end show that the prop was really
    // brought to it and did not just start there.
    camera.transform().SetPosition({50.0f, 0.0f, 50.0f});
    room.In(0, [&] {
        c->PickUp(camera);
        EXPECT_TRUE(c->animator()->GetBool("Hold"));
        c->UseProp();  // one use left: the panel stays
        c->UseProp();  // the last one: the panel empties
    });
    EXPECT_EQ(panel, (std::vector<PropType>{PropType::Camera, PropType::None}));
    // The panel list was compared before this call, so a panel event raised by the drop itself is
    // not checked.
    room.In(0, [&] { c->DropProp(); });
    EXPECT_EQ(c->nowPropLogic.Get(), nullptr);
    EXPECT_FALSE(c->animator()->GetBool("Hold"));
    EXPECT_EQ(camera.transform().position(), c->transform().position());
}

TEST_F(ReachTest, LeavingAConsoleWhileWatchingKeepsTheMonitorButton) {
    auto& console = Make<FakeConsole>("Console");
    auto& door = Make<FakeDoor>("Door");
    room.In(0, [&] {
        c->AddMonitorTrigger(console);
        c->AddTriggerDoor(door);
        c->UseMonitor();
        c->OnUseDoor();
        // While the window is watching, leaving the console empties the slot but raises no "false"
        // for the monitor button. The flag is reset before the door is left, so the door's event
        // is tested under normal conditions.
        room.window(0).watching = true;
        c->ClearMonitorTrigger();
        room.window(0).watching = false;
        c->ClearTriggerDoor();
    });
    EXPECT_EQ(console.uses, 1);
    EXPECT_EQ(door.uses, 1);
    EXPECT_EQ(c->monitorTrigger.Get(), nullptr);
    // There is no {Monitor, false} entry: comparing the full list proves its absence as well as
    // the order of the others.
    const std::vector<std::pair<EGameEvent, bool>> expected{{EGameEvent::eGameEvent_UpdateMonitorBtnUI, true},
                                                            {EGameEvent::eGameEvent_UpdateDoorBtnUI, true},
                                                            {EGameEvent::eGameEvent_UpdateDoorBtnUI, false}};
    EXPECT_EQ(buttons, expected);
}

TEST_F(ReachTest, AutoHiddenGhostIconHidesThreeSecondsAfterTheLastShowing) {
    Engine::MiniMapItem& icon = *c->ghostMapItem;
    room.In(0, [&] { c->ShowGhostMapItem(true); });
    EXPECT_TRUE(icon.visible());
    EXPECT_TRUE(icon.areaShown());
    room.StepSeconds(2.0f);
    room.In(0, [&] { c->ShowGhostMapItem(true); });
    // The second showing at 2.0 s restarts the three seconds. At 4.5 s the icon is past the first
    // deadline (3.0) but not the second (5.0); the next 0.6 s brings it to 5.1 s, and it is
    // hidden.
    room.StepSeconds(2.5f);
    EXPECT_TRUE(icon.visible());
    room.StepSeconds(0.6f);
    EXPECT_FALSE(icon.visible());

    room.In(0, [&] {
        c->ShowGhostMapItem(true);
        // Showing it without auto-hide must also cancel the hide still pending from the line
        // before, or the icon would be gone after 4 s.
        c->ShowGhostMapItem(false);
    });
    room.StepSeconds(4.0f);
    EXPECT_TRUE(icon.visible());
}

TEST_F(ReachTest, ADeathIconNeverShownBeforeIsEnabledRedAtSize18) {
    Engine::MiniMapItem& icon = *c->humanMapItem;
    // The icon must start disabled, otherwise the test would not show that the death call enables
    // it as well as colouring it.
    ASSERT_FALSE(icon.enabled());
    room.In(0, [&] { c->ShowHumanDeadMapItem(); });
    EXPECT_TRUE(icon.visible());
    EXPECT_EQ(icon.iconColor(), (Engine::Color{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_FLOAT_EQ(icon.iconSize(), 18.0f);
}

TEST_F(ReachTest, TheCameraStickTurnsByTheStrongerAxisOnly) {
    auto* stick = c->CameraRoot->GetComponent<Qor::Character::CameraStickInput>();
    auto& input = room.world(0).Local<Engine::VirtualInput>();
    struct Case {
        float h, v;
        bool turns, looks;
    };
    // A tie (0.5, 0.5) goes to the horizontal axis; (0.2, 0.6) goes to the vertical one; (-0.6,
    // 0.2) shows that magnitudes are compared, since by signed value 0.2 would win.
    for (const Case& t :
         {Case{0.5f, 0.5f, true, false}, Case{0.2f, 0.6f, false, true}, Case{-0.6f, 0.2f, true, false}}) {
        input.SetAxisLevel("test", stick->HorizontalAxis, t.h);
        input.SetAxisLevel("test", stick->VerticalAxis, t.v);
        room.Step();
        room.In(0, [&] {
            EXPECT_EQ(stick->HorizontalLook() != 0.0f, t.turns) << t.h << "," << t.v;
            EXPECT_EQ(stick->VerticalLook() != 0.0f, t.looks) << t.h << "," << t.v;
            if (t.looks) {
                EXPECT_LT(stick->VerticalLook(), 0.0f);  // pushing up looks up
            }
        });
    }
}

TEST_F(ReachTest, SkinPartsClampTheirAlphaAndWriteTheMaterialOncePerChange) {
    Engine::GameObject& part = room.world(0).CreateObject("Part");
    part.AddComponent<Engine::SkinnedMeshRenderer>(
        Engine::Mesh::Sphere(), std::make_shared<Engine::Material>("Skin", Engine::Color{}));
    auto& skin = part.AddComponent<Qor::Character::SkinTransparentControl>();
    skin.TransformVisiable(1.7f);
    EXPECT_FLOAT_EQ(skin.color.a, 1.0f);
    skin.TransformVisiable(-0.5f);
    EXPECT_FLOAT_EQ(skin.color.a, 0.0f);
    // The alpha changes at once in skin.color, but the material is written during a step. Taken
    // before the first step, this baseline sees one write for the pending alpha 0; setting 0 again
    // is no change, so the second step adds none.
    const auto version = skin.material->version();
    room.Step();
    skin.TransformVisiable(0.0f);
    room.Step();
    EXPECT_EQ(skin.material->version(), version + 1);
    EXPECT_FLOAT_EQ(skin.material->color().a, 0.0f);
}

// Parts share their template material until one fades: the fading part writes its own copy only.
TEST_F(ReachTest, APartsFadeLeavesTheSharedTemplateAndTheOtherPartsAlone) {
    const auto shared = std::make_shared<Engine::Material>("Skin", Engine::Color{});
    auto makePart = [&](const char* name) -> Qor::Character::SkinTransparentControl& {
        Engine::GameObject& part = room.world(0).CreateObject(name);
        part.AddComponent<Engine::SkinnedMeshRenderer>(Engine::Mesh::Sphere(), shared);
        return part.AddComponent<Qor::Character::SkinTransparentControl>();
    };
    auto& fading = makePart("Fading");
    auto& still = makePart("Still");
    // Letting a frame pass before taking the baseline keeps anything the parts do on their first
    // frame from being counted as the fade's doing.
    room.Step();
    const auto version = shared->version();
    fading.TransformVisiable(0.25f);
    room.Step();
    // These are pointer comparisons: the fading part now holds another material object, while the
    // still part must go on holding the very same one.
    EXPECT_NE(fading.material, shared);
    EXPECT_FLOAT_EQ(fading.material->color().a, 0.25f);
    EXPECT_EQ(shared->version(), version);
    EXPECT_FLOAT_EQ(shared->color().a, 1.0f);
    EXPECT_EQ(still.material, shared);
}

// A part whose material has no "_Color" fades in its own record only: the material is never
// written, so nothing is refused or logged.
TEST_F(ReachTest, ASkinPartWithoutAColourIsNeverWritten) {
    // Capturing starts before the part exists, so messages from its creation are caught too.
    TestSupport::LogCapture log{room.world(0).log()};
    Engine::GameObject& part = room.world(0).CreateObject("Part");
    const Engine::MaterialDesc unlit{.name = "Unlit", .colors = {}, .floats = {{"_Glow", 1.0f}}};
    part.AddComponent<Engine::SkinnedMeshRenderer>(Engine::Mesh::Sphere(), std::make_shared<Engine::Material>(unlit));
    auto& skin = part.AddComponent<Qor::Character::SkinTransparentControl>();
    ASSERT_NE(skin.material, nullptr);
    // Going to 1 and then to 0, with a frame after each, guarantees at least one real change of
    // alpha whatever the part started with.
    skin.TransformVisiable(1.0f);
    room.Step();
    skin.TransformVisiable(0.0f);
    room.Step();
    EXPECT_EQ(skin.material->version(), 0u);
    EXPECT_FALSE(log.Contains("has no property"));
}

TEST_F(ReachTest, AFaintTipsTheViewToTheFloorAndTheEndRaisesIt) {
    // The faint moves the camera's parent, so the position and angles are read from that pivot and
    // not from the camera itself.
    Engine::Transform& pivot = *c->characterCamera->transform().parent();
    room.In(0, [&] { c->statusProcessor->FaintForSomeTime(); });
    room.StepSeconds(0.5f);
    EXPECT_NEAR(pivot.localPosition().y, -1.0f, 1e-4f);
    EXPECT_NEAR(pivot.localEulerAngles().x, 90.0f, 0.1f);
    room.StepSeconds(3.0f);
    EXPECT_NEAR(pivot.localPosition().y, 0.0f, 1e-4f);
    // The vector part of a quaternion has length zero exactly when there is no rotation. This also
    // holds for the negated quaternion, which stands for the same rotation, so its sign does not
    // matter.
    EXPECT_NEAR(
        glm::length(glm::vec3(pivot.localRotation().x, pivot.localRotation().y, pivot.localRotation().z)),
        0.0f, 1e-3f);
}

}  // namespace
