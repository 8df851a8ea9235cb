// The same client over real UDP to the ENet room service on 127.0.0.1.
#include <gtest/gtest.h>

#include "NetTestKit.h"
#include "platform/net/transport/EnetClientTransport.h"

namespace {

using NetTest::kThing;
using NetTest::Thing;
using NetTest::ThingWithView;
using TestSupport::ClientWorlds;
using TestSupport::LinkKind;

TEST(Enet, FifteenClientsMeetAndSharePropertiesCallsObjectsAndState) {
    constexpr int kClients = 15;
    ClientWorlds worlds({.clients = kClients, .link = LinkKind::Enet});
    worlds.AddTemplate(kThing, NetTest::BuildThing);
    ASSERT_TRUE(worlds.JoinOneRoom({}, 4000));
    EXPECT_EQ(worlds.client(2).CurrentRoom()->playerCount(), kClients);
    // The first client to join gets number 1 and is the master.
    EXPECT_EQ(worlds.client(2).MasterClient()->actorNumber(), 1);

    worlds.client(1).SetRoomProperties({{"b1", 4}});
    Thing& mine = *worlds.client(2).Instantiate(kThing, {}, Engine::kIdentityRotation)->GetComponent<Thing>();
    mine.view->RPC("Say", Net::RpcTarget::AllBuffered, std::string("hello"));
    mine.state = 17;
    // Kept as a number because the object behind mine goes away when client 2 is closed below.
    const std::int32_t id = mine.view->viewId();
    ASSERT_TRUE(worlds.RunUntil(
        [&] {
            for (int i = 0; i < kClients; ++i) {
                const Thing* t = ThingWithView(worlds.world(i), id);
                // The object may not have arrived yet, so the null check must come first.
                // Comparing the whole call list means that a doubled "Say hello" would never pass.
                if (!t || t->state != 17 || t->calls != NetTest::Events{"Say hello"}) return false;
                if (worlds.client(i).CurrentRoom()->customProperties().Get<std::int32_t>("b1") != 4)
                    return false;
            }
            return true;
        },
        4000));

    // A closed application leaves the room for the others.
    worlds.Close(2);
    // 15 clients less the closed one leaves 14. The object that client 2 created has to leave with
    // it.
    ASSERT_TRUE(
        worlds.RunUntil([&] { return worlds.client(0).CurrentRoom()->playerCount() == kClients - 1; }, 4000));
    EXPECT_EQ(ThingWithView(worlds.world(0), id), nullptr);
}

// A name that does not resolve fails at once, and says so: no time-out to wait for.
TEST(Enet, AHostNameThatDoesNotResolveIsReportedAtOnce) {
    // The .invalid ending is reserved and never resolves, so the test does not depend on the
    // network it runs in.
    Net::EnetClientTransport transport({.host = "no-such-host.invalid", .port = 5055});
    transport.Connect();
    std::vector<Net::ReceivedPacket> received;
    // A single poll without a waiting loop: the failure must already be known here.
    transport.Poll(received);
    EXPECT_EQ(transport.State(), Net::TransportState::Disconnected);
    EXPECT_EQ(transport.Cause(), Net::DisconnectCause::HostNotFound);
}

}  // namespace
