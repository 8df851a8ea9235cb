// The headless run of the player's world alone opens the main menu and prints the screen with the
// texts it shows, in the profile's language or in the one --language gives for the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppOptions.h"
#include "HeadlessRun.h"
#include "tests/support/common/TempDir.h"

namespace {

std::string RunPrinted(AppOptions options) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunHeadless(options), 0);
    return testing::internal::GetCapturedStdout();
}

TEST(MenuRunTest, TheMenuIsShownInTheRunsLanguage) {
    TestSupport::TempDir dataDir;
    AppOptions english{.headless = true, .frames = 3, .dataDir = dataDir.path().string()};
    english.language = "English";
    const std::string shown = RunPrinted(english);
    EXPECT_NE(shown.find("screen Main: [ZuzidUroz] [Player"), std::string::npos) << shown;
    EXPECT_NE(shown.find("[Match] [Settings]"), std::string::npos) << shown;

    AppOptions german = english;
    german.language = "German";
    EXPECT_NE(RunPrinted(german).find("[Spiel suchen] [Einstellungen]"), std::string::npos);
}

TEST(MenuRunTest, OnlyTheElevenLanguageNamesAreTaken) {
    for (const char* name : {"Klingon", "german", ""}) {
        std::vector<std::string> args = {"zuzid", "--headless", "--language", name};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        AppOptions options;
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        EXPECT_TRUE(ParseAppOptions(static_cast<int>(argv.size()), argv.data(), options).has_value()) << name;
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
    }
}

}  // namespace
