// Name plates on a full match's clients: who sees whose plate, the chat bubble on the speaker's
// plate for 5 s, and a plate behind the camera emptied.
#include <gtest/gtest.h>

#include <string>

#include "characters/Character.h"
#include "network/ChatMessageArgs.h"
#include "network/GameManager.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "tests/support/world/WorldRoom.h"
#include "ui/ChatUIController.h"
#include "ui/HudCanvas.h"
#include "ui/PlayerHud.h"

using Qor::Game::ChatMessageArgs;

namespace {

// Lets seven clients share one match and checks, on each client's own copy of a character, whether
// the plate shows, what its bubble says and when its name is emptied. Scene puts the plate
// template and the hud canvas into a world, and SetUp then joins the clients and divides them into
// teams and a ghost. The tests act inside one client's world, relay and step the room, and only
// then read the plates through plate() and Bubble().
void Scene(Engine::World& w) {
    PlayerHud::RegisterTemplate(w);
    HudCanvas::Create(w);
}

class PlayerHudTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(room.JoinAll());
        // Client indices start at 0 but actor numbers at 1, so index 6 is actor 7.
        ASSERT_EQ(room.actor(kSpeaker), 7);
        // The speaker's team holds client 0; client 1 is on another team; client 5 is the ghost.
        ASSERT_TRUE(room.Divide({kGhost}, {{0, kSpeaker}, {1, 2}, {3, 4}}));
        room.Step(2);
    }
    PlayerHud* plate(int w, int owner) {
        Qor::Character::Character* c = room.copy(w, owner);
        // Null when client w has no copy of the owner or the copy has no Hud; Bubble and the tests
        // dereference the result at once, so they rely on SetUp having brought the plates up.
        return c && c->Hud ? c->Hud->GetComponent<PlayerHud>() : nullptr;
    }
    std::string Bubble(int w, int owner) { return plate(w, owner)->textMessage->text(); }
    void Say(int from, const std::string& text) {
        room.In(from, [&] {
            Qor::Game::GameManager::Instance()->AddOneChatMessage(
                ChatMessageArgs(room.actor(from), "P7", text, false, 0));
        });
    }

    static constexpr int kSpeaker = 6;
    static constexpr int kGhost = 5;
    WorldRoom room{7, 141, Scene};
};

TEST_F(PlayerHudTest, OnlyTeammatesPlatesShowForAHumanAndNoneForAGhost) {
    EXPECT_TRUE(plate(0, kSpeaker)->gameObject().activeInHierarchy());
    EXPECT_FALSE(plate(1, kSpeaker)->gameObject().activeInHierarchy());
    EXPECT_FALSE(plate(kGhost, kSpeaker)->gameObject().activeInHierarchy());
    EXPECT_FALSE(plate(kSpeaker, kSpeaker)->gameObject().activeInHierarchy());  // the own plate
    // The plate hangs under the hud root and not under the character, which is why plate() goes
    // through the character's Hud.
    EXPECT_EQ(plate(0, kSpeaker)->transform().parent()->gameObject().name(), PlayerHud::HudRootName);
}

TEST_F(PlayerHudTest, ABubbleShowsOnTheSpeakersPlateForFiveSecondsFromItsLastLine) {
    Say(kSpeaker, "hi");
    room.Relay();
    room.Step();
    EXPECT_EQ(Bubble(0, kSpeaker), "hi");
    EXPECT_EQ(Bubble(0, 1), "");
    EXPECT_EQ(plate(1, kSpeaker)->message, "");  // a hidden plate takes no bubble

    // The first bubble is still up at 3 s when the second line replaces it. After 3 s more the
    // first line's five seconds are over, so only a time counted anew from "again" keeps the
    // bubble there.
    room.StepSeconds(3.0f);
    Say(kSpeaker, "again");
    room.Relay();
    room.StepSeconds(3.0f);  // 5 s after the first line, 3 s after the second
    EXPECT_EQ(Bubble(0, kSpeaker), "again");
    // Now 3 + 2.5 = 5.5 s after the second line, past its five seconds.
    room.StepSeconds(2.5f);
    EXPECT_EQ(Bubble(0, kSpeaker), "");
    EXPECT_EQ(plate(0, kSpeaker)->message, "");
}

TEST_F(PlayerHudTest, NoticesNeverShowAsBubbles) {
    room.In(kSpeaker, [&] {
        Qor::Game::GameManager::Instance()->AddOneChatMessage(
            ChatMessageArgs::DeathNotice(room.actor(kSpeaker), "player6"));
    });
    room.Relay();
    room.Step();
    // Without this count an empty bubble could also mean that nothing had reached client 0.
    ASSERT_EQ(room.In(0, [] { return ChatUIController::Instance()->received(); }), 1);  // the notice arrived
    EXPECT_EQ(Bubble(0, kSpeaker), "");
}

TEST_F(PlayerHudTest, APlateBehindTheCameraIsEmptiedAndComesBackInFront) {
    PlayerHud& hud = *plate(0, kSpeaker);
    const Engine::Camera* camera = room.In(0, [] { return Engine::Camera::main(); });
    ASSERT_NE(camera, nullptr);
    const Engine::Transform& eye = camera->transform();
    // Five units back along the view direction puts the speaker behind client 0's camera; the plus
    // sign below puts it as far in front.
    room.MoveTo(kSpeaker, eye.position() - eye.forward() * 5.0f);
    ASSERT_TRUE(room.RunUntil([&] { return hud.textName->text().empty(); }));
    room.MoveTo(kSpeaker, eye.position() + eye.forward() * 5.0f);
    ASSERT_TRUE(room.RunUntil([&] { return !hud.textName->text().empty(); }));
    EXPECT_EQ(hud.textName->text(), room.copy(0, kSpeaker)->NickName());
}

}  // namespace
