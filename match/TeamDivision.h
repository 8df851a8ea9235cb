// The division of the room into ghosts and three human teams, as this client received it in
// MatchCalls::DivideTeam: one record per world, empty until the first valid division, never changed
// after it. It tells the role the division gave a player (by its ID, the owner's actor number); the
// match controller gives that role to each character, also to one that appears on this client
// only after the division. Characters learn only whether the room is divided (CharacterMatch).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/GameUtil.h"
#include "platform/core/World.h"

class TeamDivision {
public:
    static constexpr std::int32_t NoPlayer = -1;   // a free place of a team that has fewer players
    static constexpr std::int32_t GhostTeam = -1;  // teamId of a ghost's role

    struct Role {
        bool isGhost = false;
        std::int32_t teamId = GhostTeam;  // 0, 1 or 2 for a human
        friend bool operator==(const Role&, const Role&) = default;
    };

    // The current world's record.
    static TeamDivision& Current() { return Engine::World::Current().Local<TeamDivision>(); }

    // Why a division message cannot be applied, or nothing when it is sound: three teams of the
    // same number S of entries, S = ceil(humans / 3) and the ghost count of the room size, every
    // entry a player ID (positive) or NoPlayer, no ID twice, and three distinct spawn indices below
    // spawnPointCount.
    static std::optional<std::string> Check(const std::vector<std::int32_t>& ghostIds,
                                            const std::vector<std::vector<std::int32_t>>& playerIds,
                                            const std::vector<std::int32_t>& teamSpawnPoint,
                                            std::size_t spawnPointCount);
    // The number of ghosts for a room of this many players: one per four, at least one.
    static int GhostCountFor(int players);

    bool divided() const { return divided_; }
    // Stores a checked division; false (nothing changes) when one was stored already.
    bool Record(std::vector<std::int32_t> ghostIds, std::vector<std::vector<std::int32_t>> playerIds,
                std::vector<std::int32_t> teamSpawnPoint);

    // The role the division gave this player; nothing before the division or for a player it did
    // not name.
    std::optional<Role> RoleOf(std::int32_t id) const;
    const std::vector<std::int32_t>& ghostIds() const { return ghostIds_; }
    // Team t's entries, NoPlayer included.
    const std::vector<std::int32_t>& team(int t) const { return teams_[static_cast<std::size_t>(t)]; }
    // Index into the spawn spots of team t.
    std::int32_t teamSpawnPoint(int t) const { return spawn_[static_cast<std::size_t>(t)]; }

private:
    bool divided_ = false;
    std::vector<std::int32_t> ghostIds_;
    std::array<std::vector<std::int32_t>, GameUtil::TeamCount> teams_;
    std::array<std::int32_t, GameUtil::TeamCount> spawn_{};
};
