// Doors on every client: the switch by remote call with its animator flag, collider and sound, the
// sender rule, and the door button raised by the reach zone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/Character.h"
#include "characters/CharacterCalls.h"
#include "content/DoorSwing.h"
#include "foundation/EventCenter.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/BoxCollider.h"
#include "tests/support/world/WorldRoom.h"
#include "world/DoorCalls.h"
#include "world/DoorLogic.h"

using Qor::Character::Character;
namespace CharacterCalls = Qor::Character::CharacterCalls;
using namespace Quorvel::Client::Game::Common;

namespace {

// The reach zones are 3 deep, so A's runs from z = -31.5 to -28.5 and B's from -29.5 to -26.5.
// They share the strip from -29.5 to -28.5.
constexpr Engine::Vector3 kDoorA{30.0f, 0.0f, -30.0f};
constexpr Engine::Vector3 kDoorB{30.0f, 0.0f, -28.0f};  // its zone overlaps A's
constexpr Engine::Vector3 kAway{0.0f, 0.0f, 20.0f};

// A door as the building places it: the blocking solid first, then the reach zone.
void PlaceDoor(Engine::World& w, const char* name, Engine::Vector3 at, std::int32_t viewId) {
    Engine::GameObject& door = w.CreateObject(name);
    door.transform().SetPosition(at);
    // The order of the two colliders matters: the tests find the solid as the door's Col and the
    // zone at index 1 of its colliders.
    door.AddComponent<Engine::BoxCollider>(Engine::BoxColliderDesc{.size = {1.2f, 2.2f, 0.2f}});
    door.AddComponent<Engine::BoxCollider>(
        Engine::BoxColliderDesc{.size = {1.2f, 2.2f, 3.0f}, .isTrigger = true});
    door.AddComponent<Engine::Animator>(DoorSwing::Controller(w));
    // The view id has to be the same for one door in each world, as it ties the copies together
    // for the remote calls.
    DoorLogic::Attach(door, viewId);
}

class DoorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(room.JoinAll());
        // Each world gets its own listener, registered while that world is current, so buttons[i]
        // holds what client i's interface was told, in order.
        for (int i = 0; i < room.size(); ++i) {
            Engine::GameObject& listener = room.world(i).CreateObject("Listener");
            room.In(i, [&] {
                EventCenter::AddListener(EGameEvent::eGameEvent_UpdateDoorBtnUI,
                                         Callback<bool>(listener, "door", [this, i](const bool& on) {
                                             buttons[static_cast<std::size_t>(i)].push_back(on);
                                         }));
            });
        }
    }
    DoorLogic& door(int w, const char* name = "DoorA") {
        return *room.world(w).Find(name)->GetComponent<DoorLogic>();
    }
    // The log is not cleared between presses, so a test expects the total so far: 1 after opening,
    // 2 after closing.
    std::vector<Engine::AudioLogEntry> sounds(int w) {
        return room.world(w).Local<Engine::AudioSystem>().log().Of(DoorLogic::UseDoorSound);
    }
    // The press names no door. The character uses the one in its doorLogic slot, so a test must
    // first step it into a zone.
    void Press(int i) {
        room.In(i, [&] { room.local(i)->OnUseDoor(); });
    }

    // The last argument builds the scene of each world, so all clients have both doors under equal
    // ids.
    WorldRoom room{3, 121, [](Engine::World& w) {
                       PlaceDoor(w, "DoorA", kDoorA, DoorLogic::FirstViewId);
                       PlaceDoor(w, "DoorB", kDoorB, DoorLogic::FirstViewId + 1);
                   }};
    std::vector<std::vector<bool>> buttons = std::vector<std::vector<bool>>(3);
};

TEST_F(DoorTest, APressOpensTheDoorOnEveryClientAndAgainClosesIt) {
    room.MoveTo(0, kDoorA);
    // The steps let the zone notice the character and raise the button before anything is pressed.
    room.Step(2);
    ASSERT_EQ(buttons[0], std::vector<bool>{true});
    EXPECT_TRUE(buttons[1].empty());  // the copies on other clients raise nothing there

    Press(0);
    room.Relay();
    for (int w = 0; w < room.size(); ++w) {
        SCOPED_TRACE(w);
        DoorLogic& d = door(w);
        EXPECT_TRUE(d.isOpen);
        EXPECT_TRUE(d.animator->GetBool(DoorLogic::IsOpenParameter));
        EXPECT_FALSE(d.Col->enabled());
        // The zone stays on while the solid is off; otherwise nobody could reach the open door to
        // close it.
        EXPECT_TRUE(d.Col->gameObject().GetComponents<Engine::Collider>()[1]->enabled());  // the zone
        const auto played = sounds(w);
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].event, Engine::AudioEvent::PlayAtPoint);
        EXPECT_FLOAT_EQ(played[0].position.x, kDoorA.x);
        EXPECT_EQ(d.switchedBy(), room.actor(0));
        // The neighbour's zone overlaps this one, so it is worth checking that the call reached
        // one door only.
        EXPECT_FALSE(door(w, "DoorB").isOpen);
    }

    Press(0);
    room.Relay();
    for (int w = 0; w < room.size(); ++w) {
        SCOPED_TRACE(w);
        EXPECT_FALSE(door(w).isOpen);
        EXPECT_FALSE(door(w).animator->GetBool(DoorLogic::IsOpenParameter));
        EXPECT_TRUE(door(w).Col->enabled());
        EXPECT_EQ(sounds(w).size(), 2u);
    }
}

TEST_F(DoorTest, TwoPlayersOpeningOneClosedDoorInOneFrameLeaveItOpenEverywhere) {
    room.MoveTo(0, kDoorA);
    room.MoveTo(1, kDoorA);
    room.Step(2);
    // Both presses come before the Relay, so each player still sees a closed door and asks for it
    // to be open. The call carries the wanted state; if it merely flipped the door, two calls
    // would leave it closed.
    Press(0);
    Press(1);
    room.Relay();
    for (int w = 0; w < room.size(); ++w) {
        SCOPED_TRACE(w);
        EXPECT_TRUE(door(w).isOpen);
        EXPECT_FALSE(door(w).Col->enabled());
        // Both calls were carried out, the second without changing the state.
        EXPECT_EQ(door(w).switches(), 2);
    }
}

TEST_F(DoorTest, AGhostGetsTheButtonAndSwitchesTheDoorLikeAHuman) {
    ASSERT_TRUE(room.Divide({2}, {{0}, {1}, {-1}}));
    room.MoveTo(2, kDoorA);
    room.Step(2);
    ASSERT_FALSE(buttons[2].empty());
    // Only the latest value matters here, not how many were raised on the way.
    EXPECT_TRUE(buttons[2].back());
    Press(2);
    room.Relay();
    for (int w = 0; w < room.size(); ++w) EXPECT_TRUE(door(w).isOpen);
}

TEST_F(DoorTest, LeavingADoorNoLongerInTheSlotKeepsTheOtherOne) {
    room.MoveTo(0, kDoorA);
    room.Step(2);
    room.MoveTo(0, {30.0f, 0.0f, -29.0f});  // inside both zones: B takes the slot
    room.Step(2);
    room.MoveTo(0, {30.0f, 0.0f, -27.0f});  // out of A's zone only
    room.Step(2);
    EXPECT_EQ(room.local(0)->doorLogic.component(), &door(0, "DoorB"));
    // Two entries, both true: the second came when B took the slot. Leaving A raised no false,
    // because by then the slot held B.
    EXPECT_EQ(buttons[0], (std::vector<bool>{true, true}));
    room.MoveTo(0, kAway);
    room.Step(2);
    EXPECT_EQ(room.local(0)->doorLogic.component(), nullptr);
    EXPECT_FALSE(buttons[0].back());
}

TEST_F(DoorTest, ADeadHumanRaisesNoButtonAndLosesTheOneItHad) {
    room.MoveTo(0, kDoorA);
    room.Step(2);
    ASSERT_EQ(buttons[0], std::vector<bool>{true});
    // Sent from the character's own view to all clients, itself included, so its own world handles
    // the death too.
    room.In(0, [&] { room.local(0)->networkView->Send(CharacterCalls::PlayerDead, Net::RpcTarget::All); });
    room.Step(2);
    EXPECT_EQ(room.local(0)->doorLogic.component(), nullptr);
    EXPECT_FALSE(buttons[0].back());

    room.MoveTo(0, kAway);
    room.Step(2);
    // Cleared after walking away, so an empty list at the end means that the second visit to the
    // door raised nothing.
    buttons[0].clear();
    room.MoveTo(0, kDoorA);
    room.Step(2);
    EXPECT_TRUE(buttons[0].empty());
}

// The door stops looking at the characters while none holds it: it must look again once one does.
TEST_F(DoorTest, ADoorTakenAgainIsStillLostAtDeath) {
    room.MoveTo(0, kDoorA);
    room.Step(2);
    room.MoveTo(0, kAway);
    // More steps than elsewhere, so that some frames pass with no character holding the door
    // before it is taken again.
    room.Step(4);
    ASSERT_EQ(room.local(0)->doorLogic.component(), nullptr);
    room.MoveTo(0, kDoorA);
    room.Step(2);
    ASSERT_EQ(room.local(0)->doorLogic.component(), &door(0));
    room.In(0, [&] { room.local(0)->networkView->Send(CharacterCalls::PlayerDead, Net::RpcTarget::All); });
    room.Step(2);
    EXPECT_EQ(room.local(0)->doorLogic.component(), nullptr);
    EXPECT_FALSE(buttons[0].back());
}

TEST_F(DoorTest, ACallFromAPlayerWithoutACharacterIsRefusedEverywhere) {
    // A fourth player joins the room but never loads the scene, so it has no character.
    const int late = room.worlds().AddClient();
    // Joining the room does not create a character, and that is the state this test needs.
    ASSERT_TRUE(room.worlds().Join(late));
    ASSERT_TRUE(room.RunUntil([&] { return room.worlds().client(0).PlayerList().size() == 4; }));
    room.In(late, [&] {
        // The late world has no doors, so a bare object with the same view id stands in; the id is
        // what directs the call to the real doors.
        Engine::GameObject& copy = room.world(late).CreateObject("DoorA");
        Engine::World::Current().BeginConstruction();
        auto& view = copy.AddComponent<Net::NetworkView>(DoorLogic::FirstViewId);
        Engine::World::Current().EndConstruction();
        view.Send(DoorCalls::UseDoor, Net::RpcTarget::Others, true);
    });
    room.Relay();
    // The new client has the highest index, so w < late covers the three that do have the scene.
    for (int w = 0; w < late; ++w) {
        SCOPED_TRACE(w);
        EXPECT_FALSE(door(w).isOpen);
        const Net::RefusedCall* refused = room.worlds().client(w).refusals().Last(DoorCalls::UseDoor.name);
        ASSERT_NE(refused, nullptr);
        // The reason is checked as well as the closed door, so a call that merely got lost would
        // not pass.
        EXPECT_EQ(refused->reason, Net::CallRefusal::NotAllowed);
    }
}

TEST_F(DoorTest, ACallWithAnotherArgumentIsRefusedAndChangesNothing) {
    // Sent by name, which lets an int go where the door call takes a bool. The sender has a
    // character, so the argument is what is wrong.
    room.In(1, [&] { door(1).networkView->RPC(DoorCalls::UseDoor.name, Net::RpcTarget::Others, 1); });
    room.Relay();
    // The call goes to Others, so client 1 itself receives nothing to refuse.
    for (int w : {0, 2}) {
        SCOPED_TRACE(w);
        EXPECT_FALSE(door(w).isOpen);
        EXPECT_TRUE(sounds(w).empty());
        const Net::RefusedCall* refused = room.worlds().client(w).refusals().Last(DoorCalls::UseDoor.name);
        ASSERT_NE(refused, nullptr);
        EXPECT_EQ(refused->reason, Net::CallRefusal::WrongArguments);
    }
}

}  // namespace
