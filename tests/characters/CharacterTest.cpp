// The character on several clients: registry, ownership, state replication, movement and jumping,
// the model, and the sender checks of its own remote calls.
#include <gtest/gtest.h>

#include <cmath>

#include "characters/AnimatorProcessor.h"
#include "characters/CharacterSoul.h"
#include "characters/ControlProcessor.h"
#include "characters/InputProcessor.h"
#include "characters/JoystickInput.h"
#include "platform/animation/Animator.h"
#include "platform/kits/movement/CameraRigController.h"
#include "platform/kits/movement/Heading.h"
#include "platform/kits/touch/VirtualInput.h"
#include "platform/net/SerializeStream.h"
#include "tests/support/match/CharacterRoom.h"

using Qor::Character::Character;
using Qor::Character::CharacterState;

namespace {

// Reads the animator of the very copy passed in, so it shows what that world displays and not what
// the owner set.
bool FlagOf(Character* c, const char* flag) { return c->animator()->GetBool(flag); }

// Three clients allow an owner, another player and an onlooker, so a call's effect can be checked
// in a world that neither sent it nor owns the character.
class CharacterTest : public ::testing::TestWithParam<TestSupport::LinkCase> {
protected:
    void SetUp() override { ASSERT_TRUE(room.JoinAll()); }
    CharacterRoom room{3, 11, GetParam().conditions};
};

TEST_P(CharacterTest, EveryClientHoldsEveryCharacterOnceWithItsOwnersId) {
    for (int w = 0; w < room.size(); ++w) {
        // The registry and the local character belong to the world in scope. A failed ASSERT in
        // this lambda leaves only the lambda, and the test goes on with the checks below.
        room.In(w, [&] {
            ASSERT_EQ(Character::Characters().size(), 3u);
            EXPECT_EQ(Character::Local(), room.local(w));
        });
        for (int owner = 0; owner < room.size(); ++owner) {
            Character* c = room.copy(w, owner);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->ID(), room.actor(owner));
            EXPECT_EQ(c->IsMine(), w == owner);
            EXPECT_EQ(c->characterState(), CharacterState::Idle);
        }
    }
}

TEST_P(CharacterTest, MovingOwnerIsSeenMovingEverywhereAndStopsAgain) {
    auto& input = room.world(0).Local<Engine::VirtualInput>();
    input.SetAxisLevel("test", "Vertical", 1.0f);
    // Both copies have to show the move in the same frame, and the flags are read right after,
    // before another frame can change them.
    ASSERT_TRUE(room.RunUntil([&] {
        return room.copy(1, 0)->characterState() == CharacterState::Move &&
               room.copy(2, 0)->characterState() == CharacterState::Move;
    }));
    EXPECT_TRUE(FlagOf(room.copy(2, 0), "Move"));
    EXPECT_FALSE(FlagOf(room.copy(2, 0), "Jump"));

    input.SetAxisLevel("test", "Vertical", 0.0f);
    ASSERT_TRUE(room.RunUntil([&] { return room.copy(2, 0)->characterState() == CharacterState::Idle; }));
    EXPECT_FALSE(FlagOf(room.copy(2, 0), "Move"));
}

TEST_P(CharacterTest, WalksAtItsMoveSpeedAndTheCopiesFollow) {
    Character* walker = room.local(1);
    EXPECT_FLOAT_EQ(walker->MoveSpeed(), 4.0f);
    const Engine::Vector3 start = walker->transform().position();
    room.world(1).Local<Engine::VirtualInput>().SetAxisLevel("test", "Vertical", 1.0f);
    // One second at speed 4 covers about 4 m; the tolerance of 0.3 leaves room for the frames in
    // which the walk starts and stops.
    room.StepSeconds(1.0f);
    room.world(1).Local<Engine::VirtualInput>().SetAxisLevel("test", "Vertical", 0.0f);
    // The pause lets the walker halt and the copy in world 0 catch up before the two positions are
    // compared.
    room.StepSeconds(0.5f);
    const Engine::Vector3 end = walker->transform().position();
    EXPECT_NEAR(glm::length(end - start), 4.0f, 0.3f);
    EXPECT_NEAR(glm::length(room.copy(0, 1)->transform().position() - end), 0.0f, 0.05f);

    // The second walk starts from the resting place in end, so one second at the new speed gives
    // about 2 m from there.
    room.In(1, [&] { walker->SetMoveSpeed(2.0f); });
    room.world(1).Local<Engine::VirtualInput>().SetAxisLevel("test", "Vertical", 1.0f);
    room.StepSeconds(1.0f);
    EXPECT_NEAR(glm::length(walker->transform().position() - end), 2.0f, 0.3f);
}

TEST_P(CharacterTest, CopiesFaceWhereTheOwnersModelFaces) {
    Character* owner = room.local(0);
    // A copy counts as turned within one degree, while the owner's own model is held to a
    // hundredth below.
    const auto copyFaces = [&](float yaw) {
        return std::fabs(Engine::DeltaDegrees(Engine::HeadingDegrees(room.copy(2, 0)->ModelRoot->transform()),
                                              yaw)) < 1.0f;
    };
    // No movement input is given, so the model turns because of the camera's yaw alone.
    room.In(0, [&] { owner->cameraController->SetRotationAngles(0.0f, 90.0f); });
    ASSERT_TRUE(room.RunUntil([&] { return copyFaces(90.0f); }));
    EXPECT_NEAR(Engine::HeadingDegrees(owner->ModelRoot->transform()), 90.0f, 0.01f);
    // A copy that came to rest turns again at the owner's next turn.
    room.StepSeconds(2.0f);
    room.In(0, [&] { owner->cameraController->SetRotationAngles(0.0f, -45.0f); });
    ASSERT_TRUE(room.RunUntil([&] { return copyFaces(-45.0f); }));
}

TEST_P(CharacterTest, SwitchedOffMovementInputMovesNothing) {
    Character* c = room.local(0);
    const Engine::Vector3 start = c->transform().position();
    // Switched off before the axis is raised, so not even one frame of movement can slip in and
    // the position can be compared exactly.
    room.In(0, [&] { c->ChangeActiveState(false); });
    room.world(0).Local<Engine::VirtualInput>().SetAxisLevel("test", "Vertical", 1.0f);
    room.StepSeconds(0.5f);
    EXPECT_EQ(c->transform().position(), start);
    EXPECT_EQ(c->characterState(), CharacterState::Idle);
    // The axis is still held at 1, so switching the input on again is enough to start the walk.
    room.In(0, [&] { c->ChangeActiveState(true); });
    room.StepSeconds(0.5f);
    EXPECT_EQ(c->characterState(), CharacterState::Move);
}

TEST_P(CharacterTest, JumpButtonJumpsInPlaceAndLandsIdle) {
    auto& input = room.world(2).Local<Engine::VirtualInput>();
    input.PressButton(Qor::Character::JoystickInput::JumpButton, "Space");
    ASSERT_TRUE(room.RunUntil([&] { return room.copy(0, 2)->characterState() == CharacterState::Jump; }));
    EXPECT_TRUE(FlagOf(room.copy(0, 2), "Jump"));
    // The button is held until the jump has shown in world 0, so a slow link cannot make the test
    // miss it, and is let go before the landing is awaited.
    input.ReleaseButton(Qor::Character::JoystickInput::JumpButton, "Space");
    ASSERT_TRUE(room.RunUntil([&] { return room.copy(0, 2)->characterState() == CharacterState::Idle; }));
}

// The jump request is reached through static calls, yet it is kept per world: a request in world 0
// must not make the player of world 1 jump.
TEST_P(CharacterTest, JumpRequestBelongsToOneWorld) {
    room.In(0, [] { Qor::Character::JoystickInput::SetJump(true); });
    EXPECT_TRUE(room.In(0, [] { return Qor::Character::JoystickInput::isJump(); }));
    EXPECT_FALSE(room.In(1, [] { return Qor::Character::JoystickInput::isJump(); }));
}

TEST_P(CharacterTest, MovingJumpEndsTheFrameInMove) {
    Character* c = room.local(0);
    // Both requests are set and a single update is run by hand with no frame stepped, so the
    // result shows which of the two the update leaves standing.
    room.In(0, [&] {
        c->inputProcessor->SetIsJump(true);
        c->inputProcessor->SetIsMove(true);
        c->controlProcessor->UpdateCharacterState();
    });
    EXPECT_EQ(c->characterState(), CharacterState::Move);
    EXPECT_TRUE(FlagOf(c, "Move"));
    EXPECT_FALSE(FlagOf(c, "Jump"));
}

TEST_P(CharacterTest, FallenStaysUntilMovementJumpOrDeath) {
    Character* c = room.local(0);
    room.In(0, [&] {
        c->SetCharacterState(CharacterState::Fallen);
        // With no input pending an update keeps Fallen; the same update with movement requested
        // leaves it for Move.
        c->controlProcessor->UpdateCharacterState();
        EXPECT_EQ(c->characterState(), CharacterState::Fallen);
        c->inputProcessor->SetIsMove(true);
        c->controlProcessor->UpdateCharacterState();
        EXPECT_EQ(c->characterState(), CharacterState::Move);
    });
}

TEST_P(CharacterTest, DeadStateIsFinalAndMovesTheCopiesOutOfThePlayersLayer) {
    Character* c = room.local(1);
    // Death is set on the owner and awaited on the copy in world 0, so the flag and the layer
    // below are the work of the replicated state.
    room.In(1, [&] { c->inputProcessor->SetIsDead(true); });
    ASSERT_TRUE(room.RunUntil([&] { return room.copy(0, 1)->characterState() == CharacterState::Dead; }));
    EXPECT_TRUE(FlagOf(room.copy(0, 1), "Dead"));
    EXPECT_EQ(room.copy(0, 1)->gameObject().layer(), 9);  // PlayerIgnore
    // Movement would end any Fallen or Idle state; here thirty frames pass and the character has
    // to remain Dead.
    room.In(1, [&] { c->inputProcessor->SetIsMove(true); });
    room.Step(30);
    EXPECT_EQ(c->characterState(), CharacterState::Dead);
}

TEST_P(CharacterTest, WritingTheSameStateAgainChangesNoFlag) {
    Character* c = room.local(0);
    room.In(0, [&] {
        // The flag is set behind the state's back as a marker. Idle leaves Move off, so had the
        // repeated write touched the flags, the marker would be gone.
        c->animator()->SetBool("Move", true);
        c->SetCharacterState(CharacterState::Idle);  // already Idle
        EXPECT_TRUE(c->animator()->GetBool("Move"));
    });
}

TEST_P(CharacterTest, StateOutsideTheEnumerationIsIgnoredWithOneLogLine) {
    Character* remote = room.copy(1, 0);
    room.In(1, [&] {
        // The value goes straight into the copy's reader, as if client 0 had sent it. Three
        // deliveries with one log line show that repeats of a bad state do not flood the log.
        for (int i = 0; i < 3; ++i) {
            auto stream = Net::SerializeStream::ForReading({Net::Value(std::int32_t{9})});
            remote->OnSerializeView(stream, {room.actor(0), remote->networkView.Get()});
        }
    });
    EXPECT_EQ(remote->characterState(), CharacterState::Idle);
    EXPECT_EQ(room.log(1).Count("ignoring state 9"), 1);
}

TEST_P(CharacterTest, EveryCopyShowsTheModelTheOwnerChose) {
    // The choice is not fixed in advance, so the test accepts any of the three models and then
    // holds all copies to the one it found.
    const std::string chosen = room.local(0)->skinName;
    EXPECT_TRUE(chosen == "User_Man" || chosen == "User_Fat" || chosen == "User_Girl");
    for (int w = 0; w < room.size(); ++w) {
        Character* c = room.copy(w, 0);
        EXPECT_EQ(c->skinName, chosen);
        EXPECT_NE(c->ModelReplace->transform().Find(chosen), nullptr) << "world " << w;
    }
}

TEST_P(CharacterTest, ModelCallsFromAnotherPlayerAreDropped) {
    const std::string before = room.copy(2, 0)->skinName;
    // Client 1 sends the call on a character that client 0 owns. The call goes to all, so every
    // world has to keep the old name, the sender's included.
    room.Send(1, 0, CharacterCalls::LoadModel, std::string("User_Fat"));
    room.Relay();
    for (int w = 0; w < room.size(); ++w) EXPECT_EQ(room.copy(w, 0)->skinName, before);
    EXPECT_EQ(room.RefusalOf(2, CharacterCalls::LoadModel), Net::CallRefusal::NotController);
}

TEST_P(CharacterTest, UnknownModelNamesGetTheFallbackModel) {
    room.Send(0, 0, CharacterCalls::LoadModel, std::string("Character"));
    room.Relay();
    Character* c = room.copy(2, 0);
    // The requested name is kept as it came, but the model hung under ModelReplace is the
    // fallback. Code that looks for a child by skinName therefore finds nothing in this case.
    EXPECT_EQ(c->skinName, "Character");
    EXPECT_NE(c->ModelReplace->transform().Find("User_Name"), nullptr);
    EXPECT_EQ(c->ModelReplace->transform().Find("Character"), nullptr);
}

// One trigger sent on client 0's character, with the answer world 2 has to give.
struct TriggerCase {
    const char* name;
    int sender;  // client index; the character is client 0's
    Net::CallRefusal refusal;  // None: the trigger fires
};

// These cases are about who may send what, so they run on the default link conditions instead of
// repeating for each link case.
class AnimatorTriggerTest : public ::testing::TestWithParam<TriggerCase> {
protected:
    void SetUp() override { ASSERT_TRUE(room.JoinAll()); }
    CharacterRoom room{3, 11};
};

TEST_P(AnimatorTriggerTest, OnlyTheRightSendersFireTriggers) {
    const TriggerCase& t = GetParam();
    room.Send(t.sender, 0, CharacterCalls::AnimatorTrigger, std::string(t.name));
    room.Relay();
    Character* c = room.copy(2, 0);
    // A trigger that fired may still be set or may already have been used up by entering the state
    // of the same name, so either one counts as fired.
    const bool set = c->animator()->HasParameter(t.name) && c->animator()->GetBool(t.name);
    const bool entered = c->animator()->currentState() == t.name;
    EXPECT_EQ(set || entered, t.refusal == Net::CallRefusal::None);
    EXPECT_EQ(room.RefusalOf(2, CharacterCalls::AnimatorTrigger), t.refusal);
}

// A character's own punch comes from its owner, and being punched comes from somebody else; each
// is refused the other way round. Dead is refused even from the owner, as a value that this call
// does not take.
INSTANTIATE_TEST_SUITE_P(Senders, AnimatorTriggerTest,
                         ::testing::Values(TriggerCase{"Punch", 0, Net::CallRefusal::None},
                                           TriggerCase{"Punch", 1, Net::CallRefusal::NotController},
                                           TriggerCase{"BePunch", 1, Net::CallRefusal::None},
                                           TriggerCase{"BePunch", 0, Net::CallRefusal::NotAllowed},
                                           TriggerCase{"Dead", 0, Net::CallRefusal::BadValue}));

TEST_P(CharacterTest, BePunchFromADeadCharacterIsDropped) {
    room.In(1, [&] { room.local(1)->inputProcessor->SetIsDead(true); });
    // World 2 judges the call by its own copy of the sender, so the death must have arrived there
    // first. From a living client 1 the same call is accepted, as the sender cases above show.
    ASSERT_TRUE(room.RunUntil([&] { return room.copy(2, 1)->characterState() == CharacterState::Dead; }));
    room.Send(1, 0, CharacterCalls::AnimatorTrigger, std::string("BePunch"));
    room.Relay();
    EXPECT_EQ(room.RefusalOf(2, CharacterCalls::AnimatorTrigger), Net::CallRefusal::NotAllowed);
}

INSTANTIATE_TEST_SUITE_P(Links, CharacterTest, ::testing::ValuesIn(TestSupport::kLinkCases),
                         TestSupport::LinkCaseName);

}  // namespace
