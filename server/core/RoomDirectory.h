// Every open room, kept apart by application version, found by name or by a random-join filter.
#pragma once

#include "server/core/Room.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace Server {

class RoomDirectory {
public:
    Room* Find(const std::string& appVersion, const std::string& name) const;
    // The oldest room of `appVersion` that is open, visible, not full, of `expectedMaxPlayers`
    // (0: any) and whose lobby-visible properties match `expected`.
    Room* FindRandom(const std::string& appVersion, const Net::Wire::PropertyTable& expected,
                     std::int32_t expectedMaxPlayers) const;
    // A name no room of `appVersion` has.
    std::string UniqueName(const std::string& appVersion);
    Room& Create(const std::string& appVersion, const std::string& name,
                 const Net::Wire::RoomOptions& options, int maxPlayers);
    void Remove(const Room& room);
    std::size_t Count() const { return rooms_.size(); }

private:
    using Key = std::pair<std::string, std::string>;  // application version, room name

    std::map<Key, std::unique_ptr<Room>> rooms_;
    std::map<std::string, std::map<std::uint64_t, Room*>> byVersion_;  // rooms of a version by age
    std::uint64_t nextOrder_ = 0;
    std::uint64_t nextName_ = 1;
};

}  // namespace Server
