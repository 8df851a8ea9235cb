// The built program: a plain `zuzid --headless` walks the player's whole path and exits 0, and the
// same arguments write the same events file.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/common/ProgramRun.h"
#include "tests/support/common/TempDir.h"

namespace {

// Runs zuzid with the arguments (already quoted for the shell), its profile in `home`, and the
// device language English; the output read is what `streams` leaves (by default stdout alone).
TestSupport::ProgramRun RunZuzid(const TestSupport::TempDir& home, const std::string& arguments,
                                 const std::string& streams = "2>/dev/null") {
    return TestSupport::ProgramRun::Of("cd '" + home.path().string() + "' && XDG_DATA_HOME='" +
                                       home.path().string() + "' LC_ALL=C.UTF-8 timeout 120 '" + ZZ_ZUZID_PROGRAM +
                                       "' " + arguments + " " + streams);
}

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

TEST(ProgramPathTest, APlainHeadlessRunWalksThePathAndExitsZero) {
    TestSupport::TempDir home;
    const TestSupport::ProgramRun run = RunZuzid(home, "--headless");
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string& out = run.output;
    const auto at = [&](const std::string& text) { return out.find(text); };
    // In the order a player meets them.
    const std::size_t steps[] = {at("  screen  scene Main  texts [\"ZuzidUroz\""),
                                 at("  press  control MatchButton  text Match"),
                                 at("  screen  scene Room"),
                                 at("  end  reason every player holds a result"),
                                 at("  screen  scene Room  panel ResultNode"),
                                 at("  press  control ResultQuitBtn  text Back"),
                                 at("  path  walked true")};
    for (std::size_t i = 0; i < std::size(steps); ++i) ASSERT_NE(steps[i], std::string::npos) << "step " << i << "\n" << out;
    EXPECT_TRUE(std::is_sorted(std::begin(steps), std::end(steps))) << out;
    EXPECT_NE(at("the path ended after "), std::string::npos);
    EXPECT_NE(at("frames: back on the menu\n"), std::string::npos);
    // The profile went to the data folder.
    EXPECT_TRUE(std::filesystem::exists(home.path() / "zuzid" / "profile.db"));
}

// --bots without --players: the menu's path, its room the player and those bots.
TEST(ProgramPathTest, BotsWithoutPlayersFillTheRoomThePathFinds) {
    TestSupport::TempDir home;
    const TestSupport::ProgramRun run = RunZuzid(home, "--headless --bare-scene --bots 2 --seconds 12");
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string& out = run.output;
    EXPECT_NE(out.find("  press  control MatchButton  text Match"), std::string::npos) << out;
    EXPECT_NE(out.find("  join  actor 3"), std::string::npos) << out;
    EXPECT_EQ(out.find("  join  actor 4"), std::string::npos) << out;
    EXPECT_NE(out.find("  path  walked true"), std::string::npos) << out;
}

// In play the bots' worlds keep their developer logs to themselves, as the player's does.
TEST(ProgramPathTest, ThePathPrintsNoLinesOfTheBotsWorlds) {
    TestSupport::TempDir home;
    const TestSupport::ProgramRun run = RunZuzid(home, "--headless --bare-scene --seconds 12", "2>&1 >/dev/null");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("] [bot"), std::string::npos) << run.output;
}

TEST(ProgramPathTest, TheSameArgumentsWriteTheSameEventsFile) {
    TestSupport::TempDir home;
    const std::string arguments = "--headless --bare-scene --seed 5 --seconds 12 --events ";
    const TestSupport::ProgramRun first = RunZuzid(home, arguments + "first.jsonl");
    const TestSupport::ProgramRun second = RunZuzid(home, arguments + "second.jsonl");
    EXPECT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(second.status, 0) << second.output;
    const std::string events = Read(home.path() / "first.jsonl");
    EXPECT_NE(events.find(R"("kind":"press","control":"YesBackBtn")"), std::string::npos) << events;
    EXPECT_EQ(events, Read(home.path() / "second.jsonl"));
}

}  // namespace
