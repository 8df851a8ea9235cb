/*
 * Checks the life of networked objects across clients: creation from a template, ownership,
 * removal, and what a late joiner receives. The creator has its copy as soon as Instantiate
 * returns, while the other clients build theirs when the service's message arrives, so tests step
 * the worlds before looking there. Copies are matched between worlds by view id. Player objects go
 * when their owner leaves; room objects belong to no player and are controlled by whoever is
 * master at the time.
 */
#include <gtest/gtest.h>

#include "NetTestKit.h"

namespace {

using NetTest::kThing;
using NetTest::Thing;
using NetTest::Things;
using NetTest::ThingWithView;
using TestSupport::ClientWorlds;

// Starts each test with three clients in one room: client 0 is the master, and client i has actor
// number i + 1.
class Objects : public testing::Test {
protected:
    void SetUp() override {
        // Registered before anyone joins, because a client needs the template to build an object
        // that another client created. Clients added later in these tests count on it too.
        worlds.AddTemplate(kThing, NetTest::BuildThing);
        ASSERT_TRUE(worlds.JoinOneRoom());
    }
    // Closed clients are skipped, so the check still works after a test has shut one down.
    bool EveryoneHas(std::int32_t viewId) {
        for (int i = 0; i < worlds.size(); ++i)
            if (worlds.IsOpen(i) && !ThingWithView(worlds.world(i), viewId)) return false;
        return true;
    }
    // Not the opposite of EveryoneHas: while a message is on its way and only some worlds have the
    // object, both are false.
    bool NobodyHas(std::int32_t viewId) {
        for (int i = 0; i < worlds.size(); ++i)
            if (worlds.IsOpen(i) && ThingWithView(worlds.world(i), viewId)) return false;
        return true;
    }
    // A room object can be made only by the current master, so roomOwned goes with client 0 here.
    // For another client the call returns null.
    Thing& Create(int i, bool roomOwned = false) {
        Net::NetworkClient& c = worlds.client(i);
        Engine::GameObject* go = roomOwned
                                     ? c.InstantiateRoomObject(kThing, {1, 0, 2}, Engine::kIdentityRotation)
                                     : c.Instantiate(kThing, {1, 0, 2}, Engine::kIdentityRotation);
        EXPECT_NE(go, nullptr);
        return *go->GetComponent<Thing>();
    }

    // Three is enough to have a master, an owner who isn't master, and a bystander who is neither.
    ClientWorlds worlds{{.clients = 3}};
};

TEST_F(Objects, APlayersObjectIsBuiltOnEveryClient) {
    const Engine::Quaternion turned = Engine::EulerDegrees({0, 90, 0});
    // The last argument is free data that travels with the object; each copy must give it back
    // with its types, here a text and an integer.
    Engine::GameObject* go = worlds.client(1).Instantiate(kThing, {3, 0, -4}, turned, {"Ann", 7});
    ASSERT_NE(go, nullptr);
    Thing& mine = *go->GetComponent<Thing>();
    // The owner's copy knows its numbers already in Awake, and exists at once.
    EXPECT_TRUE(mine.mineAtAwake);
    // The creator's actor number leads the id: 2 times 1000, plus 1 for its first object. Client
    // index 1 is actor 2.
    EXPECT_EQ(mine.idAtAwake, 2001);
    // The callback has already run when Instantiate returns, with the creator itself as the
    // sender.
    EXPECT_EQ(mine.instantiatedBy, 2);
    ASSERT_TRUE(worlds.RunUntil([&] { return EveryoneHas(2001); }));
    for (int i = 0; i < worlds.size(); ++i) {
        const Thing& t = *ThingWithView(worlds.world(i), 2001);
        const Net::NetworkView& v = *t.view;
        // The copy taken in Awake must be right in the other worlds too, where it has to be false
        // from the start.
        EXPECT_EQ(t.mineAtAwake, i == 1);
        EXPECT_EQ(v.IsMine(), i == 1);
        EXPECT_EQ(v.ownerActorNr(), 2);
        EXPECT_EQ(v.creatorActorNr(), 2);
        EXPECT_FALSE(v.isRoomObject());
        EXPECT_EQ(v.Owner()->nickName(), "player1");
        EXPECT_EQ(v.templatePath(), kThing);
        EXPECT_EQ(v.instantiationData(), (std::vector<Net::Value>{"Ann", 7}));
        EXPECT_EQ(t.instantiatedBy, 2);
        EXPECT_EQ(t.transform().position(), Engine::Vector3(3, 0, -4));
        // Compares the four components and not just the angle. The same rotation with all signs
        // flipped would be at a distance of 2 and fail.
        EXPECT_LT(glm::length(t.transform().rotation() - turned), 1e-5f);
    }
    // A second object takes the next id of the block.
    EXPECT_EQ(Create(1).view->viewId(), 2002);
}

TEST_F(Objects, RoomObjectsComeFromTheMasterAndOutliveIt) {
    // Turned down on the client itself, so null comes back at once without stepping the worlds.
    EXPECT_EQ(worlds.client(1).InstantiateRoomObject(kThing, {}, Engine::kIdentityRotation), nullptr);
    EXPECT_TRUE(worlds.log(1).Contains("only the master client may"));

    Thing& prop = Create(0, true);
    const std::int32_t id = prop.view->viewId();
    EXPECT_TRUE(prop.view->isRoomObject());
    // Owner number 0 stands for the room. The master still counts it as its own to control, which
    // is why IsMine is true here although Owner gives null below.
    EXPECT_EQ(prop.view->ownerActorNr(), 0);
    EXPECT_TRUE(prop.view->IsMine());
    ASSERT_TRUE(worlds.RunUntil([&] { return EveryoneHas(id); }));
    EXPECT_FALSE(ThingWithView(worlds.world(1), id)->view->IsMine());
    EXPECT_EQ(ThingWithView(worlds.world(1), id)->view->Owner(), nullptr);

    // With the master gone the role passes to client 1, the next in order of joining. The object
    // has to stay, and control of it has to move along.
    worlds.Close(0);
    ASSERT_TRUE(worlds.RunUntil([&] { return worlds.client(1).IsMasterClient(); }));
    // Client 1 knowing of its new role says nothing about client 2. The extra steps let the news
    // arrive there, and would also let a wrong removal show.
    worlds.Step(10);
    EXPECT_TRUE(EveryoneHas(id));
    EXPECT_TRUE(ThingWithView(worlds.world(1), id)->view->IsMine());
    EXPECT_FALSE(ThingWithView(worlds.world(2), id)->view->IsMine());

    // A late joiner still gets it.
    const int late = worlds.AddClient();
    ASSERT_TRUE(worlds.Join(late));
    EXPECT_NE(ThingWithView(worlds.world(late), id), nullptr);
}

TEST_F(Objects, ALeaversObjectsDisappearEverywhere) {
    // One object of each kind, so the leaving must remove the first and spare the second.
    const std::int32_t theirs = Create(2).view->viewId();
    const std::int32_t room = Create(0, true).view->viewId();
    ASSERT_TRUE(worlds.RunUntil([&] { return EveryoneHas(theirs) && EveryoneHas(room); }));
    worlds.client(2).LeaveRoom();
    // Client 2's world is still open and is searched as well, so this covers its own copy.
    ASSERT_TRUE(worlds.RunUntil([&] { return NobodyHas(theirs); }));
    // Its own copy is gone too, and the room's object is gone from its world only.
    EXPECT_TRUE(Things(worlds.world(2)).empty());
    EXPECT_NE(ThingWithView(worlds.world(1), room), nullptr);
}

TEST_F(Objects, DestroyIsForTheController) {
    Thing& ownThing = Create(1);
    const std::int32_t id = ownThing.view->viewId();
    ASSERT_TRUE(worlds.RunUntil([&] { return EveryoneHas(id); }));

    // Checked by the client before it does anything, so the answer is known at once and the copy
    // stays in place.
    EXPECT_FALSE(worlds.client(2).Destroy(ThingWithView(worlds.world(2), id)->gameObject()));
    EXPECT_TRUE(worlds.log(2).Contains("not this client's object"));
    // Being master gives no right over another player's object.
    EXPECT_FALSE(worlds.client(0).Destroy(ThingWithView(worlds.world(0), id)->gameObject()));

    EXPECT_TRUE(worlds.client(1).Destroy(ownThing.gameObject()));
    ASSERT_TRUE(worlds.RunUntil([&] { return NobodyHas(id); }));

    // The master removes room objects.
    const std::int32_t room = Create(0, true).view->viewId();
    ASSERT_TRUE(worlds.RunUntil([&] { return EveryoneHas(room); }));
    // The roles are reversed for room objects: client 1, who could destroy its own thing above, is
    // refused here.
    EXPECT_FALSE(worlds.client(1).Destroy(ThingWithView(worlds.world(1), room)->gameObject()));
    EXPECT_TRUE(worlds.client(0).Destroy(ThingWithView(worlds.world(0), room)->gameObject()));
    ASSERT_TRUE(worlds.RunUntil([&] { return NobodyHas(room); }));
}

TEST_F(Objects, AJoinerHasTheRoomsObjectsBeforeItsFirstFrame) {
    const std::int32_t a = Create(0).view->viewId();
    const std::int32_t b = Create(1, false).view->viewId();
    Thing& prop = Create(0, true);
    // Buffered calls are kept for those who come later. This one must reach the late joiner
    // together with the object it was sent on.
    prop.view->RPC("Say", Net::RpcTarget::AllBuffered, std::string("lit"));
    ASSERT_TRUE(worlds.RunUntil([&] { return EveryoneHas(prop.view->viewId()); }));

    const int late = worlds.AddClient();
    ASSERT_TRUE(worlds.Connect(late));
    // Joined by hand, one step at a time, so that the test stops in the very frame in which the
    // client enters. Steps beyond that would hide objects that came too late.
    worlds.client(late).JoinRoom(ClientWorlds::kRoomName);
    while (!worlds.client(late).InRoom()) worlds.Step();
    // Entered during this frame's receive: the objects were built before its updates ran.
    const int frame = worlds.world(late).time().frameCount;
    for (std::int32_t id : {a, b, prop.view->viewId()}) {
        const Thing* t = ThingWithView(worlds.world(late), id);
        ASSERT_NE(t, nullptr) << id;
        // Start ran in the frame of entering, so the object was there before that frame's updates
        // and not one frame after.
        EXPECT_EQ(t->startedAtFrame, frame);
    }
    // The one buffered call, "Say lit", had already been delivered when Start took its count.
    EXPECT_EQ(ThingWithView(worlds.world(late), prop.view->viewId())->callsAtStart, 1);
}

// A scene of the room built by every client, with a scene view and a probe that looks around at
// its first frame.
struct FirstLook final : Engine::Component {
    explicit FirstLook(Engine::GameObject& owner) : Component(owner) {}
    // Counts during its own first frame, because a look from the test afterwards couldn't tell
    // whether things and calls were there in time.
    void Start() override {
        things = static_cast<int>(Things(world()).size());
        // Cleared from the -1 that marks a Start not yet run, or the sum would be one short.
        calls = 0;
        for (Thing* t : Things(world())) calls += static_cast<int>(t->calls.size());
    }
    int things = -1;
    int calls = -1;
};

struct LoadsRoomScene final : Engine::Component, Net::MatchmakingCallbacks {
    explicit LoadsRoomScene(Engine::GameObject& owner) : Component(owner) {}
    void Awake() override { world().Local<Net::NetworkClient>().AddCallbackTarget(*this); }
    // The load is asked for inside the join callback. If the room's objects were built in the old
    // scene and went away with it, FirstLook would find only the scene's own thing: 1 and not 2.
    void OnJoinedRoom() override { world().Local<Net::NetworkClient>().LoadLevel("Room"); }
};

void BuildRoomScene(Engine::World& world) {
    // View id 5 is the same in each world that builds this scene, and tests find the door by it.
    NetTest::AddSceneThing(world, 5);
    world.CreateObject("FirstLook").AddComponent<FirstLook>();
}

TEST_F(Objects, AJoinerThatLoadsTheRoomSceneGetsObjectsAndBufferedCallsInThatScene) {
    // The clients already in the room enter the scene before the character is made, so it doesn't
    // have to live through a load in their worlds.
    for (int i = 0; i < worlds.size(); ++i) {
        worlds.world(i).RegisterScene("Room", BuildRoomScene);
        worlds.world(i).LoadScene("Room");
    }
    Thing& character = Create(1);
    character.view->RPC("Say", Net::RpcTarget::AllBuffered, std::string("model"));
    // A scene object is not instantiated over the network, yet calls on its view are sent and
    // buffered like others.
    Thing* door = ThingWithView(worlds.world(0), 5);
    ASSERT_NE(door, nullptr);
    door->view->RPC("Say", Net::RpcTarget::AllBuffered, std::string("open"));
    // Gives the service time to take in the character and both calls before the newcomer arrives.
    worlds.Step(20);

    const int late = worlds.AddClient();
    // Must come before the join, since the join callback loads the scene by this name.
    worlds.world(late).RegisterScene("Room", BuildRoomScene);
    worlds.world(late).CreateObject("Lobby").AddComponent<LoadsRoomScene>();
    // The load would otherwise take the lobby object away, and its component is still registered
    // with the client as a callback target.
    worlds.world(late).DontDestroyOnLoad(*worlds.world(late).Find("Lobby"));
    ASSERT_TRUE(worlds.Join(late));
    // A FirstLook exists only in the room's scene, so finding one shows that the load is done. The
    // step after it lets Start run and fill in the counts.
    ASSERT_TRUE(worlds.RunUntil([&] { return worlds.world(late).FindObjectOfType<FirstLook>() != nullptr; }));
    worlds.Step();
    const FirstLook& look = *worlds.world(late).FindObjectOfType<FirstLook>();
    EXPECT_EQ(look.things, 2);  // the scene's own thing and the character
    EXPECT_EQ(look.calls, 2);   // both buffered calls, each on its own object
    // Compares the whole list, so a call delivered twice or to the wrong object would fail here.
    EXPECT_EQ(ThingWithView(worlds.world(late), 5)->calls, NetTest::Events{"Say open"});
    EXPECT_EQ(ThingWithView(worlds.world(late), character.view->viewId())->calls,
              NetTest::Events{"Say model"});
}

TEST_F(Objects, ATemplateWithoutAViewIsNotNetworked) {
    // The builder adds no network view, so there is no id by which other clients could know the
    // object.
    worlds.AddTemplate("Test/Plain",
                       [](Engine::World& w) -> Engine::GameObject& { return w.CreateObject("Plain"); });
    EXPECT_EQ(worlds.client(0).Instantiate("Test/Plain", {}, Engine::kIdentityRotation), nullptr);
    EXPECT_TRUE(worlds.log(0).Contains("holds no network view", Engine::LogLevel::Error));
    // A path that was never registered gives null in the same way.
    EXPECT_EQ(worlds.client(0).Instantiate("Test/Missing", {}, Engine::kIdentityRotation), nullptr);
    // If something had been sent after all, these steps would let it reach client 1 or bring back
    // a refusal; the two checks below look for either.
    worlds.Step(20);
    EXPECT_EQ(worlds.world(1).Find("Plain"), nullptr);
    EXPECT_FALSE(worlds.log(0).Contains("refused"));
}

// Doesn't use the fixture, as that joins a room first. This client never connects, and the failed
// call must leave no half-made object behind.
TEST(ObjectsOutsideARoom, AreNotCreated) {
    ClientWorlds worlds({.clients = 1});
    worlds.AddTemplate(kThing, NetTest::BuildThing);
    EXPECT_EQ(worlds.client(0).Instantiate(kThing, {}, Engine::kIdentityRotation), nullptr);
    EXPECT_EQ(worlds.world(0).Find("Thing"), nullptr);
    EXPECT_TRUE(worlds.log(0).Contains("not in a room", Engine::LogLevel::Info));
}

}  // namespace

namespace {

TEST(ObjectsHeldBack, AppearWhenTheServiceMessageArrives) {
    ClientWorlds worlds({.clients = 3});
    worlds.AddTemplate(kThing, NetTest::BuildThing);
    ASSERT_TRUE(worlds.JoinOneRoom());
    // Set before the object is created, because it catches the next message of this kind on client
    // 1's link only.
    worlds.loopback().HoldNext(worlds.linkId(1), Server::LoopbackService::Kind::kObjectCreated);
    const std::int32_t id = worlds.client(2)
                                .Instantiate(kThing, {}, Engine::kIdentityRotation)
                                ->GetComponent<Thing>()
                                ->view->viewId();
    // Client 0 having the object shows that the service has sent it out, so its absence in client
    // 1's world comes from the held message and not from a slow one.
    ASSERT_TRUE(worlds.RunUntil([&] { return ThingWithView(worlds.world(0), id) != nullptr; }));
    worlds.Step(30);
    EXPECT_EQ(ThingWithView(worlds.world(1), id), nullptr);
    // The delayed message must still build the object: arriving late is not a reason to drop it.
    worlds.loopback().ReleaseHeld(worlds.linkId(1));
    ASSERT_TRUE(worlds.RunUntil([&] { return ThingWithView(worlds.world(1), id) != nullptr; }));
}

}  // namespace
