#include "HeadlessMatch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "AppOptions.h"

namespace {

std::vector<std::string> Timeline(HeadlessMatchDesc desc, MatchEnd* end = nullptr) {
    std::vector<std::string> lines;
    HeadlessMatch match(desc, [&](const TimelineEvent& event) { lines.push_back(event.ToJson().dump()); });
    const MatchEnd reached = match.Run();
    if (end) *end = reached;
    return lines;
}

std::uint64_t Fnv1a(const std::vector<std::string>& lines) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::string& line : lines)
        for (char ch : line + "\n") hash = (hash ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
    return hash;
}

// A fixed match of five: any change that alters what happens in it changes this hash. When a change
// of the game is meant, print the timeline, check it and commit the new value.
TEST(GoldenRunTest, AFixedMatchGivesTheSameTimeline) {
    MatchEnd end;
    const auto lines = Timeline({.players = 5, .seed = 42, .seconds = 240.0f}, &end);
    EXPECT_EQ(end, MatchEnd::TimeLimit);
    const std::uint64_t hash = Fnv1a(lines);
    EXPECT_EQ(hash, 6513920563748550230ull) << [&] {
        std::string all;
        for (const auto& line : lines) all += line + "\n";
        return all;
    }();
}

TEST(HeadlessMatchTest, TheSameArgumentsGiveTheSameEvents) {
    const HeadlessMatchDesc desc{.players = 4, .seed = 8, .seconds = 40.0f};
    EXPECT_EQ(Timeline(desc), Timeline(desc));
}

// Every client's match window is in the timeline: what each human and the ghost read, in order.
TEST(HeadlessMatchTest, TheTimelineHoldsTheNoticesEveryPlayerSaw) {
    std::map<std::int32_t, std::vector<std::string>> banners, objectives;
    std::vector<std::int32_t> ghosts;
    HeadlessMatch match({.players = 4, .seed = 5, .seconds = 240.0f}, [&](const TimelineEvent& event) {
        if (event.kind == "division") ghosts = event.values["ghosts"].get<std::vector<std::int32_t>>();
        if (event.kind != "notice") return;
        const auto actor = event.values["actor"].get<std::int32_t>();
        const auto text = event.values["text"].get<std::string>();
        if (event.values["notice"] == "banner") banners[actor].push_back(text);
        if (event.values["notice"] == "objective") objectives[actor].push_back(text);
    });
    match.Run();
    ASSERT_EQ(ghosts.size(), 1u);
    ASSERT_EQ(banners.size(), 4u);
    for (const auto& [actor, shown] : banners) {
        SCOPED_TRACE("actor " + std::to_string(actor));
        EXPECT_EQ(shown, (std::vector<std::string>{"Dusk Falls", "Night Falls", "Dawn is coming"}));
        const bool ghost = actor == ghosts[0];
        EXPECT_EQ(objectives[actor].front(), ghost ? "Waiting for dark" : "Looking for props");
        EXPECT_EQ(objectives[actor].back(), ghost ? "It's dawn and becomes weak" : "Find the key, Open the door");
    }
}

TEST(HeadlessMatchTest, ALonePlayerWaitsUntilTheTimeLimit) {
    MatchEnd end;
    const auto lines = Timeline({.players = 1, .seed = 1, .seconds = 20.0f}, &end);
    EXPECT_EQ(end, MatchEnd::TimeLimit);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), R"({"frame":1200,"kind":"end","reason":"the time limit"})");
}

// A nickname from a profile file may hold any bytes; the JSON line must still come out.
TEST(TimelineEventTest, BytesThatAreNotUtf8StillMakeAJsonLine) {
    const TimelineEvent event{.frame = 3, .kind = "join", .values = {{"actor", 1}, {"nickname", "Zed\xff"}}};
    EXPECT_EQ(event.ToJsonLine(),
              "{\"frame\":3,\"kind\":\"join\",\"actor\":1,\"nickname\":\"Zed\xEF\xBF\xBD\"}");
    const TimelineEvent plain{.frame = 1200, .kind = "end", .values = {{"reason", "the time limit"}}};
    EXPECT_EQ(plain.ToJsonLine(), plain.ToJson().dump());
}

std::optional<int> Parse(std::vector<std::string> args, AppOptions& options) {
    std::vector<char*> argv;
    args.insert(args.begin(), "zuzid");
    for (auto& a : args) argv.push_back(a.data());
    return ParseAppOptions(static_cast<int>(argv.size()), argv.data(), options);
}

TEST(AppOptionsTest, PlayersOutsideTheRoomSizeAreRefused) {
    for (const char* bad : {"0", "16", "-3", "many"}) {
        AppOptions options;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(Parse({"--headless", "--players", bad}, options).has_value()) << bad;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("from 1 to 15"), std::string::npos) << bad;
    }
    AppOptions options;
    EXPECT_FALSE(Parse(
        {"--headless", "--players", "15", "--seed", "9", "--seconds", "30", "--events", "x.jsonl"}, options));
    EXPECT_EQ(options.players, 15);
    EXPECT_EQ(options.seed, 9u);
    EXPECT_EQ(options.seconds, 30.0);
    EXPECT_EQ(options.events, "x.jsonl");
    AppOptions plain;
    EXPECT_FALSE(Parse({"--headless"}, plain));
    EXPECT_EQ(plain.players, 0);  // one world, as before
}

TEST(AppOptionsTest, ServerAddressIsHostAndPort) {
    struct Case {
        const char* text;
        bool valid;
        const char* host;
        std::uint16_t port;
    };
    const Case cases[] = {
        {"127.0.0.1:5055", true, "127.0.0.1", 5055}, {"game.example:1", true, "game.example", 1},
        {"[::1]:65535", true, "[::1]", 65535},       {"localhost", false, "", 0},
        {":5055", false, "", 0},                     {"host:", false, "", 0},
        {"host:0", false, "", 0},                    {"host:65536", false, "", 0},
        {"host:-1", false, "", 0},                   {"host:99999999999", false, "", 0},
    };
    for (const Case& c : cases) {
        const auto address = ParseServerAddress(c.text);
        ASSERT_EQ(address.has_value(), c.valid) << c.text;
        if (!c.valid) continue;
        EXPECT_EQ(address->first, c.host) << c.text;
        EXPECT_EQ(address->second, c.port) << c.text;
    }
    AppOptions options;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Parse({"--headless", "--server", "nowhere"}, options).has_value());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("HOST:PORT"), std::string::npos);
}

}  // namespace
