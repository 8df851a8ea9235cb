// Everything still arrives, once and in send order, over slow and lossy links.
#include <gtest/gtest.h>

#include "NetTestKit.h"

namespace {

using NetTest::kThing;
using NetTest::Thing;
using NetTest::ThingWithView;
using TestSupport::ClientWorlds;

TEST(LinkConditions, FifteenClientsOnBadLinksKeepEverySendersOrder) {
    Server::LinkConditions bad;
    // 40 ms of delay with 30 ms of jitter lets packets from neighbouring frames overtake one
    // another; a tenth are lost and a tenth doubled.
    bad.delay = Server::Time(40'000);
    bad.jitter = Server::Time(30'000);
    bad.loss = 0.1;
    bad.duplicate = 0.1;
    ClientWorlds worlds({.clients = 15, .seed = 3, .conditions = bad});
    worlds.AddTemplate(kThing, NetTest::BuildThing);
    std::vector<NetTest::Listener*> listeners;
    for (int i = 0; i < worlds.size(); ++i) listeners.push_back(&NetTest::AddListener(worlds.world(i)));
    ASSERT_TRUE(worlds.JoinOneRoom({}, 3000));

    // Two senders interleave calls on one object and property writes, one per frame each.
    const std::int32_t id = worlds.client(4)
                                .Instantiate(kThing, {}, Engine::kIdentityRotation)
                                ->GetComponent<Thing>()
                                ->view->viewId();
    // Client 9 calls the object through an unchecked pointer below, so it must exist everywhere
    // first.
    ASSERT_TRUE(worlds.RunUntil([&] {
        for (int i = 0; i < worlds.size(); ++i)
            if (!ThingWithView(worlds.world(i), id)) return false;
        return true;
    }));
    // Drops the events from joining, leaving the 20 property changes to be counted alone.
    for (auto* l : listeners) l->events.clear();
    for (int n = 0; n < 20; ++n) {
        ThingWithView(worlds.world(4), id)->view->RPC("Hit", Net::RpcTarget::All, n, false);
        ThingWithView(worlds.world(9), id)->view->RPC("Say", Net::RpcTarget::Others, std::to_string(n));
        worlds.client(0).SetRoomProperties({{"b3", n}});
        worlds.Step();
    }
    ASSERT_TRUE(worlds.RunUntil(
        [&] {
            // 20 hits and 20 says make 40. Client 9 sends its says to the others, so it sees the
            // 20 hits alone.
            for (int i = 0; i < worlds.size(); ++i)
                if (ThingWithView(worlds.world(i), id)->calls.size() < (i == 9 ? 20u : 40u)) return false;
            return true;
        },
        600));
    // The wait above stops at the expected count and ignores property events. These extra frames
    // let late ones arrive and let surplus calls show up in the exact counts below.
    worlds.Step(60);
    for (int i = 0; i < worlds.size(); ++i) {
        // Order is promised within one sender, not between two, so the calls are split by their
        // first letter before checking.
        std::vector<std::string> hits, says;
        for (const auto& c : ThingWithView(worlds.world(i), id)->calls)
            (c[0] == 'H' ? hits : says).push_back(c);
        ASSERT_EQ(hits.size(), 20u) << "client " << i;
        // Client index 4 joined fifth, hence "from 5".
        for (int n = 0; n < 20; ++n)
            EXPECT_EQ(hits[n], fmt::format("Hit {} false from 5", n)) << "client " << i;
        ASSERT_EQ(says.size(), i == 9 ? 0u : 20u) << "client " << i;
        for (std::size_t n = 0; n < says.size(); ++n) EXPECT_EQ(says[n], fmt::format("Say {}", n));
        ASSERT_EQ(listeners[i]->events.size(), 20u) << "client " << i;
        for (int n = 0; n < 20; ++n) EXPECT_EQ(listeners[i]->events[n], fmt::format("room b3=int {}", n));
    }
}

}  // namespace
