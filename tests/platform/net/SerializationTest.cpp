/*
 * Tests how the state of networked objects travels from the client that controls a view to the
 * copies on the others. The first fixture changes an integer on the controller, steps the worlds
 * and reads the copies, with good and bad links and after a change of master. The second does the
 * same with positions and rotations, and also hands broken streams straight to the reading
 * component. The last test needs no clients: it writes streams over reused values and compares
 * them with fresh ones.
 */
#include <algorithm>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "NetTestKit.h"
#include "platform/net/NetworkTransform.h"
#include "platform/net/PoseCode.h"

namespace {

using NetTest::kThing;
using NetTest::Thing;
using NetTest::ThingWithView;
using TestSupport::ClientWorlds;
using TestSupport::ClientWorldsDesc;

// Client 1 owns a thing; client 0 is master and owns a room thing.
class Serialization : public testing::Test {
protected:
    // Each test calls this first, before On() or `worlds` is used. The worlds are built here and
    // not with the fixture because the number of clients, the seed and the link conditions differ
    // by test.
    void Start(ClientWorldsDesc desc) {
        worlds = std::make_unique<ClientWorlds>(desc);
        worlds->AddTemplate(kThing, NetTest::BuildThing);
        ASSERT_TRUE(worlds->JoinOneRoom());
        own = worlds->client(1)
                  .Instantiate(kThing, {}, Engine::kIdentityRotation)
                  ->GetComponent<Thing>()
                  ->view->viewId();
        room = worlds->client(0)
                   .InstantiateRoomObject(kThing, {}, Engine::kIdentityRotation)
                   ->GetComponent<Thing>()
                   ->view->viewId();
        // Both things must exist on every client, since On() dereferences its result unchecked.
        ASSERT_TRUE(worlds->RunUntil([&] {
            for (int i = 0; i < worlds->size(); ++i)
                if (!ThingWithView(worlds->world(i), own) || !ThingWithView(worlds->world(i), room))
                    return false;
            return true;
        }));
        // Half a second at 60 frames a second lets the first states go round before a test starts
        // to count.
        worlds->Step(30);
    }
    Thing& On(int i, std::int32_t id) { return *ThingWithView(worlds->world(i), id); }

    std::unique_ptr<ClientWorlds> worlds;
    std::int32_t own = 0;
    std::int32_t room = 0;
};

TEST_F(Serialization, TheControllerWritesTenTimesASecondAndTheOthersRead) {
    Start({.clients = 3});
    for (int i = 0; i < 3; ++i) {
        // The counters have been running since Start, so they are set back to count only the
        // frames below.
        On(i, own).writes = On(i, own).reads = 0;
        On(i, room).writes = On(i, room).reads = 0;
    }
    On(1, own).state = 42;
    On(0, room).state = 7;
    worlds->Step(120);  // two seconds at 60 frames a second
    for (int i = 0; i < 3; ++i) {
        const Thing& t = On(i, own);
        if (i == 1) {
            // Ten writes a second for two seconds make 20. One either way is allowed for where the
            // first write falls in the period.
            EXPECT_NEAR(t.writes, 20, 1);
            EXPECT_EQ(t.reads, 0);
        } else {
            EXPECT_EQ(t.writes, 0);
            // The margin is wider than for writes, because states still under way at either end of
            // the period shift the count.
            EXPECT_NEAR(t.reads, 20, 2);
            EXPECT_EQ(t.state, 42);
        }
        // Room objects are written by the master.
        EXPECT_EQ(On(i, room).writes > 0, i == 0);
        if (i != 0) {
            EXPECT_EQ(On(i, room).state, 7);
        }
    }
}

TEST_F(Serialization, TheRateCanBeSet) {
    Start({.clients = 2});
    // Set on client 1, since the controller is the one that writes. 20 a second over 120 frames,
    // or two seconds, makes 40.
    worlds->client(1).SetSerializationRate(20);
    On(1, own).writes = 0;
    worlds->Step(120);
    EXPECT_NEAR(On(1, own).writes, 40, 1);
}

TEST_F(Serialization, OnlyTheNewestStateCountsUnderLossAndReordering) {
    Server::LinkConditions bad;
    bad.delay = Server::Time(30'000);
    // The jitter is four times the delay, so a state sent later can easily overtake an earlier
    // one.
    bad.jitter = Server::Time(120'000);
    bad.loss = 0.3;
    bad.duplicate = 0.3;
    Start({.clients = 4, .seed = 7, .conditions = bad});
    // For each reader, the row of different values it has shown. Entry 1 stays empty because
    // client 1 is the writer.
    std::vector<std::vector<std::int32_t>> seen(4);
    for (int frame = 0; frame < 600; ++frame) {
        // The state equals the frame number up to 499 and then rests for 100 frames. Without that
        // rest the last change might be lost on the link with no later write to make up for it.
        On(1, own).state = frame < 500 ? frame : 499;  // then it stops changing
        worlds->Step();
        // A value is added only when it differs from the one before. A duplicate thus leaves no
        // trace, while an old state applied late does: 12, 18, 12 is not sorted.
        for (int i : {0, 2, 3})
            if (seen[i].empty() || seen[i].back() != On(i, own).state) seen[i].push_back(On(i, own).state);
    }
    for (int i : {0, 2, 3}) {
        EXPECT_TRUE(std::is_sorted(seen[i].begin(), seen[i].end())) << "client " << i << " went back in time";
        EXPECT_EQ(seen[i].back(), 499) << "client " << i;
        // At ten writes a second the 500 changing frames give about 83 states. Well over 20 should
        // survive the loss, which shows that readers followed along and did not just jump to the
        // end.
        EXPECT_GT(seen[i].size(), 20u) << "client " << i;
    }
}

TEST_F(Serialization, ANewMasterWritesTheRoomsObjects) {
    Start({.clients = 3});
    // Actor 2 is client 1.
    worlds->client(0).SetMasterClient(2);
    ASSERT_TRUE(worlds->RunUntil([&] { return worlds->client(0).MasterClient()->actorNumber() == 2; }));
    // Six frames are one writing period at ten a second. They give client 1 time to take over and
    // the former master's last state time to land before 99 is set, as that state could overwrite
    // it.
    worlds->Step(6);
    On(1, room).state = 99;
    for (int i = 0; i < 3; ++i) On(i, room).writes = 0;
    ASSERT_TRUE(worlds->RunUntil([&] { return On(0, room).state == 99 && On(2, room).state == 99; }));
    // The former master must have stopped writing, or two clients would be sending states for the
    // same view.
    EXPECT_EQ(On(0, room).writes, 0);
    EXPECT_GT(On(1, room).writes, 0);
}

// Writes a text where a thing's readers expect its integer.
struct WritesText final : Engine::Component, Net::ViewObserver {
    explicit WritesText(Engine::GameObject& owner) : Component(owner) {}
    // Always writes, whatever the stream's direction, so it belongs only on the controlling side.
    void OnSerializeView(Net::SerializeStream& s, const Net::MessageInfo&) override {
        s.SendNext("forty-two");
    }
};

TEST_F(Serialization, AStreamOfTheWrongShapeIsDroppedWithALogLine) {
    Start({.clients = 2});
    Thing& owner = On(1, own);
    // Gives the copy a known value first, so that one overwritten by the bad stream would be
    // noticed.
    owner.state = 5;
    worlds->Step(30);
    ASSERT_EQ(On(0, own).state, 5);
    owner.gameObject().AddComponent<WritesText>();
    // With the Thing gone, the text is all that the view's observers write, while client 0 still
    // has a Thing that reads an integer. `owner` must not be used after this, nor On(1, own).
    worlds->world(1).DestroyImmediate(owner);
    worlds->Step(30);
    EXPECT_EQ(On(0, own).state, 5);
    // 2001 is the id that `own` holds in this set-up.
    EXPECT_TRUE(worlds->log(0).Contains("state of view 2001 did not match what its observers read"));
}

// Two clients in one room and a template whose copies follow their owner's transform.
class NetworkTransformFollowing : public testing::Test {
protected:
    static constexpr const char* kMover = "Test/Mover";

    void SetUp() override {
        // Both clients build the object with this function. The name given here is what the tests
        // search for in the other world, so each test creates just one.
        worlds.AddTemplate(kMover, [](Engine::World& w) -> Engine::GameObject& {
            Engine::GameObject& go = w.CreateObject("Mover");
            go.AddComponent<Net::NetworkView>();
            go.AddComponent<Net::NetworkTransform>();
            return go;
        });
        ASSERT_TRUE(worlds.JoinOneRoom());
    }

    ClientWorlds worlds{{.clients = 2}};
};

TEST_F(NetworkTransformFollowing, CopiesFollowTheOwner) {
    Engine::GameObject& mine = *worlds.client(0).Instantiate(kMover, {0, 0, 0}, Engine::kIdentityRotation);
    ASSERT_TRUE(worlds.RunUntil([&] { return worlds.world(1).Find("Mover") != nullptr; }));
    Engine::GameObject& copy = *worlds.world(1).Find("Mover");

    // A walk: the copy moves smoothly and ends where the owner stopped.
    float lastX = 0.0f;
    bool smooth = true;
    for (int f = 0; f < 120; ++f) {
        mine.transform().SetPosition({f * 0.05f, 0, 0});
        mine.transform().SetRotation(Engine::EulerDegrees({0, static_cast<float>(f), 0}));
        worlds.Step();
        const float x = copy.transform().position().x;
        // The owner moves 0.05 a frame. A copy that simply took over each state, ten a second,
        // would stand still and then jump about 6 * 0.05 = 0.3, which the limit of 0.2 rejects.
        // Moving back is allowed only within rounding.
        smooth = smooth && x >= lastX - 1e-4f && x - lastX < 0.2f;
        lastX = x;
    }
    // The copy trails behind the owner, so it gets half a second to arrive.
    worlds.Step(30);
    EXPECT_TRUE(smooth);
    // The pose travels in steps: the copy ends within half a step of the owner.
    EXPECT_NEAR(copy.transform().position().x, 119 * 0.05f, Net::PoseCode::kPositionStep / 2);
    // The owner turned one degree a frame, so frame 119 left it at 119 degrees.
    EXPECT_NEAR(copy.transform().eulerAngles().y, 119.0f, 0.01f);

    // A copy at rest walks on with the owner's next step, and comes back when pushed off its place.
    mine.transform().SetPosition({119 * 0.05f + 1.0f, 0, 0});
    ASSERT_TRUE(worlds.RunUntil([&] { return copy.transform().position().x > 119 * 0.05f + 0.99f; }));
    worlds.Step(30);
    // Only the copy is moved, half a unit past its place, while the owner stays where it is. It
    // has to return without any new movement to follow.
    copy.transform().SetPosition({119 * 0.05f + 1.5f, 0, 0});
    ASSERT_TRUE(worlds.RunUntil([&] { return copy.transform().position().x < 119 * 0.05f + 1.01f; }));

    // A jump far away is taken at once, not walked.
    mine.transform().SetPosition({50, 0, 50});
    // Stops at the first frame in which z has left 0. A copy that walked would be somewhere
    // between 0 and 50 then, so finding it at 50 proves the jump.
    ASSERT_TRUE(worlds.RunUntil([&] { return copy.transform().position().z > 0.0f; }));
    EXPECT_NEAR(copy.transform().position().z, 50.0f, 1e-3f);

    // Beyond the pose code's reach the pose travels as floats, exactly.
    const Engine::Vector3 far{300.1f, -2.5f, -400.3f};
    mine.transform().SetPosition(far);
    ASSERT_TRUE(worlds.RunUntil([&] { return copy.transform().position().x > 299.0f; }));
    EXPECT_EQ(copy.transform().position(), far);
}

TEST_F(NetworkTransformFollowing, UnusablePosesAreIgnored) {
    // The start differs from every position in the cases and from the origin, so any pose that was
    // taken by mistake shows.
    worlds.client(0).Instantiate(kMover, {1, 2, 3}, Engine::kIdentityRotation);
    ASSERT_TRUE(worlds.RunUntil([&] { return worlds.world(1).Find("Mover") != nullptr; }));
    worlds.Step(30);
    Engine::GameObject& copy = *worlds.world(1).Find("Mover");
    auto& follower = *copy.GetComponent<Net::NetworkTransform>();

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Components run x, y, z, w, so this is no rotation.
    const std::vector<float> identity{0, 0, 0, 1};
    // Each case spoils one half of the pose and keeps the other usable. With a good position of
    // 100 and a bad rotation, the copy must stay put altogether: half a pose is not applied.
    const struct {
        std::vector<float> position;
        std::vector<float> rotation;
    } cases[] = {
        {{nan, 0, 0}, identity},
        {{0, inf, 0}, identity},
        {{100, 0, 0}, {0, 0, 0, 0}},
        {{100, 0, 0}, {nan, 0, 0, 1}},
        {{100, 0, 0}, {0, -inf, 0, 1}},
    };
    for (const auto& c : cases) {
        // Two float arrays are the uncoded form of a pose, position first. The observer is called
        // directly, so the values reach it without a sender or a link.
        auto stream = Net::SerializeStream::ForReading({Net::Value(c.position), Net::Value(c.rotation)});
        follower.OnSerializeView(stream, {});
        // The follower may move its object during a frame, so one has to pass before the pose is
        // checked.
        worlds.Step();
        EXPECT_EQ(copy.transform().position(), Engine::Vector3(1, 2, 3));
        EXPECT_EQ(copy.transform().rotation(), Engine::kIdentityRotation);
    }
    // A coded pose of a length the code does not know.
    for (const std::size_t length : {0u, 7u, 9u, 15u}) {
        // A single value of bytes is the coded form. Its length alone must be enough to refuse it,
        // whatever the bytes hold.
        auto stream = Net::SerializeStream::ForReading({Net::Value(Net::Bytes(length, 0x40))});
        follower.OnSerializeView(stream, {});
        worlds.Step();
        EXPECT_EQ(copy.transform().position(), Engine::Vector3(1, 2, 3)) << length << " bytes";
    }
}

// The client writes every view's state over the values of the view before: each stream must hold
// what it wrote alone, whatever the former one left in the kept values.
TEST(SerializeStreamRoom, AStreamOverKeptValuesHoldsWhatAFreshOneWould) {
    // The two poses are chosen for their lengths: the tilted one, turned about all three axes,
    // encodes longer than the upright one, which turns only about y.
    const auto tilted = Net::PoseCode::Encode({5, 2, 1}, Engine::EulerDegrees({30, 45, 10}));
    const auto upright = Net::PoseCode::Encode({-3, 0, 3}, Engine::EulerDegrees({0, 180, 0}));
    ASSERT_TRUE(tilted && upright);
    using Write = std::function<void(Net::SerializeStream&)>;
    // The order counts, since each state is written over what the one before left: fewer values, a
    // different kind in the same place, none at all, then more than before.
    const struct {
        const char* name;
        Write write;
    } states[] = {
        {"a tilted pose and a count", [&](auto& s) { s.SendNext(tilted->bytes()); s.SendNext(std::int32_t{4}); }},
        {"a shorter pose alone", [&](auto& s) { s.SendNext(upright->bytes()); }},
        {"a count where the pose was, then the pose", [&](auto& s) { s.SendNext(std::int32_t{9}); s.SendNext(tilted->bytes()); }},
        {"nothing", [](auto&) {}},
        {"three poses", [&](auto& s) { for (int i = 0; i < 3; ++i) s.SendNext(upright->bytes()); }},
    };
    std::vector<Net::Value> kept;
    for (const auto& state : states) {
        SCOPED_TRACE(state.name);
        auto fresh = Net::SerializeStream::ForWriting();
        state.write(fresh);
        // The kept values move into the stream and come back through TakeValues at the end of the
        // round. In between `kept` is moved from, and the comparison has to happen before the
        // values are taken out.
        auto reused = Net::SerializeStream::ForWriting(std::move(kept));
        state.write(reused);
        EXPECT_TRUE(std::ranges::equal(reused.values(), fresh.values()));
        kept = reused.TakeValues();
    }
}

}  // namespace
