/*
 * Holds the non-template half of the typed property access: the templates in the class convert and
 * compare values, and these functions send them or log a mismatch. Both senders look up the
 * network client of the current world at each call and keep no state.
 */
#include "network/NetworkPropertyExtensions.h"

#include <algorithm>
#include <limits>

#include "platform/core/World.h"
#include "platform/net/NetworkClient.h"

void NetworkPropertyExtensions::AddPlayerProperty(const Net::Player* player, std::string_view propertyName,
                                                  std::int32_t value) {
    if (!player) return;
    // Summed in 64 bits and held to the 32-bit range: a stored extreme never wraps around.
    const std::int64_t sum = std::int64_t{GetPlayerProperty<std::int32_t>(player, propertyName)} + value;
    // With 2147483647 stored, adding 1 sends 2147483647 again, not a negative number.
    const auto held = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    SendPlayerProperty(*player, propertyName, Net::Value(held));
}

// Only logs; Read then returns the default, so the caller carries on.
void NetworkPropertyExtensions::ReportMismatch(std::string_view owner, std::string_view key,
                                               const Net::Value& stored, const std::string& expected) {
    Engine::Debug::LogError(std::string(owner) + " property '" + std::string(key) + "' holds " +
                            stored.Describe() + ", not " + expected + ": read as absent");
}

void NetworkPropertyExtensions::SendRoomProperty(std::string_view propertyName, Net::Value value) {
    Engine::World::Current().Local<Net::NetworkClient>().SetRoomProperty(propertyName, value);
}

// The player is addressed by actor number, so the target need not be the local one.
void NetworkPropertyExtensions::SendPlayerProperty(const Net::Player& player, std::string_view propertyName,
                                                   Net::Value value) {
    Net::PropertyTable table;
    table.Set(std::string(propertyName), std::move(value));
    Engine::World::Current().Local<Net::NetworkClient>().SetPlayerProperties(player.actorNumber(), table);
}
