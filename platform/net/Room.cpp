#include "platform/net/Room.h"

namespace Net {

const Player* Room::GetPlayer(std::int32_t actorNumber) const {
    auto it = players_.find(actorNumber);
    return it == players_.end() ? nullptr : &it->second;
}

std::vector<const Player*> Room::Players() const {
    std::vector<const Player*> out;
    out.reserve(players_.size());
    for (const auto& [actor, player] : players_) out.push_back(&player);
    return out;
}

}  // namespace Net
