// Surveillance consoles on the loopback room: the watch and its cameras, the ghosts counted in the
// watched areas (remote copies included), the scare with its rest, and the cases that end a watch.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "characters/CharacterCalls.h"
#include "characters/StatusProcessor.h"
#include "foundation/ClockTimer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraScreen.h"
#include "platform/render/RenderTexture.h"
#include "tests/support/world/WatchWindow.h"
#include "tests/support/world/WireRecorder.h"
#include "tests/support/world/WorldRoom.h"
#include "world/MonitorGhostTrigger.h"
#include "world/MonitorManager.h"
#include "world/MonitorTrigger.h"

namespace CharacterCalls = Qor::Character::CharacterCalls;

namespace {

constexpr Engine::Vector3 kConsole{80.0f, 0.0f, -60.0f};
constexpr Engine::Vector3 kAway{0.0f, 0.0f, 20.0f};
// Areas lie 20 apart along x (area 1 at 120, area 2 at 140) while a zone is 3 wide, so a ghost
// stands in one at a time.
Engine::Vector3 Area(int n) { return {100.0f + 20.0f * static_cast<float>(n), 0.0f, 100.0f}; }

Engine::GameObject& Zone(Engine::World& w, const std::string& name, Engine::Vector3 at) {
    Engine::GameObject& zone = w.CreateObject(name);
    zone.transform().SetPosition(at);
    zone.AddComponent<Engine::BoxCollider>(Engine::BoxColliderDesc{.size = {3.0f, 3.0f, 3.0f}, .isTrigger = true});
    return zone;
}

// Three cameras with their areas, a console starting on camera 2 (with its screen), one naming a camera the level
// lacks and an area doing the same; the window that keeps the watch.
void Surveillance(Engine::World& w) {
    w.BeginConstruction();
    // All three cameras draw into this one texture, so the picture alone does not say which is
    // shown; OnScreen compares the camera itself.
    auto screen = std::make_shared<Engine::RenderTexture>(64, 48);
    auto& manager = w.CreateObject("MonitorManager").AddComponent<MonitorManager>();
    for (int n = 1; n <= 3; ++n) {
        Engine::GameObject& mount = w.CreateObject("CameraMount_" + std::to_string(n));
        mount.transform().SetPosition(Area(n) + Engine::Vector3(0.0f, 2.5f, 0.0f));
        Engine::GameObject& eye = w.CreateObject("Camera_" + std::to_string(n));
        eye.transform().SetParent(&mount.transform(), false);
        eye.AddComponent<Engine::Camera>().SetTargetTexture(screen);
        // The list order gives the numbers: camera n is the n-th entry, so the loop must add them
        // in rising order.
        manager.monitor.emplace_back(&eye);
        Zone(w, "WatchedArea_" + std::to_string(n), Area(n)).AddComponent<MonitorGhostTrigger>().monitorIndex = n;
    }
    // Numbers start at 1, so 0 names no camera.
    Zone(w, "BadArea", Area(5)).AddComponent<MonitorGhostTrigger>().monitorIndex = 0;
    Engine::GameObject& console = Zone(w, "Console", kConsole);
    console.AddComponent<MonitorTrigger>().monitorIndex = 2;
    Engine::GameObject& monitor = w.CreateObject("Screen");
    monitor.transform().SetParent(&console.transform(), false);
    monitor.AddComponent<Engine::CameraScreen>();
    // Only three cameras exist, so 4 names none. The 20 units between the consoles keep their
    // zones apart.
    Zone(w, "BadConsole", kConsole + Engine::Vector3(0.0f, 0.0f, 20.0f)).AddComponent<MonitorTrigger>().monitorIndex = 4;
    w.CreateObject("WatchWindow").AddComponent<WatchWindow>();
    w.EndConstruction();
}

class MonitorTest : public ::testing::Test {
protected:
    static constexpr int kWatcher = 0;
    static constexpr int kGhost = 2;

    void SetUp() override {
        // The recorder takes the place of the watcher's link before anyone joins, so `sent` holds
        // this client's messages from the first one on.
        room.worlds().client(kWatcher).SetTransport(
            std::make_unique<WireRecorder>(room.worlds().loopback().CreateLink(), sent, relayed));
        ASSERT_TRUE(room.JoinAll());
        ASSERT_TRUE(room.Divide({kGhost}, {{kWatcher}, {1}, {-1}}));
        room.Step(2);
    }
    // Instance() answers for the world being run, hence the room.In; each world has its own
    // manager.
    MonitorManager& manager(int w = kWatcher) {
        return *room.In(w, [] { return MonitorManager::Instance(); });
    }
    MonitorTrigger& console(int w = kWatcher, const char* name = "Console") {
        return *room.world(w).Find(name)->GetComponent<MonitorTrigger>();
    }
    WatchWindow& window(int w = kWatcher) { return *room.world(w).FindObjectOfType<WatchWindow>(true); }
    // One button for both ways: it opens the view when closed and closes it when open, so tests
    // must keep track of which press is which.
    void PressMonitor(int w = kWatcher) {
        room.In(w, [&] { window(w).OnUseMonitor(); });
    }
    void Attack(int w = kWatcher) {
        room.In(w, [&] { window(w).OnAttack(); });
    }
    // The number of the camera the console's screen shows; 0: none.
    int OnScreen() {
        const Engine::Camera* shown = room.world(kWatcher).Find("Screen")->GetComponent<Engine::CameraScreen>()->camera.Get();
        for (int n = 1; n <= manager().MonitorCount(); ++n)
            if (shown && manager().Camera(n)->GetComponent<Engine::Camera>() == shown) return n;
        return 0;
    }
    // The numbers of the active camera objects.
    std::vector<int> Active(int w = kWatcher) {
        std::vector<int> out;
        for (int n = 1; n <= manager(w).MonitorCount(); ++n)
            if (manager(w).Camera(n)->activeSelf()) out.push_back(n);
        return out;
    }
    int Scares(int w = kWatcher) {
        return static_cast<int>(room.world(w).Local<Engine::AudioSystem>().log().Of(MonitorTrigger::ScareSound).size());
    }
    bool Fainted(int w = kWatcher) {
        const auto& timer = room.local(w)->statusProcessor->FaintTimer;
        // No timer yet means no faint so far; it is checked before its state is read.
        return timer && timer->IsActice;
    }
    // The ghost walks into area n, and the watcher's world holds its copy there.
    void GhostInto(int n) {
        room.MoveTo(kGhost, Area(n));
        // The ghost's move has to travel to the watcher's client first, so this waits for the
        // count there instead of stepping a fixed number of frames.
        ASSERT_TRUE(room.RunUntil([&] { return manager().GhostCount(n) == 1; }));
    }
    void Watch() {
        // The console must be in the character's slot before the press, hence the steps in
        // between.
        room.MoveTo(kWatcher, kConsole);
        room.Step(2);
        PressMonitor();
        ASSERT_TRUE(window().watching);
    }

    WorldRoom room{3, 151, Surveillance};
    std::vector<Net::Wire::ClientMessage> sent;
    std::vector<WireRecorder::Call> relayed;
};

// The console's screen shows the camera it is on, watched or not.
TEST_F(MonitorTest, AttackStepsThroughTheCamerasOneAtATimeWithoutAWordToTheService) {
    // Nobody watches yet, and the screen already shows the console's starting camera.
    EXPECT_EQ(OnScreen(), 2);
    Watch();
    EXPECT_EQ(Active(), std::vector<int>{2});
    // Taken after the watch has begun, so that only messages sent while stepping through the
    // cameras are judged.
    const std::size_t before = sent.size();
    std::vector<std::vector<int>> shown;
    std::vector<int> onScreen;
    for (int i = 0; i < 3; ++i) {
        Attack();
        room.Step();
        shown.push_back(Active());
        onScreen.push_back(OnScreen());
    }
    // From camera 2 the steps go to 3, wrap to 1 and return to 2, with a single camera active each
    // time.
    EXPECT_EQ(shown, (std::vector<std::vector<int>>{{3}, {1}, {2}}));
    EXPECT_EQ(onScreen, (std::vector<int>{3, 1, 2}));
    for (std::size_t i = before; i < sent.size(); ++i)
        EXPECT_TRUE(sent[i].has_state_update() || sent[i].has_ping()) << sent[i].DebugString();
    // A fourth step leaves the console on camera 3, so the check after closing can tell the
    // remembered camera from the starting one.
    Attack();
    room.Step();
    PressMonitor();
    EXPECT_TRUE(Active().empty());
    EXPECT_FALSE(manager().isOpenMonitor);
    EXPECT_EQ(OnScreen(), 3) << "the screen keeps the camera the console remembers";
}

TEST_F(MonitorTest, AGhostInTheWatchedAreaScaresOnceThenTheViewClosesAndTheWatcherFaints) {
    GhostInto(2);
    Watch();
    EXPECT_EQ(Scares(), 1);
    EXPECT_NE(room.world(kWatcher).Find("Ghost_Fake(_4)"), nullptr);
    // The view closes one second after the scare: still open at 0.9 seconds, closed with the faint
    // begun at 1.05.
    room.StepSeconds(0.9f);
    EXPECT_TRUE(manager().isOpenMonitor);
    EXPECT_FALSE(Fainted());
    room.StepSeconds(0.15f);
    EXPECT_FALSE(manager().isOpenMonitor);
    EXPECT_FALSE(window().watching);
    EXPECT_TRUE(Fainted());
    // The figure goes a frame after the view has closed, so it needs one more step.
    room.Step();
    EXPECT_EQ(room.world(kWatcher).Find("Ghost_Fake(_4)"), nullptr);
    // The faint lasts about three seconds: some 2.9 have passed here, and some 3.2 after the next
    // step.
    room.StepSeconds(2.8f);
    EXPECT_TRUE(Fainted());
    room.StepSeconds(0.3f);
    EXPECT_FALSE(Fainted());

    // Resting: the same camera with the ghost still there scares no more, until the rest is over.
    const float rest = console().nextShowWait;
    // The rest is drawn anew within these limits, so the test reads the value and waits exactly
    // that long.
    EXPECT_GE(rest, MonitorTrigger::MinRest);
    EXPECT_LE(rest, MonitorTrigger::MaxRest);
    PressMonitor();
    EXPECT_EQ(Scares(), 1);
    // Closes the view again. It has to be closed during the wait, so that the press after it opens
    // a new watch and not the other way round.
    PressMonitor();
    room.StepSeconds(rest);
    PressMonitor();
    EXPECT_EQ(Scares(), 2);
    EXPECT_EQ(Scares(kGhost), 0);
    EXPECT_EQ(Scares(1), 0);
}

TEST_F(MonitorTest, ClosingTheViewBeforeTheSecondSparesTheFaint) {
    GhostInto(2);
    Watch();
    room.StepSeconds(0.5f);
    PressMonitor();
    // Together 1.1 seconds since the scare, past the moment at which the faint would have come.
    room.StepSeconds(0.6f);
    EXPECT_FALSE(manager().isOpenMonitor);
    EXPECT_FALSE(Fainted());
    EXPECT_EQ(room.world(kWatcher).Find("Ghost_Fake(_4)"), nullptr);
}

TEST_F(MonitorTest, AGhostEnteringTheWatchedAreaScaresAtOnceAndAnotherAreaWaits) {
    Watch();
    // The watch is on camera 2, so a ghost in area 1 is counted but scares nobody.
    GhostInto(1);
    EXPECT_EQ(Scares(), 0);
    GhostInto(2);
    EXPECT_EQ(Scares(), 1);
}

TEST_F(MonitorTest, AGhostEnteringTheConsolesAreaScaresOnlyAWatchingHuman) {
    room.MoveTo(kWatcher, kConsole);
    room.Step(2);
    ASSERT_EQ(room.local(kWatcher)->monitorTrigger.component(), &console());
    GhostInto(2);
    EXPECT_EQ(Scares(), 0);
    // The ghost came while no one watched, so the console did not even note it.
    EXPECT_FALSE(console().HasGhost);
    room.MoveTo(kGhost, kAway);
    // The area must be empty again, or opening the watch would itself scare and hide what the last
    // step is to show.
    ASSERT_TRUE(room.RunUntil([&] { return manager().GhostCount(2) == 0; }));
    Watch();
    EXPECT_EQ(Scares(), 0);
    GhostInto(2);
    EXPECT_EQ(Scares(), 1);
}

TEST_F(MonitorTest, AGhostThatLeavesTheRoomInsideAnAreaNoLongerCounts) {
    GhostInto(2);
    // Read before the client closes, as the id is needed afterwards to see the character gone.
    const std::int32_t ghost = room.actor(kGhost);
    room.worlds().Close(kGhost);
    ASSERT_TRUE(room.RunUntil(
        [&] { return room.In(kWatcher, [&] { return Qor::Character::Character::Find(ghost) == nullptr; }); }));
    // The ghost never walked out of the area, so the count must drop through its character's
    // removal alone.
    EXPECT_EQ(manager().GhostCount(2), 0);
    Watch();
    EXPECT_EQ(Scares(), 0);
}

TEST_F(MonitorTest, AGhostMovedAwayOrDeactivatedNoLongerCounts) {
    GhostInto(1);
    GhostInto(2);  // moved straight from one area into the other
    EXPECT_EQ(manager().GhostCount(1), 0);
    // Only the watcher's copy is switched off, and the count is read without a step in between, so
    // it must be right at once.
    room.copy(kWatcher, kGhost)->gameObject().SetActive(false);
    EXPECT_EQ(manager().GhostCount(2), 0);
    Watch();
    EXPECT_EQ(Scares(), 0);
}

TEST_F(MonitorTest, AGhostsOwnClientIsNeverScaredAndGetsNoConsole) {
    GhostInto(2);
    room.MoveTo(kGhost, kConsole);
    room.Step(2);
    EXPECT_EQ(room.local(kGhost)->monitorTrigger.component(), nullptr);
    // Called directly on the console, past the empty slot, so the console's own check is tested as
    // well.
    room.In(kGhost, [&] { console(kGhost).UseCamera(); });
    EXPECT_EQ(Scares(kGhost), 0);
}

TEST_F(MonitorTest, CameraNumbersTheLevelLacksLeaveTheirObjectsInert) {
    EXPECT_FALSE(console().inert());
    EXPECT_TRUE(console(kWatcher, "BadConsole").inert());
    EXPECT_TRUE(room.world(kWatcher).Find("BadArea")->GetComponent<MonitorGhostTrigger>()->inert());
    const auto errors = room.worlds().log(kWatcher).TextsAt(Engine::LogLevel::Error);
    // Two errors in all: one from the console that names camera 4 and one from the area that names
    // camera 0.
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& e) { return e.find("surveillance:") != std::string::npos; }),
              2);
    // Standing in the inert console's zone must not fill the slot, so no watch can be opened
    // there.
    room.MoveTo(kWatcher, kConsole + Engine::Vector3(0.0f, 0.0f, 20.0f));
    room.Step(2);
    EXPECT_EQ(room.local(kWatcher)->monitorTrigger.component(), nullptr);
}

TEST_F(MonitorTest, DeathEndsTheWatchAndLeavingClearsTheSlot) {
    Watch();
    // The character stays in the zone, so the slot can only be emptied by the death.
    room.In(kWatcher, [&] { room.local(kWatcher)->networkView->Send(CharacterCalls::PlayerDead, Net::RpcTarget::All); });
    room.Step(2);
    EXPECT_FALSE(window().watching);
    EXPECT_FALSE(manager().isOpenMonitor);
    EXPECT_EQ(room.local(kWatcher)->monitorTrigger.component(), nullptr);

    // Client 1 takes over for the second half, since the watcher is dead; it shows that a living
    // player loses the slot by walking away.
    room.MoveTo(1, kConsole);
    room.Step(2);
    ASSERT_EQ(room.local(1)->monitorTrigger.component(), &console(1));
    room.MoveTo(1, kAway);
    room.Step(2);
    EXPECT_EQ(room.local(1)->monitorTrigger.component(), nullptr);
}

}  // namespace
