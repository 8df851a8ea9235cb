// Bots on a small floor of the bare scene, several client worlds on the loopback service, stepped
// frame by frame: a human bot finds a prop and takes it, photographs a ghost in view and not one
// behind a wall, and carries the key to the main gate; a ghost bot finds a human and punches it.
// The other players stand idle; only the bots' worlds get bots.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bots/Bot.h"
#include "bots/BotMap.h"
#include "characters/Character.h"
#include "characters/StatusProcessor.h"
#include "foundation/GameUtil.h"
#include "foundation/MatchJournal.h"
#include "match/BareMatchScene.h"
#include "match/ZuzidUrozManager.h"
#include "match/ZuzidUrozMode.h"
#include "navigation/BareSceneLayout.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/BoxCollider.h"
#include "tests/world/PropRoom.h"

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

class BotTest : public ::testing::Test {
protected:
    // Client 0 is a human, client 1 the ghost; `bots` names the clients a bot plays.
    void Start(std::vector<int> bots, BuildingLayout layout = SmallFloor()) {
        ASSERT_TRUE(room.Start({1}, {{0}, {-1}, {-1}}));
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

    PropRoom room{2, 61};
    std::vector<Bot*> bots_;
    std::vector<std::vector<MatchJournal::Entry>> seen_ = std::vector<std::vector<MatchJournal::Entry>>(2);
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

}  // namespace
