/*
 * Owns the rooms and keeps two indexes over them: rooms_ holds each one under version and name,
 * byVersion_ points at the same rooms by creation number. Create fills both and Remove clears
 * both, so a pointer from Find or FindRandom stays good until Remove. UniqueName reserves nothing;
 * the name is taken when Create is called.
 */
#include "server/core/RoomDirectory.h"

#include <fmt/format.h>

namespace Server {

Room* RoomDirectory::Find(const std::string& appVersion, const std::string& name) const {
    const auto found = rooms_.find(Key{appVersion, name});
    return found == rooms_.end() ? nullptr : found->second.get();
}

Room* RoomDirectory::FindRandom(const std::string& appVersion, const Net::Wire::PropertyTable& expected,
                                std::int32_t expectedMaxPlayers) const {
    const auto version = byVersion_.find(appVersion);
    if (version == byVersion_.end()) {
        return nullptr;
    }
    for (const auto& [order, room] : version->second) {
        if (room->Open() && room->Visible() && !room->Full() &&
            (expectedMaxPlayers == 0 || expectedMaxPlayers == room->MaxPlayers()) &&
            room->MatchesLobbyFilter(expected)) {
            return room;
        }
    }
    return nullptr;
}

std::string RoomDirectory::UniqueName(const std::string& appVersion) {
    std::string name;
    do {
        name = fmt::format("room-{}", nextName_++);
    } while (Find(appVersion, name) != nullptr);
    return name;
}

Room& RoomDirectory::Create(const std::string& appVersion, const std::string& name,
                            const Net::Wire::RoomOptions& options, int maxPlayers) {
    const std::uint64_t order = nextOrder_++;
    auto room = std::make_unique<Room>(appVersion, name, options, maxPlayers, order);
    Room& created = *room;
    // The name must be free: assigning over a used key would destroy the old room while byVersion_
    // still points at it.
    rooms_[Key{appVersion, name}] = std::move(room);
    byVersion_[appVersion][order] = &created;
    return created;
}

void RoomDirectory::Remove(const Room& room) {
    // A copy of the names, since the room that holds them dies below.
    const Key key{room.AppVersion(), room.Name()};
    auto version = byVersion_.find(key.first);
    version->second.erase(room.Order());
    if (version->second.empty()) {
        byVersion_.erase(version);
    }
    rooms_.erase(key);  // destroys `room`
}

}  // namespace Server
