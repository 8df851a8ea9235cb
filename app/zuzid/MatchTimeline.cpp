/*
 * Turns the state of a running match into events by polling: each look compares the world with
 * what was last reported, emits the differences and remembers the new values. Observe refreshes
 * the round's second first, then looks at players, match, objects, doors, surveillance and chat in
 * that order. ReportJournal and ObserveWindow read records the clients wrote, and their events
 * carry the second of the last Observe. Emit is the one way to the sink. A state that comes and
 * goes between two looks leaves no event, unless a log or counter kept it.
 */
#include "MatchTimeline.h"

#include <algorithm>
#include <sstream>
#include <string_view>
#include <variant>

#include "characters/Character.h"
#include "foundation/GameUtil.h"
#include "foundation/MatchJournal.h"
#include "match/TeamDivision.h"
#include "match/ZuzidUrozManager.h"
#include "match/ZuzidUrozMode.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "platform/text/TerminalText.h"
#include "ui/WindowNoticeLog.h"
#include "ui/ChatUIController.h"
#include "world/DoorLogic.h"
#include "world/MonitorManager.h"
#include "world/MonitorTrigger.h"

namespace {

// The closing slash counts: ObserveProps tests for this prefix and cuts off its whole length, so
// "Prefabs/DropItem/Key" is reported as "Key".
constexpr std::string_view kPropFolder = "Prefabs/DropItem/";

// The colour a chat line is shown in.
const char* ChatColourName(std::int32_t msgColor) {
    switch (msgColor) {
        case Qor::Game::ChatMessageArgs::PropNoticeColor: return "green";
        case Qor::Game::ChatMessageArgs::DeathNoticeColor: return "red";
        default: return "white";
    }
}
// Used by both text forms: dump's default handler throws on bytes that are not UTF-8.
constexpr auto kReplaceBadUtf8 = nlohmann::ordered_json::error_handler_t::replace;

}  // namespace

const char* GameStateName(GameState state) {
    switch (state) {
        case GameState::None: return "None";
        case GameState::WaitForPersons: return "WaitForPersons";
        case GameState::EnterArenaCountdown: return "EnterArenaCountdown";
        case GameState::RoundStartCountdown: return "RoundStartCountdown";
        case GameState::RoundRunning: return "RoundRunning";
        case GameState::RoundOver: return "RoundOver";
    }
    // The switch has no default, so a compiler can warn about an enumerator added later; a value
    // outside the list ends here.
    return "unknown";
}

const char* ZuzidUrozStateName(ZuzidUrozState state) {
    switch (state) {
        case ZuzidUrozState::None: return "None";
        case ZuzidUrozState::Gamestart: return "Gamestart";
        case ZuzidUrozState::ReleaseGhost: return "ReleaseGhost";
        case ZuzidUrozState::ReleaseKey: return "ReleaseKey";
        case ZuzidUrozState::DayBreak: return "DayBreak";
    }
    return "unknown";
}

// The values go into the same object as the event's own fields, so one named "frame", "second" or
// "kind" would overwrite that field. Insertion order is kept: frame 120, kind "master" and actor 1
// give {"frame":120,"kind":"master","actor":1}, with no "second" before the round runs.
nlohmann::ordered_json TimelineEvent::ToJson() const {
    nlohmann::ordered_json out;
    out["frame"] = frame;
    if (second) out["second"] = *second;
    out["kind"] = kind;
    for (const auto& [key, value] : values.items()) out[key] = value;
    return out;
}

std::string TimelineEvent::ToJsonLine() const {
    return ToJson().dump(-1, ' ', false, kReplaceBadUtf8);
}

// Strings are written without JSON quotes, other values as compact JSON: "frame 120  master  actor
// 1".
std::string TimelineEvent::ToText() const {
    std::ostringstream line;
    line << "frame " << frame;
    if (second) line << "  second " << *second;
    line << "  " << kind;
    // Strings come from players (nicknames): printed escaped, they cannot forge lines or colours.
    for (const auto& [key, value] : values.items())
        line << "  " << key << " "
             << Engine::EscapeForTerminal(value.is_string() ? value.get<std::string>()
                                                            : value.dump(-1, ' ', false, kReplaceBadUtf8));
    return line.str();
}

// The sink is called at once with a temporary event, so a sink that keeps the event must copy it.
void MatchTimeline::Emit(std::int64_t frame, std::string kind, nlohmann::ordered_json values) {
    sink_(TimelineEvent{frame, second_, std::move(kind), std::move(values)});
}

void MatchTimeline::Observe(Engine::World& world, std::int64_t frame) {
    Engine::World::Scope scope(world);
    // Read before the looks below, so this frame's events carry this frame's second. It is never
    // cleared: once the controller is gone, later events still carry the last second read.
    if (ZuzidUrozManager* controller = ZuzidUrozManager::Instance();
        controller && Qor::Game::ZuzidUrozMode::ModeState() >= GameState::RoundRunning)
        second_ = controller->SelfGameRunningTimerInt;
    ObservePlayers(world, frame);
    ObserveMatch(frame);
    ObserveWorldObjects(world, frame);
    ObserveDoors(world, frame);
    ObserveSurveillance(frame);
    ObserveChat(frame);
}

// Compares two lists of actor numbers. The binary searches need the known list sorted, which holds
// because it is last frame's sorted list. With 1, 2, 3 known and 1, 3, 4 in the room, 4 joins and
// 2 leaves; joins are reported before leaves.
void MatchTimeline::ObservePlayers(Engine::World& world, std::int64_t frame) {
    const Net::NetworkClient& client = world.Local<Net::NetworkClient>();
    present_.clear();
    for (const Net::Player* player : client.PlayerList()) {
        present_.push_back(player->actorNumber());
        if (!std::binary_search(players_.begin(), players_.end(), player->actorNumber()))
            Emit(frame, "join", {{"actor", player->actorNumber()}, {"nickname", player->nickName()}});
    }
    std::sort(present_.begin(), present_.end());
    for (std::int32_t actor : players_)
        if (!std::binary_search(present_.begin(), present_.end(), actor)) Emit(frame, "leave", {{"actor", actor}});
    // The old list becomes the next frame's buffer, which is cleared at the top.
    std::swap(players_, present_);
    const Net::Room* room = client.CurrentRoom();
    // Outside a room the known master is kept, so coming back under the same master reports
    // nothing.
    if (room && room->masterClientId() != master_) {
        master_ = room->masterClientId();
        Emit(frame, "master", {{"actor", master_}});
    }
}

void MatchTimeline::ObserveMatch(std::int64_t frame) {
    using Qor::Game::ZuzidUrozMode;
    const GameState phase = ZuzidUrozMode::ModeState();
    if (phase != phase_) {
        phase_ = phase;
        Emit(frame, "phase", {{"phase", GameStateName(phase)}});
    }
    // The third argument refers to the member holding the last value reported, so each countdown
    // has its own memory. Both start at 0: a first value of 0 is silent, but 3, 2, 1, 0 gives four
    // events.
    const auto countdown = [&](const char* name, std::int32_t value, std::int32_t& known) {
        if (value == known) return;
        known = value;
        Emit(frame, "countdown", {{"countdown", name}, {"value", value}});
    };
    // A countdown's last value comes with the next phase.
    if (phase >= GameState::EnterArenaCountdown) {
        countdown("EnterArena", ZuzidUrozMode::EnterArenaCountdown(), enterArena_);
        countdown("RoundStart", ZuzidUrozMode::RoundStartCountdown(), roundStart_);
    }
    if (const ZuzidUrozState subPhase = ZuzidUrozMode::GhostState(); subPhase != subPhase_) {
        subPhase_ = subPhase;
        Emit(frame, "subphase", {{"subphase", ZuzidUrozStateName(subPhase)}});
    }
    const TeamDivision& division = TeamDivision::Current();
    // Reported once in the timeline's life. Entry t of "spawn" belongs to entry t of "teams".
    if (!divided_ && division.divided()) {
        divided_ = true;
        nlohmann::ordered_json teams = nlohmann::ordered_json::array();
        nlohmann::ordered_json spawn = nlohmann::ordered_json::array();
        for (int t = 0; t < GameUtil::TeamCount; ++t) {
            teams.push_back(division.team(t));
            spawn.push_back(division.teamSpawnPoint(t));
        }
        Emit(frame, "division", {{"ghosts", division.ghostIds()}, {"teams", teams}, {"spawn", spawn}});
    }
    // emplace succeeds for an actor's first result alone, so a result is reported once and a later
    // change to it is not.
    if (ZuzidUrozManager* controller = ZuzidUrozManager::Instance())
        for (const auto& [actor, win] : controller->results())
            if (results_.emplace(actor, win).second) Emit(frame, "result", {{"actor", actor}, {"win", win}});
}

void MatchTimeline::ObserveWorldObjects(Engine::World& world, std::int64_t frame) {
    // A new prop comes with new components, so the objects are looked through only after a change.
    if (world.componentsEpoch() != propsEpoch_) ObserveProps(world, frame);
    // Nothing is taken out of dead_, so each character ID gives at most one death event, however
    // many frames it stays dead.
    for (Qor::Character::Character* c : Qor::Character::Character::Characters())
        if (c->IsDead() && dead_.insert(c->ID()).second) Emit(frame, "death", {{"actor", c->ID()}});
}

void MatchTimeline::ObserveProps(Engine::World& world, std::int64_t frame) {
    propsEpoch_ = world.componentsEpoch();
    for (Net::NetworkView* view : world.FindObjectsOfType<Net::NetworkView>()) {
        const std::string& path = view->templatePath();
        // rfind from position 0 can match at the start alone, which makes it a prefix test. It
        // must come before the insert, so that views of other objects stay out of props_; the
        // insert then lets each view id through once, though every search finds the old props
        // again.
        if (path.rfind(kPropFolder, 0) != 0 || !props_.insert(view->viewId()).second) continue;
        const Engine::Vector3 at = view->transform().position();
        Emit(frame, "prop", {{"prop", path.substr(kPropFolder.size())}, {"x", at.x}, {"z", at.z}});
    }
}

// The entries are used up here: their kinds are moved into the events. "by" is the client's actor
// number at the time of this call and is written first, so an entry value with the same name would
// replace it.
void MatchTimeline::ReportJournal(Engine::World& world, std::int64_t frame) {
    Engine::World::Scope scope(world);
    const std::int32_t by = world.Local<Net::NetworkClient>().LocalActorNumber();
    for (MatchJournal::Entry& entry : MatchJournal::Current().Take()) {
        nlohmann::ordered_json values;
        values["by"] = by;
        // The visit stores each value in its own type, so a number stays a JSON number and a
        // string a string. The key is captured by an initialiser because some compilers do not
        // capture a structured binding directly.
        for (auto& [key, value] : entry.values)
            std::visit([&, &key = key](auto& v) { values[key] = v; }, value);
        Emit(frame, std::move(entry.kind), std::move(values));
    }
}

// The index must not be negative, as it becomes a vector position; both vectors grow to fit a
// client seen for the first time. A client that has not yet had an actor number reports its
// notices under actor 0.
void MatchTimeline::ObserveWindow(int index, Engine::World& world, std::int64_t frame) {
    const auto slot = static_cast<std::size_t>(index);
    if (noticesSeen_.size() <= slot) noticesSeen_.resize(slot + 1, 0);
    const std::vector<WindowNotice>& notices = world.Local<WindowNoticeLog>().notices();
    if (actors_.size() <= slot) actors_.resize(slot + 1, 0);
    if (const std::int32_t now = world.Local<Net::NetworkClient>().LocalActorNumber(); now != 0) actors_[slot] = now;
    const std::int32_t actor = actors_[slot];
    // The loop variable refers to the stored position, so the loop itself records what was
    // reported. With 3 seen and 5 in the log, it reports entries 3 and 4 and leaves 5 for the next
    // look.
    for (std::size_t& next = noticesSeen_[slot]; next < notices.size(); ++next)
        Emit(frame, "notice", {{"actor", actor}, {"notice", notices[next].kind}, {"text", notices[next].text}});
}

// Replaces both lists but leaves the remembered switch and scare counts alone, so a new search
// does not report old switches again. The lists hold Refs because an object may go before the next
// search; the loops skip those whose Get() is null.
void MatchTimeline::FindDoorsAndConsoles(Engine::World& world) {
    doorsEpoch_ = world.componentsEpoch();
    doors_.clear();
    for (DoorLogic* door : world.FindObjectsOfType<DoorLogic>()) doors_.emplace_back(door);
    consoles_.clear();
    for (MonitorTrigger* console : world.FindObjectsOfType<MonitorTrigger>()) consoles_.emplace_back(console);
}

void MatchTimeline::ObserveDoors(Engine::World& world, std::int64_t frame) {
    // Doors and consoles come with the scene, so the objects are looked through only after a change.
    if (world.componentsEpoch() != doorsEpoch_) FindDoorsAndConsoles(world);
    for (const Engine::Ref<DoorLogic>& ref : doors_) {
        const DoorLogic* door = ref.Get();
        if (!door) continue;
        // A door not met before starts at 0, so one already switched when first found is reported.
        // The count is compared rather than the state: a door opened and closed between two looks
        // still gives one event, with the state it ended in.
        std::int64_t& known = doorSwitches_[door->networkView ? door->networkView->viewId() : 0];
        if (door->switches() == known) continue;
        known = door->switches();
        Emit(frame, "door", {{"door", door->gameObject().name()},
                             {"state", door->isOpen ? "open" : "closed"},
                             {"by", door->switchedBy()}});
    }
}

void MatchTimeline::ObserveSurveillance(std::int64_t frame) {
    const MonitorManager* manager = MonitorManager::Instance();
    // Without a manager nothing is compared: a watch in progress gets no "watchEnd", and the
    // consoles' scares wait as well.
    if (!manager) return;
    int watched = 0;
    // Cameras count from 1, which leaves 0 free for no watch. The loop does not stop at the first
    // match, so the highest active number wins. With the monitor closed it does not run at all,
    // and the watch ends. Going from camera 2 to 3 gives one "watch" and no "watchEnd".
    for (int n = 1; n <= manager->MonitorCount() && manager->isOpenMonitor; ++n)
        if (const Engine::GameObject* camera = manager->Camera(n); camera && camera->activeSelf()) watched = n;
    if (watched != watchedCamera_) {
        watchedCamera_ = watched;
        if (watched)
            Emit(frame, "watch", {{"camera", watched}});
        else
            Emit(frame, "watchEnd", nlohmann::ordered_json::object());
    }
    for (const Engine::Ref<MonitorTrigger>& ref : consoles_) {
        const MonitorTrigger* console = ref.Get();
        if (!console) continue;
        int& known = scares_[console->gameObject().name()];
        if (console->scares() == known) continue;
        // Scares are counted like door switches: several between two looks give one event.
        known = console->scares();
        Emit(frame, "scare", {{"console", console->gameObject().name()}, {"camera", console->monitorIndex}});
    }
}

void MatchTimeline::ObserveChat(std::int64_t frame) {
    const ChatUIController* panel = ChatUIController::Instance();
    if (!panel || panel->received() == chatLines_) return;
    const auto& kept = panel->chatMessageArgs();
    // The panel may keep fewer lines than it has received, so the number is capped to stay inside
    // the list. With 12 received, 4 known and 5 kept, min(8, 5) reports the last five.
    const auto fresh = std::min<long long>(panel->received() - chatLines_, static_cast<long long>(kept.size()));
    // Set to the full count, so lines the panel no longer keeps are passed over for good.
    chatLines_ = panel->received();
    for (auto it = kept.end() - fresh; it != kept.end(); ++it)
        Emit(frame, "chat", {{"actor", it->playerId},
                             {"nickname", it->nickname},
                             {"text", it->msgInfo},
                             {"colour", ChatColourName(it->msgColor)}});
}
