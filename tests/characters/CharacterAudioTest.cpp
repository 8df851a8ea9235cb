// Footsteps and single sounds of characters, heard on every client, and the ghost sound zones.
#include <gtest/gtest.h>

#include "characters/CharacterAudio.h"
#include "characters/CharacterSoul.h"
#include "characters/GhostSound.h"
#include "characters/InputProcessor.h"
#include "characters/JoystickInput.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/kits/touch/VirtualInput.h"
#include "platform/physics/BoxCollider.h"
#include "tests/characters/CharacterRoom.h"

using Qor::Character::Character;
using Qor::Character::CharacterState;
using Qor::Character::PlayerAudioType;

namespace {

// The log keeps earlier plays, so a test for silence compares two counts taken at different times.
std::size_t Played(CharacterRoom& room, int w, const std::string& clip) {
    return room.world(w).Local<Engine::AudioSystem>().log().Of(clip).size();
}

// A step may play any of the three clips, so the sum counts steps without depending on which clip
// was picked.
std::size_t Footsteps(CharacterRoom& room, int w) {
    return Played(room, w, "Sounds/Footstep1") + Played(room, w, "Sounds/Footstep2") +
           Played(room, w, "Sounds/Footstep3");
}

// The level stays as set until it is written again, so a walk ends only when the caller passes 0.
void Walk(CharacterRoom& room, int i, float level) {
    room.world(i).Local<Engine::VirtualInput>().SetAxisLevel("test", "Vertical", level);
}

// The room is built anew for each test and link case, so the sound logs begin empty.
class FootstepTest : public ::testing::TestWithParam<TestSupport::LinkCase> {
protected:
    void SetUp() override { ASSERT_TRUE(room.JoinAll()); }
    CharacterRoom room{2, 91, GetParam().conditions};
};

TEST_P(FootstepTest, AWalkingHumanIsHeardOnEveryClientAndAStandingOneIsNot) {
    // A second of standing gives a zero baseline, so the totals below belong to the walk alone.
    room.StepSeconds(1.0f);
    EXPECT_EQ(Footsteps(room, 0) + Footsteps(room, 1), 0u);
    Walk(room, 0, 1.0f);
    room.StepSeconds(3.0f);
    Walk(room, 0, 0.0f);
    // Four to six steps in three seconds means one step every 0.5 to 0.75 s; the upper bound also
    // catches steps played on every frame.
    EXPECT_GE(Footsteps(room, 0), 4u);
    EXPECT_LE(Footsteps(room, 0), 6u);
    EXPECT_GE(Footsteps(room, 1), 4u);  // the copy stands on the ground unless it jumps
    // The stop needs time to reach the other client; a count taken at once could miss steps the
    // copy still makes.
    room.StepSeconds(0.5f);
    const std::size_t heard = Footsteps(room, 1);
    room.StepSeconds(2.0f);
    EXPECT_EQ(Footsteps(room, 1), heard);
}

TEST_P(FootstepTest, AJumpingCopyMakesNoSteps) {
    Character* copy = room.copy(1, 0);
    room.world(0).Local<Engine::VirtualInput>().PressButton(Qor::Character::JoystickInput::JumpButton,
                                                            "Space");
    // Waiting on the copy, not on the owner, makes the count below start when world 1 itself shows
    // the jump.
    ASSERT_TRUE(room.RunUntil([&] { return copy->characterState() == CharacterState::Jump; }));
    const std::size_t before = Footsteps(room, 1);
    room.RunUntil([&] { return copy->characterState() != CharacterState::Jump; });
    EXPECT_EQ(Footsteps(room, 1), before);
}

TEST_P(FootstepTest, AGhostMakesNoSteps) {
    ASSERT_TRUE(room.Divide({1}, {{0}, {-1}, {-1}}));
    Walk(room, 1, 1.0f);
    room.StepSeconds(2.0f);
    // The human stands still, so a step heard in either world would be the ghost's.
    EXPECT_EQ(Footsteps(room, 0) + Footsteps(room, 1), 0u);
}

TEST_P(FootstepTest, TheHurtSoundFollowsTheModelAndRepeatsTheLastForOtherNames) {
    Character* c = room.local(0);
    room.In(0, [&] {
        c->skinName = "User_Girl";
        c->Audios->PlaySingleClip(PlayerAudioType::BeAttack);
        // This name has no hurt sound of its own, so the girl's clip chosen before plays again and
        // the count reaches two.
        c->skinName = "Character";
        c->Audios->PlaySingleClip(PlayerAudioType::BeAttack);
    });
    EXPECT_EQ(Played(room, 0, "Sounds/BeAttack_Girl"), 2u);

    // This character has made no earlier choice to repeat, so it stays silent and the whole log
    // still holds two entries.
    Character* other = room.copy(0, 1);
    room.In(0, [&] {
        other->skinName = "Character";
        other->Audios->PlaySingleClip(PlayerAudioType::BeAttack);
    });
    EXPECT_EQ(room.world(0).Local<Engine::AudioSystem>().log().entries().size(), 2u);
}

TEST_P(FootstepTest, PunchesSoundByRoleAndTheCameraHasItsShutter) {
    room.Send(0, 0, CharacterCalls::PlayAudio, PlayerAudioType::Punch);
    room.Send(0, 0, CharacterCalls::PlayAudio, PlayerAudioType::Camera);
    room.Relay();
    EXPECT_EQ(Played(room, 1, "Sounds/Punch"), 1u);
    EXPECT_EQ(Played(room, 1, "Sounds/CameraShoot"), 1u);
    ASSERT_TRUE(room.Divide({1}, {{0}, {-1}, {-1}}));
    // The same audio type as before now gives another clip, because the sender has become a ghost.
    room.Send(1, 1, CharacterCalls::PlayAudio, PlayerAudioType::Punch);
    room.Relay();
    EXPECT_EQ(Played(room, 0, "Sounds/GhostPunch"), 1u);
}

// ---- ghost sound zones ---------------------------------------------------------------------------------

TEST(GhostSoundTest, PlaysHalfASecondAfterAGhostEntersAndStopsHalfASecondAfterItLeaves) {
    CharacterRoom room(2, 101);
    ASSERT_TRUE(room.JoinAll());
    ASSERT_TRUE(room.Divide({1}, {{0}, {-1}, {-1}}));
    // The zone exists in world 0 alone, so it reacts to that world's copy of the ghost, not to the
    // ghost's own character.
    Engine::GameObject& zone = room.world(0).CreateObject("Zone");
    zone.transform().SetPosition({100.0f, 0.0f, 100.0f});
    zone.AddComponent<Engine::BoxCollider>(
        Engine::BoxColliderDesc{.size = {6.0f, 3.0f, 6.0f}, .isTrigger = true});
    // The clip is loaded through the current world's resources, so the call has to run in the
    // scope of world 0.
    auto& source = zone.AddComponent<Engine::AudioSource>(room.In(0, [] {
        return Engine::World::Current().resources().Load<Engine::AudioClip>("Sounds/GhostWhisper");
    }));
    source.SetLoop(true);
    zone.AddComponent<Qor::Character::GhostSound>();

    auto moveTo = [&](int i, Engine::Vector3 p) {
        room.In(i, [&] { room.local(i)->transform().SetPosition(p); });
    };
    moveTo(0, {100.0f, 0.0f, 100.0f});  // a human changes nothing
    room.StepSeconds(1.5f);
    EXPECT_FALSE(source.isPlaying());

    moveTo(1, {101.0f, 0.0f, 100.0f});
    // The half second counts from the copy's arrival in world 0; timing it from the move would add
    // the link's delay.
    ASSERT_TRUE(room.RunUntil(
        [&] { return glm::length(room.copy(0, 1)->transform().position().x - 101.0f) < 0.01f; }));
    // 0.3 s after arrival is too early and 0.7 s is late enough, which brackets the half second
    // without relying on an exact frame.
    room.StepSeconds(0.3f);
    EXPECT_FALSE(source.isPlaying());
    room.StepSeconds(0.4f);
    EXPECT_TRUE(source.isPlaying());

    moveTo(1, {0.0f, 0.0f, 0.0f});
    // Leaving is timed in the same way, from the moment the copy in world 0 is far from the zone.
    ASSERT_TRUE(room.RunUntil([&] { return room.copy(0, 1)->transform().position().x < 1.0f; }));
    room.StepSeconds(0.3f);
    EXPECT_TRUE(source.isPlaying());
    room.StepSeconds(0.4f);
    EXPECT_FALSE(source.isPlaying());
}

// The footstep tests repeat for each link case; the zone test above is a plain test and runs once.
INSTANTIATE_TEST_SUITE_P(Links, FootstepTest, ::testing::ValuesIn(TestSupport::kLinkCases),
                         TestSupport::LinkCaseName);

}  // namespace
