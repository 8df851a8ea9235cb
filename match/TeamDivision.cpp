/*
 * Checks, stores and answers questions about a division. Check judges a message without touching
 * the record, Record keeps the first one, and RoleOf reads it back. Record indexes three teams and
 * three spots without testing the sizes, so Check must have passed first.
 */
#include "match/TeamDivision.h"

#include <algorithm>
#include <set>

// Whole-number division: 7 players give 1 ghost, 8 give 2, and fewer than four still give 1.
int TeamDivision::GhostCountFor(int players) { return std::max(1, players / 4); }

std::optional<std::string> TeamDivision::Check(const std::vector<std::int32_t>& ghostIds,
                                               const std::vector<std::vector<std::int32_t>>& playerIds,
                                               const std::vector<std::int32_t>& teamSpawnPoint,
                                               std::size_t spawnPointCount) {
    if (playerIds.size() != GameUtil::TeamCount) return "not three teams";
    const std::size_t s = playerIds[0].size();
    for (const auto& team : playerIds)
        if (team.size() != s) return "teams of different sizes";
    // One set serves teams and ghosts, so a ghost who is also listed in a team counts as named
    // twice.
    std::set<std::int32_t> seen;
    int humans = 0;
    for (const auto& team : playerIds)
        for (std::int32_t id : team) {
            if (id == NoPlayer) continue;
            if (id <= 0) return "an entry that is no player ID: " + std::to_string(id);
            if (!seen.insert(id).second) return "ID " + std::to_string(id) + " twice";
            ++humans;
        }
    for (std::int32_t id : ghostIds) {
        if (id <= 0) return "a ghost that is no player ID: " + std::to_string(id);
        if (!seen.insert(id).second) return "ID " + std::to_string(id) + " twice";
    }
    const int players = humans + static_cast<int>(ghostIds.size());
    if (static_cast<int>(ghostIds.size()) != GhostCountFor(players)) return "wrong number of ghosts";
    // Rounds up: 7 humans need teams of (7 + 2) / 3 = 3, nine places of which two hold NoPlayer.
    // Larger teams padded with free places are refused.
    if (s != static_cast<std::size_t>((humans + GameUtil::TeamCount - 1) / GameUtil::TeamCount))
        return "teams of the wrong size";
    if (teamSpawnPoint.size() != GameUtil::TeamCount) return "not three spawn spots";
    std::set<std::int32_t> spots;
    for (std::int32_t index : teamSpawnPoint) {
        if (index < 0 || static_cast<std::size_t>(index) >= spawnPointCount)
            return "spawn spot " + std::to_string(index) + " out of range";
        if (!spots.insert(index).second) return "spawn spot " + std::to_string(index) + " twice";
    }
    return std::nullopt;
}

bool TeamDivision::Record(std::vector<std::int32_t> ghostIds,
                          std::vector<std::vector<std::int32_t>> playerIds,
                          std::vector<std::int32_t> teamSpawnPoint) {
    // A second division leaves the record as it was, so roles already given out stay true.
    if (divided_) return false;
    divided_ = true;
    ghostIds_ = std::move(ghostIds);
    for (std::size_t t = 0; t < teams_.size(); ++t) {
        teams_[t] = std::move(playerIds[t]);
        spawn_[t] = teamSpawnPoint[t];
    }
    return true;
}

std::optional<TeamDivision::Role> TeamDivision::RoleOf(std::int32_t id) const {
    // Without the NoPlayer test, a search for -1 would find a free place and report a human role
    // for nobody.
    if (!divided_ || id == NoPlayer) return std::nullopt;
    if (std::find(ghostIds_.begin(), ghostIds_.end(), id) != ghostIds_.end()) return Role{true, GhostTeam};
    for (std::size_t t = 0; t < teams_.size(); ++t)
        if (std::find(teams_[t].begin(), teams_[t].end(), id) != teams_[t].end())
            return Role{false, static_cast<std::int32_t>(t)};
    return std::nullopt;
}
