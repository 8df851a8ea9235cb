// A full room in the building on links that delay and lose packets: from the round's start one
// ghost strikes every human in turn until the round is over, and every client must end the match
// with the same phase, division, deaths and results.
#include "HeadlessMatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "characters/GhostSoul.h"
#include "foundation/GameUtil.h"
#include "match/TeamDivision.h"
#include "match/ZuzidUrozManager.h"
#include "match/ZuzidUrozMode.h"

namespace {

using Qor::Character::Character;

constexpr int kSecond = 60;

// What one client holds at the end of the match.
struct Ending {
    GameState phase = GameState::None;
    std::vector<std::int32_t> ghosts;
    std::vector<std::vector<std::int32_t>> teams;
    std::vector<std::int32_t> spawn;
    std::map<std::int32_t, bool> dead;  // by character ID
    std::map<std::int32_t, bool> results;
    friend bool operator==(const Ending&, const Ending&) = default;
};

void PrintTo(const Ending& e, std::ostream* out) {
    *out << "phase " << static_cast<int>(e.phase) << ", ghosts " << testing::PrintToString(e.ghosts)
         << ", teams " << testing::PrintToString(e.teams) << ", spawn " << testing::PrintToString(e.spawn)
         << ", dead " << testing::PrintToString(e.dead) << ", results " << testing::PrintToString(e.results);
}

Ending EndingOf(Engine::World& world) {
    Engine::World::Scope scope(world);
    Ending e;
    e.phase = Qor::Game::ZuzidUrozMode::ModeState();
    const TeamDivision& division = TeamDivision::Current();
    e.ghosts = division.ghostIds();
    for (int t = 0; t < GameUtil::TeamCount; ++t) {
        e.teams.push_back(division.team(t));
        e.spawn.push_back(division.teamSpawnPoint(t));
    }
    for (const Character* c : Character::Characters()) e.dead[c->ID()] = c->IsDead();
    if (const ZuzidUrozManager* controller = ZuzidUrozManager::Instance()) e.results = controller->results();
    return e;
}

// The world whose own character is a ghost, or -1 before the division reached any ghost.
int GhostWorld(HeadlessMatch& match) {
    for (int w = 0; w < match.size(); ++w) {
        Engine::World::Scope scope(match.world(w));
        const Character* local = Character::Local();
        if (local && Qor::Character::GhostSoul::Of(local)) return w;
    }
    return -1;
}

// Moves the human `victim` beside the ghost's copy on the human's own client, the one that judges
// the blow by reach.
void BringBeside(HeadlessMatch& match, std::int32_t victim, std::int32_t ghost) {
    for (int w = 0; w < match.size(); ++w) {
        Engine::World::Scope scope(match.world(w));
        Character* local = Character::Local();
        const Character* ghostCopy = Character::Find(ghost);
        if (!local || local->ID() != victim || !ghostCopy) continue;
        local->transform().SetPosition(ghostCopy->transform().position() + Engine::Vector3(0.6f, 0.0f, 0.0f));
    }
}

// The ghost of world `ghost` strikes the first living human, as its fist would, standing beside it;
// false when none is left.
bool StrikeNextHuman(HeadlessMatch& match, int ghost) {
    std::int32_t ghostId = 0;
    std::int32_t victimId = 0;
    {
        Engine::World::Scope scope(match.world(ghost));
        ghostId = Character::Local()->ID();
        for (const Character* c : Character::Characters())
            if (c->IsHuman() && !c->IsDead()) {
                victimId = c->ID();
                break;
            }
    }
    if (victimId == 0) return false;
    BringBeside(match, victimId, ghostId);
    Engine::World::Scope scope(match.world(ghost));
    Qor::Character::GhostSoul::Of(Character::Local())->CheckDamage(*Character::Find(victimId));
    return true;
}

TEST(LossyMatchTest, AFullRoomEndsTheSameOnEveryClientDespiteLossAndDelay) {
    HeadlessMatch match({.players = 15,
                         .scene = MatchScene::Building,
                         .seed = 21,
                         .seconds = 120.0f,
                         .conditions = {.delay = Server::Time{50'000}, .loss = 0.05},
                         .stepAfterEnd = true},
                        [](const TimelineEvent&) {});
    // Each victim is moved beside the ghost (which may still be in its jail) before the blow: what
    // counts is that every client agrees on what the blows did.
    int ghost = -1;  // the first world whose own character became a ghost
    while ((ghost = GhostWorld(match)) < 0) ASSERT_EQ(match.Step(), MatchEnd::Running);
    // One blow a second: every human dies and the round ends with the ghosts' win.
    MatchEnd end = MatchEnd::Running;
    while (end == MatchEnd::Running) {
        if (match.frame() % kSecond == 0) StrikeNextHuman(match, ghost);
        end = match.Step();
    }
    EXPECT_NE(end, MatchEnd::TimeLimit);
    // The others read the end a little after the player's world.
    for (int f = 0; f < 3 * kSecond; ++f) match.Step();
    const Ending player = EndingOf(match.player());
    EXPECT_EQ(player.phase, GameState::RoundOver);
    EXPECT_EQ(player.dead.size(), 15u);
    EXPECT_EQ(std::count_if(player.dead.begin(), player.dead.end(), [](const auto& d) { return d.second; }),
              15 - static_cast<int>(player.ghosts.size()));
    EXPECT_EQ(player.results.size(), 15u);  // every human's loss and every ghost's win
    for (int w = 1; w < match.size(); ++w) EXPECT_EQ(EndingOf(match.world(w)), player) << "client " << w;
}

}  // namespace
