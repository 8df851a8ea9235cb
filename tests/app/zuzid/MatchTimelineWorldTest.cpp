// The timeline's records of the world objects: door switches, the surveillance watch with its
// scares, and chat lines as the chat panel shows them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MatchTimeline.h"
#include "content/DoorSwing.h"
#include "network/ChatMessageArgs.h"
#include "network/GameManager.h"
#include "platform/animation/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "tests/support/world/WatchWindow.h"
#include "tests/support/world/WorldRoom.h"
#include "ui/HudCanvas.h"
#include "ui/PlayerHud.h"
#include "world/DoorLogic.h"
#include "world/MonitorGhostTrigger.h"
#include "world/MonitorManager.h"
#include "world/MonitorTrigger.h"

namespace {

// The three places lie tens of units apart, so a character standing in one zone is not in another.
constexpr Engine::Vector3 kDoor{30.0f, 0.0f, -30.0f};
constexpr Engine::Vector3 kConsole{80.0f, 0.0f, -60.0f};
constexpr Engine::Vector3 kArea{120.0f, 0.0f, 100.0f};

// Makes an object with a trigger box three units wide on each side, which notices characters
// without blocking them. The caller adds the component that reacts to it.
Engine::GameObject& Zone(Engine::World& w, const char* name, Engine::Vector3 at) {
    Engine::GameObject& zone = w.CreateObject(name);
    zone.transform().SetPosition(at);
    zone.AddComponent<Engine::BoxCollider>(Engine::BoxColliderDesc{.size = {3.0f, 3.0f, 3.0f}, .isTrigger = true});
    return zone;
}

// Builds what the tests need: a door, and one camera with the area it watches and the console that
// shows it. The fixture hands this function to its room.
void Scene(Engine::World& w) {
    w.BeginConstruction();
    Engine::GameObject& door = w.CreateObject("Door_Hall");
    door.transform().SetPosition(kDoor);
    door.AddComponent<Engine::BoxCollider>(Engine::BoxColliderDesc{.size = {1.2f, 2.2f, 0.2f}});
    // The trigger is 3.0 deep against 0.2 for the solid leaf, so it reaches 1.4 units out on
    // either side, where a character can stand to use the door.
    door.AddComponent<Engine::BoxCollider>(Engine::BoxColliderDesc{.size = {1.2f, 2.2f, 3.0f}, .isTrigger = true});
    door.AddComponent<Engine::Animator>(DoorSwing::Controller(w));
    DoorLogic::Attach(door, DoorLogic::FirstViewId);

    auto& manager = w.CreateObject("MonitorManager").AddComponent<MonitorManager>();
    Engine::GameObject& mount = w.CreateObject("CameraMount_1");
    Engine::GameObject& eye = w.CreateObject("Camera_1");
    eye.transform().SetParent(&mount.transform(), false);
    manager.monitor.emplace_back(&eye);
    // Area and console carry the same index, which ties both to the one camera. Indices count from
    // 1: the list has a single entry, and it is number 1.
    Zone(w, "WatchedArea_1", kArea).AddComponent<MonitorGhostTrigger>().monitorIndex = 1;
    Zone(w, "Console_Office", kConsole).AddComponent<MonitorTrigger>().monitorIndex = 1;
    w.CreateObject("WatchWindow").AddComponent<WatchWindow>();
    w.EndConstruction();
    PlayerHud::RegisterTemplate(w);
    HudCanvas::Create(w);
}

// Two players share a room, and the timeline reads only world 0. What player 1 does in world 1 is
// therefore recorded once it shows in the other client's world.
class MatchTimelineWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(room.JoinAll());
        // Player 1 becomes the ghost and player 0 goes to the first team.
        ASSERT_TRUE(room.Divide({1}, {{0}, {-1}, {-1}}));
        Step(2);
        // Drops the records of joining and dividing, so each test counts only its own events.
        events.clear();
    }
    // Observes after each frame. Frames run by other means, such as RunUntil, are not seen by the
    // timeline.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            room.Step();
            timeline.Observe(room.world(0), room.worlds().frame());
        }
    }
    // Copies the values of the events of one kind, in the order they were recorded.
    std::vector<nlohmann::ordered_json> Of(const std::string& kind) const {
        std::vector<nlohmann::ordered_json> out;
        for (const TimelineEvent& e : events)
            if (e.kind == kind) out.push_back(e.values);
        return out;
    }

    WorldRoom room{2, 161, Scene};
    std::vector<TimelineEvent> events;
    // Declared after events, which its callback fills, so it is destroyed before them.
    MatchTimeline timeline{[this](const TimelineEvent& e) { events.push_back(e); }};
};

TEST_F(MatchTimelineWorldTest, RecordsDoorSwitchesWithWhoSwitched) {
    room.MoveTo(1, kDoor);
    Step(2);
    room.In(1, [&] { room.local(1)->OnUseDoor(); });
    // Gives the switch time to reach world 0 before the door is used again; the two uses must give
    // two records.
    Step(12);
    room.In(1, [&] { room.local(1)->OnUseDoor(); });
    Step(12);
    const auto doors = Of("door");
    ASSERT_EQ(doors.size(), 2u);
    EXPECT_EQ(doors[0], (nlohmann::ordered_json{{"door", "Door_Hall"}, {"state", "open"}, {"by", room.actor(1)}}));
    EXPECT_EQ(doors[1]["state"], "closed");
}

TEST_F(MatchTimelineWorldTest, RecordsTheWatchAndItsScare) {
    room.MoveTo(1, kArea);
    // World 0 must already count the ghost in the area when the watch starts, since the scare
    // depends on it.
    ASSERT_TRUE(room.RunUntil([&] {
        return room.In(0, [] { return MonitorManager::Instance()->GhostCount(1); }) == 1;
    }));
    room.MoveTo(0, kConsole);
    Step(2);
    room.In(0, [&] { room.world(0).FindObjectOfType<WatchWindow>()->OnUseMonitor(); });
    Step(70);  // the scare ends the watch after a second
    const auto watches = Of("watch");
    ASSERT_EQ(watches.size(), 1u);
    EXPECT_EQ(watches[0], (nlohmann::ordered_json{{"camera", 1}}));
    const auto scares = Of("scare");
    ASSERT_EQ(scares.size(), 1u);
    EXPECT_EQ(scares[0], (nlohmann::ordered_json{{"console", "Console_Office"}, {"camera", 1}}));
    // The watch is never closed by the test, so this one end comes from the scare.
    EXPECT_EQ(Of("watchEnd").size(), 1u);
}

TEST_F(MatchTimelineWorldTest, RecordsChatLinesAsShownWithTheirColour) {
    // Both lines are sent from world 1 and read from world 0, a chat message first and a death
    // notice second. The colour tells them apart: white for chat, red for the notice.
    room.In(1, [&] {
        auto* manager = Qor::Game::GameManager::Instance();
        manager->AddOneChatMessage(Qor::Game::ChatMessageArgs(room.actor(1), "player1", "hi", false, 0));
        manager->AddOneChatMessage(Qor::Game::ChatMessageArgs::DeathNotice(room.actor(1), "player1"));
    });
    Step(12);
    const auto chat = Of("chat");
    ASSERT_EQ(chat.size(), 2u);
    EXPECT_EQ(chat[0], (nlohmann::ordered_json{
                           {"actor", room.actor(1)}, {"nickname", "player1"}, {"text", "hi"}, {"colour", "white"}}));
    EXPECT_EQ(chat[1]["colour"], "red");
}

}  // namespace
