// Props on several clients: the reach that offers them, the master's arbitration of pick-ups, use
// and durability, drop and removal, the key with its clock and the main gate, the holder who leaves,
// the wind chime, and forged calls of every kind.
#include <gtest/gtest.h>

#include <string>

#include "characters/Character.h"
#include "characters/InputProcessor.h"
#include "foundation/EventCenter.h"
#include "foundation/GameUtil.h"
#include "match/MatchCalls.h"
#include "match/ZuzidUrozManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/kits/minimap/MiniMapItem.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/SphereCollider.h"
#include "tests/world/PropRoom.h"
#include "world/HandProp.h"
#include "world/PropCalls.h"

using Qor::Character::Character;

namespace {

// A client index, not an actor id. Holder ids and result entries are keyed by actor, so compare
// those with room.actor(kGhost).
constexpr int kGhost = 2;
// Clients 0 and 1 are humans of teams 0 and 1; client 2 is the ghost.
const Engine::Vector3 kCameraAt{6.0f, 0.0f, 6.0f};
const Engine::Vector3 kGate{BareMatchScene::GateX, 0.0f, BareMatchScene::GateZ};

// Each test gets its own started room of three clients. Reach and Take bring a client to the point
// where a test begins, and both wait for the state they promise, so a test can go on without
// relaying first.
class PropTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests may rely on a running
    // round.
    void SetUp() override { ASSERT_TRUE(room.Start({kGhost}, {{0}, {1}, {-1}})); }

    // Client i stands on the prop and is offered it.
    void Reach(int i, std::int32_t id) {
        // The target is read from client i's own copy of the prop, so the id must come from a Lay
        // that succeeded.
        ASSERT_TRUE(room.Place(i, room.prop(i, id)->transform().position()));
        // Arriving is not enough: the offer is found as the world steps, and a press before it is
        // there would have nothing to pick up.
        ASSERT_TRUE(room.RunUntil([&] { return room.local(i)->pickProp.component() == room.prop(i, id); }));
    }
    // Client i reaches the prop, presses pick-up and holds it on every client.
    void Take(int i, std::int32_t id) {
        Reach(i, id);
        room.PickUp(i);
        // The press only starts the pick-up, which the master decides. Waiting for all clients
        // keeps later checks from meeting a copy that has not yet heard the answer.
        ASSERT_TRUE(room.RunUntil([&] { return room.HeldEverywhereBy(id, i); }));
    }
    // Reads the copy in world w, so a test can tell whether a change reached that client and not
    // just the holder.
    int Durable(int w, std::int32_t id) { return room.prop(w, id)->durable; }
    // Client i's round clock jumps to the start of this counted second.
    void SetCountedSeconds(int i, int seconds) {
        // Whole seconds and the fraction are kept apart. Clearing the fraction as well means that
        // the next counted second is a full second away, which the key's timing test depends on.
        room.controller(i).SelfGameRunningTimerInt = seconds;
        room.controller(i).SelfGameRunningTimerFloat = 0.0f;
    }

    // A member of the fixture, so gtest builds a fresh room for each test and no prop, clock or
    // result carries over.
    PropRoom room{3, 41};
};

TEST_F(PropTest, TwoHumansPressingPickUpInOneFrameLeaveItToExactlyOne) {
    const std::int32_t camera = room.Lay(ZuzidUrozManager::CameraPropTemplate, kCameraAt);
    ASSERT_NE(camera, 0);
    // Both humans must have the offer before either presses; otherwise the second press would not
    // compete for the camera.
    Reach(0, camera);
    Reach(1, camera);
    // Nothing steps or relays between the two presses, so both humans still see the camera as free
    // when they ask.
    room.PickUp(0);
    room.PickUp(1);
    // Either winner will do. HeldEverywhereBy is false while any other character also holds the
    // prop, so a camera in two hands would never end this wait.
    ASSERT_TRUE(
        room.RunUntil([&] { return room.HeldEverywhereBy(camera, 0) || room.HeldEverywhereBy(camera, 1); }));
    // Lets calls still on their way arrive, so that a late answer to the loser would show up in
    // the checks below.
    room.Relay();
    const int winner = room.HeldEverywhereBy(camera, 0) ? 0 : 1;
    EXPECT_TRUE(room.HeldEverywhereBy(camera, winner));
    // The loser's offer has to go as well, or it could press again for a camera that is already in
    // a hand.
    for (int i : {0, 1}) EXPECT_FALSE(room.local(i)->pickProp) << i;
    for (int w = 0; w < room.size(); ++w) {
        // While held, the lying model is hidden and the one in the winner's hand is shown instead,
        // on each client's copy.
        EXPECT_FALSE(room.prop(w, camera)->Model->activeSelf()) << w;
        auto* hand = dynamic_cast<HandProp*>(room.copy(w, winner)->Hand.component());
        ASSERT_NE(hand, nullptr);
        EXPECT_TRUE(hand->nowHandProp) << w;
    }
}

TEST_F(PropTest, GhostsDeadHumansAndHoldersAreNotOffered) {
    const std::int32_t camera = room.Lay(ZuzidUrozManager::CameraPropTemplate, kCameraAt);
    // Five units from the camera, at x 11 instead of 6, so the later visits to the cross are made
    // well away from where the camera lay.
    const std::int32_t cross =
        room.Lay(ZuzidUrozManager::CrossPropTemplate, kCameraAt + Engine::Vector3(5, 0, 0));
    ASSERT_TRUE(room.Place(kGhost, kCameraAt));
    // No offer is expected, so there is no condition to wait for. The relay gives a wrong offer
    // the time to appear.
    room.Relay();
    EXPECT_FALSE(room.local(kGhost)->pickProp);
    Take(0, camera);
    // The cross is free and in reach here, so client 0's full hand is what keeps the offer away.
    ASSERT_TRUE(room.Place(0, room.prop(0, cross)->transform().position()));
    room.Relay();
    EXPECT_FALSE(room.local(0)->pickProp);
    // Death is set in client 1's own world, before it goes to the cross, so it arrives there
    // already dead.
    room.In(1, [&] { room.local(1)->inputProcessor->SetIsDead(true); });
    ASSERT_TRUE(room.Place(1, room.prop(1, cross)->transform().position()));
    room.Relay();
    EXPECT_FALSE(room.local(1)->pickProp);
}

TEST_F(PropTest, ACameraCostsOnePerUseOnEveryClientAndGoesWhenSpent) {
    const std::int32_t camera = room.Lay(ZuzidUrozManager::CameraPropTemplate, kCameraAt);
    Take(0, camera);
    // Counts down one use at a time: after the first use CameraDurable - 1 is left, and after the
    // last use 0, which is when the camera must be gone.
    for (int use = 1; use <= BareMatchScene::CameraDurable; ++use) {
        room.Use(0);
        room.Relay();
        for (int w = 0; w < room.size(); ++w)
            EXPECT_EQ(Durable(w, camera), BareMatchScene::CameraDurable - use) << w;
        room.StepSeconds(1.1f);  // past the attack lock
    }
    // Being spent has three effects that must agree on each client: the prop is removed, the
    // holder's hand is free and the hand model is hidden.
    for (int w = 0; w < room.size(); ++w) {
        EXPECT_TRUE(room.prop(w, camera)->removed()) << w;
        EXPECT_FALSE(room.copy(w, 0)->nowPropLogic) << w;
        EXPECT_FALSE(dynamic_cast<HandProp*>(room.copy(w, 0)->Hand.component())->nowHandProp) << w;
    }
    // Removed for good: not offered again.
    ASSERT_TRUE(room.Place(1, room.prop(1, camera)->transform().position()));
    room.Relay();
    EXPECT_FALSE(room.local(1)->pickProp);
}

TEST_F(PropTest, ACameraUsedUnderTheAttackLockCostsNothing) {
    const std::int32_t camera = room.Lay(ZuzidUrozManager::CameraPropTemplate, kCameraAt);
    Take(0, camera);
    // The lock is set on the user's own controller and no time passes before the press, so it is
    // still in force when the camera is used.
    room.In(0, [&] { room.controller(0).LockAttackTimer(-1.0f); });
    room.Use(0);
    room.Relay();
    // The camera is full on the other clients too, so no charge was sent out either.
    for (int w = 0; w < room.size(); ++w) EXPECT_EQ(Durable(w, camera), BareMatchScene::CameraDurable) << w;
}

TEST_F(PropTest, ADroppedPropLiesAtTheHoldersFeetAndIsOfferedAgain) {
    const std::int32_t cross = room.Lay(ZuzidUrozManager::CrossPropTemplate, kCameraAt);
    Take(0, cross);
    // Six units from where the cross was laid in x, so the position check below can tell the
    // holder's feet (12) from the old place (6).
    const Engine::Vector3 away{12.0f, 0.0f, 12.0f};
    ASSERT_TRUE(room.Place(0, away));
    room.Drop(0);
    room.Relay();
    for (int w = 0; w < room.size(); ++w) {
        PropLogic* p = room.prop(w, cross);
        // Picked-up flag, holder id, model and the holder's hand are separate pieces of state, and
        // a drop has to reset all four on each client.
        EXPECT_FALSE(p->isPickUp) << w;
        EXPECT_EQ(p->holderId(), 0) << w;
        EXPECT_TRUE(p->Model->activeSelf()) << w;
        EXPECT_NEAR(p->transform().position().x, away.x, 0.01f) << w;
        EXPECT_FALSE(room.copy(w, 0)->nowPropLogic) << w;
    }
    ASSERT_TRUE(room.Place(1, away));
    // The other human gets the offer, so the drop has really freed the prop and not just moved it.
    ASSERT_TRUE(room.RunUntil([&] { return room.local(1)->pickProp.component() == room.prop(1, cross); }));
}

TEST_F(PropTest, TheKeyWaitsForTheMastersClockAndAppearsUnderAStandingHuman) {
    const std::int32_t key = room.Lay(ZuzidUrozManager::KeyPropTemplate, kCameraAt);
    // The human takes its place before the key appears and does not move again, so the offer at
    // the end has to come from the key's appearing.
    ASSERT_TRUE(room.Place(1, kCameraAt));
    room.Relay();
    for (int w = 0; w < room.size(); ++w) {
        // Before its time the key counts as picked up although nobody holds it, and this together
        // with the hidden model keeps it from being offered.
        EXPECT_TRUE(room.prop(w, key)->isPickUp) << w;
        EXPECT_FALSE(room.prop(w, key)->Model->activeSelf()) << w;
    }
    EXPECT_FALSE(room.local(1)->pickProp);
    const int master = room.Master();
    // Only the master's clock is moved. The other clients' clocks stay behind, so their keys can
    // appear in time only by the master's word.
    SetCountedSeconds(master, GameUtil::SpawnKey - 1);
    // The clock starts one second short: 0.9 s leaves 0.1 s to go, and the 0.2 s that follow make
    // 1.1 s and pass the mark.
    room.StepSeconds(0.9f);
    EXPECT_TRUE(room.prop(master, key)->isPickUp);
    room.StepSeconds(0.2f);
    room.Relay();
    for (int w = 0; w < room.size(); ++w) {
        EXPECT_FALSE(room.prop(w, key)->isPickUp) << w;
        // ItemLock goes from false to true as the key appears, so it tells a key that has come out
        // from one still waiting.
        EXPECT_TRUE(room.prop(w, key)->ItemLock) << w;
    }
    EXPECT_EQ(room.local(1)->pickProp.component(), room.prop(1, key));
    EXPECT_EQ(room.log(1).Count("RPC_SpawnKey"), 0);  // sent once: nothing refused
}

TEST_F(PropTest, TheKeyAtTheGateGivesEveryPlayerExactlyOneResult) {
    const std::int32_t key = room.Lay(ZuzidUrozManager::KeyPropTemplate, kCameraAt);
    // Putting the master's clock on the mark is enough to bring the key out, so the relay that
    // follows is all the waiting Take needs.
    SetCountedSeconds(room.Master(), GameUtil::SpawnKey);
    room.Relay();
    Take(0, key);
    room.Use(0);  // away from the gate: nothing
    room.Relay();
    // Read on client 1, not on the user, to show that no charge was sent to the others.
    EXPECT_EQ(Durable(1, key), BareMatchScene::KeyDurable);
    EXPECT_EQ(room.Results(0), 0);
    // The key is still in hand after the first press, so the same key is used again and only the
    // place has changed.
    ASSERT_TRUE(room.Place(0, kGate));
    room.Use(0);
    room.Relay();
    for (int w = 0; w < room.size(); ++w) {
        // The recorder counts the result calls to the window, so a result shown twice fails here
        // even if the stored table is right.
        EXPECT_EQ(room.Results(w), 1) << w;
        const auto& results = room.controller(w).results();
        // One entry for each of the three players, keyed by actor id. Asserted first because the
        // lookups below need all three entries.
        ASSERT_EQ(results.size(), 3u) << w;
        EXPECT_TRUE(results.at(room.actor(0))) << w;
        EXPECT_FALSE(results.at(room.actor(1))) << w;
        EXPECT_FALSE(results.at(room.actor(kGhost))) << w;
        EXPECT_TRUE(room.prop(w, key)->removed()) << w;
    }
    // The window's own verdict is checked apart from the stored results: client 0's team wins and
    // client 1's loses.
    EXPECT_TRUE(room.matchWindow(0).calls.back().isWin);
    EXPECT_FALSE(room.matchWindow(1).calls.back().isWin);
    // The master's clock is already past the spawn time, so a key that could appear again would do
    // so within these two seconds.
    room.StepSeconds(2.0f);  // a used key never comes back
    for (int w = 0; w < room.size(); ++w) EXPECT_TRUE(room.prop(w, key)->isPickUp) << w;
}

TEST_F(PropTest, TheKeyOfAHolderWhoLeavesLiesAtItsLastPlaceAndCanBeTakenAgain) {
    const std::int32_t key = room.Lay(ZuzidUrozManager::KeyPropTemplate, kCameraAt);
    SetCountedSeconds(room.Master(), GameUtil::SpawnKey);
    room.Relay();
    Take(1, key);
    const Engine::Vector3 last{14.0f, 0.0f, -6.0f};
    // Place waits until the other clients also see client 1 at this spot. Closing it earlier could
    // leave them with an older position.
    ASSERT_TRUE(room.Place(1, last));
    room.worlds().Close(1);
    // Only clients 0 and 2 are asked, since client 1's world has been closed.
    ASSERT_TRUE(
        room.RunUntil([&] { return !room.prop(0, key)->isPickUp && !room.prop(kGhost, key)->isPickUp; }));
    for (int w : {0, kGhost}) {
        EXPECT_EQ(room.prop(w, key)->holderId(), 0) << w;
        EXPECT_NEAR(room.prop(w, key)->transform().position().x, last.x, 0.05f) << w;
        EXPECT_NEAR(room.prop(w, key)->transform().position().z, last.z, 0.05f) << w;
    }
    // Moved by hand instead of with Place, which waits on each client in turn and so would ask the
    // closed client 1.
    room.In(0, [&] { room.local(0)->transform().SetPosition(room.prop(0, key)->transform().position()); });
    ASSERT_TRUE(room.RunUntil([&] { return room.local(0)->pickProp.component() == room.prop(0, key); }));
    room.PickUp(0);
    // HeldEverywhereBy would visit the closed client too, so the holder id is compared on the two
    // clients that remain.
    ASSERT_TRUE(room.RunUntil([&] {
        return room.prop(0, key)->holderId() == room.actor(0) &&
               room.prop(kGhost, key)->holderId() == room.actor(0);
    }));
}

TEST_F(PropTest, DaybreakShowsTheLyingKeyOnTheMapUntilItIsTaken) {
    const std::int32_t key = room.Lay(ZuzidUrozManager::KeyPropTemplate, kCameraAt);
    SetCountedSeconds(room.Master(), GameUtil::SpawnKey);
    room.Relay();
    // Broadcast inside client 1's world only, so the map checks that follow all read client 1's
    // copy of the key.
    room.In(1, [&] {
        Quorvel::Client::Game::Common::EventCenter::Broadcast(
            Quorvel::Client::Game::Common::EGameEvent::eGameEvent_EnterDayBreak);
    });
    EXPECT_TRUE(room.prop(1, key)->keyMapItem->visible());
    Take(0, key);
    EXPECT_FALSE(room.prop(1, key)->keyMapItem->visible());
    room.Drop(0);
    room.Relay();
    // Daybreak is not announced again. The marker has to return from the drop alone, on a client
    // that has already seen daybreak.
    EXPECT_TRUE(room.prop(1, key)->keyMapItem->visible());
}

// ---- forged calls ------------------------------------------------------------------------------

struct ForgedCase {
    // Becomes the last part of the gtest name, so it must be unique among the rows and use only
    // letters, digits and underscores.
    const char* name;
    int sender;                // client index; client 0 is the master, client 1 holds the camera
    bool toMaster;             // sent to the master client, else to all
    Net::CallRefusal refusal;  // of the call on the camera, on a client that receives it
    // Sends the call from the sender's world on its copy of a prop of this kind.
    void (*send)(Net::NetworkView& view, PropType kind, std::int32_t holder, std::int32_t sender);
    // What becomes of the sender first, if anything; false when it does not get there.
    bool (*before)(PropRoom& room, int sender) = nullptr;
};

// The sender's human dies, and every client knows it.
bool SenderDies(PropRoom& room, int sender) {
    // Set in the sender's own world, as a real death would be, and left to spread to the other
    // clients.
    room.In(sender, [&] { room.local(sender)->inputProcessor->SetIsDead(true); });
    // The forged call must not go out before the receiver's copy is dead as well, or the row would
    // test a living sender.
    return room.RunUntil([&] {
        for (int w = 0; w < room.size(); ++w)
            if (!room.copy(w, sender)->IsDead()) return false;
        return true;
    });
}

// The sender's character is gone from every client, the player still in the room.
bool SenderLosesItsCharacter(PropRoom& room, int sender) {
    // Each world destroys its own copy, so the result does not depend on the removal being passed
    // on by the network.
    for (int w = 0; w < room.size(); ++w) room.world(w).Destroy(room.copy(w, sender)->gameObject());
    // The lookup below comes after one step, which gives the destruction time to take effect.
    room.Step();
    // Find is a static lookup, so it runs through In to search the characters of world w.
    for (int w = 0; w < room.size(); ++w)
        if (room.In(w, [&] { return Character::Find(room.actor(sender)); })) return false;
    return true;
}

// Gives the rows the same room and helpers as the plain tests. Each row runs as a test of its own
// with a fresh room.
class ForgedPropCallTest : public PropTest, public ::testing::WithParamInterface<ForgedCase> {};

// Sends one forged call on three props in different states: a camera in a hand, a key not yet out
// and a cross lying free. First it checks that all three are as before on each client, then that
// the receiver refused the camera's call for the expected reason. Without the second part, a call
// that never arrived would pass too.
TEST_P(ForgedPropCallTest, IsRefusedAndChangesNothingOnAnyClient) {
    const ForgedCase& t = GetParam();
    // The rows write the master as client 0, so their senders and expected refusals hold only if
    // that is so.
    ASSERT_EQ(room.Master(), 0);
    const std::int32_t camera = room.Lay(ZuzidUrozManager::CameraPropTemplate, kCameraAt);
    const std::int32_t key =
        room.Lay(ZuzidUrozManager::KeyPropTemplate, kCameraAt + Engine::Vector3(3, 0, 0));
    const std::int32_t cross =
        room.Lay(ZuzidUrozManager::CrossPropTemplate, kCameraAt + Engine::Vector3(0, 0, 3));
    // The holder is deliberately not the master, so the rows can tell what a holder may do from
    // what the master may do.
    Take(1, camera);
    if (t.before) {
        // Runs after the pick-up because it may kill the sender or remove its character. The rows
        // that use it send from clients 0 and 2, so the holder stays as it is.
        ASSERT_TRUE(t.before(room, t.sender));
    }
    for (std::int32_t id : {camera, key, cross})
        room.In(t.sender, [&] {
            // The sender's own copy is used, and its real kind is passed on, so a row that wants a
            // wrong kind has to put it in itself.
            PropLogic* p = room.prop(t.sender, id);
            t.send(*p->view, p->propType, room.actor(1), room.actor(t.sender));
        });
    room.Relay();
    EXPECT_TRUE(room.HeldEverywhereBy(camera, 1));
    for (int w = 0; w < room.size(); ++w) {
        EXPECT_EQ(Durable(w, camera), BareMatchScene::CameraDurable) << w;
        EXPECT_FALSE(room.prop(w, camera)->removed()) << w;
        // Still picked up, unlocked and without a holder is how a key looks before its time, so no
        // forged call brought it out.
        EXPECT_TRUE(room.prop(w, key)->isPickUp) << w;
        EXPECT_FALSE(room.prop(w, key)->ItemLock) << w;
        EXPECT_EQ(room.prop(w, key)->holderId(), 0) << w;
        EXPECT_FALSE(room.prop(w, cross)->isPickUp) << w;
        EXPECT_EQ(room.prop(w, cross)->holderId(), 0) << w;
        EXPECT_EQ(Durable(w, cross), BareMatchScene::CrossDurable) << w;
    }
    // Picks a client that receives the call: the master for calls to it, else the ghost. When the
    // ghost itself is the sender, client 1 is taken so that the refusal is read from another
    // player's world.
    const int receiver = t.toMaster ? 0 : (t.sender == kGhost ? 1 : kGhost);
    Net::CallRefusal seen = Net::CallRefusal::None;
    // Filtered by view and sender, because the same call also went out on the key and the cross,
    // where the reason may differ. If several entries match, the last one counts.
    for (const Net::RefusedCall& r : room.worlds().client(receiver).refusals().last())
        if (r.viewId == camera && r.sender == room.actor(t.sender)) seen = r.reason;
    EXPECT_EQ(seen, t.refusal);
}

using Net::CallRefusal;
using Net::NetworkView;
using Net::RpcTarget;

INSTANTIATE_TEST_SUITE_P(
    Rows, ForgedPropCallTest,
    ::testing::Values(ForgedCase{"CheckPickFromAGhost", kGhost, true, CallRefusal::NotAllowed,
                                 [](NetworkView& v, PropType k, std::int32_t, std::int32_t s) {
                                     // s is the sender's own actor id, so the ghost names itself
                                     // truthfully and its role is what has to be refused.
                                     v.Send(PropCalls::RpcCheckPick, RpcTarget::MasterClient, s, k);
                                 }},
                      ForgedCase{"CheckPickFromAHolder", 1, true, CallRefusal::NotAllowed,
                                 [](NetworkView& v, PropType k, std::int32_t, std::int32_t s) {
                                     // Client 1 already holds the camera, so this also covers a
                                     // full hand asking for the free cross.
                                     v.Send(PropCalls::RpcCheckPick, RpcTarget::MasterClient, s, k);
                                 }},
                      ForgedCase{"CheckPickFromADeadHuman", 0, true, CallRefusal::NotAllowed,
                                 [](NetworkView& v, PropType k, std::int32_t, std::int32_t s) {
                                     // The same honest request from a human with empty hands, who
                                     // differs from an allowed picker by being dead.
                                     v.Send(PropCalls::RpcCheckPick, RpcTarget::MasterClient, s, k);
                                 },
                                 SenderDies},
                      ForgedCase{"CheckPickWithoutACharacter", kGhost, true, CallRefusal::NotAllowed,
                                 [](NetworkView& v, PropType k, std::int32_t, std::int32_t s) {
                                     v.Send(PropCalls::RpcCheckPick, RpcTarget::MasterClient, s, k);
                                 },
                                 SenderLosesItsCharacter},
                      ForgedCase{"CheckPickNamingAnother", 0, true, CallRefusal::NotAllowed,
                                 [](NetworkView& v, PropType k, std::int32_t h, std::int32_t) {
                                     // Passes h, the holder's actor id, in place of the sender's
                                     // own, so the named picker and the real sender differ.
                                     v.Send(PropCalls::RpcCheckPick, RpcTarget::MasterClient, h, k);
                                 }},
                      ForgedCase{"CheckPickOfAnotherKind", 0, true, CallRefusal::BadValue,
                                 [](NetworkView& v, PropType, std::int32_t, std::int32_t s) {
                                     // The sender is a living human with empty hands who names
                                     // itself, which leaves the wrong kind as the reason and so
                                     // BadValue.
                                     v.Send(PropCalls::RpcCheckPick, RpcTarget::MasterClient, s,
                                            PropType::Monitor);
                                 }},
                      ForgedCase{"PickUpNotFromTheMaster", 1, false, CallRefusal::NotMaster,
                                 [](NetworkView& v, PropType k, std::int32_t, std::int32_t s) {
                                     // Skips the master's decision by announcing the pick-up
                                     // directly. Even the real holder may not do this.
                                     v.Send(PropCalls::RpcPickUp, RpcTarget::All, s, k);
                                 }},
                      ForgedCase{"SpawnKeyNotFromTheMaster", 1, false, CallRefusal::NotMaster,
                                 [](NetworkView& v, PropType, std::int32_t, std::int32_t) {
                                     v.Send(PropCalls::RPC_SpawnKey, RpcTarget::All);
                                 }},
                      ForgedCase{"DurableFromAnother", 0, false, CallRefusal::NotAllowed,
                                 [](NetworkView& v, PropType, std::int32_t, std::int32_t) {
                                     // False takes durability away, which is the holder's right
                                     // alone; here the master tries it on another player's camera.
                                     v.Send(PropCalls::ChangeDurable, RpcTarget::All, false);
                                 }},
                      ForgedCase{"DurableThatAdds", 1, false, CallRefusal::BadValue,
                                 [](NetworkView& v, PropType, std::int32_t, std::int32_t) {
                                     // The true holder sends it, so the sender passes and the
                                     // refusal is about the value that would add durability.
                                     v.Send(PropCalls::ChangeDurable, RpcTarget::All, true);
                                 }},
                      ForgedCase{"DropFromAnotherNamingTheHolder", kGhost, false, CallRefusal::NotAllowed,
                                 [](NetworkView& v, PropType k, std::int32_t h, std::int32_t) {
                                     // Naming the right holder does not help, because the sender
                                     // itself is compared as well.
                                     v.Send(PropCalls::RpcOnDrop, RpcTarget::All, h, k, 3);
                                 }},
                      ForgedCase{"DropByTheMasterWhileTheHolderIsThere", 0, false, CallRefusal::NotAllowed,
                                 [](NetworkView& v, PropType k, std::int32_t h, std::int32_t) {
                                     // The master has no right to drop for a holder who is still
                                     // in the room. The test of the leaving holder shows the key
                                     // coming free once that player is gone.
                                     v.Send(PropCalls::RpcOnDrop, RpcTarget::All, h, k, 3);
                                 }},
                      ForgedCase{"DropOfAnotherKind", 1, false, CallRefusal::BadValue,
                                 [](NetworkView& v, PropType, std::int32_t h, std::int32_t) {
                                     // Holder and sender match here, so the kind is the part that
                                     // is wrong.
                                     v.Send(PropCalls::RpcOnDrop, RpcTarget::All, h, PropType::Monitor, 3);
                                 }},
                      ForgedCase{"RemoveFromAnother", 0, false, CallRefusal::NotAllowed,
                                 [](NetworkView& v, PropType k, std::int32_t h, std::int32_t) {
                                     // Names the right holder and kind, yet comes from client 0,
                                     // so being the master does not give the right to remove.
                                     v.Send(PropCalls::RpcRemoveProp, RpcTarget::All, h, k);
                                 }},
                      ForgedCase{"RemoveOfAnotherKind", 1, false, CallRefusal::BadValue,
                                 [](NetworkView& v, PropType, std::int32_t h, std::int32_t) {
                                     v.Send(PropCalls::RpcRemoveProp, RpcTarget::All, h, PropType::Monitor);
                                 }},
                      ForgedCase{"CandleLightFromAnother", 0, false, CallRefusal::NotAllowed,
                                 [](NetworkView& v, PropType, std::int32_t h, std::int32_t) {
                                     v.Send(PropCalls::RPC_CandleLight, RpcTarget::All, h);
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// Another row: the key appears once. A second spawn from the master, after a human took the key,
// is refused everywhere and leaves the key in that hand.
TEST_F(PropTest, ASecondKeySpawnFromTheMasterLeavesTheTakenKeyInItsHand) {
    const std::int32_t key = room.Lay(ZuzidUrozManager::KeyPropTemplate, kCameraAt);
    SetCountedSeconds(room.Master(), GameUtil::SpawnKey);
    room.Relay();
    // The key is in a human's hand before the second spawn, so an accepted call would have
    // something to take away.
    Take(1, key);
    // Sent from the master's world, so the sender is entitled and the refusal can only be about
    // the repetition.
    room.In(room.Master(), [&] { room.prop(room.Master(), key)->view->Send(PropCalls::RPC_SpawnKey, RpcTarget::All); });
    room.Relay();
    EXPECT_TRUE(room.HeldEverywhereBy(key, 1));
    for (int w = 0; w < room.size(); ++w) {
        EXPECT_FALSE(room.prop(w, key)->Model->activeSelf()) << w;
        // Read on each client, the master included, since the call goes to all and each receiver
        // refuses it for itself.
        EXPECT_EQ(room.RefusalOf(w, PropCalls::RPC_SpawnKey), CallRefusal::Repeated) << w;
    }
}

// A result is another row: only the key's human holder may tell one, and only its team's win.
TEST_F(PropTest, AResultFromAnyoneButTheKeysHolderIsRefused) {
    const std::int32_t key = room.Lay(ZuzidUrozManager::KeyPropTemplate, kCameraAt);
    SetCountedSeconds(room.Master(), GameUtil::SpawnKey);
    room.Relay();
    Take(1, key);
    // Sends from one client's world a result about any player, so teller and subject can be chosen
    // apart from each other.
    auto tell = [&](int from, int about, bool win) {
        room.In(from, [&] {
            room.controller(from).view->Send(MatchCalls::InformGameResult, Net::RpcTarget::All,
                                             room.actor(about), win);
        });
    };
    tell(0, 0, true);            // a human without the key
    tell(kGhost, kGhost, true);  // a ghost that is not the master
    tell(1, 0, true);            // the holder: another team's win
    tell(1, 1, false);           // the holder: its own team's loss is its own loss, which counts
    room.Relay();
    for (int w = 0; w < room.size(); ++w) {
        const auto& results = room.controller(w).results();
        // No entry at all is expected, not even a loss: client 0 was named twice, by itself and by
        // the holder, and neither call may count.
        EXPECT_EQ(results.count(room.actor(0)), 0u) << w;
        EXPECT_EQ(results.count(room.actor(kGhost)), 0u) << w;
        EXPECT_EQ(results.count(room.actor(1)), 1u) << w;
    }
    EXPECT_EQ(room.RefusalOf(kGhost, MatchCalls::InformGameResult), Net::CallRefusal::NotAllowed);
}

// ---- wind chime --------------------------------------------------------------------------------

TEST_F(PropTest, AGhostInAWindChimeRingsItAndShowsOnEveryHumansMap) {
    const char* kChime = "Prefabs/Test/WindChime";
    // Registered under this path before Lay, which creates the object by the same path.
    room.worlds().AddTemplate(kChime, [](Engine::World& w) -> Engine::GameObject& {
        Engine::GameObject& root = w.CreateObject("WindChime");
        root.AddComponent<Net::NetworkView>();
        // A trigger one unit in radius. Players are placed at its centre, well inside it.
        root.AddComponent<Engine::SphereCollider>(
            Engine::SphereColliderDesc{.radius = 1.0f, .isTrigger = true});
        auto& chime = root.AddComponent<PropLogic>();
        chime.propType = PropType::WindChime;
        // Keeps the chime from being offered, which is checked with a living, empty-handed human
        // standing in it.
        chime.canPickUp = false;
        return root;
    });
    ASSERT_NE(room.Lay(kChime, kCameraAt), 0);
    // Reads the sound log of world w alone, so each client's ringing is counted separately.
    const auto rings = [&](int w) {
        return room.world(w).Local<Engine::AudioSystem>().log().Of(PropLogic::ChimeSound);
    };
    ASSERT_TRUE(room.Place(1, kCameraAt));
    room.Relay();
    EXPECT_FALSE(room.local(1)->pickProp);
    // Starting point for the later checks: the ghost is not on the map before it steps into the
    // chime.
    for (int w : {0, 1}) EXPECT_FALSE(room.copy(w, kGhost)->ghostMapItem->visible()) << w;
    for (int w = 0; w < room.size(); ++w) EXPECT_TRUE(rings(w).empty()) << "a human rang the chime on " << w;
    ASSERT_TRUE(room.Place(kGhost, kCameraAt));
    room.Relay();
    for (int w : {0, 1}) EXPECT_TRUE(room.copy(w, kGhost)->ghostMapItem->visible()) << w;
    for (int w = 0; w < room.size(); ++w) {
        const auto heard = rings(w);
        // Exactly one ring on each client, although the ghost stays inside. The size is asserted
        // first because the next line reads the first entry.
        ASSERT_EQ(heard.size(), 1u) << w;
        EXPECT_EQ(heard[0].position, kCameraAt) << "the chime rings where it hangs, on " << w;
    }
    // The ghost has not moved out of the chime, yet its marker must be gone after this time, so
    // staying inside does not keep it on the map.
    room.StepSeconds(3.5f);
    for (int w : {0, 1}) EXPECT_FALSE(room.copy(w, kGhost)->ghostMapItem->visible()) << w;
}

}  // namespace
