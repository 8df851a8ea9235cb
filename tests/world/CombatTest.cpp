// What props and fists do to others, on several clients: the candle's ten pulses and the ghosts'
// blindness, punches through the fists under the attack lock, and the camera shot that sends the
// ghosts in the shooter's view to the jail.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "characters/CharacterSoul.h"
#include "characters/InputProcessor.h"
#include "characters/SkinTransparentControl.h"
#include "characters/StatusProcessor.h"
#include "foundation/MatchJournal.h"
#include "match/ZuzidUrozManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "tests/world/PropRoom.h"
#include "world/HandProp.h"
#include "world/MonitorManager.h"

using Qor::Character::Character;
using Qor::Character::SkinTransparentControl;

namespace {

// Client index and world index are the same number, so kGhost serves both for room.local(kGhost)
// and for the copy others hold, as in room.copy(0, kGhost).
constexpr int kGhost = 2;
const Engine::Vector3 kAt{6.0f, 0.0f, 6.0f};

// Clients 0 and 1 are humans of teams 0 and 1; client 2 is the ghost. Every world keeps a journal.
class CombatTest : public ::testing::Test {
protected:
    // The journal is switched on inside room.In because MatchJournal::Current() means the journal
    // of the world being run; one call outside would not reach three worlds.
    void SetUp() override {
        ASSERT_TRUE(room.Start({kGhost}, {{0}, {1}, {-1}}));
        for (int w = 0; w < room.size(); ++w) room.In(w, [] { MatchJournal::Current().SetEnabled(true); });
    }
    // Standing on the prop fills the character's pickProp slot, which PickUp needs, so the wait
    // between them must stay. The second wait lets the pick-up reach the other clients; without it
    // a following check in another world could run too early. A failed ASSERT leaves this helper,
    // not the calling test.
    void Take(int i, std::int32_t id) {
        ASSERT_TRUE(room.Place(i, room.prop(i, id)->transform().position()));
        ASSERT_TRUE(room.RunUntil([&] { return room.local(i)->pickProp.component() == room.prop(i, id); }));
        room.PickUp(i);
        ASSERT_TRUE(room.RunUntil([&] { return room.HeldEverywhereBy(id, i); }));
    }
    // The journal entries of world w of this kind, since the last look at that world.
    int Count(int w, const std::string& kind) {
        // Entries are added to those earlier calls took, so asking for one kind does not lose the
        // others. Two calls for the same kind give a running total until Forget clears it.
        auto& taken = seen_[static_cast<std::size_t>(w)];
        for (auto& e : room.In(w, [] { return MatchJournal::Current().Take(); }))
            taken.push_back(std::move(e));
        int n = 0;
        for (const auto& e : taken)
            if (e.kind == kind) ++n;
        return n;
    }
    // Drops what Count has already taken. Entries still waiting in the world's journal stay there,
    // so a fresh start needs a Count first and then Forget.
    void Forget(int w) { seen_[static_cast<std::size_t>(w)].clear(); }
    float Life(int i) { return room.local(i)->statusProcessor->LifePoint; }
    // Goes through the controller, so the attack lock applies; a test that wants the blow without
    // the lock calls Soul->Attack() itself.
    void TryAttack(int i) {
        room.In(i, [&] { room.controller(i).TryAttack(); });
    }
    // A wall across z at `at`, in every world.
    void Wall(const Engine::Vector3& at) {
        for (int w = 0; w < room.size(); ++w) {
            Engine::GameObject& wall = room.world(w).CreateObject("Wall");
            wall.transform().SetPosition(at);
            // The centre is 2 up and the height 4, so the box reaches from the ground at `at` to 4
            // above it, 3 to each side in x and 0.1 in z.
            wall.AddComponent<Engine::BoxCollider>(
                Engine::BoxColliderDesc{.size = {6.0f, 4.0f, 0.2f}, .center = {0, 2, 0}});
        }
    }
    // Client 0 holds a camera and faces +z; the ghost stands at `ghostAt`, and the shot is taken.
    // True when the ghost went to the jail.
    bool ShotCatches(const Engine::Vector3& ghostAt, const std::function<void()>& beforeShot = {}) {
        // Taking the camera also puts client 0 on kAt, where the prop lies, so ghost positions in
        // the callers are offsets from that spot.
        const std::int32_t camera = room.Lay(ZuzidUrozManager::CameraPropTemplate, kAt);
        Take(0, camera);
        if (!room.Place(kGhost, ghostAt)) return false;
        // Runs once both characters are in place, so what it builds or changes is there for the
        // shot and cannot hinder Take or Place.
        if (beforeShot) beforeShot();
        room.Step(2);
        room.Use(0);
        room.StepSeconds(1.0f);
        // The jail is journaled on the ghost's own client and the capture on the shooter's, so the
        // two worlds are read separately.
        const bool caught = Count(kGhost, "jail") == 1;
        EXPECT_EQ(Count(0, "capture"), caught ? 1 : 0);
        // The result is cross-checked: a caught ghost must be more than 10 away from where it
        // stood, one not caught must still be within 10. A journal entry without the move fails
        // here, whatever the caller expected.
        EXPECT_EQ(glm::length(room.local(kGhost)->transform().position() - ghostAt) > 10.0f, caught);
        return caught;
    }

    PropRoom room{3, 43};
    // One list per client of the room above; the 3 here has to follow the client count given
    // there, since Count and Forget index by world.
    std::vector<std::vector<MatchJournal::Entry>> seen_ = std::vector<std::vector<MatchJournal::Entry>>(3);
};

// ---- candle ------------------------------------------------------------------------------------

struct BlindCase {
    // Measured along x from the candle's holder, who stands at kAt.
    float distance;
    int blindings;
};

class CandleDistanceTest : public CombatTest, public ::testing::WithParamInterface<BlindCase> {};

TEST_P(CandleDistanceTest, TenPulsesASecondApartBlindAGhostCloserThanEight) {
    const std::int32_t candle = room.Lay(ZuzidUrozManager::CandlePropTemplate, kAt);
    Take(0, candle);
    // With a distance of 8 the ghost stands at x = 6 + 8 = 14, which a float holds exactly, so
    // that case tests the limit itself.
    ASSERT_TRUE(room.Place(kGhost, kAt + Engine::Vector3(GetParam().distance, 0.0f, 0.0f)));
    // Count pulls the pending entries out of the journal and Forget throws them away, so the tally
    // below starts with the candle's use.
    Count(kGhost, "blind");
    Forget(kGhost);
    room.Use(0);
    std::vector<int> pulseFrames;
    // Twelve seconds at 60 frames each. Ten pulses a second apart span nine seconds, so the rest
    // of the run would show an eleventh.
    for (int frame = 0; frame < 12 * 60; ++frame) {
        room.Step();
        // candleUseTime counts the pulses so far and the list size those already noted. One frame
        // adds at most one entry, so two pulses in the same frame would appear one frame apart and
        // fail the spacing check.
        if (room.In(0, [&] { return room.prop(0, candle)->candleUseTime; }) >
            static_cast<int>(pulseFrames.size()))
            pulseFrames.push_back(frame);
    }
    ASSERT_EQ(pulseFrames.size(), 10u);
    // One frame of slack either way, because a pulse falls on the first frame at or after its
    // time.
    for (std::size_t i = 1; i < pulseFrames.size(); ++i)
        EXPECT_NEAR(pulseFrames[i] - pulseFrames[i - 1], 60, 1) << i;
    EXPECT_EQ(Count(kGhost, "blind"), GetParam().blindings);
    for (int w = 0; w < room.size(); ++w)
        EXPECT_EQ(room.world(w).Local<Engine::AudioSystem>().log().Of(PropLogic::CandleSound).size(), 10u)
            << "every pulse is heard on " << w;
    EXPECT_FALSE(room.prop(0, candle)->burning());
    // Ten pulses cost one use, and every world agrees on it.
    for (int w = 0; w < room.size(); ++w)
        EXPECT_EQ(room.prop(w, candle)->durable, BareMatchScene::CandleDurable - 1);
}

// The pair encloses the limit: at 7.9 all ten pulses blind, at exactly 8 none does.
INSTANTIATE_TEST_SUITE_P(Distances, CandleDistanceTest,
                         ::testing::Values(BlindCase{7.9f, 10}, BlindCase{8.0f, 0}));

TEST_F(CombatTest, ACandleBurnsOnceAtATimeAndItsFlameOutlivesThePulseBriefly) {
    const std::int32_t candle = room.Lay(ZuzidUrozManager::CandlePropTemplate, kAt);
    Take(0, candle);
    room.Use(0);
    // Halfway between two pulses, so the second press falls well inside the burn.
    room.StepSeconds(1.5f);
    room.Use(0);  // during the burn: costs nothing
    room.Relay();
    for (int w = 0; w < room.size(); ++w)
        EXPECT_EQ(room.prop(w, candle)->durable, BareMatchScene::CandleDurable - 1);
    // Looked up on client 1, in its copy of client 0's character, so the flame is checked where a
    // bystander sees it.
    auto* hand = dynamic_cast<HandProp*>(room.copy(1, 0)->Hand.component());
    ASSERT_TRUE(hand && hand->Effect);
    EXPECT_TRUE(hand->Effect->activeSelf());
    // 11.5 seconds after the first use the burn is over. The candle has a use left and stays in
    // the hand, so the same model can be asked about its flame.
    room.StepSeconds(10.0f);
    EXPECT_FALSE(hand->Effect->activeSelf());
    // Still ten: the press at 1.5 seconds neither restarted the count nor added pulses.
    EXPECT_EQ(room.prop(0, candle)->candleUseTime, 10);
}

TEST_F(CombatTest, ACandleDroppedDuringItsBurnStopsAtOnceAndBurnsAfreshLater) {
    const std::int32_t candle = room.Lay(ZuzidUrozManager::CandlePropTemplate, kAt);
    Take(0, candle);
    ASSERT_TRUE(room.Place(kGhost, kAt + Engine::Vector3(2.0f, 0.0f, 0.0f)));
    room.Use(0);
    // Stops between pulses, so the drop does not compete with one for the same frame.
    room.StepSeconds(3.5f);
    room.Drop(0);
    room.Relay();
    EXPECT_FALSE(room.prop(0, candle)->burning());
    for (int w = 0; w < room.size(); ++w)  // the flame went with the hand's model
        EXPECT_FALSE(dynamic_cast<HandProp*>(room.copy(w, 0)->Hand.component())->Effect) << w;
    const int before = Count(kGhost, "blind");
    EXPECT_GE(before, 2);
    // Three seconds would hold about three more pulses if the burn went on without its holder.
    room.StepSeconds(3.0f);
    EXPECT_EQ(Count(kGhost, "blind"), before);
    for (int w = 0; w < room.size(); ++w) {
        EXPECT_FALSE(room.prop(w, candle)->isPickUp) << w;
        // The broken-off burn still cost its use: one of two is left, and the candle lies free to
        // be taken.
        EXPECT_EQ(room.prop(w, candle)->durable, 1) << w;
    }
    // Another player picks it up and gets a full burn of ten pulses, not the remainder of the
    // first.
    Take(1, candle);
    room.Use(1);
    room.StepSeconds(11.0f);
    EXPECT_EQ(room.prop(1, candle)->candleUseTime, 10);
    // The last use is spent: the burn's end takes the candle out of the game.
    for (int w = 0; w < room.size(); ++w) EXPECT_TRUE(room.prop(w, candle)->removed()) << w;
}

TEST_F(CombatTest, AUsedUpCandleDroppedDuringItsBurnIsRemoved) {
    const std::int32_t candle = room.Lay(ZuzidUrozManager::CandlePropTemplate, kAt);
    Take(0, candle);
    // Set by hand in every world, since each keeps its own value; the use that follows is then the
    // last one. With uses left, as in the test above, a dropped candle stays in the game.
    for (int w = 0; w < room.size(); ++w) room.prop(w, candle)->durable = 1;
    room.Use(0);
    room.StepSeconds(2.0f);
    room.Drop(0);
    room.Relay();
    for (int w = 0; w < room.size(); ++w) EXPECT_TRUE(room.prop(w, candle)->removed()) << w;
}

// ---- punches -----------------------------------------------------------------------------------

TEST_F(CombatTest, PressesAtZeroHalfAndOnePointOneSecondsPunchTwice) {
    // Presses fall at 0, 0.5 and 1.1 seconds. The second is refused and must not renew the lock:
    // if it did, the third would come only 0.6 seconds into a new one and the count would be 1.
    TryAttack(0);
    room.StepSeconds(0.5f);
    TryAttack(0);
    room.StepSeconds(0.6f);
    TryAttack(0);
    EXPECT_EQ(Count(0, "punch"), 2);
    // The third press has just gone through, so its own lock is running.
    EXPECT_FALSE(room.controller(0).canAttack);
}

TEST_F(CombatTest, AHumanPunchCostsTwentyFiveOnceThoughBothFistsGoThrough) {
    ASSERT_TRUE(room.Place(0, kAt));
    ASSERT_TRUE(room.Place(1, kAt + Engine::Vector3(0.0f, 0.0f, 1.4f)));
    TryAttack(0);
    // Long enough for both fists. Life goes from 100 to 75; were each fist to count, it would be
    // 50.
    room.StepSeconds(1.5f);
    EXPECT_FLOAT_EQ(Life(1), 75.0f);
    // The hit is journaled where it is taken.
    EXPECT_EQ(Count(1, "hit"), 1);
    EXPECT_EQ(Count(0, "hit"), 0);
}

TEST_F(CombatTest, AFistHitsWhoStandsInItWhenItSwitchesOn) {
    ASSERT_TRUE(room.Place(0, kAt));
    // At 0.6 the victim is already inside the fist's reach when it appears, so no movement into it
    // can be what causes the hit.
    ASSERT_TRUE(room.Place(1, kAt + Engine::Vector3(0.0f, 0.0f, 0.6f)));
    room.Step(2);
    // Called on the Soul directly, past the controller and its lock, and checked after a single
    // Relay rather than after a whole swing.
    room.In(0, [&] { room.local(0)->Soul->Attack(); });
    room.Relay();
    EXPECT_FLOAT_EQ(Life(1), 75.0f);
}

TEST_F(CombatTest, TheDeadAndTheFaintedDoNotPunch) {
    ASSERT_TRUE(room.Place(0, kAt));
    ASSERT_TRUE(room.Place(1, kAt + Engine::Vector3(0.0f, 0.0f, 1.4f)));
    // The faint is set in the attacker's own world, where the press is judged, so it needs no
    // Relay before TryAttack.
    room.In(0, [&] { room.local(0)->statusProcessor->FaintForSomeTime(); });
    TryAttack(0);
    room.In(1, [&] { room.local(1)->inputProcessor->SetIsDead(true); });
    room.Relay();
    TryAttack(1);
    room.StepSeconds(1.5f);
    EXPECT_EQ(Count(0, "punch") + Count(1, "punch"), 0);
    // Death set this way leaves the life points at 100, so a lower value could only come from a
    // punch.
    EXPECT_FLOAT_EQ(Life(1), 100.0f);
}

TEST_F(CombatTest, AGhostsBlowKillsAHuman) {
    room.StepSeconds(3.1f);  // the ghost's first lock
    ASSERT_TRUE(room.Place(kGhost, kAt));
    ASSERT_TRUE(room.Place(1, kAt + Engine::Vector3(0.0f, 0.0f, 1.4f)));
    TryAttack(kGhost);
    // Waits for the copies on the two other clients, so the death has to travel and not just
    // happen on the victim's side.
    ASSERT_TRUE(room.RunUntil([&] { return room.copy(0, 1)->IsDead() && room.copy(kGhost, 1)->IsDead(); }));
    EXPECT_EQ(Count(1, "hit"), 1);
}

// ---- camera shot -------------------------------------------------------------------------------

struct ShotCase {
    // Becomes the suffix of the generated test's name, so it may hold letters and digits only and
    // must be unique in its suite.
    const char* name;
    Engine::Vector3 ghostOffset;  // from the shooter, who faces +z
    bool wall;                    // a wall halfway between them
    bool caught;
};

class CameraShotTest : public CombatTest, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(CameraShotTest, CatchesTheGhostsInTheShootersView) {
    const ShotCase& t = GetParam();
    EXPECT_EQ(ShotCatches(kAt + t.ghostOffset, [&] {
                  // For an offset of 5 the wall stands 2.5 in front of the shooter, at z = 8.5.
                  if (t.wall) Wall(kAt + t.ghostOffset * 0.5f);
              }),
              t.caught);
}

// Each of the last two cases changes one thing from the first, the side or the wall, so a failure
// points to its cause.
INSTANTIATE_TEST_SUITE_P(Views, CameraShotTest,
                         ::testing::Values(ShotCase{"InFront", {0.0f, 0.0f, 5.0f}, false, true},
                                           ShotCase{"Behind", {0.0f, 0.0f, -5.0f}, false, false},
                                           ShotCase{"BehindAWall", {0.0f, 0.0f, 5.0f}, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The ghost's parts faded to nothing on the shooter's client: in view, it is caught all the same.
class FadedGhostTest : public CombatTest {
protected:
    // The ghost's shown model parts that fade by alpha on client 0.
    std::vector<SkinTransparentControl*> Parts() {
        // Collected anew at each call from client 0's copy of the ghost. Parts marked NeedHide are
        // left out, as they do not fade by alpha.
        std::vector<SkinTransparentControl*> out;
        Engine::GameObject& ghost = room.copy(0, kGhost)->gameObject();
        for (auto* part : ghost.GetComponentsInChildren<SkinTransparentControl>())
            if (!part->NeedHide) out.push_back(part);
        return out;
    }
};

TEST_F(FadedGhostTest, AGhostAtAlphaZeroInViewIsCaught) {
    EXPECT_TRUE(ShotCatches(kAt + Engine::Vector3(0.0f, 0.0f, 5.0f), [&] {
        room.In(0, [&] {
            for (auto* part : Parts()) part->TransformVisiable(0.0f);
        });
        // A frame passes before the alpha is read, so the zero has to survive the step and not be
        // overwritten.
        room.Step();
        int faded = 0;
        for (auto* part : Parts())
            if (part->material && part->material->HasProperty("_Color")) {
                EXPECT_EQ(part->material->GetColor("_Color").a, 0.0f);
                ++faded;
            }
        // Without this the loop could find no fitting material and the test would pass without
        // having checked a faded part.
        EXPECT_GT(faded, 0);
    }));
}

// A watcher looks through the surveillance camera it watches: a surveillance camera behind the
// shooter at kWatchedFrom looks along -z, away from where the shooter faces.
const Engine::Vector3 kWatchedFrom = kAt + Engine::Vector3(0.0f, 2.0f, -4.0f);

struct WatchedShotCase {
    const char* name;
    // Counted from the shooter although the view is the camera's. At -12 the ghost is at z = 6 -
    // 12 = -6, which is 8 in front of the camera at z = 2 and 12 behind the shooter.
    Engine::Vector3 ghostOffset;  // from the shooter
    bool wall;                    // a wall halfway between the surveillance camera and the ghost
    bool caught;
};

class WatchedShotTest : public CombatTest, public ::testing::WithParamInterface<WatchedShotCase> {
protected:
    // Client 0 watches a surveillance camera of its own world.
    void Watch() {
        room.In(0, [&] {
            Engine::World& w = room.world(0);
            auto& manager = w.CreateObject("MonitorManager").AddComponent<MonitorManager>();
            Engine::GameObject& eye = w.CreateObject("Camera_1");
            eye.transform().SetPosition(kWatchedFrom);
            // Half a turn about y: a view along +z becomes one along -z.
            eye.transform().SetEulerAngles({0.0f, 180.0f, 0.0f});
            eye.AddComponent<Engine::Camera>().SetTargetTexture(std::make_shared<Engine::RenderTexture>(64, 48));
            // Camera numbers start at 1, so the first entry is camera 1; it must be in the list
            // before OpenCamera(1) asks for it.
            manager.monitor.emplace_back(&eye);
            manager.OpenCamera(1);
        });
    }
};

TEST_P(WatchedShotTest, CatchesTheGhostsInTheWatchedCamerasViewOnly) {
    const WatchedShotCase& t = GetParam();
    const Engine::Vector3 ghostAt = kAt + t.ghostOffset;
    EXPECT_EQ(ShotCatches(ghostAt, [&] {
                  Watch();
                  // The camera's height is dropped because Wall builds up from its point. Midway
                  // between z = 2 and z = -6 is z = -2, and the wall's 4 units cover the camera's
                  // height of 2.
                  if (t.wall) Wall((Engine::Vector3(kWatchedFrom.x, 0.0f, kWatchedFrom.z) + ghostAt) * 0.5f);
              }),
              t.caught);
}

// The last case puts the ghost where the unwatched InFront case catches it: while watching, the
// shooter's own view no longer counts.
INSTANTIATE_TEST_SUITE_P(Views, WatchedShotTest,
                         ::testing::Values(WatchedShotCase{"InTheWatchedView", {0.0f, 0.0f, -12.0f}, false, true},
                                           WatchedShotCase{"BehindAWall", {0.0f, 0.0f, -12.0f}, true, false},
                                           WatchedShotCase{"InFrontOfTheWatcher", {0.0f, 0.0f, 5.0f}, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CombatTest, AShotWithinASecondOfAPunchTakesNoPicture) {
    const std::int32_t camera = room.Lay(ZuzidUrozManager::CameraPropTemplate, kAt);
    Take(0, camera);
    // The same place as in the InFront case, so a missing capture comes from the lock and not from
    // the view.
    ASSERT_TRUE(room.Place(kGhost, kAt + Engine::Vector3(0.0f, 0.0f, 5.0f)));
    TryAttack(0);
    // The punch and the camera share the lock, and half a second is still inside it.
    room.StepSeconds(0.5f);
    room.Use(0);
    room.StepSeconds(1.0f);
    EXPECT_EQ(Count(0, "capture"), 0);
    // Read on client 1: the refused shot costs no use there either.
    EXPECT_EQ(room.prop(1, camera)->durable, BareMatchScene::CameraDurable);
}

}  // namespace
