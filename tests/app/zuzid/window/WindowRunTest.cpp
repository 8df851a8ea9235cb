/*
 * Checks the windowed run end to end, through what it returns and the picture it leaves on disk.
 * The fixture gives each test its own directory and a 640×360 window; the tests then fill in the
 * remaining options and call RunWindowed, or drive a HeadlessMatch directly where only the
 * language matters. The picture tests start an Xvfb display first, load the saved PNG and judge
 * single pixels or the brightness range rather than comparing with a stored image.
 */
#include "WindowRun.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "HeadlessMatch.h"
#include "platform/ui/UiQuery.h"
#include "profile/LanguageSetting.h"
#include "tests/support/window/XvfbDisplay.h"

namespace {

class WindowRunTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() / ("zz-window-" + std::string(test->name()));
        // Clears leftovers of an earlier run, so a file found later was written by this one.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // Points the settings at the test's own directory; the screenshot test looks for
        // settings.json beneath it.
        setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
        options_.dataDir = (dir_ / "data").string();
        options_.window.width = 640;
        options_.window.height = 360;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path dir_;
    AppOptions options_;
};

TEST_F(WindowRunTest, WithoutADisplayNoWindowOpensAndTheCallerPlaysHeadless) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    options_.window.screenshot = (dir_ / "never.png").string();
    // An empty result means no window opened, which differs from 0, the result of a completed run.
    EXPECT_EQ(RunWindowed(options_), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(options_.window.screenshot));
}

// --language is the interface's from the start, as on the headless path: the menu opens in it, and
// a match started with --players has it too.
TEST_F(WindowRunTest, TheRunsLanguageIsTheInterfacesFromTheStart) {
    options_.language = "German";
    for (const int players : {0, 2}) {
        SCOPED_TRACE(players);
        options_.players = players;
        // Zero players selects the menu but still needs one player in the match: max(0, 1) = 1.
        // With 2, the match has two players and no menu.
        HeadlessMatch match({.players = std::max(players, 1), .scene = MatchScene::Bare, .playerUsesMenu = players == 0},
                            [](const TimelineEvent&) {});
        StartPlayerWorld(match.player(), options_);
        match.Step();
        Engine::World::Scope scope(match.player());
        EXPECT_EQ(LanguageSetting::CurrentLanguage(), Localize::German);
        if (players == 0) {
            EXPECT_EQ(Engine::UiQuery(match.player()).TextOf("MainCanvas/Menu/MatchButton"), "Spiel suchen");
        }
    }
}

struct Png {
    int width = 0, height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> rgb{nullptr, stbi_image_free};
    // Rows run from the top, three bytes a pixel: (250, 180) at width 640 starts at byte 3 * (180
    // * 640 + 250) = 346350. Nothing checks the range, and rgb must not be null.
    const unsigned char* At(int x, int y) const { return rgb.get() + 3 * (y * width + x); }
};

Png Load(const std::string& file) {
    Png png;
    int channels = 0;
    // The final 3 forces RGB whatever the file holds. A failed load leaves rgb null, so callers
    // assert on it before reading pixels.
    png.rgb.reset(stbi_load(file.c_str(), &png.width, &png.height, &channels, 3));
    return png;
}

// The default match, the player in the building's waiting room: its walls and floor around.
TEST_F(WindowRunTest, TheScreenshotShowsTheMatchFromThePlayersCamera) {
    std::string whyNot;
    // Held until the test ends, so the display outlives the windowed run.
    const auto display = TestSupport::XvfbDisplay::Start(whyNot);
    if (!display) GTEST_SKIP() << whyNot;
    options_.window.screenshot = (dir_ / "match.png").string();
    options_.frames = 90;
    options_.players = kDefaultMatchPlayers;
    EXPECT_EQ(RunWindowed(options_), 0);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "config" / "zuzid" / "settings.json"));

    const Png png = Load(options_.window.screenshot);
    ASSERT_TRUE(png.rgb) << "no PNG was written";
    ASSERT_EQ(png.width, 640);
    ASSERT_EQ(png.height, 360);
    // Not one flat colour: lit walls and floor against darker parts.
    int brightest = 0, darkest = 255;
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) {
            const unsigned char* p = png.At(x, y);
            // The weights add up to 1000, so luma stays within 0 to 255.
            const int luma = (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
            brightest = std::max(brightest, luma);
            darkest = std::min(darkest, luma);
        }
    EXPECT_GT(brightest, 20) << "the picture is black";
    EXPECT_GT(brightest - darkest, 10) << "the picture is one flat colour";
}

// Without --players the window opens on the main menu: its red match button in the middle.
TEST_F(WindowRunTest, WithoutPlayersTheWindowOpensOnTheMainMenu) {
    std::string whyNot;
    const auto display = TestSupport::XvfbDisplay::Start(whyNot);
    if (!display) GTEST_SKIP() << whyNot;
    options_.window.screenshot = (dir_ / "menu.png").string();
    options_.frames = 10;
    EXPECT_EQ(RunWindowed(options_), 0);
    const Png png = Load(options_.window.screenshot);
    ASSERT_TRUE(png.rgb) << "no PNG was written";
    // 70 pixels left of the centre at 320, at half the height.
    const unsigned char* button = png.At(250, 180);  // left of the label, inside the button
    EXPECT_GT(button[0], 90);
    EXPECT_LT(button[1], 60);
    EXPECT_LT(button[2], 60);
    const unsigned char* corner = png.At(20, 20);
    EXPECT_LT(corner[0] + corner[1] + corner[2], 30) << "no black screen around the menu";
}

}  // namespace
