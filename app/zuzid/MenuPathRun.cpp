/*
 * Walks one player through a chain of stages, at most one move a frame. Step advances the match,
 * lets the screen watch look, then has Drive choose a move from the stage, the scene and the panel
 * in front. Press changes the stage once the interface takes the press, and Finish sets one of the
 * two last stages, after which Step does nothing. The match's events and the run's own go to the
 * same sink.
 */
#include "MenuPathRun.h"

#include <chrono>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/core/World.h"
#include "platform/ui/UiQuery.h"
#include "profile/LanguageSetting.h"

namespace {

constexpr const char* kMenuScene = "Main";
constexpr const char* kMatchScene = "Room";
constexpr const char* kMatchButton = "MainCanvas/Menu/MatchButton";
// Drive compares this with ScreenWatch::panel(), so it must be spelled exactly as in
// ScreenWatch::Panels().
constexpr const char* kResultPanel = "GhostModeWindow/ResultNode";
constexpr const char* kResultBack = "GhostModeWindow/ResultNode/ResultQuitBtn";
constexpr const char* kLeave = "GhostModeWindow/Game/BackHomeBtn";
constexpr const char* kConfirmLeave = "GhostModeWindow/Game/ConfirmBack/YesBackBtn";

HeadlessMatchDesc ForThePath(HeadlessMatchDesc desc) {
    desc.playerUsesMenu = true;
    desc.stepAfterEnd = true;  // the result panel and leaving come after the match's end
    return desc;
}

// "MainCanvas/Menu/MatchButton" gives "MatchButton". Without a slash, npos + 1 wraps to 0 and the
// whole path is returned.
std::string_view ControlName(std::string_view path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

const char* PathStageName(PathStage stage) {
    switch (stage) {
        case PathStage::Menu: return "menu";
        case PathStage::Matching: return "matching";
        case PathStage::Match: return "match";
        case PathStage::Result: return "result";
        case PathStage::Confirm: return "leave confirmation";
        case PathStage::Leaving: return "leaving";
        case PathStage::MenuAgain: return "menu again";
        case PathStage::Walked: return "walked";
        case PathStage::Stopped: return "stopped";
    }
    return "unknown";
}

// The members' declared order matters: the limit and the real-time flag read desc.match before it
// is moved into match_, and sink_ and second_ exist before the match can call the lambda. A match
// of 300 seconds gives a limit of 310.
MenuPathRun::MenuPathRun(MenuPathDesc desc, MatchTimeline::Sink sink)
    : sink_(std::move(sink)),
      limit_(static_cast<double>(desc.match.seconds) + kLeaveSeconds),
      realTime_(desc.match.server.has_value()),
      match_(ForThePath(std::move(desc.match)), [this](const TimelineEvent& event) {
          second_ = event.second;
          sink_(event);
      }) {
    Engine::World& player = match_.player();
    Engine::World::Scope scope(player);
    // Set before the menu scene is loaded. desc.match has been moved from by now, but the other
    // fields are still intact.
    player.app().systemLanguage = desc.systemLanguage;
    player.LoadScene(kMenuScene);
    if (desc.language) LanguageSetting::SetLanguageAndRefresh(*desc.language);
}

void MenuPathRun::Step() {
    if (Done()) return;
    matchEnd_ = match_.Step();
    Engine::World& player = match_.player();
    Engine::World::Scope scope(player);
    // The look comes before Drive, which reads the panel this look found.
    if (auto screen = screens_.Look(player, match_.frame())) Emit(std::move(*screen));
    Drive(player);
    // Checked after Drive, so a path that completes on the last frame still counts as walked. This
    // is also what ends a stage that waits without a time check of its own, such as Leaving.
    if (!Done() && static_cast<double>(match_.frame()) * HeadlessMatch::kFrameTime >= limit_)
        Finish(PathStage::Stopped);
}

void MenuPathRun::Run() {
    // Each frame's wake-up time is counted from this start, not from the frame before, so a slow
    // frame is caught up and delays do not add up.
    const auto start = std::chrono::steady_clock::now();
    while (!Done()) {
        Step();
        // A real server keeps real time, so the frames do too.
        if (realTime_)
            std::this_thread::sleep_until(
                start + std::chrono::duration<double>(static_cast<double>(match_.frame()) * HeadlessMatch::kFrameTime));
    }
}

void MenuPathRun::Drive(Engine::World& player) {
    if (matchEnd_ == MatchEnd::ServerUnreachable) return Finish(PathStage::Stopped);
    // This is the match's own time limit; limit_ comes kLeaveSeconds later and leaves room for the
    // way out.
    const bool timeUp = matchEnd_ == MatchEnd::TimeLimit;
    const std::string& scene = player.activeScene();
    const bool resultShown = screens_.panel() == kResultPanel;
    switch (stage_) {
        case PathStage::Menu:
            if (timeUp) return Finish(PathStage::Stopped);
            if (Looked()) Press(player, kMatchButton, PathStage::Matching);
            break;
        case PathStage::Matching:
            // The scene is tested before the time, so a room reached just as time runs out is
            // still entered and then left through its window.
            if (scene == kMatchScene)
                Enter(PathStage::Match);
            else if (timeUp)
                Finish(PathStage::Stopped);
            break;
        case PathStage::Match:
            // A result in front wins over the time limit. Leaving because time is up does not wait
            // for Looked.
            if (resultShown)
                Enter(PathStage::Result);
            else if (timeUp)
                Press(player, kLeave, PathStage::Confirm);
            break;
        case PathStage::Result:
            if (Looked()) Press(player, kResultBack, PathStage::Leaving);
            break;
        case PathStage::Confirm:
            // A result that comes meanwhile covers the question; its panel is the way out then.
            if (resultShown)
                Enter(PathStage::Result);
            else if (Looked())
                Press(player, kConfirmLeave, PathStage::Leaving);
            break;
        case PathStage::Leaving:
            if (scene == kMenuScene) Enter(PathStage::MenuAgain);
            break;
        case PathStage::MenuAgain:
            if (Looked()) Finish(PathStage::Walked);
            break;
        case PathStage::Walked:
        case PathStage::Stopped: break;
    }
}

// Every change of stage goes through here, because it restarts the wait Looked measures: a stage
// entered at frame 100 may press from frame 160.
void MenuPathRun::Enter(PathStage stage) {
    stage_ = stage;
    since_ = match_.frame();
}

// A refused press changes neither the stage nor since_, so Looked stays true and Drive tries again
// on the next frame.
void MenuPathRun::Press(Engine::World& player, const char* path, PathStage next) {
    const Engine::UiQuery ui(player);
    // Read first: a press that leaves the match takes its window with it at once.
    const std::string text = ui.TextOf(path);
    if (!ui.Press(path)) return;  // covered or not there yet: pressed again next frame
    Emit({.frame = match_.frame(), .kind = "press", .values = {{"control", ControlName(path)}, {"text", text}}});
    Enter(next);
}

void MenuPathRun::Finish(PathStage end) {
    // Saved before Enter overwrites it. A path stopped while matchmaking reports walked false and
    // stage "matching".
    lastStage_ = stage_;
    Enter(end);
    nlohmann::ordered_json values{{"walked", end == PathStage::Walked}};
    if (end == PathStage::Stopped) values["stage"] = PathStageName(lastStage_);
    Emit({.frame = match_.frame(), .kind = "path", .values = std::move(values)});
}

void MenuPathRun::Emit(TimelineEvent event) {
    // Replaces whatever second the event had with that of the match's last event, which is empty
    // until the round runs.
    event.second = second_;
    sink_(event);
}
