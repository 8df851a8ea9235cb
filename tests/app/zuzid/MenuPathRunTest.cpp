// The path a player walks, headless: from the menu "Main" through the lobby's matchmaking into a
// room that bot worlds fill, through the match to its result (or, at the time limit, out through
// the leave button and its confirmation) and back to "Main", with the screens in the timeline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "AppOptions.h"
#include "MenuPathRun.h"

namespace {

struct Walk {
    std::vector<TimelineEvent> events;
    std::vector<std::string> lines;  // the events as JSON lines
    bool walked = false;
    MatchEnd end = MatchEnd::Running;

    // "scene" or "scene/panel" of every screen event, in order.
    std::vector<std::string> Screens() const {
        std::vector<std::string> out;
        for (const TimelineEvent& e : Of("screen"))
            out.push_back(e.values["scene"].get<std::string>() +
                          (e.values.contains("panel") ? "/" + e.values["panel"].get<std::string>() : ""));
        return out;
    }
    std::vector<std::string> Presses() const {
        std::vector<std::string> out;
        for (const TimelineEvent& e : Of("press")) out.push_back(e.values["control"].get<std::string>());
        return out;
    }
    std::vector<TimelineEvent> Of(const std::string& kind) const {
        std::vector<TimelineEvent> out;
        std::copy_if(events.begin(), events.end(), std::back_inserter(out),
                     [&](const TimelineEvent& e) { return e.kind == kind; });
        return out;
    }
    // The texts of the first screen event of that scene and panel.
    std::vector<std::string> TextsOf(const std::string& screen) const {
        const std::vector<std::string> screens = Screens();
        const auto at = std::find(screens.begin(), screens.end(), screen);
        if (at == screens.end()) return {};
        return Of("screen")[static_cast<std::size_t>(at - screens.begin())]
            .values["texts"]
            .get<std::vector<std::string>>();
    }
};

// The window's leave notice, once, under the player's actor number (1), though the client has
// left the room when the timeline reads it.
void ExpectTheLeaveOfThePlayer(const Walk& walk) {
    std::vector<std::int64_t> leaves;
    for (const TimelineEvent& e : walk.Of("notice"))
        if (e.values["notice"] == "leave") leaves.push_back(e.values["actor"].get<std::int64_t>());
    EXPECT_EQ(leaves, std::vector<std::int64_t>{1});
}

Walk WalkThePath(MenuPathDesc desc) {
    Walk walk;
    MenuPathRun path(std::move(desc), [&](const TimelineEvent& event) {
        walk.events.push_back(event);
        walk.lines.push_back(event.ToJsonLine());
    });
    path.Run();
    walk.walked = path.walked();
    walk.end = path.matchEnd();
    return walk;
}

TEST(MenuPathRunTest, ThePlayerGoesFromTheMenuThroughAMatchToItsResultAndBack) {
    const Walk walk = WalkThePath(
        {.match = {.players = 4, .scene = MatchScene::Building, .seed = 3, .seconds = 240.0f, .script = MatchScript::Hunt}});
    ASSERT_TRUE(walk.walked);
    EXPECT_EQ(walk.end, MatchEnd::EveryPlayerHasAResult);
    EXPECT_EQ(walk.Presses(), (std::vector<std::string>{"MatchButton", "ResultQuitBtn"}));
    EXPECT_EQ(walk.Screens(),
              (std::vector<std::string>{"Main", "Main/MatchNode", "Room", "Room/ResultNode", "Main"}));

    // The lobby made the room and the three bots joined it: four players under their nicknames,
    // the player's the one its menu showed.
    const auto joins = walk.Of("join");
    ASSERT_EQ(joins.size(), 4u);
    EXPECT_EQ(joins[0].values["actor"], 1);
    const std::vector<std::string> menu = walk.TextsOf("Main");
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_EQ(menu[1], joins[0].values["nickname"].get<std::string>());
    EXPECT_EQ(menu[2], "Match");

    // The result panel shows the player's result; the menu comes back as it was.
    bool won = true;
    for (const TimelineEvent& e : walk.Of("result"))
        if (e.values["actor"] == 1) won = e.values["win"];
    EXPECT_EQ(walk.TextsOf("Room/ResultNode"), (std::vector<std::string>{won ? "Victory" : "Defeat", "Back"}));
    EXPECT_EQ(walk.Of("screen").back().values["texts"].get<std::vector<std::string>>(), menu);
    EXPECT_EQ(walk.events.back().kind, "path");
    EXPECT_EQ(walk.events.back().values["walked"], true);
    ExpectTheLeaveOfThePlayer(walk);
}

TEST(MenuPathRunTest, AtTheTimeLimitThePlayerLeavesThroughTheLeaveButtonAndItsConfirmation) {
    const MenuPathDesc desc{.match = {.players = 4, .scene = MatchScene::Bare, .seed = 9, .seconds = 12.0f}};
    const Walk walk = WalkThePath(desc);
    ASSERT_TRUE(walk.walked);
    EXPECT_EQ(walk.end, MatchEnd::TimeLimit);
    EXPECT_EQ(walk.Presses(), (std::vector<std::string>{"MatchButton", "BackHomeBtn", "YesBackBtn"}));
    EXPECT_EQ(walk.Screens(), (std::vector<std::string>{"Main", "Main/MatchNode", "Room", "Room/ConfirmBack", "Main"}));
    EXPECT_EQ(walk.TextsOf("Room/ConfirmBack"), (std::vector<std::string>{"Leave the match?", "Yes", "No"}));
    ExpectTheLeaveOfThePlayer(walk);
    // The same arguments give the same events.
    EXPECT_EQ(WalkThePath(desc).lines, walk.lines);
}

TEST(MenuPathRunTest, APathOutOfTimeBeforeTheRoomStopsWhereItIs) {
    const Walk walk = WalkThePath({.match = {.players = 1, .scene = MatchScene::Bare, .seconds = 0.5f}});
    EXPECT_FALSE(walk.walked);
    EXPECT_TRUE(walk.Presses().empty());
    ASSERT_FALSE(walk.events.empty());
    EXPECT_EQ(walk.events.back().kind, "path");
    EXPECT_EQ(walk.events.back().values["stage"], "menu");
}

TEST(MenuPathRunTest, TheMenuIsShownInTheRunsLanguage) {
    const struct {
        std::optional<Localize> language;
        std::vector<std::string> captions;
    } cases[] = {
        {Localize::English, {"Match", "Settings"}},
        {Localize::German, {"Spiel suchen", "Einstellungen"}},
        {std::nullopt, {"Match", "Settings"}},  // the device's language, English here
    };
    for (const auto& c : cases) {
        std::vector<TimelineEvent> screens;
        MenuPathRun path({.match = {.players = 1, .scene = MatchScene::Bare}, .language = c.language},
                         [&](const TimelineEvent& event) {
                             if (event.kind == "screen") screens.push_back(event);
                         });
        while (screens.empty()) path.Step();
        const auto texts = screens[0].values["texts"].get<std::vector<std::string>>();
        ASSERT_EQ(texts.size(), 4u);
        EXPECT_EQ(texts[0], "ZuzidUroz");
        EXPECT_EQ(texts[1].rfind("Player", 0), 0u) << texts[1];
        EXPECT_EQ(std::vector<std::string>(texts.begin() + 2, texts.end()), c.captions);
    }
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
