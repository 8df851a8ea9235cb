// The full-screen effects of the match window (hit flash, white flash, the marks of an absorbed
// blow) and the slots of the teammates panel, on one client in its waiting room.
#include <gtest/gtest.h>

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/ui/WindowRoom.h"
#include "ui/TeamInfoUIItem.h"

namespace {

// Calls the match window's effect methods on one joined client, steps a counted number of frames
// at 60 per second, then reads the colour, fill or text left on the widgets. SetUp must join
// before it takes the window pointer, and calls into the window go through Within, which runs them
// in client 0's world. The expected values therefore depend on the exact frame counts between a
// call and its check.
class WindowEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(room.Join(0));
        window = room.window(0);
        ASSERT_NE(window, nullptr);
    }
    Engine::Image& ImageAt(std::string_view path) { return *room.ui(0).Get<Engine::Image>(path); }
    void Within(const std::function<void()>& f) { room.In(0, f); }

    WindowRoom room{1};
    GhostModeWindow* window = nullptr;
};

TEST_F(WindowEffectsTest, AHitTintsTheScreenAndLetsItGo) {
    Within([&] { window->OnBeAttack(); });
    // The tint still has its full colour at frame 12 and must be gone by frame 18, 0.3 s after the
    // hit.
    room.Step(12);  // 0.2 s
    EXPECT_EQ(ImageAt("BeAttack").color(), window->attackColor);
    room.Step(6);
    EXPECT_EQ(ImageAt("BeAttack").color(), window->nomalColor);
}

TEST_F(WindowEffectsTest, TheWhiteFlashRunsItsActionOnceAtFullWhite) {
    int runs = 0;
    Engine::Color atAction{};
    Within([&] {
        window->WhitwMask([&] {
            ++runs;
            // The colour is sampled inside the action because the mask has faded to alpha 0 by the
            // later check.
            atAction = ImageAt("WhiteMask").color();
        });
    });
    room.Step(5);
    EXPECT_EQ(runs, 0);
    room.Step(1);  // 0.1 s
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(atAction, (Engine::Color{1, 1, 1, 1}));
    room.Step(12);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ImageAt("WhiteMask").color(), (Engine::Color{1, 1, 1, 0}));
}

TEST_F(WindowEffectsTest, TheMarksOfAnAbsorbedBlowShowOneAfterTheOther) {
    EXPECT_FALSE(room.Shown(0, "GhostAttack1"));
    Within([&] { window->GetGhostAttack(); });
    // The marks overlap: at frame 18 the first peaks and the second is already active, at 36 the
    // second peaks while the first fades, and at 60 both are transparent.
    room.Step(18);  // 0.3 s
    EXPECT_FLOAT_EQ(ImageAt("GhostAttack1").color().a, 0.8f);
    EXPECT_TRUE(room.ui(0).Find("GhostAttack2")->activeSelf());
    room.Step(18);
    EXPECT_FLOAT_EQ(ImageAt("GhostAttack2").color().a, 0.8f);
    EXPECT_LT(ImageAt("GhostAttack1").color().a, 0.8f);
    room.Step(24);
    EXPECT_FLOAT_EQ(ImageAt("GhostAttack1").color().a, 0.0f);
    EXPECT_FLOAT_EQ(ImageAt("GhostAttack2").color().a, 0.0f);
    // They stay active, only transparent.
    EXPECT_TRUE(room.ui(0).Find("GhostAttack1")->activeSelf());
}

TEST_F(WindowEffectsTest, ASlotShowsANameAsPlainTextAndHoldsItsBarBetweenEmptyAndFull) {
    auto& slot = *room.ui(0).Get<TeamInfoUIItem>("TeamSlot0");
    const struct {
        // Fill is points out of 100, clamped: 35 gives 0.35, -20 gives 0 and 250 gives 1.
        float points;
        float fill;
    } cases[] = {{100, 1.0f}, {35, 0.35f}, {0, 0.0f}, {-20, 0.0f}, {250, 1.0f}};
    for (const auto& c : cases) {
        slot.InitTeamInfo("Mia", c.points, Qor::Character::CharacterState::Idle);
        EXPECT_FLOAT_EQ(slot.itemHp->fillAmount(), c.fill) << c.points;
    }
    slot.InitTeamInfo("Mia\n{0}", 10, Qor::Character::CharacterState::Dead);
    // The newline becomes U+FFFD, written here as its three UTF-8 bytes, and {0} stays literal.
    EXPECT_EQ(slot.itemName->text(), "Mia\xEF\xBF\xBD{0}");
    EXPECT_EQ(slot.itemName->color(), (Engine::Color{1, 0, 0, 1}));
}

}  // namespace
