/*
 * Keeps players in a map, with a list of pointers into it beside it.
 */
#include "platform/net/Room.h"

namespace Net {

const Player* Room::GetPlayer(std::int32_t actorNumber) const {
    auto it = players_.find(actorNumber);
    return it == players_.end() ? nullptr : &it->second;
}

void Room::AddPlayer(Player player) {
    const std::int32_t actor = player.actorNumber();
    if (players_.try_emplace(actor, std::move(player)).second) ListPlayers();
}

void Room::RemovePlayer(std::int32_t actorNumber) {
    // The list still points at the erased player until it is rebuilt; the other players stay at
    // their addresses.
    if (players_.erase(actorNumber) > 0) ListPlayers();
}

void Room::ListPlayers() {
    list_.clear();
    for (const auto& [actor, player] : players_) list_.push_back(&player);
}

}  // namespace Net
