// What happens in a match, frame by frame, as a list of events. The player's client is watched for
// players joining and leaving, the master, each phase, countdown value and night sub-phase, the
// division, the props laid, deaths and results, door switches, the surveillance watch and its
// scares, and chat lines as the chat panel shows them; every client's match journal adds what was
// decided there (the key's appearance, offers, pick-ups, uses with the uses left, drops, removals,
// punches and hits, faints, rescues, captures and jail arrivals, blindness, wind-chime sightings),
// and every client's match window the notices it showed (banners, objectives, the clock at each new
// minute, the death window, results, leaving). Each event carries its frame, the counted second
// once the round runs, its kind and its values; it reads as one line of text or one JSON object.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/GameState.h"
#include "foundation/ZuzidUrozState.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

class DoorLogic;
class MonitorTrigger;

struct TimelineEvent {
    std::int64_t frame = 0;
    std::optional<std::int32_t> second;  // counted seconds of the round, once it runs
    std::string kind;
    nlohmann::ordered_json values = nlohmann::ordered_json::object();

    nlohmann::ordered_json ToJson() const;
    // ToJson as one line of text; bytes that are not UTF-8 (a nickname read from a profile file)
    // become U+FFFD instead of throwing out of the run.
    std::string ToJsonLine() const;
    // One line for a terminal: the strings in it are escaped (EscapeForTerminal).
    std::string ToText() const;
};

const char* GameStateName(GameState state);
const char* ZuzidUrozStateName(ZuzidUrozState state);

class MatchTimeline {
public:
    using Sink = std::function<void(const TimelineEvent&)>;

    explicit MatchTimeline(Sink sink) : sink_(std::move(sink)) {}

    // Reports what changed in the world since the last look.
    void Observe(Engine::World& world, std::int64_t frame);
    // Reports the notices client `index`'s match window showed since the last look.
    void ObserveWindow(int index, Engine::World& world, std::int64_t frame);
    // Reports the entries of the world's match journal since the last look, each with the actor
    // number of the client that wrote it ("by").
    void ReportJournal(Engine::World& world, std::int64_t frame);
    // Reports an event of the caller's (the end of the run).
    void Emit(std::int64_t frame, std::string kind, nlohmann::ordered_json values);

private:
    void ObservePlayers(Engine::World& world, std::int64_t frame);
    void ObserveMatch(std::int64_t frame);
    void ObserveWorldObjects(Engine::World& world, std::int64_t frame);
    void ObserveProps(Engine::World& world, std::int64_t frame);
    void FindDoorsAndConsoles(Engine::World& world);
    void ObserveDoors(Engine::World& world, std::int64_t frame);
    // After ObserveDoors, which finds the consoles.
    void ObserveSurveillance(std::int64_t frame);
    void ObserveChat(std::int64_t frame);

    Sink sink_;
    std::optional<std::int32_t> second_;
    std::vector<std::int32_t> players_;  // actor numbers, sorted
    std::vector<std::int32_t> present_;  // this frame's, kept so that a frame allocates none
    std::int32_t master_ = 0;
    GameState phase_ = GameState::None;
    ZuzidUrozState subPhase_ = ZuzidUrozState::None;
    std::int32_t enterArena_ = 0;
    std::int32_t roundStart_ = 0;
    bool divided_ = false;
    std::set<std::int32_t> props_;  // view ids
    std::uint64_t propsEpoch_ = ~0ull;  // the world's components epoch the props were last looked for at
    std::set<std::int32_t> dead_;
    std::map<std::int32_t, bool> results_;
    std::vector<std::size_t> noticesSeen_;  // per client index
    // Per client index: its actor number when last seen in a room, kept for the notices it shows
    // after leaving (the leave itself).
    std::vector<std::int32_t> actors_;
    std::uint64_t doorsEpoch_ = ~0ull;  // the world's components epoch the doors were last looked for at
    std::vector<Engine::Ref<DoorLogic>> doors_;
    std::vector<Engine::Ref<MonitorTrigger>> consoles_;
    std::map<std::int32_t, std::int64_t> doorSwitches_;  // by view id
    int watchedCamera_ = 0;                             // 0: no watch
    std::map<std::string, int> scares_;                 // by console name
    long long chatLines_ = 0;
};
