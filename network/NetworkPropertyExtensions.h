// Typed access to the room's and the players' custom properties.
//
// Reads give T's default (0 for integers and enumerations) when there is no room or player, when
// the key is absent, and when it holds a value of another kind (that last case with a log line, so
// a stray value never throws out of a network callback). Writes go through the current world's
// network client and are sent only when the value read differs, so writing 0 to an absent key
// sends nothing; the written value is visible here, too, once the service has applied it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/EngineLog.h"
#include "platform/net/Player.h"
#include "platform/net/PropertyTable.h"
#include "platform/net/Room.h"
#include "platform/net/ValueTraits.h"

class NetworkPropertyExtensions {
public:
    NetworkPropertyExtensions() = delete;

    template <class T>
    static void SetRoomProperty(const Net::Room* room, std::string_view propertyName, const T& property) {
        if (!room || GetRoomProperty<T>(room, propertyName) == property) return;
        SendRoomProperty(propertyName, Net::MakeValue(property));
    }

    template <class T>
    static T GetRoomProperty(const Net::Room* room, std::string_view propertyName) {
        return room ? Read<T>(room->customProperties(), "room", propertyName) : T{};
    }

    template <class T>
    static T GetPlayerProperty(const Net::Player* player, std::string_view propertyName) {
        return player ? Read<T>(player->customProperties(), "player", propertyName) : T{};
    }

    template <class T>
    static void SetPlayerProperty(const Net::Player* player, std::string_view propertyName,
                                  const T& property) {
        if (!player || GetPlayerProperty<T>(player, propertyName) == property) return;
        SendPlayerProperty(*player, propertyName, Net::MakeValue(property));
    }

    // Writes current + value, always (also for 0).
    static void AddPlayerProperty(const Net::Player* player, std::string_view propertyName,
                                  std::int32_t value);

private:
    template <class T>
    static T Read(const Net::PropertyTable& table, std::string_view owner, std::string_view key) {
        const Net::Value* stored = table.Find(key);
        if (!stored) return T{};
        if (auto typed = Net::ValueAs<T>(*stored)) return *typed;
        ReportMismatch(owner, key, *stored, Net::ValueTraits<T>::Name());
        return T{};
    }
    static void ReportMismatch(std::string_view owner, std::string_view key, const Net::Value& stored,
                               const std::string& expected);
    static void SendRoomProperty(std::string_view propertyName, Net::Value value);
    static void SendPlayerProperty(const Net::Player& player, std::string_view propertyName,
                                   Net::Value value);
};
