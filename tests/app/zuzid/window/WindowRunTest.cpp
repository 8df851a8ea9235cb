#include "WindowRun.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/window/XvfbDisplay.h"

namespace {

class WindowRunTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() / ("zz-window-" + std::string(test->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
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
    EXPECT_EQ(RunWindowed(options_), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(options_.window.screenshot));
}

// The default match, the player in the building's waiting room: its walls and floor around.
TEST_F(WindowRunTest, TheScreenshotShowsTheMatchFromThePlayersCamera) {
    std::string whyNot;
    const auto display = TestSupport::XvfbDisplay::Start(whyNot);
    if (!display) GTEST_SKIP() << whyNot;
    options_.window.screenshot = (dir_ / "match.png").string();
    options_.frames = 90;
    EXPECT_EQ(RunWindowed(options_), 0);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "config" / "zuzid" / "settings.json"));

    int w = 0, h = 0, channels = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels(
        stbi_load(options_.window.screenshot.c_str(), &w, &h, &channels, 3), stbi_image_free);
    ASSERT_TRUE(pixels) << "no PNG was written";
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 360);
    // Not one flat colour: lit walls and floor against darker parts.
    int brightest = 0, darkest = 255;
    for (int i = 0; i < w * h; ++i) {
        const unsigned char* p = pixels.get() + 3 * i;
        const int luma = (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
        brightest = std::max(brightest, luma);
        darkest = std::min(darkest, luma);
    }
    EXPECT_GT(brightest, 20) << "the picture is black";
    EXPECT_GT(brightest - darkest, 10) << "the picture is one flat colour";
}

}  // namespace
