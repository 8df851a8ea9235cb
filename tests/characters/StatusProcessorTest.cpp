// Life points, regeneration, the hit state, the faint, invulnerability, the cross's rescue, death
// and its report, on several clients, with the sender checks of the damage and death calls and the
// victim's judgement of where from and how often a blow came.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "characters/AnimatorProcessor.h"
#include "characters/CharacterSoul.h"
#include "characters/InputProcessor.h"
#include "characters/StatusProcessor.h"
#include "foundation/GameUtil.h"
#include "foundation/MatchJournal.h"
#include "foundation/EventCenter.h"
#include "network/ChatMessageArgs.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/kits/minimap/MiniMapItem.h"
#include "platform/render/Camera.h"
#include "tests/support/match/CharacterRoom.h"
#include "tests/characters/FakeProp.h"

using Qor::Character::Character;
using Qor::Character::CharacterState;
using Qor::Character::StatusProcessor;

namespace {

// Runs rooms of several clients and checks how blows, fainting, regeneration and death spread
// between them. room.local(i) is client i's own character and room.copy(w, i) is how client w sees
// it. A blow starts in CheckDamage on the attacker's client, travels as the DealtDamage call and
// is judged on the victim's own client, where the tests read the exact LifePoint; other clients
// are checked through IntHP and the character state. A refused call leaves a reason on the client
// that received it, read with RefusalOf. Results are read after Relay, StepSeconds or RunUntil has
// let frames pass.
StatusProcessor& Status(Character* c) { return *c->statusProcessor; }

// Client `attacker`'s role judges a touch of its fist on client `victim`'s character.
void Hit(CharacterRoom& room, int attacker, int victim) {
    // Going through CheckDamage keeps the attacker's own checks in play, such as not punching the
    // dead. Tests that need a call those checks might hold back, or one with chosen values, use
    // room.Send instead.
    room.In(attacker, [&] { room.local(attacker)->Soul->CheckDamage(*room.copy(attacker, victim)); });
}

// Puts a prop of this kind into the hand of client i's own character.
FakeProp& GiveProp(CharacterRoom& room, int i, PropType kind) {
    // The explicit return type matters: without it the lambda would return the prop by value, and
    // the test would watch the counters of a copy.
    return room.In(i, [&]() -> FakeProp& {
        auto& prop = room.world(i).CreateObject("Prop").AddComponent<FakeProp>();
        prop.kind = kind;
        room.local(i)->PickUp(prop);
        return prop;
    });
}

int DeathScenes(Character* c) {
    int count = 0;
    // A scene already asked to be destroyed can still be among the children, so it is left out of
    // the count.
    for (const Engine::Transform* child : c->ModelRoot->transform().children())
        if (child->gameObject().name() == "Ghost_Fake(_4)" && !child->gameObject().destroyRequested())
            ++count;
    return count;
}

// Switches every client's match journal on.
void KeepJournals(CharacterRoom& room) {
    // Current() is called inside room.In for each client in turn, so every client's own journal is
    // switched on. Without this, the counts from Hits would prove nothing.
    for (int w = 0; w < room.size(); ++w) room.In(w, [] { MatchJournal::Current().SetEnabled(true); });
}

// The "hit" entries client w journaled since the last look.
int Hits(CharacterRoom& room, int w) {
    int hits = 0;
    // Take hands over the entries and removes them, so a second call counts only newer ones. The
    // comparison adds 1 for a "hit" entry and 0 for another kind.
    for (const auto& e : room.In(w, [] { return MatchJournal::Current().Take(); })) hits += e.kind == "hit";
    return hits;
}

std::size_t Played(CharacterRoom& room, int w, const char* clip) {
    return room.world(w).Local<Engine::AudioSystem>().log().Of(clip).size();
}

// ---- punches between humans (no division: everyone is a human of team 0) ----------------------------

class PunchTest : public ::testing::TestWithParam<TestSupport::LinkCase> {
protected:
    // Gather must follow the join. It brings the characters within reach of each other; from too
    // far away the victim's client would refuse the blows.
    void SetUp() override {
        ASSERT_TRUE(room.JoinAll());
        ASSERT_TRUE(room.Gather());
    }
    CharacterRoom room{3, 21, GetParam().conditions};
};

TEST_P(PunchTest, FivePunchesFaintTheVictimWhichStandsUpWithFullLife) {
    FakeProp& held = GiveProp(room, 0, PropType::Candle);
    // Each punch costs 25 of the 100 points. At exactly 0 the victim still stands; the faint comes
    // when the fifth punch takes it to -25.
    const std::vector<float> expected{75, 50, 25, 0};
    for (float points : expected) {
        Hit(room, 1, 0);
        // One second is long enough for the attacker's lock to pass and shorter than the five
        // seconds before life regenerates, so each round differs by exactly 25.
        room.StepSeconds(1.0f);
        EXPECT_FLOAT_EQ(Status(room.local(0)).LifePoint, points);
        EXPECT_EQ(Status(room.copy(2, 0)).IntHP, static_cast<int>(points));
        EXPECT_FALSE(room.local(0)->animator()->GetBool("Fallen"));
    }
    Hit(room, 1, 0);
    // Only a relay, not a full second, so the checks below and the sixth punch fall well inside
    // the faint.
    room.Relay();
    Character* victim = room.local(0);
    EXPECT_FLOAT_EQ(Status(victim).LifePoint, -25.0f);
    EXPECT_TRUE(victim->animator()->GetBool("Fallen"));
    EXPECT_FLOAT_EQ(victim->MoveSpeed(), 0.0f);
    EXPECT_TRUE(Status(victim).IsInvisiable);
    // Fainting makes the victim let go of what it holds, and exactly once.
    EXPECT_EQ(held.drops, 1);
    EXPECT_EQ(room.window(0).hitFlashes, 5);

    Hit(room, 1, 0);  // during the faint: ignored
    room.Relay();
    EXPECT_FLOAT_EQ(Status(victim).LifePoint, -25.0f);
    EXPECT_EQ(room.window(0).hitFlashes, 5);

    // Just past the end of the faint. Life is back at 100 in one go: at ten points a second,
    // regeneration could not have climbed from -25 in this time.
    room.StepSeconds(3.1f);
    EXPECT_FLOAT_EQ(Status(victim).LifePoint, 100.0f);
    EXPECT_FLOAT_EQ(victim->MoveSpeed(), 4.0f);
    EXPECT_FALSE(victim->animator()->GetBool("Fallen"));
    EXPECT_FALSE(Status(victim).IsInvisiable);
    // The owner's value is already right here, but IntHP reaches the other client later, so this
    // waits instead of checking at once.
    EXPECT_TRUE(room.RunUntil([&] { return Status(room.copy(1, 0)).IntHP == 100; }));
}

TEST_P(PunchTest, EveryClientHearsTheHurtSoundOfTheVictimsModel) {
    Hit(room, 2, 1);
    room.Relay();
    // The clip's ending is the skin name without its first five characters. A skin name shorter
    // than that would make substr throw.
    const std::string clip = "Sounds/BeAttack_" + room.local(1)->skinName.substr(5);
    for (int w = 0; w < room.size(); ++w) EXPECT_EQ(Played(room, w, clip.c_str()), 1u) << "world " << w;
}

TEST_P(PunchTest, LifeRegeneratesTenPointsASecondFiveSecondsAfterTheLastHit) {
    // Four punches bring life to 0 without a faint, which would refill it and spoil the
    // measurement.
    for (int i = 0; i < 4; ++i) {
        Hit(room, 1, 0);
        room.StepSeconds(GameUtil::HumanAttackCD);
    }
    StatusProcessor& s = Status(room.local(0));
    EXPECT_FLOAT_EQ(s.LifePoint, 0.0f);
    EXPECT_TRUE(s.IsHit);
    // About one second has passed since the last punch, so this reaches roughly 4.5 s, still
    // inside the five-second wait. The next 1.1 s crosses it, and IsHit ends.
    room.StepSeconds(3.5f);
    EXPECT_FLOAT_EQ(s.LifePoint, 0.0f);
    room.StepSeconds(1.1f);
    EXPECT_FALSE(s.IsHit);
    // Regeneration has run for about 0.6 s by now, giving some 6 points. Eight more seconds lead
    // to about 86, still below 100; the final 2.5 s would overshoot to about 111, so the last
    // checks also prove the cap at 100.
    for (int i = 0; i < 8; ++i) {
        room.StepSeconds(1.0f);
        EXPECT_LE(std::fabs(static_cast<float>(s.IntHP) - s.LifePoint), 1.0f);
        EXPECT_LT(s.LifePoint, 100.0f);
    }
    room.StepSeconds(2.5f);
    EXPECT_FLOAT_EQ(s.LifePoint, 100.0f);
    EXPECT_EQ(s.IntHP, 100);
}

TEST_P(PunchTest, AHumanNeverPunchesItselfNorADeadHuman) {
    Hit(room, 0, 0);
    // Setting the state directly costs no life points, so the 100 checked at the end shows that no
    // punch landed.
    room.In(2, [&] { room.local(2)->inputProcessor->SetIsDead(true); });
    // The attacker's client judges its own copy of the target, so the punch has to wait until that
    // copy shows the death.
    ASSERT_TRUE(room.RunUntil([&] { return room.copy(1, 2)->characterState() == CharacterState::Dead; }));
    Hit(room, 1, 2);
    room.Relay();
    EXPECT_FLOAT_EQ(Status(room.local(0)).LifePoint, 100.0f);
    EXPECT_FLOAT_EQ(Status(room.local(2)).LifePoint, 100.0f);
    EXPECT_EQ(room.window(0).hitFlashes + room.window(2).hitFlashes, 0);
}

TEST_P(PunchTest, OwnerOnlyCallsFromOthersAreDroppedWithOneLine) {
    // Client 1 sends calls about client 0's character, which it does not control. The refusals are
    // read on client 2, which is neither the sender nor the owner.
    room.Send(1, 0, CharacterCalls::PlayerDead);
    room.Send(1, 0, CharacterCalls::PlayAudio, Qor::Character::PlayerAudioType::Punch);
    room.Send(1, 0, CharacterCalls::EffectSwitch, std::int32_t{0}, true);
    room.Relay();
    // The loop includes the sender's own client, so the calls must have no effect there either.
    for (int w = 0; w < room.size(); ++w) {
        EXPECT_FALSE(room.copy(w, 0)->IsDead());
        EXPECT_FALSE(room.copy(w, 0)->gameEffect[0]->activeSelf());
        EXPECT_EQ(Played(room, w, "Sounds/Punch"), 0u);
    }
    EXPECT_EQ(room.RefusalOf(2, CharacterCalls::PlayerDead), Net::CallRefusal::NotController);
    EXPECT_EQ(room.RefusalOf(2, CharacterCalls::PlayAudio), Net::CallRefusal::NotController);
    EXPECT_EQ(room.RefusalOf(2, CharacterCalls::EffectSwitch), Net::CallRefusal::NotController);
    EXPECT_EQ(room.log(2).Count("refused"), 3);
}

TEST_P(PunchTest, EffectSwitchTakesOnlyIndicesOfTheEffectList) {
    // One below and one past the list, whose only valid index here is 0. The owner itself sends
    // them, so the refusal concerns the value and not the sender.
    for (std::int32_t id : {-1, 1}) room.Send(0, 0, CharacterCalls::EffectSwitch, id, true);
    room.Relay();
    EXPECT_FALSE(room.copy(2, 0)->gameEffect[0]->activeSelf());
    EXPECT_EQ(room.worlds().client(2).refusals().Count(CharacterCalls::EffectSwitch.name), 2);
    EXPECT_EQ(room.RefusalOf(2, CharacterCalls::EffectSwitch), Net::CallRefusal::BadValue);
    // A valid index from the same sender still works after two refusals, and on every client.
    room.Send(0, 0, CharacterCalls::EffectSwitch, std::int32_t{0}, true);
    room.Relay();
    for (int w = 0; w < room.size(); ++w) EXPECT_TRUE(room.copy(w, 0)->gameEffect[0]->activeSelf());
}

TEST_P(PunchTest, UnknownSoundIsDropped) {
    // The sender controls this character, so the refusal must be BadValue and not NotController.
    room.Send(0, 0, CharacterCalls::PlayAudio, static_cast<Qor::Character::PlayerAudioType>(7));
    room.Relay();
    EXPECT_EQ(room.RefusalOf(1, CharacterCalls::PlayAudio), Net::CallRefusal::BadValue);
}

// ---- where from and how often a blow lands, as the victim's owner judges it -------------------------

// Client 0 stands at the gathering spot; the attacker's role sends its blow whatever the distance,
// as a forged client's would.
struct ReachCase {
    const char* what;
    float distance;      // from client 0, along x
    bool beyondHitReach; // distance counts from StatusProcessor::HitReach() rather than from 0
    Net::CallRefusal refusal;
};

class ReachCaseTest : public ::testing::TestWithParam<ReachCase> {};

TEST_P(ReachCaseTest, TheVictimsOwnerTakesABlowOnlyFromAnAttackerWithinReach) {
    const ReachCase& t = GetParam();
    SCOPED_TRACE(t.what);
    CharacterRoom room(2, 61);
    ASSERT_TRUE(room.JoinAll());
    ASSERT_TRUE(room.Gather());
    KeepJournals(room);
    // Asked of the victim's own character, since it is the victim's client that measures the
    // distance.
    const float reach = Status(room.local(0)).HitReach();
    EXPECT_FLOAT_EQ(reach, 4.0f);  // at 10 states a second
    const Engine::Vector3 victim = room.local(0)->transform().position();
    // With a reach of 4, the cases -0.1 and 0.1 become 3.9, which lands, and 4.1, which is
    // refused. The cases not counted from the reach use their distance as it stands.
    const float distance = t.distance + (t.beyondHitReach ? reach : 0.0f);
    ASSERT_TRUE(room.PlaceAt(1, victim + Engine::Vector3(distance, 0.0f, 0.0f)));
    Hit(room, 1, 0);
    room.Relay();
    const bool landed = t.refusal == Net::CallRefusal::None;
    EXPECT_FLOAT_EQ(Status(room.local(0)).LifePoint, landed ? 75.0f : 100.0f);
    EXPECT_EQ(room.window(0).hitFlashes, landed ? 1 : 0);
    // RefusalOf gives None when nothing was refused, so one comparison covers both the landed and
    // the refused cases.
    EXPECT_EQ(room.RefusalOf(0, CharacterCalls::DealtDamage), t.refusal);
    // Only a blow taken is journaled, on the victim's client.
    EXPECT_EQ(Hits(room, 0), landed ? 1 : 0);
    EXPECT_EQ(Hits(room, 1), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Distances, ReachCaseTest,
    ::testing::Values(
        ReachCase{"side by side", 0.5f, false, Net::CallRefusal::None},
        ReachCase{"at the fist's reach", StatusProcessor::FistReach, false, Net::CallRefusal::None},
        ReachCase{"within the lag allowance", -0.1f, true, Net::CallRefusal::None},
        ReachCase{"just beyond it", 0.1f, true, Net::CallRefusal::NotAllowed},
        ReachCase{"across the map", 60.0f, false, Net::CallRefusal::NotAllowed}));

class BlowRateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(room.JoinAll());
        ASSERT_TRUE(room.Gather());
    }
    // Three clients, so that two different attackers can strike the same victim.
    CharacterRoom room{3, 71};
};

TEST_F(BlowRateTest, EachAttackerLandsOneBlowPerAttackLock) {
    KeepJournals(room);
    StatusProcessor& s = Status(room.local(0));
    Hit(room, 1, 0);
    room.Relay();
    EXPECT_FLOAT_EQ(s.LifePoint, 75.0f);
    // This wait and the relay before it must together stay under half a lock: the victim's client
    // accepts one blow that early, as the next test shows, and the second blow would then land.
    room.StepSeconds(0.3f);
    Hit(room, 1, 0);  // again within its attack lock
    room.Relay();
    EXPECT_FLOAT_EQ(s.LifePoint, 75.0f);
    EXPECT_EQ(room.RefusalOf(0, CharacterCalls::DealtDamage), Net::CallRefusal::Repeated);
    EXPECT_EQ(room.window(0).hitFlashes, 1);
    // Sent right after the refusal: were the lock kept per victim and not per attacker, this blow
    // would be refused too.
    Hit(room, 2, 0);  // another attacker has a lock of its own
    room.Relay();
    EXPECT_FLOAT_EQ(s.LifePoint, 50.0f);
    room.StepSeconds(GameUtil::HumanAttackCD - 0.3f);  // past the first attacker's lock
    Hit(room, 1, 0);
    room.Relay();
    EXPECT_FLOAT_EQ(s.LifePoint, 25.0f);
    EXPECT_EQ(room.worlds().client(0).refusals().Count(CharacterCalls::DealtDamage.name), 1);
    EXPECT_EQ(Hits(room, 0), 3);  // the blow within the lock is not among them
    // The attackers' clients journal nothing; a landed blow is recorded once, where it was judged.
    EXPECT_EQ(Hits(room, 1) + Hits(room, 2), 0);
}

TEST_F(BlowRateTest, BlowsSentTenTimesASecondLandOncePerLockAfterOneEarly) {
    // 3 s of blows every 0.1 s: the first, one half a lock early, then one per lock (at 1.5 and
    // 2.5 s). A fifth would faint the victim.
    for (int i = 0; i < 30; ++i) {
        Hit(room, 1, 0);
        room.StepSeconds(0.1f);
    }
    // Four blows of 25 land out of 30 sent, so 100 - 4 * 25 = 0. The whole run is shorter than the
    // five seconds before regeneration, so no regained points can hide an extra blow.
    EXPECT_FLOAT_EQ(Status(room.local(0)).LifePoint, 0.0f);
    EXPECT_EQ(room.window(0).hitFlashes, 4);
}

TEST_F(BlowRateTest, ABlowBetweenTwoRunnersLandsDespiteTheLag) {
    // The victim and the attacker run apart at full speed; the attacker strikes the moment its copy
    // of the victim is at its fist's reach, while the victim has already run on.
    const float step = GameUtil::StandMoveSpeed * room.dt();
    // Moves a character on the client that owns it; the other client learns of the move later, and
    // that delay is what this test is about.
    auto run = [&](int i, float dx) {
        room.In(i, [&] {
            Engine::Transform& t = room.local(i)->transform();
            t.SetPosition(t.position() + Engine::Vector3(dx, 0.0f, 0.0f));
        });
    };
    // The distance as the attacker sees it: its delayed copy of the victim against its own exact
    // position.
    auto seenApart = [&] {
        return std::fabs(room.copy(1, 0)->transform().position().x - room.local(1)->transform().position().x);
    };
    // Starting on the same spot makes the distance grow from zero, so the loop stops at the first
    // frame on which the fist's reach is met.
    ASSERT_TRUE(room.PlaceAt(1, room.local(0)->transform().position()));
    while (seenApart() < StatusProcessor::FistReach) {
        run(0, step);
        run(1, -step);
        room.Step();
    }
    // Confirms the premise: the true distance is already beyond the fist's reach when the attacker
    // strikes.
    EXPECT_GT(std::fabs(room.local(0)->transform().position().x - room.local(1)->transform().position().x),
              StatusProcessor::FistReach);
    Hit(room, 1, 0);
    // Both keep running while the call is under way, so the victim's client judges at a still
    // larger distance. The blow lands because HitReach allows more than FistReach.
    for (int f = 0; f < CharacterRoom::RelayFrames; ++f) {
        run(0, step);
        run(1, -step);
        room.Step();
    }
    EXPECT_FLOAT_EQ(Status(room.local(0)).LifePoint, 75.0f);
    EXPECT_EQ(room.RefusalOf(0, CharacterCalls::DealtDamage), Net::CallRefusal::None);
}

// ---- forged damage: a room of one ghost (client 2) and two humans -----------------------------------

struct DamageCase {
    const char* what;
    int sender;  // 2 is the ghost; 0 the victim
    int victim;
    std::int32_t damage;
    bool deadly;
    // When set, the sender is made dead before it sends the call.
    bool senderDead;
    Net::CallRefusal refusal;  // None: the damage counts
};

class DamageSenderTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamageSenderTest, OnlyABlowOfTheSendersRoleFromAnotherLivingCharacterCounts) {
    const DamageCase& t = GetParam();
    CharacterRoom room(3, 31);
    ASSERT_TRUE(room.JoinAll());
    // Client 2 is the ghost; clients 0 and 1 are humans in a team each, and -1 marks an empty
    // place.
    ASSERT_TRUE(room.Divide({2}, {{0}, {1}, {-1}}));
    ASSERT_TRUE(room.Gather());
    if (t.senderDead) {
        room.In(t.sender, [&] { room.local(t.sender)->inputProcessor->SetIsDead(true); });
        // The wait is on the victim's client because that is where the sender's state is judged. A
        // call arriving earlier would come from a character still seen as alive.
        ASSERT_TRUE(room.RunUntil([&] { return room.copy(t.victim, t.sender)->IsDead(); }));
    }
    // Sent directly, past CheckDamage, so that damage and flag can be combined in ways the
    // sender's role would not produce.
    room.Send(t.sender, t.victim, CharacterCalls::DealtDamage, t.damage, t.deadly);
    room.Relay();
    const float points = Status(room.local(t.victim)).LifePoint;
    // Checks both directions: an accepted call must cost life, and a refused one must leave it at
    // exactly 100.
    EXPECT_EQ(points < 100.0f, t.refusal == Net::CallRefusal::None) << t.what;
    EXPECT_EQ(room.RefusalOf(t.victim, CharacterCalls::DealtDamage), t.refusal) << t.what;
}

// The accepted pairs are 25 and not deadly from a human, and 120 and deadly from the ghost. Taking
// the other role's pair, or changing only the amount, gives BadValue; a wrong or dead sender gives
// NotAllowed even with a correct pair.
INSTANTIATE_TEST_SUITE_P(
    Senders, DamageSenderTest,
    ::testing::Values(
        DamageCase{"a human's punch", 1, 0, 25, false, false, Net::CallRefusal::None},
        DamageCase{"a ghost's hit", 2, 0, 120, true, false, Net::CallRefusal::None},
        DamageCase{"a human claiming a ghost's hit", 1, 0, 120, true, false, Net::CallRefusal::BadValue},
        DamageCase{"a ghost claiming a punch", 2, 0, 25, false, false, Net::CallRefusal::BadValue},
        DamageCase{"a punch of 1000", 1, 0, 1000, false, false, Net::CallRefusal::BadValue},
        DamageCase{"the victim itself", 0, 0, 25, false, false, Net::CallRefusal::NotAllowed},
        DamageCase{"a dead human", 1, 0, 25, false, true, Net::CallRefusal::NotAllowed},
        DamageCase{"a punch on the ghost", 1, 2, 25, false, false, Net::CallRefusal::BadValue}));

// ---- ghost hits: the cross, death and the team's report ----------------------------------------------

class GhostHitTest : public ::testing::TestWithParam<TestSupport::LinkCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(room.JoinAll());
        // Client 1 is the ghost and client 0 is alone in its team, so its death loses the whole
        // team at once.
        ASSERT_TRUE(room.Divide({1}, {{0}, {-1}, {-1}}));
        ASSERT_TRUE(room.Gather());
    }
    CharacterRoom room{2, 41, GetParam().conditions};
};

TEST_P(GhostHitTest, CrossAbsorbsTheHitAndGivesTenSecondsOfInvulnerability) {
    FakeProp& cross = GiveProp(room, 0, PropType::Cross);
    Hit(room, 1, 0);
    room.Relay();
    StatusProcessor& s = Status(room.local(0));
    EXPECT_EQ(room.window(0).ghostMarks, 1);
    EXPECT_EQ(cross.uses, 1);
    EXPECT_FLOAT_EQ(s.LifePoint, 100.0f);
    EXPECT_TRUE(s.IsInvisiable);
    EXPECT_FALSE(room.local(0)->IsDead());
    // The absorbed hit still flashes once although it costs no life, so flashes alone do not show
    // damage.
    EXPECT_EQ(room.window(0).hitFlashes, 1);

    room.StepSeconds(6.0f);  // the ghost's attack lock and visibility do not matter to the victim
    Hit(room, 1, 0);
    room.Relay();
    EXPECT_EQ(room.window(0).hitFlashes, 1);
    EXPECT_FLOAT_EQ(s.LifePoint, 100.0f);
    // 10.5 s after the first hit, the ten seconds are over. Had the ignored second hit at 6 s
    // renewed them, the victim would still be invulnerable here.
    room.StepSeconds(4.5f);
    EXPECT_FALSE(s.IsInvisiable);
}

TEST_P(GhostHitTest, DeathPlaysTheSceneTellsTheRoomAndReportsTheLostTeam) {
    std::vector<Qor::Game::ChatMessageArgs> notices;
    // The listener lives on the ghost's client, so a recorded notice shows that the news of the
    // death reached another client.
    Engine::GameObject& listener = room.world(1).CreateObject("ChatListener");
    room.In(1, [&] {
        using namespace Quorvel::Client::Game::Common;
        EventCenter::AddListener(
            EGameEvent::eGameEvent_ReceiveNewChatMsg,
            Callback<Qor::Game::ChatMessageArgs>(
                listener, "notice", [&](const Qor::Game::ChatMessageArgs& m) { notices.push_back(m); }));
    });
    FakeProp& camera = GiveProp(room, 0, PropType::Camera);
    Hit(room, 1, 0);
    room.Relay();
    Character* victim = room.local(0);
    // Checked soon after the blow because the scene is short-lived: two seconds later it must be
    // gone.
    EXPECT_EQ(DeathScenes(victim), 1);
    // Bit 12 of the mask is off, so the victim's camera no longer draws that layer.
    EXPECT_EQ(victim->characterCamera->cullingMask() & 0x1000u, 0u);
    EXPECT_EQ(camera.drops, 1);
    ASSERT_TRUE(room.RunUntil([&] { return room.copy(1, 0)->characterState() == CharacterState::Dead; }));
    EXPECT_EQ(victim->characterState(), CharacterState::Dead);
    // A fatal check, because the lines below read notices[0].
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].nickname, room.worlds().client(0).NickName());  // the room name, as shown everywhere
    EXPECT_EQ(notices[0].msgInfo, notices[0].nickname + " Died");
    EXPECT_EQ(notices[0].playerId, room.actor(0));
    EXPECT_EQ(notices[0].msgColor, 2);
    for (int w = 0; w < room.size(); ++w) {
        const auto& results = room.controller(w).results();
        // Also fatal: at() would throw for an actor with no entry. An entry that is false means
        // the actor lost.
        ASSERT_EQ(results.count(room.actor(0)), 1u) << "world " << w;
        EXPECT_FALSE(results.at(room.actor(0)));
    }
    // No teammate is left to play on, so the loss is reported and the death window stays closed.
    EXPECT_EQ(room.window(0).deathWindows, 0);

    room.StepSeconds(2.0f);
    EXPECT_EQ(DeathScenes(victim), 0);

    // A blow on the dead still costs points and flashes, but kills no one again.
    const int flashes = room.window(0).hitFlashes;
    // Sent directly, so the test does not depend on whether the ghost's role would strike a dead
    // target.
    room.Send(1, 0, CharacterCalls::DealtDamage, std::int32_t{120}, true);
    room.Relay();
    EXPECT_EQ(room.window(0).hitFlashes, flashes + 1);
    // The first hit left 100 - 120 = -20 and this one leaves -140, so the limit of -100 is passed
    // only if both counted.
    EXPECT_LT(Status(victim).LifePoint, -100.0f);
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_EQ(DeathScenes(victim), 0);
}

TEST_P(GhostHitTest, TwoBlowsInOneFrameKillOnce) {
    // No frame passes between the two blows. The first one kills; the second falls within the same
    // attacker's lock and is refused as Repeated, so there is a single death scene.
    Hit(room, 1, 0);
    Hit(room, 1, 0);
    room.Relay();
    EXPECT_EQ(DeathScenes(room.local(0)), 1);
    EXPECT_EQ(room.RefusalOf(0, CharacterCalls::DealtDamage), Net::CallRefusal::Repeated);
}

// ---- a team of two: the death window and the teammates' icons ---------------------------------------

class TeamDeathTest : public ::testing::TestWithParam<TestSupport::LinkCase> {};

TEST_P(TeamDeathTest, DeathWithATeammateAliveShowsTheDeathWindowThenTheLastOneReportsTheLoss) {
    CharacterRoom room(5, 51, GetParam().conditions);
    ASSERT_TRUE(room.JoinAll());
    // Client 4 is the ghost. Clients 0 and 1 form one team, 2 and 3 the other, and the third is
    // empty.
    ASSERT_TRUE(room.Divide({4}, {{0, 1}, {2, 3}, {-1, -1}}));
    ASSERT_TRUE(room.Gather());
    Hit(room, 4, 0);
    ASSERT_TRUE(room.RunUntil([&] { return room.copy(1, 0)->IsDead(); }));
    room.Relay();
    EXPECT_EQ(room.window(0).deathWindows, 1);
    // The teammate sees the death icon, while client 2, in the other team, must not.
    EXPECT_TRUE(room.copy(1, 0)->humanMapItem->visible());
    EXPECT_EQ(room.copy(1, 0)->humanMapItem->iconSize(), 18.0f);
    EXPECT_FALSE(room.copy(2, 0)->humanMapItem->visible());
    // One teammate is still alive, so no client may hold a result yet.
    for (int w = 0; w < room.size(); ++w) EXPECT_TRUE(room.controller(w).results().empty());

    room.StepSeconds(1.5f);
    Hit(room, 4, 1);
    // The death of the last member reports the whole team: client 3, from the other team, receives
    // two results, including that of the member who died earlier.
    ASSERT_TRUE(room.RunUntil([&] { return room.controller(3).results().size() == 2; }));
    EXPECT_FALSE(room.controller(3).results().at(room.actor(0)));
    EXPECT_FALSE(room.controller(3).results().at(room.actor(1)));
    EXPECT_EQ(room.window(1).deathWindows, 0);
}

// Each test of the suite runs once for every link case, so its waits must hold under the slowest
// of them.
INSTANTIATE_TEST_SUITE_P(Links, PunchTest, ::testing::ValuesIn(TestSupport::kLinkCases),
                         TestSupport::LinkCaseName);

INSTANTIATE_TEST_SUITE_P(Links, GhostHitTest, ::testing::ValuesIn(TestSupport::kLinkCases),
                         TestSupport::LinkCaseName);

INSTANTIATE_TEST_SUITE_P(Links, TeamDeathTest, ::testing::ValuesIn(TestSupport::kLinkCases),
                         TestSupport::LinkCaseName);

}  // namespace
