/*
 * Checks debug buttons that exist only as long as they are declared: a component declares its
 * button in Update, and a press made between two steps is handed back by the declaration in the
 * next one. Tester plays the declaring tool; the tests step the world, click by label or by point,
 * and step again to see whether the press arrives.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/kits/debug/DebugGui.h"
#include "platform/ui/UiScreen.h"

namespace Engine {
namespace {

// Declares one button every frame, as a test tool would, and counts its presses.
class Tester final : public Component {
public:
    explicit Tester(GameObject& owner) : Component(owner) {}
    void Update() override {
        auto& gui = world().Local<DebugGui>();
        const Vector2 s = gui.screenSize();
        if (gui.Button(DebugGui::FromTopLeft(s, 0.05f * s.x, 0.02f * s.y, 0.08f * s.x, 0.04f * s.x),
                       "ModifyRuleBlockNPC"))
            ++presses;
    }
    int presses = 0;
};

class DebugKit : public testing::Test {
protected:
    DebugKit() {
        // The button's rectangle is worked out from this size, so it has to be set before the
        // first step.
        world.Local<UiScreen>().size = {1000, 500};
        tester = &world.CreateObject("UITester").AddComponent<Tester>();
    }
    World world;
    DebugGui& gui = world.Local<DebugGui>();
    Tester* tester;
};

TEST_F(DebugKit, NothingIsDrawnOrPressedWhileTheOptionIsOff) {
    world.Step(0.1f);
    EXPECT_TRUE(gui.buttons().empty());
    gui.Click("ModifyRuleBlockNPC");
    world.Step(0.1f);
    EXPECT_EQ(tester->presses, 0);
}

TEST_F(DebugKit, AButtonDeclaredEachFrameReportsAPressOnce) {
    gui.SetEnabled(true);
    world.Step(0.1f);
    ASSERT_EQ(gui.buttons().size(), 1u);  // what the window draws after this frame
    const DebugButton drawn = gui.buttons()[0];
    EXPECT_EQ(drawn.label, "ModifyRuleBlockNPC");
    // x = 0.05 × 1000 = 50, the gap at the top is 0.02 × 500 = 10, and y counts from the bottom,
    // so it is 450.
    EXPECT_EQ(drawn.rect, (UiRect{50, 500 - 10 - 40, 80, 40}));  // both sizes from the width

    EXPECT_TRUE(gui.ClickAt({60, 450}));
    EXPECT_FALSE(gui.ClickAt({500, 250}));
    world.Step(0.1f);
    EXPECT_EQ(tester->presses, 1);
    world.Step(0.1f);
    EXPECT_EQ(tester->presses, 1);
    EXPECT_EQ(gui.buttons().size(), 1u);  // declared anew each frame, not piled up
}

TEST_F(DebugKit, APressForAButtonNoLongerDeclaredIsDropped) {
    gui.SetEnabled(true);
    world.Step(0.1f);
    gui.Click("ModifyRuleBlockNPC");
    tester->SetEnabled(false);
    // This step runs without the declaration and so discards the click; it is not kept until the
    // tester comes back.
    world.Step(0.1f);
    EXPECT_TRUE(gui.buttons().empty());
    tester->SetEnabled(true);
    world.Step(0.1f);
    EXPECT_EQ(tester->presses, 0);
}

}  // namespace
}  // namespace Engine
