/*
 * Checks how window sizes and flags are parsed, then how a match steps with frame times given by
 * the caller. The option tests go from the bare size parser to the whole command line, where an
 * empty result means the run may go on and a value is an exit code.
 */
#include "WindowOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppOptions.h"
#include "HeadlessMatch.h"
#include "ParseQuietly.h"

namespace {

TEST(WindowOptionsTest, AWindowSizeIsWidthByHeightWithinLimits) {
    // The edges are tried from both sides: 320 and 16384 are taken, 319 wide and 16385 high are
    // refused.
    const struct {
        const char* text;
        int width, height;  // 0: refused
    } cases[] = {
        {"1280x720", 1280, 720}, {"320x320", 320, 320}, {"16384x16384", 16384, 16384},
        {"319x720", 0, 0},       {"1280x16385", 0, 0},  {"1280", 0, 0},
        {"x720", 0, 0},          {"1280x", 0, 0},       {"12a0x720", 0, 0},
        {"-640x480", 0, 0},      {"999999x720", 0, 0},  {"1280X720", 0, 0},
    };
    for (const auto& c : cases) {
        const auto size = ParseWindowSize(c.text);
        ASSERT_EQ(size.has_value(), c.width != 0) << c.text;
        // A refused row has no size to read, so dereferencing it below would be undefined.
        if (!size) continue;
        EXPECT_EQ(size->first, c.width) << c.text;
        EXPECT_EQ(size->second, c.height) << c.text;
    }
}

TEST(WindowOptionsTest, TheCommandLineSetsTheWindowAndRefusesWhatCannotBe) {
    std::string said;
    AppOptions options;
    EXPECT_FALSE(
        ParseQuietly({"--windowed", "800x600", "--screenshot", "a.png", "--frames", "5"}, options, said));
    EXPECT_EQ(options.window.width, 800);
    EXPECT_EQ(options.window.height, 600);
    EXPECT_FALSE(options.window.fullscreen);
    EXPECT_EQ(options.window.screenshot, "a.png");
    EXPECT_EQ(options.frames, 5);

    AppOptions bad;
    EXPECT_TRUE(ParseQuietly({"--windowed", "big"}, bad, said).has_value());
    EXPECT_NE(said.find("--windowed must be WxH"), std::string::npos) << said;
    AppOptions both;
    // The same size is accepted above without --fullscreen, so the size is not what gets refused
    // here.
    EXPECT_TRUE(ParseQuietly({"--fullscreen", "--windowed", "800x600"}, both, said).has_value());
}

// The window keeps its worlds going after the match's end; a headless run stops there.
TEST(HeadlessMatchStepTest, RealFrameTimesStepTheWorldsAndTheWindowGoesOnAfterTheEnd) {
    for (const bool after : {false, true}) {
        HeadlessMatch match({.players = 1, .seconds = 0.5f, .stepAfterEnd = after},
                            [](const TimelineEvent&) {});
        while (match.Step(0.05f) == MatchEnd::Running) {}
        const float endTime = match.player().time().time;
        // The tolerance is just over one 0.05 s step, since rounding may end the match a step
        // late.
        EXPECT_NEAR(endTime, 0.5f, 0.06f);
        for (int i = 0; i < 10; ++i) EXPECT_EQ(match.Step(0.05f), MatchEnd::TimeLimit);
        // Ten further steps of 0.05 s add 0.5 s with stepAfterEnd, and nothing without it.
        EXPECT_NEAR(match.player().time().time, after ? endTime + 0.5f : endTime, 1e-3f) << after;
    }
}

}  // namespace
