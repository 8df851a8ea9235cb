/*
 * Plays seeded matches without a window and checks what they produce, then checks how events are
 * written out and how the command line is read. A match takes a description and a callback, and
 * the tests gather the events the callback gets as JSON lines, counts or maps. Step advances one
 * frame and tells whether the match goes on, while Run carries it to its end. Characters and the
 * team division are looked up in the current world, so a World::Scope on the wanted world must be
 * open before they are read. Twenty seconds make 1200 frames here, sixty to the second.
 */
#include "HeadlessMatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "AppOptions.h"
#include "characters/Character.h"
#include "characters/CharacterAudio.h"
#include "foundation/GameUtil.h"
#include "match/TeamDivision.h"
#include "platform/kits/debug/DebugGui.h"
#include "platform/net/NetworkClient.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiQuery.h"

namespace {

// Plays one match to its end and returns its events as compact JSON, one string per event in the
// order they came. The reason for the end is stored only if the caller passes a place for it.
std::vector<std::string> Timeline(HeadlessMatchDesc desc, MatchEnd* end = nullptr) {
    // Declared before the match, so that it outlives the callback that writes into it.
    std::vector<std::string> lines;
    HeadlessMatch match(desc, [&](const TimelineEvent& event) { lines.push_back(event.ToJson().dump()); });
    const MatchEnd reached = match.Run();
    if (end) *end = reached;
    return lines;
}

// 64-bit FNV-1a over the bytes of the lines. The newline added to each line makes the line breaks
// count: {"ab", "c"} and {"a", "bc"} would otherwise hash alike. The multiplication is meant to
// wrap modulo 2^64, which unsigned arithmetic defines.
std::uint64_t Fnv1a(const std::vector<std::string>& lines) {
    std::uint64_t hash = 14695981039346656037ull;
    // The cast keeps the hash the same on platforms where char is signed: a byte such as 0xC3
    // would otherwise be sign-extended and flip the upper bits of the hash as well.
    for (const std::string& line : lines)
        for (char ch : line + "\n") hash = (hash ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
    return hash;
}

// Five seconds of play. Another value moves the position lines and so changes the golden hashes.
constexpr std::int64_t kPositionFrames = 300;  // the golden run notes every position this often

// One line per character of every world, ordered by world and ID, with exact positions.
void AddPositions(HeadlessMatch& match, std::vector<std::string>& lines) {
    for (int w = 0; w < match.size(); ++w) {
        // Characters() lists the characters of the current world, so each world is made current in
        // turn.
        Engine::World::Scope scope(match.world(w));
        std::vector<const Qor::Character::Character*> characters(
            Qor::Character::Character::Characters().begin(), Qor::Character::Character::Characters().end());
        // Sorted by ID so that the order in which the container happens to hold the characters
        // does not reach the hash.
        std::sort(characters.begin(), characters.end(), [](auto* a, auto* b) { return a->ID() < b->ID(); });
        for (const auto* c : characters) {
            const Engine::Vector3 p = c->transform().position();
            // The longest line needs 92 characters: 20 for the frame, 11 for each int, 15 for each
            // float and 5 spaces.
            char line[128];
            // Nine significant digits tell any two different floats apart, so even a change in the
            // last bit of a coordinate shows in the line.
            std::snprintf(line, sizeof line, "%lld %d %d %.9g %.9g %.9g",
                          static_cast<long long>(match.frame()), w, c->ID(), static_cast<double>(p.x),
                          static_cast<double>(p.y), static_cast<double>(p.z));
            lines.emplace_back(line);
        }
    }
}

// One golden match: what to play, how it must end and the hash of its lines. The name becomes part
// of the test's name, so it must be unique and made of letters and digits.
struct GoldenCase {
    const char* name;
    HeadlessMatchDesc desc;
    MatchEnd end;
    std::uint64_t hash;
};

// Fixed matches of five, on the bare grid and in the building: their timelines and every
// character's position in every world at fixed frames. Any change that alters what happens in them
// changes the hash. When a change of the game is meant, run
//   build/test/tests/app/zuzid/test_app_zuzid --gtest_filter='Golden*'
// read the lines the failure prints (the timeline, then "frame world ID x y z"), check that they
// show what the change meant, and commit the new value the failure names.
const GoldenCase kGolden[] = {
    {"BareGrid", {.players = 5, .scene = MatchScene::Bare, .seed = 42, .seconds = 240.0f},
     MatchEnd::TimeLimit, 6243227111393149331ull},
    {"Building", {.players = 5, .scene = MatchScene::Building, .seed = 42, .seconds = 120.0f},
     MatchEnd::TimeLimit, 11704628111257132230ull},
};

// gtest finds this by argument-dependent lookup and names the case in its messages; without it the
// struct would be printed as raw bytes.
void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.name; }

class GoldenRunTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenRunTest, AFixedMatchGivesTheSameTimelineAndPositions) {
    const GoldenCase& c = GetParam();
    std::vector<std::string> lines;
    // Events go into the same vector as the position lines, so the hash also covers how the two
    // interleave.
    HeadlessMatch match(c.desc, [&](const TimelineEvent& event) { lines.push_back(event.ToJson().dump()); });
    MatchEnd end;
    // Positions are noted only while the match is running; the step that ends it adds its events
    // but no position lines.
    while ((end = match.Step()) == MatchEnd::Running)
        if (match.frame() % kPositionFrames == 0) AddPositions(match, lines);
    EXPECT_EQ(end, c.end);
    // The streamed lambda runs only if the comparison fails, so a passing run does not build the
    // long text.
    EXPECT_EQ(Fnv1a(lines), c.hash) << [&] {
        std::string all;
        for (const auto& line : lines) all += line + "\n";
        return all;
    }();
}

INSTANTIATE_TEST_SUITE_P(Scenes, GoldenRunTest, ::testing::ValuesIn(kGolden),
                         [](const auto& info) { return std::string(info.param.name); });

// What the division draws comes from the rules stream: sounds that draw many more numbers from the
// cosmetic stream leave the division and the spawn places of a seeded match as they were.
TEST(RandomStreamsTest, TheDivisionStaysWhenTheSoundsDrawMore) {
    // Plain copies of what one run decided, which outlive the match they were read from.
    struct Outcome {
        std::vector<std::int32_t> ghosts;
        std::vector<std::vector<std::int32_t>> teams;
        std::vector<std::int32_t> spawn;
        std::vector<std::string> positions;
    };
    // Plays one match up to the division and half a second beyond it. With loud set, it also plays
    // a punch sound on the audio components of each world after each step that leads up to the
    // division.
    const auto play = [](bool loud) {
        HeadlessMatch match({.players = 5, .scene = MatchScene::Building, .seed = 3, .seconds = 40.0f},
                            [](const TimelineEvent&) {});
        // Opens its own scope on each call, because the loop below switches between worlds.
        const auto divided = [&] {
            Engine::World::Scope scope(match.player());
            return TeamDivision::Current().divided();
        };
        // A match that ends before dividing also leaves this loop; the expectation after it then
        // fails instead of the test hanging.
        while (!divided() && match.Step() == MatchEnd::Running)
            for (int w = 0; loud && w < match.size(); ++w) {
                Engine::World::Scope scope(match.world(w));
                for (auto* audio : match.world(w).FindObjectsOfType<Qor::Character::CharacterAudio>())
                    audio->PlaySingleClip(Qor::Character::PlayerAudioType::Punch);
            }
        Outcome out;
        // Stays open to the end of the lambda, over the thirty steps too; AddPositions opens its
        // own scopes inside it.
        Engine::World::Scope scope(match.player());
        const TeamDivision& division = TeamDivision::Current();
        EXPECT_TRUE(division.divided());
        out.ghosts = division.ghostIds();
        for (int t = 0; t < GameUtil::TeamCount; ++t) {
            out.teams.push_back(division.team(t));
            out.spawn.push_back(division.teamSpawnPoint(t));
        }
        for (int f = 0; f < 30; ++f) match.Step();  // the spawn places are taken
        AddPositions(match, out.positions);
        return out;
    };
    // Same seed and same description, so the extra sounds are the only difference between the two
    // runs.
    const Outcome quiet = play(false);
    const Outcome loud = play(true);
    EXPECT_EQ(quiet.ghosts, loud.ghosts);
    EXPECT_EQ(quiet.teams, loud.teams);
    EXPECT_EQ(quiet.spawn, loud.spawn);
    // Each position line starts with its frame number, so this also requires both runs to divide
    // on the same frame.
    EXPECT_EQ(quiet.positions, loud.positions);
}

// Plays two full matches one after the other in the same process, so state left behind by the
// first would show up as a difference in the second.
TEST(HeadlessMatchTest, TheSameArgumentsGiveTheSameEvents) {
    const HeadlessMatchDesc desc{.players = 4, .seed = 8, .seconds = 40.0f};
    EXPECT_EQ(Timeline(desc), Timeline(desc));
}

// Every client's match window is in the timeline: what each human and the ghost read, in order.
TEST(HeadlessMatchTest, TheTimelineHoldsTheNoticesEveryPlayerSaw) {
    std::map<std::int32_t, std::vector<std::string>> banners, objectives;
    std::vector<std::int32_t> ghosts;
    HeadlessMatch match({.players = 4, .seed = 5, .seconds = 240.0f}, [&](const TimelineEvent& event) {
        // The kind is tested before the values are read: indexing a const JSON object by a key it
        // lacks is undefined. The same holds for the notice fields below.
        if (event.kind == "division") ghosts = event.values["ghosts"].get<std::vector<std::int32_t>>();
        if (event.kind != "notice") return;
        const auto actor = event.values["actor"].get<std::int32_t>();
        const auto text = event.values["text"].get<std::string>();
        if (event.values["notice"] == "banner") banners[actor].push_back(text);
        if (event.values["notice"] == "objective") objectives[actor].push_back(text);
    });
    match.Run();
    // Fatal, because ghosts[0] is read in the loop below.
    ASSERT_EQ(ghosts.size(), 1u);
    ASSERT_EQ(banners.size(), 4u);
    for (const auto& [actor, shown] : banners) {
        SCOPED_TRACE("actor " + std::to_string(actor));
        EXPECT_EQ(shown, (std::vector<std::string>{"Dusk Falls", "Night Falls", "Dawn is coming"}));
        const bool ghost = actor == ghosts[0];
        // Only the first and the last objective are compared; those in between may vary.
        EXPECT_EQ(objectives[actor].front(), ghost ? "Waiting for dark" : "Looking for props");
        EXPECT_EQ(objectives[actor].back(), ghost ? "It's dawn and becomes weak" : "Find the key, Open the door");
    }
}

// With nobody to play against, the match runs out its 20 seconds, and 20 times 60 gives the frame
// 1200 in the last line.
TEST(HeadlessMatchTest, ALonePlayerWaitsUntilTheTimeLimit) {
    MatchEnd end;
    const auto lines = Timeline({.players = 1, .seed = 1, .seconds = 20.0f}, &end);
    EXPECT_EQ(end, MatchEnd::TimeLimit);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), R"({"frame":1200,"kind":"end","reason":"the time limit"})");
}

// The window's start: the player's world on the main menu, the bots not even connected until the
// player's match button has found or made the room.
TEST(HeadlessMatchTest, TheMenusMatchButtonTakesThePlayerToTheBotsInTheMatch) {
    // The time limit is set far out of reach, so the frame counts in the loops below are what
    // bounds this test.
    HeadlessMatch match({.players = 3, .seed = 1, .seconds = 1e9f, .playerUsesMenu = true},
                        [](const TimelineEvent&) {});
    Engine::World& player = match.player();
    {
        Engine::World::Scope scope(player);
        player.LoadScene("Main");
    }
    // Long enough for three join intervals to pass, so bots that did not wait for the player would
    // have left the disconnected state by now.
    for (int frame = 0; frame < 3 * HeadlessMatch::kFramesBetweenJoins; ++frame) match.Step();
    EXPECT_EQ(player.activeScene(), "Main");
    for (int i = 0; i < match.size(); ++i)
        EXPECT_EQ(match.world(i).Local<Net::NetworkClient>().state(), Net::ClientState::Disconnected)
            << "world " << i;

    ASSERT_TRUE(Engine::UiQuery(player).Press("MainCanvas/Menu/MatchButton"));
    const Net::NetworkClient& client = player.Local<Net::NetworkClient>();
    // Waits at most ten seconds and stops as soon as the room is full. Running out of frames is
    // not reported here; the checks after the loop catch it.
    for (int frame = 0; frame < 600 && !(client.InRoom() && client.PlayerList().size() == 3); ++frame)
        match.Step();
    EXPECT_EQ(client.PlayerList().size(), 3u);
    EXPECT_EQ(player.activeScene(), "Room");
}

// The debug result button is on the player's match screen only with --debug; pressed, it shows the
// won match's panel 1.5 s later.
TEST(HeadlessMatchTest, OnlyDebugRunsHaveTheButtonThatShowsAWin) {
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        std::vector<std::string> args = {"zuzid", "--headless", "--players", "1"};
        if (debug) args.emplace_back("--debug");
        // The pointers lead into the strings of args, so args must be complete first: adding
        // another string later could move them.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        AppOptions options;
        // An empty optional means that the run may start; a value is the code to exit with.
        ASSERT_FALSE(ParseAppOptions(static_cast<int>(argv.size()), argv.data(), options).has_value());
        EXPECT_EQ(options.debug, debug);
        HeadlessMatch match({.players = 1, .seed = 1, .seconds = 1e9f, .debug = options.debug},
                            [](const TimelineEvent&) {});
        Engine::World& player = match.player();
        const Engine::UiQuery ui(player);
        // Gives the match screen up to two seconds to appear; the assertion after it reports a
        // screen that never came.
        for (int frame = 0; frame < 120 && !ui.Find("GhostModeWindow"); ++frame) match.Step();
        ASSERT_NE(ui.Find("GhostModeWindow"), nullptr);
        match.Step();
        const auto& buttons = player.Local<Engine::DebugGui>().buttons();
        if (!debug) {
            EXPECT_TRUE(buttons.empty());
            continue;
        }
        // Fatal, because buttons[0] is read next.
        ASSERT_EQ(buttons.size(), 1u);
        EXPECT_EQ(buttons[0].label, "ModifyRuleBlockNPC");
        player.Local<Engine::DebugGui>().Click(buttons[0].label);
        // 1.5 s are 90 frames; the other two leave room for the press to be handled.
        for (int frame = 0; frame < 92; ++frame) match.Step();  // the press, then 1.5 s
        EXPECT_EQ(ui.Get<Engine::CanvasGroup>("ResultNode")->alpha(), 1.0f);
        EXPECT_TRUE(ui.IsShown("WinNode"));
        EXPECT_FALSE(ui.IsShown("FailNode"));
    }
}

// The results of a scripted match in the building, by actor, from its timeline; each result
// panel shown must be the player's own result, once.
std::map<std::int32_t, bool> ScriptedResults(MatchScript script, MatchEnd& end, int& gateUses) {
    // Results are keyed by actor, so a repeated result event would overwrite the first. Panels are
    // kept as lists, so a panel shown twice stays visible as two entries.
    std::map<std::int32_t, bool> results;
    std::map<std::int32_t, std::vector<std::string>> panels;
    gateUses = 0;
    HeadlessMatch match(
        {.players = 4, .scene = MatchScene::Building, .seed = 3, .seconds = 240.0f, .script = script},
        [&](const TimelineEvent& event) {
            if (event.kind == "result") results[event.values["actor"]] = event.values["win"];
            if (event.kind == "gate") ++gateUses;
            // Checked as the event arrives; a match without a key event passes this point
            // unchecked.
            if (event.kind == "key") {
                EXPECT_EQ(event.second, 90);  // the key's one appearance
            }
            if (event.kind == "notice" && event.values["notice"] == "result")
                panels[event.values["actor"]].push_back(event.values["text"]);
        });
    end = match.Run();
    EXPECT_EQ(panels.size(), results.size());
    // Equal sizes and a match for each actor together mean one panel per result and no others. An
    // actor without a panel gets an empty list here, which fails the comparison, as would {"win",
    // "win"} for a winner.
    for (const auto& [actor, win] : results)
        EXPECT_EQ(panels[actor], std::vector<std::string>{win ? "win" : "lose"}) << "actor " << actor;
    return results;
}

TEST(ScriptedMatchTest, TheHuntEndsWithTheGhostsWinningOverEveryone) {
    MatchEnd end;
    int gateUses = 0;
    const auto results = ScriptedResults(MatchScript::Hunt, end, gateUses);
    // The hunt must finish the match by itself, within the 240 seconds.
    EXPECT_EQ(end, MatchEnd::EveryPlayerHasAResult);
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(std::count_if(results.begin(), results.end(), [](const auto& r) { return r.second; }),
              1);  // the ghost
    EXPECT_EQ(gateUses, 0);
}

TEST(ScriptedMatchTest, TheKeyCarriedToTheGateWinsForItsTeamAlone) {
    MatchEnd end;
    int gateUses = 0;
    const auto results = ScriptedResults(MatchScript::Key, end, gateUses);
    EXPECT_EQ(end, MatchEnd::EveryPlayerHasAResult);
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(gateUses, 1);
    // Four players: one ghost and three teams of one, so one winner.
    EXPECT_EQ(std::count_if(results.begin(), results.end(), [](const auto& r) { return r.second; }), 1);
}

// A nickname from a profile file may hold any bytes; the JSON line must still come out.
TEST(TimelineEventTest, BytesThatAreNotUtf8StillMakeAJsonLine) {
    // The byte 0xFF cannot occur in UTF-8. It comes out as EF BF BD, the encoding of the
    // replacement character U+FFFD, and the text around it is kept.
    const TimelineEvent event{.frame = 3, .kind = "join", .values = {{"actor", 1}, {"nickname", "Zed\xff"}}};
    EXPECT_EQ(event.ToJsonLine(),
              "{\"frame\":3,\"kind\":\"join\",\"actor\":1,\"nickname\":\"Zed\xEF\xBF\xBD\"}");
    // For valid text both ways of writing an event must agree to the byte.
    const TimelineEvent plain{.frame = 1200, .kind = "end", .values = {{"reason", "the time limit"}}};
    EXPECT_EQ(plain.ToJsonLine(), plain.ToJson().dump());
}

// A nickname is text from another player: on the terminal it must not start lines of its own,
// colour the screen or print raw bytes.
TEST(TimelineEventTest, NicknamesArePrintedEscaped) {
    // Holds a newline, an escape sequence, a carriage return, a zero byte, the control character
    // U+009B in its two UTF-8 bytes, and a byte that is not UTF-8.
    const char raw[] = "Eve\n\x1b[31mframe 9  death  actor 1\rend\0\xC2\x9B\xFF";
    // The length is given because of the zero byte inside, where a plain C string would stop; the
    // 1 taken off is the literal's own terminator.
    const std::string forged(raw, sizeof raw - 1);
    const TimelineEvent event{.frame = 3, .kind = "join", .values = {{"actor", 2}, {"nickname", forged}}};
    EXPECT_EQ(event.ToText(),
              "frame 3  join  actor 2  nickname Eve\\n\\x1b[31mframe 9  death  actor 1\\rend\\x00\\u009b"
              "\xEF\xBF\xBD");
    // A list is printed as JSON and then escaped like other text. JSON turns the newline into a
    // backslash and an n, and the escaping doubles that backslash.
    const TimelineEvent teams{.frame = 4, .kind = "division", .values = {{"teams", {"a\nb"}}}};
    EXPECT_EQ(teams.ToText(), "frame 4  division  teams [\"a\\\\nb\"]");
}

// Runs the parser on args as if they followed the program name. The name is inserted before the
// pointers are taken, since inserting moves the strings. The strings die on return, so options
// must hold copies of what it keeps.
std::optional<int> Parse(std::vector<std::string> args, AppOptions& options) {
    std::vector<char*> argv;
    args.insert(args.begin(), "zuzid");
    for (auto& a : args) argv.push_back(a.data());
    return ParseAppOptions(static_cast<int>(argv.size()), argv.data(), options);
}

TEST(AppOptionsTest, PlayersOutsideTheRoomSizeAreRefused) {
    // 0 and 16 lie just outside the allowed range; 15, its upper end, is accepted below.
    for (const char* bad : {"0", "16", "-3", "many"}) {
        AppOptions options;
        // gtest allows one capture of stderr at a time, so each must be ended by GetCapturedStderr
        // before the next begins.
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

// Each value is refused with a message that names the option, and the run does not start.
TEST(AppOptionsTest, LooseValuesAreRefused) {
    // Several values sit just past an edge: 18446744073709551616 is 2^64, one more than the seed
    // can hold, and 1e400 is too large for a double. Others, such as 3abc, start with a valid
    // number, so the parser must read to the end of the text.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"--seconds", "nan"},      {"--seconds", "inf"},   {"--seconds", "-1"},
        {"--seconds", ""},         {"--seconds", "1e400"}, {"--seconds", "100001"},
        {"--seed", "-1"},          {"--seed", ""},         {"--seed", "18446744073709551616"},
        {"--seed", "0x10"},        {"--seed", "1.5"},      {"--frames", "-1"},
        {"--frames", ""},          {"--frames", "3abc"},   {"--frames", "100000001"},
        {"--players", "3abc"},     {"--players", ""},      {"--data-dir", ""},
        {"--events", ""},          {"--server", ""},       {"--server-attempts", "0"},
        {"--server-timeout-ms", "50"},
    };
    for (const auto& [option, value] : cases) {
        AppOptions options;
        testing::internal::CaptureStderr();
        const std::optional<int> exit = Parse({"--headless", option, value}, options);
        const std::string message = testing::internal::GetCapturedStderr();
        // Fatal, because the exit code is dereferenced next.
        ASSERT_TRUE(exit.has_value()) << option << " " << value;
        EXPECT_NE(*exit, 0) << option << " " << value;
        EXPECT_NE(message.find(option), std::string::npos) << message;
    }
    AppOptions options;
    // The accepted side of the edges: 2^64 - 1 as a seed, a fraction of a second, and zero frames.
    EXPECT_FALSE(Parse({"--seed", "18446744073709551615", "--seconds", "0.5", "--frames", "0"}, options));
    EXPECT_EQ(options.seed, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(options.seconds, 0.5);
    EXPECT_EQ(options.frames, 0);
}

TEST(AppOptionsTest, ServerAddressIsHostAndPort) {
    struct Case {
        const char* text;
        bool valid;
        const char* host;
        std::uint16_t port;
    };
    // Ports run from 1 to 65535. 65536 would become 0 if it were cut to 16 bits, so the range must
    // be checked before narrowing. An IPv6 host keeps its brackets, which set its own colons apart
    // from the one before the port.
    const Case cases[] = {
        {"127.0.0.1:5055", true, "127.0.0.1", 5055},
        {"game.example:1", true, "game.example", 1},
        {"[::1]:65535", true, "[::1]", 65535},
        {"localhost", false, "", 0},
        {":5055", false, "", 0},
        {"host:", false, "", 0},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:-1", false, "", 0},
        {"host:99999999999", false, "", 0},
    };
    for (const Case& c : cases) {
        const auto address = ParseServerAddress(c.text);
        ASSERT_EQ(address.has_value(), c.valid) << c.text;
        // A refused address has no host or port to compare.
        if (!c.valid) continue;
        EXPECT_EQ(address->first, c.host) << c.text;
        EXPECT_EQ(address->second, c.port) << c.text;
    }
    AppOptions options;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Parse({"--headless", "--server", "nowhere"}, options).has_value());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("HOST:PORT"), std::string::npos);
}

TEST(AppOptionsTest, ScriptsAreNamed) {
    AppOptions options;
    EXPECT_FALSE(Parse({"--headless", "--players", "4", "--script", "key"}, options));
    // The options keep the script as its name; the enum value is looked up from it.
    EXPECT_EQ(MatchScriptFromName(options.script), MatchScript::Key);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Parse({"--headless", "--script", "dance"}, options).has_value());
    // Ends the capture; the text of the message is not checked here.
    testing::internal::GetCapturedStderr();
}

}  // namespace
