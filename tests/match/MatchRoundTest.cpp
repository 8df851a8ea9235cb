// Full rounds for rooms of 4, 5, 8, 12 and 15: the start rule, both countdowns, the round start,
// the division by the table, the spawn spots, the props, and the night schedule to daybreak.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "characters/Character.h"
#include "foundation/GameUtil.h"
#include "match/TeamDivision.h"
#include "match/ZuzidUrozMode.h"
#include "tests/match/MatchRoom.h"

namespace {

using Qor::Game::ZuzidUrozMode;

struct RoomCase {
    int players;
    int ghosts;
    std::array<int, 3> teams;  // real players per team
    int s;                     // entries per team
    int propsPerKind;
    TestSupport::LinkCase link = TestSupport::kCleanLink;
};

// Every size on clean links; one by one and all at once on lossy links too.
const RoomCase kCases[] = {
    {4, 1, {1, 1, 1}, 1, 1},
    {5, 1, {2, 2, 0}, 2, 1},
    {8, 2, {2, 2, 2}, 2, 2},
    {12, 3, {3, 3, 3}, 3, 2},
    {15, 3, {4, 4, 4}, 4, 3},
    {5, 1, {2, 2, 0}, 2, 1, TestSupport::kLossyLink},
    {15, 3, {4, 4, 4}, 4, 3, TestSupport::kLossyLink},
};

// The values one client read, frame by frame, each time they changed.
struct Changes {
    std::vector<std::pair<std::int64_t, std::int32_t>> values;
    void Note(std::int64_t frame, std::int32_t value) {
        if (values.empty() || values.back().second != value) values.emplace_back(frame, value);
    }
    std::vector<std::int32_t> Sequence() const {
        std::vector<std::int32_t> out;
        for (const auto& [frame, value] : values) out.push_back(value);
        return out;
    }
};

std::vector<std::int32_t> Ids(const ZuzidUrozManager::CharacterList& list) {
    std::vector<std::int32_t> ids;
    for (const auto& c : list) ids.push_back(c ? c->ID() : 0);
    return ids;
}

int CountProps(Engine::World& world, const char* path) {
    int n = 0;
    for (Net::NetworkView* v : world.FindObjectsOfType<Net::NetworkView>())
        if (v->templatePath() == path) ++n;
    return n;
}

bool Near(const Engine::Vector3& p, const std::vector<Engine::Ref<Engine::GameObject>>& spots) {
    return std::any_of(spots.begin(), spots.end(), [&](const auto& spot) {
        const Engine::Vector3 d = p - spot->transform().position();
        return std::abs(d.x) <= 2.0f && d.z >= -2.0f && d.z <= 1.0f && d.y == 0.0f;
    });
}

class MatchRoundTest : public ::testing::TestWithParam<RoomCase> {};

TEST_P(MatchRoundTest, RunsFromTheStartRuleToDaybreak) {
    const RoomCase c = GetParam();
    MatchRoom room(c.players, 7, c.link.conditions);
    const int slack = room.extraFrames();  // what the links may add to a change's way
    const auto master = [&] { return room.Master(); };

    // ---- players join: a full room all at once, the others one every two seconds
    if (c.players == GameUtil::MaxPlayersPerRoom()) {
        ASSERT_TRUE(room.JoinAll());
    } else {
        ASSERT_TRUE(room.Join(0));
        for (int i = 1; i < c.players; ++i) {
            room.Step(120);
            ASSERT_EQ(room.phase(0), GameState::WaitForPersons);
            ASSERT_TRUE(room.Join(i));
        }
    }
    ASSERT_TRUE(room.RunUntil([&] { return room.client(0).CurrentRoom()->playerCount() == c.players; }, 600));
    const std::int64_t lastJoined = room.worlds().frame();

    // ---- the start wait and both countdowns, as the master reads them
    std::map<GameState, std::int64_t> entered;
    Changes b2, b3;
    bool closedDuringCountdown = false;
    ASSERT_TRUE(room.RunUntil(
        [&] {
            const int m = master();
            const GameState phase = room.phase(m);
            entered.try_emplace(phase, room.worlds().frame());
            // Each countdown's last value arrives together with the next phase.
            if (entered.count(GameState::EnterArenaCountdown))
                b2.Note(room.worlds().frame(),
                        room.In(m, [] { return ZuzidUrozMode::EnterArenaCountdown(); }));
            if (phase == GameState::EnterArenaCountdown)
                closedDuringCountdown = closedDuringCountdown || !room.client(m).CurrentRoom()->isOpen();
            if (entered.count(GameState::RoundStartCountdown))
                b3.Note(room.worlds().frame(),
                        room.In(m, [] { return ZuzidUrozMode::RoundStartCountdown(); }));
            return phase == GameState::RoundRunning;
        },
        60 * 40));
    const std::int64_t wait = entered.at(GameState::EnterArenaCountdown) - lastJoined;
    // A full room starts at once (the echo of the same frame's write), the others 8 s after the last.
    const std::int64_t expectedWait =
        c.players == GameUtil::MaxPlayersPerRoom() ? 0 : 60 * GameUtil::WaitForMorePlayersTime;
    EXPECT_GE(wait, expectedWait - slack);
    EXPECT_LE(wait, expectedWait + 6 + slack);
    EXPECT_EQ(b2.Sequence(), (std::vector<std::int32_t>{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(b3.Sequence(), (std::vector<std::int32_t>{5, 4, 3, 2, 1, 0}));
    for (const Changes* changes : {&b2, &b3})
        for (std::size_t k = 1; k < changes->values.size(); ++k) {
            const std::int64_t tick = changes->values[k].first - changes->values[k - 1].first;
            // A second of frames, give or take the echo's wait for the service's tick.
            EXPECT_GE(tick, 57 - slack);
            EXPECT_LE(tick, 64 + slack);
        }
    EXPECT_TRUE(closedDuringCountdown);
    room.In(master(), [] {
        EXPECT_EQ(ZuzidUrozMode::GameRunningTime(), GameUtil::DaybreakTime);
        EXPECT_EQ(ZuzidUrozMode::preGameRunningTime(), GameUtil::DaybreakTime);
    });

    // ---- the round start: division, spawn spots, props
    ASSERT_TRUE(room.RunUntil(
        [&] {
            for (int i = 0; i < c.players; ++i)
                if (room.subPhase(i) != ZuzidUrozState::Gamestart) return false;
            return true;
        },
        60 + slack));
    const int m = master();
    const auto& division = room.In(m, [] { return &TeamDivision::Current(); });
    ASSERT_TRUE(division->divided());
    EXPECT_EQ(static_cast<int>(division->ghostIds().size()), c.ghosts);
    for (int t = 0; t < 3; ++t) {
        const auto& team = division->team(t);
        EXPECT_EQ(static_cast<int>(team.size()), c.s);
        EXPECT_EQ(std::count_if(team.begin(), team.end(), [](std::int32_t id) { return id > 0; }),
                  c.teams[t]);
    }
    const std::vector<std::int32_t> ghosts = Ids(room.controller(m).Ghosts);
    const std::vector<std::int32_t> humans = Ids(room.controller(m).Humans);
    EXPECT_EQ(static_cast<int>(ghosts.size()), c.ghosts);
    EXPECT_EQ(static_cast<int>(humans.size()), c.players - c.ghosts);
    for (int i = 0; i < c.players; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        ZuzidUrozManager& controller = room.controller(i);
        EXPECT_EQ(Ids(controller.Ghosts), ghosts);
        EXPECT_EQ(Ids(controller.Humans), humans);
        const auto role = room.In(i, [&] { return TeamDivision::Current().RoleOf(room.actor(i)); });
        ASSERT_TRUE(role);
        EXPECT_EQ(controller.IsGhost, role->isGhost);
        const Engine::Vector3 at = room.local(i)->transform().position();
        if (role->isGhost) {
            EXPECT_TRUE(Near(at, controller.WaitingRooms));
        } else {
            const auto spot = static_cast<std::size_t>(division->teamSpawnPoint(role->teamId));
            EXPECT_EQ(at, controller.SpawnPoints[spot]->transform().position());
        }
        EXPECT_EQ(CountProps(room.world(i), ZuzidUrozManager::KeyPropTemplate), 1);
        for (const char* path : {ZuzidUrozManager::CameraPropTemplate, ZuzidUrozManager::CandlePropTemplate,
                                 ZuzidUrozManager::CrossPropTemplate})
            EXPECT_EQ(CountProps(room.world(i), path), c.propsPerKind) << path;
    }

    // ---- the night schedule, in every client's counted seconds
    std::vector<std::map<ZuzidUrozState, std::int32_t>> stepAt(static_cast<std::size_t>(c.players));
    std::vector<std::size_t> seen(static_cast<std::size_t>(c.players), 0);
    ASSERT_TRUE(room.RunUntil(
        [&] {
            bool all = true;
            for (int i = 0; i < c.players; ++i) {
                const auto& calls = room.window(i).calls;
                auto& next = seen[static_cast<std::size_t>(i)];
                for (; next < calls.size(); ++next)
                    if (calls[next].kind == MatchWindowRecorder::CallKind::PhaseNotice)
                        stepAt[static_cast<std::size_t>(i)].try_emplace(
                            calls[next].state, room.controller(i).SelfGameRunningTimerInt);
                all = all && stepAt[static_cast<std::size_t>(i)].count(ZuzidUrozState::DayBreak);
            }
            return all;
        },
        60 * 215));
    for (int i = 0; i < c.players; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        const auto& at = stepAt[static_cast<std::size_t>(i)];
        EXPECT_EQ(at.at(ZuzidUrozState::Gamestart), 0);
        EXPECT_EQ(at.at(ZuzidUrozState::ReleaseGhost), 31);
        EXPECT_EQ(at.at(ZuzidUrozState::ReleaseKey), 91);
        EXPECT_EQ(at.at(ZuzidUrozState::DayBreak), 211);
        if (room.controller(i).IsGhost) {
            EXPECT_TRUE(Near(room.local(i)->transform().position(), room.controller(i).SpawnPoints));
            room.Step(5);
            EXPECT_EQ(room.local(i)->MoveSpeed(), GameUtil::SlowDownSpeed);
        }
    }
    EXPECT_EQ(room.phase(m), GameState::RoundRunning);
}

INSTANTIATE_TEST_SUITE_P(Rooms, MatchRoundTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             return std::to_string(info.param.players) + "Players" + info.param.link.name;
                         });

}  // namespace
