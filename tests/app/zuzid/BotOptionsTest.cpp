// The bots of a run as its command line asks for them, and a headless match of bots in the building
// that plays the same twice from the same seed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppOptions.h"
#include "HeadlessMatch.h"
#include "ParseQuietly.h"

namespace {

TEST(BotOptionsTest, TheSeatsBotsPlayFollowTheCommandLine) {
    const struct {
        std::vector<std::string> args;
        bool refused;
        int players;  // after parsing
        int bots;     // BotSeats of the run's room (RoomPlayers)
    } cases[] = {
        {{}, false, 0, 7},
        {{"--no-bots"}, false, 0, 0},
        {{"--headless", "--players", "15"}, false, 15, 14},
        {{"--headless", "--players", "15", "--bots", "14", "--autoplay"}, false, 15, 14},
        {{"--headless", "--players", "6", "--bots", "2"}, false, 6, 2},
        {{"--headless", "--bots", "3"}, false, 0, 3},  // the menu's path, its room the player and 3 bots
        {{"--bots", "14"}, false, 0, 14},
        {{"--matches", "3", "--bots", "2"}, false, 3, 2},
        {{"--headless", "--players", "4", "--script", "hunt"}, false, 4, 0},
        {{"--matches", "3"}, false, 15, 14},
        {{"--headless", "--players", "4", "--bots", "4"}, true, 0, 0},
        {{"--bots", "15"}, true, 0, 0},
        {{"--bots", "2", "--no-bots"}, true, 0, 0},
        {{"--players", "4", "--script", "key", "--bots", "1"}, true, 0, 0},
        {{"--players", "4", "--script", "key", "--autoplay"}, true, 0, 0},
        {{"--matches", "2", "--server", "127.0.0.1:5055"}, true, 0, 0},
        {{"--bot-level", "expert"}, true, 0, 0},
    };
    for (const auto& c : cases) {
        AppOptions options;
        std::string said;
        const auto code = ParseQuietly(c.args, options, said);
        const std::string named = ::testing::PrintToString(c.args);
        ASSERT_EQ(code.has_value(), c.refused) << named;
        if (c.refused) {
            EXPECT_NE(*code, 0) << named;
            EXPECT_FALSE(said.empty()) << named;
            continue;
        }
        EXPECT_EQ(options.players, c.players) << named;
        EXPECT_EQ(BotSeats(options, RoomPlayers(options)), c.bots) << named;
    }
}

// A room of four bots in the building, into the first half minute of the round.
std::vector<std::string> PlayBots(std::uint64_t seed) {
    std::vector<std::string> lines;
    HeadlessMatch match({.players = 4, .scene = MatchScene::Building, .seed = seed, .seconds = 45.0f, .bots = 3,
                         .autoplay = true},
                        [&](const TimelineEvent& e) { lines.push_back(e.ToJsonLine()); });
    match.Run();
    return lines;
}

TEST(BotMatchTest, BotsPlayTheSameMatchFromTheSameSeed) {
    const auto first = PlayBots(9);
    EXPECT_EQ(first, PlayBots(9));
    // They did play: somebody took a prop.
    EXPECT_TRUE(std::any_of(first.begin(), first.end(),
                            [](const std::string& line) { return line.find("\"pickup\"") != std::string::npos; }));
}

}  // namespace
