// Bots on a small floor of the bare scene, several client worlds on the loopback service, stepped
// frame by frame: a human bot finds a prop and takes it, photographs a ghost in view and not one
// behind a wall, and carries the key to the main gate; a ghost bot finds a human and punches it;
// a human bot opens a closed door on its way; two bots meeting head on in a corridor pass each other.
// The other players stand idle; only the bots' worlds get bots.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bots/Bot.h"
#include "bots/BotMap.h"
#include "characters/Character.h"
#include "characters/StatusProcessor.h"
#include "content/DoorSwing.h"
#include "foundation/GameUtil.h"
#include "foundation/MatchJournal.h"
#include "match/BareMatchScene.h"
#include "match/ZuzidUrozManager.h"
#include "match/ZuzidUrozMode.h"
#include "navigation/BareSceneLayout.h"
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/kits/touch/VirtualInput.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/BoxCollider.h"
#include "tests/world/PropRoom.h"
#include "world/DoorLogic.h"

using Qor::Character::Character;

namespace {

// A floor of 24 by 24 metres in four rooms without walls, around the bare scene's middle.
BuildingLayout SmallFloor() {
    BuildingLayout layout;
    layout.name = "SmallFloor";
    layout.bounds = {{-12.0f, -12.0f}, {12.0f, 12.0f}};
    layout.areas = {{.name = "SouthWest", .rect = {{-12.0f, -12.0f}, {0.0f, 0.0f}}},
                    {.name = "SouthEast", .rect = {{0.0f, -12.0f}, {12.0f, 0.0f}}},
                    {.name = "NorthWest", .rect = {{-12.0f, 0.0f}, {0.0f, 12.0f}}},
                    {.name = "NorthEast", .rect = {{0.0f, 0.0f}, {12.0f, 12.0f}}}};
    return layout;
}

const Engine::Vector3 kFarAway{40.0f, 0.0f, 40.0f};  // out of everyone's sight and hearing

// A corridor of 20 by 2.4 metres along x in the south of the floor, clear of the props' row, in
// two halves.
BuildingLayout Corridor() {
    BuildingLayout layout;
    layout.name = "Corridor";
    layout.bounds = {{-10.0f, -9.2f}, {10.0f, -6.8f}};
    layout.areas = {{.name = "West", .rect = {{-10.0f, -9.2f}, {0.0f, -6.8f}}},
                    {.name = "East", .rect = {{0.0f, -9.2f}, {10.0f, -6.8f}}}};
    return layout;
}

// The small floor cut by a wall along x at z = -6, with a door in the middle of it.
constexpr float kDoorLine = -6.0f;
constexpr const char* kDoorName = "Door_South";

BuildingLayout FloorWithADoor() {
    BuildingLayout layout;
    layout.name = "FloorWithADoor";
    layout.bounds = {{-12.0f, -12.0f}, {12.0f, 12.0f}};
    layout.areas = {{.name = "South", .rect = {{-12.0f, -12.0f}, {12.0f, kDoorLine}}},
                    {.name = "North", .rect = {{-12.0f, kDoorLine}, {12.0f, 12.0f}}}};
    layout.walls = {{.name = "Cross", .from = {-12.0f, kDoorLine}, .to = {12.0f, kDoorLine}}};
    layout.openings = {{.kind = OpeningKind::Door, .name = kDoorName, .at = {0.0f, kDoorLine}, .width = 1.6f}};
    return layout;
}

// The match window's door button, which the test scene's window lacks: the virtual button "Door"
// uses the door the local character stands at.
class DoorButton final : public Engine::Component {
public:
    explicit DoorButton(Engine::GameObject& owner) : Component(owner) {}
    void Update() override {
        Character* local = Character::Local();
        if (local && world().Local<Engine::VirtualInput>().GetButtonDown(BotPilot::DoorButton)) local->OnUseDoor();
    }
};

class BotTest : public ::testing::Test {
protected:
    explicit BotTest(int clients = 2) : room(clients, 61), seen_(static_cast<std::size_t>(clients)) {}

    // By default client 0 is a human, client 1 the ghost; `bots` names the clients a bot plays.
    void Start(std::vector<int> bots, BuildingLayout layout = SmallFloor(), std::vector<int> ghosts = {1},
               std::vector<std::vector<int>> teams = {{0}, {-1}, {-1}}) {
        ASSERT_TRUE(room.Start(ghosts, teams));
        for (int w = 0; w < room.size(); ++w) room.In(w, [] { MatchJournal::Current().SetEnabled(true); });
        const auto map = std::make_shared<const BotMap>(std::move(layout));
        for (int i : bots)
            bots_.emplace_back(room.In(i, [&] {
                return &room.world(i).CreateObject("Bot").AddComponent<Bot>(
                    BotDesc{.map = map, .seed = 100 + static_cast<std::uint64_t>(i)});
            }));
    }
    void ReleaseGhosts() {
        room.In(room.Master(), [] { Qor::Game::ZuzidUrozMode::SetGhostState(ZuzidUrozState::ReleaseGhost); });
        room.Relay();
    }
    // Steps every world with the bots at the controls until `done` holds; false after `seconds`.
    bool Play(const std::function<bool()>& done, float seconds) {
        const int frames = static_cast<int>(seconds * 60.0f);
        for (int f = 0; f < frames; ++f) {
            for (Bot* bot : bots_) bot->Drive(room.dt());
            room.Step(1);
            if (done()) return true;
        }
        return false;
    }
    // Entries of this kind in world w's journal so far.
    int Count(int w, const std::string& kind) {
        auto& taken = seen_[static_cast<std::size_t>(w)];
        for (auto& e : room.In(w, [] { return MatchJournal::Current().Take(); })) taken.push_back(std::move(e));
        int n = 0;
        for (const auto& e : taken) n += e.kind == kind;
        return n;
    }
    const PropLogic* Held(int i) { return dynamic_cast<const PropLogic*>(room.local(i)->nowPropLogic.component()); }
    void Take(int i, std::int32_t id) {
        ASSERT_TRUE(room.Place(i, room.prop(i, id)->transform().position()));
        ASSERT_TRUE(room.RunUntil([&] { return room.local(i)->pickProp.component() == room.prop(i, id); }));
        room.PickUp(i);
        ASSERT_TRUE(room.RunUntil([&] { return room.HeldEverywhereBy(id, i); }));
    }
    // A solid wall across the floor in every world, as the scene's own walls are.
    void Wall(const Engine::Vector3& at, const Engine::Vector3& size) {
        for (int w = 0; w < room.size(); ++w)
            room.In(w, [&] {
                Engine::GameObject& wall = room.world(w).CreateObject("Wall");
                wall.transform().SetPosition(at);
                wall.AddComponent<Engine::BoxCollider>(Engine::BoxColliderDesc{.size = size, .center = {0.0f, size.y * 0.5f, 0.0f}});
            });
    }

    // FloorWithADoor's wall and its closed door in every world, as the building places them (the
    // door's blocking solid first, then its reach zone), and the door button.
    void WallWithADoor() {
        Wall({-6.4f, 0.0f, kDoorLine}, {11.2f, 3.0f, 0.3f});
        Wall({6.4f, 0.0f, kDoorLine}, {11.2f, 3.0f, 0.3f});
        for (int w = 0; w < room.size(); ++w)
            room.In(w, [&] {
                Engine::World& world = room.world(w);
                world.BeginConstruction();
                Engine::GameObject& door = world.CreateObject(kDoorName);
                door.transform().SetPosition({0.0f, 0.0f, kDoorLine});
                door.AddComponent<Engine::BoxCollider>(
                    Engine::BoxColliderDesc{.size = {1.6f, 2.4f, 0.3f}, .center = {0.0f, 1.2f, 0.0f}});
                door.AddComponent<Engine::BoxCollider>(
                    Engine::BoxColliderDesc{.size = {1.6f, 2.4f, 3.0f}, .center = {0.0f, 1.2f, 0.0f}, .isTrigger = true});
                door.AddComponent<Engine::Animator>(DoorSwing::Controller(world));
                DoorLogic::Attach(door, DoorLogic::FirstViewId);
                world.CreateObject("DoorButton").AddComponent<DoorButton>();
                world.EndConstruction();
            });
    }
    DoorLogic& door(int w) { return *room.world(w).Find(kDoorName)->GetComponent<DoorLogic>(); }

    PropRoom room;
    std::vector<Bot*> bots_;
    std::vector<std::vector<MatchJournal::Entry>> seen_;
};

TEST_F(BotTest, AHumanBotFindsAPropAndTakesIt) {
    Start({0});
    ASSERT_TRUE(room.Place(1, kFarAway));
    // The round laid its props along the bare scene's row of spots (z = 0), behind the human.
    ASSERT_TRUE(room.Place(0, {-8.0f, 0.0f, 8.0f}));
    ASSERT_TRUE(Play([&] { return Held(0) != nullptr; }, 30.0f));
    EXPECT_EQ(Count(0, "pickup"), 1);
    const std::int32_t id = Held(0)->view->viewId();
    EXPECT_TRUE(room.RunUntil([&] { return room.HeldEverywhereBy(id, 0); }));
}

TEST_F(BotTest, AGhostBotFindsAHumanAndPunchesIt) {
    Start({1});
    ReleaseGhosts();
    ASSERT_TRUE(room.Place(0, {8.0f, 0.0f, 8.0f}));
    ASSERT_TRUE(room.Place(1, {-8.0f, 0.0f, -8.0f}));
    ASSERT_TRUE(Play([&] { return Count(0, "hit") > 0; }, 60.0f));  // on the victim's client
    room.Relay();
    EXPECT_TRUE(room.local(0)->IsDead());  // a ghost's blow is deadly
}

struct ShotCase {
    const char* name;
    bool wall;
    bool caught;
};

class BotCameraTest : public BotTest, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(BotCameraTest, AHumanBotPhotographsAGhostOnlyWhenItIsInView) {
    // Its plan ends at the wall's line, so that it does not walk round the wall.
    BuildingLayout south = SmallFloor();
    south.bounds.max.z = 2.0f;
    south.areas = {{.name = "South", .rect = {{-12.0f, -12.0f}, {12.0f, 2.0f}}}};
    Start({0}, south);
    const std::int32_t camera = room.Lay(ZuzidUrozManager::CameraPropTemplate, {0.0f, 0.0f, 0.0f});
    Take(0, camera);
    // The ghost stands 5 m ahead, a little to the side, and shows itself (as after a blow).
    ASSERT_TRUE(room.Place(1, {1.5f, 0.0f, 5.0f}));
    room.Send(1, 1, CharacterCalls::Transparent, true, 10.0f);
    room.Relay();
    if (GetParam().wall) Wall({0.0f, 0.0f, 2.5f}, {8.0f, 3.0f, 0.3f});
    const bool caught = Play([&] { return Count(0, "capture") > 0; }, 3.0f);
    EXPECT_EQ(caught, GetParam().caught);
    EXPECT_EQ(Held(0) != nullptr && Held(0)->Durable() < BareMatchScene::CameraDurable, GetParam().caught);
}

INSTANTIATE_TEST_SUITE_P(Shots, BotCameraTest,
                         ::testing::Values(ShotCase{"InView", false, true}, ShotCase{"BehindAWall", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BotTest, AHumanBotCarriesTheKeyToTheGate) {
    Start({0}, BareSceneLayout());  // the whole floor, out to the gate
    ASSERT_TRUE(room.Place(1, kFarAway));
    const std::int32_t key = room.Lay(ZuzidUrozManager::KeyPropTemplate, {6.0f, 0.0f, 4.0f});
    ASSERT_NE(key, 0);
    room.controller(room.Master()).SelfGameRunningTimerInt = GameUtil::SpawnKey;
    ASSERT_TRUE(room.Place(0, {2.0f, 0.0f, 0.0f}));
    ASSERT_TRUE(Play([&] { return Count(0, "gate") > 0; }, 60.0f));
    EXPECT_EQ(room.controller(0).results().at(room.actor(0)), true);
}

TEST_F(BotTest, AHumanBotOpensAClosedDoorOnItsWay) {
    Start({0}, FloorWithADoor());
    ASSERT_TRUE(room.Place(1, kFarAway));
    ASSERT_TRUE(room.Place(0, {-6.0f, 0.0f, -10.0f}));
    WallWithADoor();
    // The only room it has not stood in lies beyond the door.
    ASSERT_TRUE(Play([&] { return room.local(0)->transform().position().z > kDoorLine + 1.0f; }, 40.0f));
    room.Relay();
    for (int w = 0; w < room.size(); ++w) {
        EXPECT_TRUE(door(w).isOpen) << "world " << w;
        EXPECT_EQ(door(w).switchedBy(), room.actor(0)) << "world " << w;
    }
}

// Eight players: six humans far away and two ghosts, whose bodies stop each other (humans walk
// through each other).
class BotCorridorTest : public BotTest {
protected:
    BotCorridorTest() : BotTest(8) {}
};

TEST_F(BotCorridorTest, TwoBotsWalkingTowardEachOtherPassWithoutStalling) {
    Start({6, 7}, Corridor(), {6, 7}, {{0, 1}, {2, 3}, {4, 5}});
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(room.Place(i, kFarAway));
    ReleaseGhosts();
    // Each explores the half it has not stood in, at the other end: they meet head on in the middle.
    ASSERT_TRUE(room.Place(6, {-8.0f, 0.0f, -8.0f}));
    ASSERT_TRUE(room.Place(7, {8.0f, 0.0f, -8.0f}));
    Wall({0.0f, 0.0f, -6.65f}, {20.0f, 3.0f, 0.3f});
    Wall({0.0f, 0.0f, -9.35f}, {20.0f, 3.0f, 0.3f});
    // Through: each 2.5 m beyond the middle, short of the 2 m within which it takes its goal as reached.
    constexpr float kThrough = 2.5f;
    const auto x = [&](int i) { return room.local(i)->transform().position().x; };
    // x of each bot every half second: each half second it gets on by half a metre or more (at a
    // run it does about 2) until it is through.
    std::vector<std::vector<float>> xs(2);
    int frame = 0;
    ASSERT_TRUE(Play([&] {
        if (frame++ % 30 == 0)
            for (int i = 0; i < 2; ++i) xs[static_cast<std::size_t>(i)].push_back(x(6 + i));
        return x(6) > kThrough && x(7) < -kThrough;
    }, 20.0f));
    for (int i = 0; i < 2; ++i) {
        const std::vector<float>& at = xs[static_cast<std::size_t>(i)];
        const float way = i == 0 ? 1.0f : -1.0f;
        for (std::size_t s = 1; s < at.size() && at[s - 1] * way < kThrough; ++s)
            EXPECT_GT((at[s] - at[s - 1]) * way, 0.5f) << "bot " << i << " in half second " << s;
    }
}

}  // namespace
