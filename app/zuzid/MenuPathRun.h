// The path a player walks, headless: the main menu "Main", the match button pressed as a person
// presses it, matchmaking through the menu's lobby, the room filled by the bot worlds of a headless
// match (which join it as they join any), the match to its end, the result panel and its back
// button, and the menu again. When the time limit stops the match before its end, the player leaves
// through the match window's leave button and its confirmation instead. A person looks at each
// screen for a second before pressing. The run is stepped frame by frame (Step until Done), so a
// window can drive it too; Run steps it to the end. Besides the match's timeline, it reports each
// screen the player sees (ScreenWatch), each press ("press") and how the path ended ("path").
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "HeadlessMatch.h"
#include "MatchTimeline.h"
#include "ScreenWatch.h"
#include "profile/Localize.h"

struct MenuPathDesc {
    HeadlessMatchDesc match;                 // its players are the player and the bots
    std::string systemLanguage = "English";  // the device's language
    std::optional<Localize> language;        // the run's language; none: the profile's
};

enum class PathStage { Menu, Matching, Match, Result, Confirm, Leaving, MenuAgain, Walked, Stopped };

const char* PathStageName(PathStage stage);

class MenuPathRun {
public:
    static constexpr std::int64_t kLookFrames = 60;  // how long a person looks before pressing
    // Past the time limit, what is left of the path (leaving the match) may take this long.
    static constexpr double kLeaveSeconds = 10.0;

    MenuPathRun(MenuPathDesc desc, MatchTimeline::Sink sink);
    MenuPathRun(const MenuPathRun&) = delete;
    MenuPathRun& operator=(const MenuPathRun&) = delete;

    // One frame of every world, then the player's next move.
    void Step();
    bool Done() const { return stage_ == PathStage::Walked || stage_ == PathStage::Stopped; }
    // Steps until done; against a room server in real time.
    void Run();

    // Back on the menu after the match.
    bool walked() const { return stage_ == PathStage::Walked; }
    PathStage stage() const { return stage_; }
    // The stage the path stopped in (the last one before Walked or Stopped).
    PathStage lastStage() const { return lastStage_; }
    MatchEnd matchEnd() const { return matchEnd_; }
    HeadlessMatch& match() { return match_; }

private:
    void Drive(Engine::World& player);
    void Enter(PathStage stage);
    // Presses the control as a person does; once it takes the press, reports it and enters `next`.
    void Press(Engine::World& player, const char* path, PathStage next);
    void Finish(PathStage end);
    void Emit(TimelineEvent event);
    bool Looked() const { return match_.frame() - since_ >= kLookFrames; }

    MatchTimeline::Sink sink_;
    std::optional<std::int32_t> second_;  // the round's second of the match's last event
    double limit_;  // game seconds after which the path stops wherever it is
    bool realTime_;
    HeadlessMatch match_;
    ScreenWatch screens_;
    PathStage stage_ = PathStage::Menu;
    PathStage lastStage_ = PathStage::Menu;
    std::int64_t since_ = 0;  // the frame the stage was entered
    MatchEnd matchEnd_ = MatchEnd::Running;
};
