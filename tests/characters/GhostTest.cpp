// The ghost role on several clients: its set-up, its visibility to humans, displacement by a camera,
// blindness, and what each player sees of the others after the division (name plates, minimap).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "characters/CharacterAudio.h"
#include "characters/CharacterSoul.h"
#include "characters/GhostSoul.h"
#include "characters/HumanSoul.h"
#include "characters/InputProcessor.h"
#include "characters/SkinTransparentControl.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioMixerGroup.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/kits/camerafx/GhostViewFilter.h"
#include "platform/kits/camerafx/NightVisionFilter.h"
#include "platform/kits/minimap/MiniMapItem.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "tests/support/match/CharacterRoom.h"

using Qor::Character::Character;
using Qor::Character::GhostSoul;
using Qor::Character::SkinTransparentControl;

namespace {

// The result is dereferenced unchecked, so c must already be a ghost in the world it belongs to.
GhostSoul& Ghost(Character* c) { return *GhostSoul::Of(c); }

// What world w shows of client g's ghost: the alpha of its shroud and whether its eyes are on.
struct Look {
    float alpha;
    bool eyes;
};
Look LookOf(CharacterRoom& room, int w, int g) {
    Character* c = room.copy(w, g);
    // The alpha starts at -1, a value no test expects, so a copy without a shroud fails the checks
    // for 0 and for 1 alike.
    Look look{-1.0f, false};
    for (auto* part : c->gameObject().GetComponentsInChildren<SkinTransparentControl>(true)) {
        if (part->gameObject().name() == "Shroud") look.alpha = part->material->color().a;
        // Eyes that are on themselves but sit under a switched-off parent count as off.
        if (part->gameObject().name() == "Eyes") look.eyes = part->gameObject().activeInHierarchy();
    }
    return look;
}

// A removed model can still hang under ModelRoot while its destruction is pending, so such
// children are left out of the count.
int ChildrenNamed(Character* c, const char* name) {
    int count = 0;
    for (const Engine::Transform* child : c->ModelRoot->transform().children())
        if (child->gameObject().name() == name && !child->gameObject().destroyRequested()) ++count;
    return count;
}

constexpr int kGhost = 2;

// Three clients: 0 and 1 humans of teams 0 and 1, kGhost the ghost.
bool SetUpGhostRoom(CharacterRoom& room) {
    // Divide returns once the copies have changed role; the relay after it gives the calls that
    // follow from the division time to arrive.
    if (!room.JoinAll() || !room.Divide({kGhost}, {{0}, {1}, {-1}})) return false;
    room.Relay();
    return true;
}

class GhostTest : public ::testing::TestWithParam<TestSupport::LinkCase> {
protected:
    void SetUp() override { ASSERT_TRUE(SetUpGhostRoom(room)); }
    CharacterRoom room{3, 61, GetParam().conditions};
};

TEST_P(GhostTest, EveryClientSwapsTheModelAndTheGhostsOwnViewIsSetUp) {
    for (int w = 0; w < room.size(); ++w) {
        Character* ghost = room.copy(w, kGhost);
        EXPECT_FALSE(ghost->IsHuman());
        EXPECT_EQ(ghost->gameObject().layer(), 12);
        EXPECT_EQ(ChildrenNamed(ghost, "Ghost_Model"), 1);
        EXPECT_EQ(ChildrenNamed(ghost, "ModelReplace"), 0);
        EXPECT_TRUE(ghost->Audios->footStepClips.empty());
        // The animator has to be the one on the new model; one kept from the removed model would
        // leave the ghost without visible animation.
        EXPECT_EQ(
            ghost->animator(),
            ghost->ModelRoot->transform().Find("Ghost_Model")->gameObject().GetComponent<Engine::Animator>());
    }
    Character* own = room.local(kGhost);
    auto* vision = own->characterCamera->GetComponent<Engine::NightVisionFilter>();
    ASSERT_NE(vision, nullptr);
    EXPECT_FLOAT_EQ(vision->fade(), 0.028f);
    EXPECT_TRUE(room.controller(kGhost).IsGhost);
    // A new ghost may not attack at once. The permission is checked again after 3.1 s at the end
    // of the test.
    EXPECT_FALSE(room.controller(kGhost).canAttack);
    ASSERT_NE(own->Audios->audioSource->outputAudioMixerGroup(), nullptr);
    EXPECT_EQ(own->Audios->audioSource->outputAudioMixerGroup()->path(), "Master/GhostSound");
    // The ghost has no partner here, so its list of team mates holds just its own character.
    ASSERT_EQ(room.controller(kGhost).TeamMates.size(), 1u);
    EXPECT_EQ(room.controller(kGhost).TeamMates[0].Get(), own);
    for (int owner = 0; owner < room.size(); ++owner)
        EXPECT_FALSE(room.copy(kGhost, owner)->Hud->activeSelf());
    room.StepSeconds(3.1f);
    EXPECT_TRUE(room.controller(kGhost).canAttack);
}

TEST_P(GhostTest, SetUpTwiceSwapsTheModelOnce) {
    // Set-up can be reached more than once for the same character, so a second run must add
    // neither another model nor another vision filter.
    for (int w = 0; w < room.size(); ++w) room.In(w, [&] { room.copy(w, kGhost)->Soul->Setup(); });
    room.Relay();
    for (int w = 0; w < room.size(); ++w) EXPECT_EQ(ChildrenNamed(room.copy(w, kGhost), "Ghost_Model"), 1);
    EXPECT_EQ(
        room.local(kGhost)->characterCamera->gameObject().GetComponents<Engine::NightVisionFilter>().size(),
        1u);
}

TEST_P(GhostTest, HumansHearThePresenceAndSeeNothingOfTheInvisibleGhost) {
    for (int w : {0, 1}) {
        auto* presence = room.copy(w, kGhost)->ModelRoot->GetComponentInChildren<Engine::AudioSource>();
        EXPECT_TRUE(presence->isPlaying()) << "world " << w;
        const Look look = LookOf(room, w, kGhost);
        EXPECT_FLOAT_EQ(look.alpha, 0.0f);
        EXPECT_FALSE(look.eyes);
        EXPECT_FALSE(room.copy(w, kGhost)->ghostMapItem->visible());
    }
    // The ghost's own player does not hear the presence, although that world has the same audio
    // source.
    EXPECT_FALSE(room.local(kGhost)->ModelRoot->GetComponentInChildren<Engine::AudioSource>()->isPlaying());
}

TEST_P(GhostTest, APlayingPresenceIsNotRestarted) {
    auto* presence = room.copy(0, kGhost)->ModelRoot->GetComponentInChildren<Engine::AudioSource>();
    ASSERT_TRUE(presence->isPlaying());
    room.StepSeconds(1.0f);
    // No frame is stepped between this reading and the check below, so the times can be compared
    // exactly; a restart would put the time back to zero.
    const float playedFor = presence->time();
    ASSERT_GT(playedFor, 0.5f);
    room.In(0, [&] { Ghost(room.copy(0, kGhost)).StartPresenceSound(); });
    EXPECT_TRUE(presence->isPlaying());
    EXPECT_FLOAT_EQ(presence->time(), playedFor);
    // The log confirms it from the other side: the clip was started once since the world began.
    EXPECT_EQ(room.world(0).Local<Engine::AudioSystem>().log().Of("Sounds/GhostPresence").size(), 1u);
}

TEST_P(GhostTest, AHitShowsTheGhostToHumansUntilFiveSecondsAfterTheLastHit) {
    // The hit is run where the ghost is owned, against that world's copy of the human; the human
    // worlds learn of it through the network.
    room.In(kGhost, [&] { room.local(kGhost)->Soul->CheckDamage(*room.copy(kGhost, 0)); });
    room.Relay();
    for (int w : {0, 1}) {
        EXPECT_FLOAT_EQ(LookOf(room, w, kGhost).alpha, 1.0f);
        EXPECT_TRUE(LookOf(room, w, kGhost).eyes);
        EXPECT_TRUE(room.copy(w, kGhost)->ghostMapItem->visible());
        EXPECT_TRUE(Ghost(room.copy(w, kGhost)).isVisable);
    }
    EXPECT_FALSE(room.local(kGhost)->ghostMapItem->visible());  // a ghost player switches no icons

    // The second hit comes 3 s after the first. Four seconds later the first is about 7 s old, so
    // a ghost still in sight proves that the second hit restarted the five seconds; another 1.5 s
    // puts it past the second hit's time too.
    room.StepSeconds(3.0f);
    room.In(kGhost, [&] { room.local(kGhost)->Soul->CheckDamage(*room.copy(kGhost, 1)); });
    room.StepSeconds(4.0f);
    EXPECT_FLOAT_EQ(LookOf(room, 0, kGhost).alpha, 1.0f);
    room.StepSeconds(1.5f);
    EXPECT_FLOAT_EQ(LookOf(room, 0, kGhost).alpha, 0.0f);
    EXPECT_FALSE(room.copy(0, kGhost)->ghostMapItem->visible());
    EXPECT_FALSE(Ghost(room.copy(1, kGhost)).isVisable);
}

// Every client notes client `shooter`'s camera use, as the camera's use call does when it arrives.
void NoteCameraUse(CharacterRoom& room, int shooter) {
    // The use is noted directly in each world instead of being sent, so the time it stays valid
    // starts together everywhere, whatever the link.
    for (int w = 0; w < room.size(); ++w) room.In(w, [&] { room.copy(w, shooter)->NoteCameraUse(); });
}

TEST_P(GhostTest, ACameraCaptureShowsTheGhostAndSendsItToTheJail) {
    // Without a fresh camera use by the sender both calls below are refused, so the note has to
    // come first.
    NoteCameraUse(room, 0);
    room.Send(0, kGhost, CharacterCalls::Transparent, true, -1.0f);
    room.Send(0, kGhost, CharacterCalls::Disple);
    room.Relay();
    // World 1 is neither the shooter nor the ghost, so this shows that bystanders see the caught
    // ghost as well.
    EXPECT_FLOAT_EQ(LookOf(room, 1, kGhost).alpha, 1.0f);
    // The white flash belongs to the captured player alone; the shooter's window must show none.
    EXPECT_EQ(room.window(kGhost).whiteFlashes, 1);
    EXPECT_EQ(room.window(0).whiteFlashes, 0);
    room.StepSeconds(0.6f);
    // The place is read from the owner, who moves the character; the copy is then awaited at that
    // same spot.
    const Engine::Vector3 jailed = room.local(kGhost)->transform().position();
    EXPECT_NEAR(jailed.x, -40.0f, 2.01f);
    EXPECT_GT(jailed.z, 37.0f);
    ASSERT_TRUE(room.RunUntil(
        [&] { return glm::length(room.copy(1, kGhost)->transform().position() - jailed) < 0.01f; }));
}

TEST_P(GhostTest, VisibilityTimesFromTheWireAreHeldToTheDefault) {
    // Not-a-number fails every comparison, so a plain upper limit would let it through, while 100
    // tests that limit. In both cases the ghost is hidden again after 5.3 s.
    for (float time : {std::numeric_limits<float>::quiet_NaN(), 100.0f}) {
        room.Send(kGhost, kGhost, CharacterCalls::Transparent, true, time);
        room.StepSeconds(5.3f);
        EXPECT_FLOAT_EQ(LookOf(room, 0, kGhost).alpha, 0.0f) << time;
    }
}

// One capture call that must be refused, with the state of its sender and the reason expected in
// world 1.
struct CaptureCase {
    bool displace;  // RPC_Disple, else RPC_Transparent
    int sender;
    bool deadSender;
    bool usedCamera;  // within the last second
    // A human is given here to test a capture of someone who is not a ghost.
    int target;
    Net::CallRefusal refusal;
};

// Each case gets a freshly divided room on the default link conditions, so no camera use or
// refusal is left over from another case.
class CaptureSenderTest : public ::testing::TestWithParam<CaptureCase> {
protected:
    void SetUp() override { ASSERT_TRUE(SetUpGhostRoom(room)); }
    CharacterRoom room{3, 61};
};

TEST_P(CaptureSenderTest, IsRefused) {
    const CaptureCase& t = GetParam();
    if (t.deadSender) {
        room.In(t.sender, [&] { room.local(t.sender)->inputProcessor->SetIsDead(true); });
        // The refusal is read in world 1, so the sender has to be dead in that world before the
        // call is sent.
        ASSERT_TRUE(room.RunUntil([&] { return room.copy(1, t.sender)->IsDead(); }));
    }
    // Noted after the wait for the death, because that wait could outlast the second for which a
    // camera use counts and the call would then be refused for another reason.
    if (t.usedCamera) NoteCameraUse(room, t.sender);
    if (t.displace)
        room.Send(t.sender, t.target, CharacterCalls::Disple);
    else
        room.Send(t.sender, t.target, CharacterCalls::Transparent, true, -1.0f);
    room.Relay();
    const Net::CallRefusal seen = t.displace ? room.RefusalOf(1, CharacterCalls::Disple)
                                             : room.RefusalOf(1, CharacterCalls::Transparent);
    EXPECT_EQ(seen, t.refusal);
    // A refused call must also leave no trace: no flash for the target and no ghost coming into
    // sight.
    EXPECT_EQ(room.window(t.target).whiteFlashes, 0);
    EXPECT_FLOAT_EQ(LookOf(room, 1, kGhost).alpha, 0.0f);
}

// The cases come in pairs, one for each call: a dead sender with a fresh camera use, a living
// sender without one, and a proper sender aiming at a human. The first two are about the sender
// and give NotAllowed; the last is about the target and gives BadValue.
INSTANTIATE_TEST_SUITE_P(Senders, CaptureSenderTest,
                         ::testing::Values(CaptureCase{false, 0, true, true, kGhost, Net::CallRefusal::NotAllowed},
                                           CaptureCase{true, 0, true, true, kGhost, Net::CallRefusal::NotAllowed},
                                           CaptureCase{false, 0, false, false, kGhost, Net::CallRefusal::NotAllowed},
                                           CaptureCase{true, 0, false, false, kGhost, Net::CallRefusal::NotAllowed},
                                           CaptureCase{false, 0, false, true, 1, Net::CallRefusal::BadValue},
                                           CaptureCase{true, 0, false, true, 1, Net::CallRefusal::BadValue}));

TEST_P(GhostTest, ACameraUseOlderThanASecondCatchesNothing) {
    NoteCameraUse(room, 0);
    // 1.2 s is just past the second for which a use counts; the displacement call is otherwise the
    // one that succeeds in the capture test above.
    room.StepSeconds(1.2f);
    room.Send(0, kGhost, CharacterCalls::Disple);
    room.Relay();
    EXPECT_EQ(room.RefusalOf(1, CharacterCalls::Disple), Net::CallRefusal::NotAllowed);
    EXPECT_EQ(room.window(kGhost).whiteFlashes, 0);
}

TEST_P(GhostTest, CandlesBlindTheGhostUntilFiveSecondsAfterTheLast) {
    Character* own = room.local(kGhost);
    room.In(kGhost, [&] { Ghost(own).BeBlind(); });
    room.Step();
    // Blindness switches off the humans' models in the ghost's world; their characters remain and
    // other worlds are not affected.
    EXPECT_FALSE(room.copy(kGhost, 0)->ModelRoot->activeSelf());
    auto* filter = own->characterCamera->GetComponent<Engine::GhostViewFilter>();
    ASSERT_NE(filter, nullptr);
    EXPECT_TRUE(filter->visualize());
    EXPECT_FLOAT_EQ(filter->fixedDistance(), 1.0f);
    // Blinded at 0 s and again at 2 s. At 6.5 s the first would have run out but the second is 4.5
    // s old, so the humans are still hidden; at 7.1 s it is 5.1 s old and they are back.
    room.StepSeconds(2.0f);
    room.In(kGhost, [&] { Ghost(own).BeBlind(); });
    room.StepSeconds(4.5f);
    EXPECT_FALSE(room.copy(kGhost, 1)->ModelRoot->activeSelf());
    room.StepSeconds(0.6f);
    EXPECT_TRUE(room.copy(kGhost, 0)->ModelRoot->activeSelf());
    EXPECT_TRUE(room.copy(kGhost, 1)->ModelRoot->activeSelf());
    // The filter is removed from the camera, not merely switched off.
    EXPECT_EQ(own->characterCamera->GetComponent<Engine::GhostViewFilter>(), nullptr);
    EXPECT_TRUE(room.copy(0, 1)->ModelRoot->activeSelf());  // humans are never blinded
}

// ---- five clients: two teams of two and a ghost -------------------------------------------------------

TEST(TeamViewTest, HumansSeeOnlyTheirTeammatesPlatesAndIconsAndTheGhostSeesNone) {
    CharacterRoom room(5, 71);
    ASSERT_TRUE(room.JoinAll());
    // Before the division everyone is in team 0: the icons of those present at creation are on.
    EXPECT_TRUE(room.copy(4, 0)->humanMapItem->visible());
    EXPECT_TRUE(room.copy(3, 2)->humanMapItem->visible());
    ASSERT_TRUE(room.Divide({4}, {{0, 1}, {2, 3}, {-1, -1}}));
    room.Relay();
    // These are the four human worlds; the ghost's world is checked on its own below, since there
    // nobody counts as a mate.
    for (int w = 0; w < 4; ++w)
        for (int owner = 0; owner < 5; ++owner) {
            if (owner == w) continue;
            // Integer division gives the team: clients 0 and 1 yield 0, clients 2 and 3 yield 1.
            // World 2 therefore shows client 3 and hides 0, 1 and the ghost.
            const bool mate = owner != 4 && owner / 2 == w / 2;
            Character* c = room.copy(w, owner);
            EXPECT_EQ(c->Hud->activeSelf(), mate) << w << " sees " << owner;
            EXPECT_EQ(c->humanMapItem->visible(), mate) << w << " sees " << owner;
        }
    for (int owner = 0; owner < 4; ++owner) {
        EXPECT_FALSE(room.copy(4, owner)->Hud->activeSelf());
        EXPECT_FALSE(room.copy(4, owner)->humanMapItem->visible());
    }
    // The player's own character comes first in the list, followed by the mate.
    ASSERT_EQ(room.controller(2).TeamMates.size(), 2u);
    EXPECT_EQ(room.controller(2).TeamMates[0].Get(), room.copy(2, 2));
    EXPECT_EQ(room.controller(2).TeamMates[1].Get(), room.copy(2, 3));
}

TEST(LateCharacterTest, ACopyThatArrivesAfterTheDivisionTakesItsRoleAndPlace) {
    CharacterRoom room(4, 81);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(room.Join(i));
    // AllPresent would also ask for the fourth client, who has not joined yet, so the first three
    // are checked by hand.
    ASSERT_TRUE(room.RunUntil([&] {
        for (int w = 0; w < 3; ++w)
            for (int owner = 0; owner < 3; ++owner)
                if (!room.copy(w, owner)) return false;
        return true;
    }));
    // Has to be armed before the fourth client joins, as it holds back the next object creation on
    // the link to client 0. World 0 then goes through the division without knowing that character.
    room.worlds().loopback().HoldNext(room.worlds().linkId(0), Server::LoopbackService::Kind::kObjectCreated);
    ASSERT_TRUE(room.Join(3));
    ASSERT_TRUE(room.RunUntil([&] { return room.copy(1, 3) && room.copy(2, 3); }));
    EXPECT_EQ(room.copy(0, 3), nullptr);

    // This returns although world 0 has no copy of the ghost, because Divide passes over missing
    // copies.
    ASSERT_TRUE(room.Divide({3}, {{0}, {1}, {2}}));
    room.Relay();
    room.worlds().loopback().ReleaseHeld(room.worlds().linkId(0));
    // The division is long over when the copy is created, so it has to take on its role from what
    // world 0 already knows.
    ASSERT_TRUE(room.RunUntil([&] { return room.copy(0, 3) && !room.copy(0, 3)->IsHuman(); }));
    room.Relay();
    Character* late = room.copy(0, 3);
    // From here on the late copy is held to the same set-up as one that was present: a single
    // ghost model, the ghost layer, no plate or icon, an unseen shroud and a playing presence.
    EXPECT_EQ(ChildrenNamed(late, "Ghost_Model"), 1);
    EXPECT_EQ(late->gameObject().layer(), 12);
    EXPECT_FALSE(late->Hud->activeSelf());
    EXPECT_FALSE(late->humanMapItem->visible());
    EXPECT_FLOAT_EQ(LookOf(room, 0, 3).alpha, 0.0f);
    EXPECT_TRUE(late->ModelRoot->GetComponentInChildren<Engine::AudioSource>()->isPlaying());
}

// Only the GhostTest cases repeat for the link cases; the five-client and late-arrival tests run
// once each.
INSTANTIATE_TEST_SUITE_P(Links, GhostTest, ::testing::ValuesIn(TestSupport::kLinkCases),
                         TestSupport::LinkCaseName);

}  // namespace
