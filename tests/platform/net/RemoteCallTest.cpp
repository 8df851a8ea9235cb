/*
 * Runs remote calls between several clients that share one process, and compares what each
 * client's copy of an object logged. The fixture joins three clients to a room and has client 1
 * create one thing; a test then sends calls through that thing's view on some client, steps the
 * worlds until they arrive, and reads the `calls` lists. Checks made before any step show what
 * happens inside the send itself, later ones what came over the link. Two tests at the end do
 * without the fixture, because they start with clients that have not joined a room.
 */
#include <gtest/gtest.h>

#include "NetTestKit.h"

namespace {

using Net::RpcTarget;
using NetTest::Events;
using NetTest::kThing;
using NetTest::Thing;
using NetTest::ThingWithView;
using TestSupport::ClientWorlds;

// Client index i has actor number i + 1 here, so a call sent by client 2 is logged as "from 3".
// Client 0 is the master and client 1 owns the thing, which leaves client 2 as a sender with
// neither role.
class RemoteCalls : public testing::Test {
protected:
    void SetUp() override {
        worlds.AddTemplate(kThing, NetTest::BuildThing);
        ASSERT_TRUE(worlds.JoinOneRoom());
        // Client 1's character, on every client.
        Engine::GameObject* go = worlds.client(1).Instantiate(kThing, {}, Engine::kIdentityRotation);
        ASSERT_NE(go, nullptr);
        id = go->GetComponent<Thing>()->view->viewId();
        // Client 1 has its thing at once, but the copies elsewhere need frames to appear. Set-up
        // must not end before that, because On() dereferences what it finds.
        ASSERT_TRUE(worlds.RunUntil([&] {
            for (int i = 0; i < worlds.size(); ++i)
                if (!ThingWithView(worlds.world(i), id)) return false;
            return true;
        }));
    }
    // Looks the thing up anew on each call. It must still exist in world i: a missing one would be
    // a null dereference.
    Thing& On(int i) { return *ThingWithView(worlds.world(i), id); }
    // Steps until every listed client has `n` calls.
    bool Settle(std::size_t n) {
        // Waits for at least `n` calls, not exactly `n`, so tests compare the whole list
        // afterwards to catch extra ones.
        return worlds.RunUntil([&] {
            for (int i = 0; i < worlds.size(); ++i)
                if (On(i).calls.size() < n) return false;
            return true;
        });
    }

    ClientWorlds worlds{{.clients = 3}};
    // The view id is the same on every client, which is how one number finds the thing in each
    // world.
    std::int32_t id = 0;
};

TEST_F(RemoteCalls, ACallToAllRunsOnTheSenderInsideTheSend) {
    On(2).view->RPC("Hit", RpcTarget::All, 25, false);
    EXPECT_EQ(On(2).calls, Events{"Hit 25 false from 3"});  // before any frame passed
    // No frame has been stepped yet, so nothing can have reached another client.
    EXPECT_TRUE(On(0).calls.empty());
    ASSERT_TRUE(Settle(1));
    for (int i = 0; i < worlds.size(); ++i) EXPECT_EQ(On(i).calls, Events{"Hit 25 false from 3"});
}

struct TargetCase {
    const char* name;
    RpcTarget target;
    // Indexed by client, not by actor number.
    std::vector<bool> reached;  // clients 0 (master), 1 (owner), 2 (sender)
};

class Targets : public RemoteCalls, public testing::WithParamInterface<TargetCase> {};

TEST_P(Targets, ReachTheirClients) {
    const TargetCase& c = GetParam();
    On(2).view->RPC("Say", c.target, std::string("x"));
    // A marker sent to all afterwards arrives after the call everywhere.
    On(2).view->RPC("Say", RpcTarget::All, std::string("end"));
    // Waits for the marker and not for a number of calls, since that number differs by target: two
    // where the call arrives, one where it does not.
    ASSERT_TRUE(worlds.RunUntil([&] {
        for (int i = 0; i < worlds.size(); ++i)
            if (On(i).calls.empty() || On(i).calls.back() != "Say end") return false;
        return true;
    }));
    for (int i = 0; i < worlds.size(); ++i) {
        // With Others, client 2 sent the call itself and so logs only "Say end"; with MasterClient
        // only client 0 logs both lines.
        const Events expected = c.reached[i] ? Events{"Say x", "Say end"} : Events{"Say end"};
        EXPECT_EQ(On(i).calls, expected) << "client " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Targets,
    testing::Values(TargetCase{"All", RpcTarget::All, {true, true, true}},
                    TargetCase{"AllBuffered", RpcTarget::AllBuffered, {true, true, true}},
                    TargetCase{"Others", RpcTarget::Others, {true, true, false}},
                    TargetCase{"MasterClient", RpcTarget::MasterClient, {true, false, false}}),
    [](const auto& info) { return info.param.name; });

TEST_F(RemoteCalls, AMasterClientCallFromTheMasterGoesThroughTheService) {
    On(0).view->RPC("Say", RpcTarget::MasterClient, std::string("mine"));
    // Unlike a call to All, this one has not run when the send returns, although the sender is its
    // own target.
    EXPECT_TRUE(On(0).calls.empty());
    ASSERT_TRUE(worlds.RunUntil([&] { return !On(0).calls.empty(); }));
    EXPECT_EQ(On(0).calls, Events{"Say mine"});
    // A call that must not arrive cannot be waited for, so twenty more frames give a stray one
    // time to show up.
    worlds.Step(20);
    EXPECT_TRUE(On(1).calls.empty());
}

TEST_F(RemoteCalls, EveryHandlerLearnsTheSendersActorNumber) {
    // The clients send 10, 20 and 30 in turn. Others leaves out the sender, so each client ends
    // with two calls, in the order they were sent.
    for (int i = 0; i < worlds.size(); ++i) On(i).view->RPC("Hit", RpcTarget::Others, 10 * (i + 1), true);
    ASSERT_TRUE(Settle(2));
    EXPECT_EQ(On(0).calls, (Events{"Hit 20 true from 2", "Hit 30 true from 3"}));
    EXPECT_EQ(On(1).calls, (Events{"Hit 10 true from 1", "Hit 30 true from 3"}));
    EXPECT_EQ(On(2).calls, (Events{"Hit 10 true from 1", "Hit 20 true from 2"}));
}

TEST_F(RemoteCalls, ArraysOfArraysArriveWhole) {
    // The negative number and the empty inner array are there to show that neither is lost on the
    // way.
    On(0).view->RPC("Teams", RpcTarget::All, std::vector<std::vector<std::int32_t>>{{1, 2}, {3, -1}, {}});
    ASSERT_TRUE(Settle(1));
    for (int i = 0; i < worlds.size(); ++i) EXPECT_EQ(On(i).calls, Events{"Teams [[1, 2], [3, -1], []]"});
}

struct BadCall {
    const char* name;
    const char* method;
    std::vector<Net::Value> args;
    Net::CallRefusal reason;
};

class BadCalls : public RemoteCalls, public testing::WithParamInterface<BadCall> {};

TEST_P(BadCalls, AreRefusedEverywhere) {
    const BadCall& c = GetParam();
    // SendRpc takes a method name and a ready list of values, so a case can carry the wrong kinds,
    // the wrong count or an unknown name.
    On(2).view->SendRpc(c.method, RpcTarget::All, c.args);
    On(2).view->RPC("Say", RpcTarget::All, std::string("end"));
    // One call is enough to wait for: the refused call never enters `calls`, and the marker was
    // sent after it, so the refusal has been recorded by the time the marker is logged.
    ASSERT_TRUE(Settle(1));
    for (int i = 0; i < worlds.size(); ++i) {
        EXPECT_EQ(On(i).calls, Events{"Say end"}) << "client " << i;
        const Net::RefusedCall* refused = worlds.client(i).refusals().Last(c.method);
        ASSERT_NE(refused, nullptr) << "client " << i;
        EXPECT_EQ(refused->reason, c.reason) << "client " << i;
        EXPECT_EQ(refused->sender, 3);
        EXPECT_EQ(refused->viewId, id);
        // For the method Hit this counts log lines with "Hit" in quotes followed by "on view"; a
        // refusal is logged once per client, not repeated.
        EXPECT_EQ(worlds.log(i).Count(std::string("\"") + c.method + "\" on view"), 1) << "one line";
    }
}

// Client 2 sends every case, so Own fails for want of control and Master for want of the role.
// Give is refused in two places: -1 by its rule, 101 by the receiver itself. Numbers are not
// converted, so 25.0f does not pass for an int.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCalls,
    testing::Values(BadCall{"WrongKind", "Hit", {"25", false}, Net::CallRefusal::WrongArguments},
                    BadCall{"FloatForInt", "Hit", {25.0f, false}, Net::CallRefusal::WrongArguments},
                    BadCall{"TooFew", "Hit", {25}, Net::CallRefusal::WrongArguments},
                    BadCall{"TooMany", "Say", {"a", "b"}, Net::CallRefusal::WrongArguments},
                    BadCall{"FlatArrayForNested", "Teams", {std::vector<std::int32_t>{1, 2}},
                            Net::CallRefusal::WrongArguments},
                    BadCall{"UnknownMethod", "RPC_Nothing", {}, Net::CallRefusal::NoReceiver},
                    BadCall{"NotTheController", "Own", {"x"}, Net::CallRefusal::NotController},
                    BadCall{"NotTheMaster", "Master", {}, Net::CallRefusal::NotMaster},
                    BadCall{"RuleFunction", "Give", {-1}, Net::CallRefusal::NotAllowed},
                    BadCall{"ReceiverRefuses", "Give", {101}, Net::CallRefusal::BadValue}),
    [](const auto& info) { return info.param.name; });

// Client 1 owns the thing, client 0 is master: each declared rule lets its sender through.
TEST_F(RemoteCalls, DeclaredCallsRunForTheSendersTheirRulesAllow) {
    On(1).view->Send(NetTest::ThingCalls::Own, RpcTarget::All, "mine");
    On(0).view->Send(NetTest::ThingCalls::Master, RpcTarget::All);
    // 7 passes both checks that turn away -1 and 101 in the cases above.
    On(2).view->Send(NetTest::ThingCalls::Give, RpcTarget::All, 7);
    ASSERT_TRUE(Settle(3));
    for (int i = 0; i < worlds.size(); ++i) {
        // Only the count is compared, because the three calls come from three different senders.
        EXPECT_EQ(On(i).calls.size(), 3u) << "client " << i;
        EXPECT_TRUE(worlds.client(i).refusals().last().empty()) << "client " << i;
    }
}

TEST_F(RemoteCalls, ALateJoinerGetsOnlyTheBufferedCallsBeforeItsFirstFrame) {
    On(1).view->RPC("Say", RpcTarget::AllBuffered, std::string("User_Fat"));
    On(1).view->RPC("Say", RpcTarget::All, std::string("plain"));
    // These frames part the calls of two senders; the order expected below, Say before Hit, relies
    // on it.
    worlds.Step(5);
    On(0).view->RPC("Hit", RpcTarget::AllBuffered, 5, false);
    ASSERT_TRUE(Settle(3));
    const int late = worlds.AddClient();
    ASSERT_TRUE(worlds.Join(late));
    const Thing* t = ThingWithView(worlds.world(late), id);
    ASSERT_NE(t, nullptr);
    // Read straight after the join, without another step. The plain Say is absent because only
    // AllBuffered calls are kept for later players.
    EXPECT_EQ(t->calls, (Events{"Say User_Fat", "Hit 5 false from 1"}));
    worlds.Step();
    // The thing reports two calls at its start, so both buffered ones ran before its first frame.
    EXPECT_EQ(t->callsAtStart, 2);
}

TEST_F(RemoteCalls, AReceiverThatIsGoneGetsNothing) {
    // Destroys the component that receives the calls, while the view stays. The view is then
    // fetched from the client by id, because On() would find no Thing.
    worlds.world(0).DestroyImmediate(On(0));
    worlds.client(0).GetView(id)->RPC("Say", RpcTarget::All, std::string("x"));
    // No step is needed: the sender's own share of a call to All is handled inside the send.
    ASSERT_NE(worlds.client(0).refusals().Last("Say"), nullptr);
    EXPECT_EQ(worlds.client(0).refusals().Last("Say")->reason, Net::CallRefusal::NoReceiver);
}

TEST(RemoteCallsOutsideARoom, RunNowhere) {
    ClientWorlds worlds({.clients = 1});
    Engine::World& w = worlds.world(0);
    Thing& scene = NetTest::AddSceneThing(w, 3);
    scene.view->RPC("Say", RpcTarget::All, std::string("x"));
    // Outside a room even the sender's own copy does not run the call.
    EXPECT_TRUE(scene.calls.empty());
    EXPECT_TRUE(worlds.log(0).Contains("remote call \"Say\" ignored: not in a room", Engine::LogLevel::Info));
}

TEST(SceneViews, AreNumberedByTheSceneAndNeverTwice) {
    ClientWorlds worlds({.clients = 2});
    for (int i = 0; i < 2; ++i) NetTest::AddSceneThing(worlds.world(i), 7);
    // The same number in two worlds pairs their objects, but twice in one world it is a clash. The
    // first keeps 7 and the twin is left with 0.
    Thing& twin = NetTest::AddSceneThing(worlds.world(0), 7);
    EXPECT_EQ(twin.view->viewId(), 0);
    EXPECT_TRUE(worlds.log(0).Contains("scene view id 7 is taken", Engine::LogLevel::Error));
    // 1000 is not accepted as a scene number either, and gives 0 as well.
    EXPECT_EQ(NetTest::AddSceneThing(worlds.world(0), 1000).view->viewId(), 0);

    ASSERT_TRUE(worlds.JoinOneRoom());
    Thing& door = *ThingWithView(worlds.world(1), 7);
    EXPECT_TRUE(door.view->isSceneView());
    EXPECT_FALSE(door.view->IsMine());
    EXPECT_TRUE(ThingWithView(worlds.world(0), 7)->view->IsMine());  // the master controls scene views
    door.view->RPC("Say", RpcTarget::All, std::string("open"));
    ASSERT_TRUE(worlds.RunUntil([&] { return !ThingWithView(worlds.world(0), 7)->calls.empty(); }));
    EXPECT_EQ(ThingWithView(worlds.world(0), 7)->calls, Events{"Say open"});
    // The twin was set up with number 7 too, but its view never got that id, so the call passes it
    // by.
    EXPECT_TRUE(twin.calls.empty());
}

}  // namespace
