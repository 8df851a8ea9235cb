/*
 * Describes the service's tunable settings as data and uses that one table both to publish them
 * and to force them into range. Each row ties a name and a description to a pointer to an int
 * member of ServiceSettings and to the lowest and highest value it may take. Table() hands the
 * rows out as a read-only view, and Clamped() walks the same rows, so the limits a reader of the
 * table sees are the ones applied. The rows never change and no other state is kept, so the two
 * calls need no order between them.
 */
#include "server/core/ServiceSettings.h"

#include <algorithm>
#include <array>

namespace Server {

namespace {

// The count is written out and has to follow the rows: with more rows than 38 the array does not
// compile, while with fewer the rest are filled with default entries, which Clamped would still
// walk through and use. Both bounds are inclusive and must fit an int, so 1 << 30 is the largest
// power of two that can stand here. A minimum of 0 appears only where nothing at all is a usable
// choice, as in gather-us, where it means reading as soon as a packet comes.
const std::array<SettingInfo, 38> kSettings{{
    {"tick-rate", "service ticks per second; each client gets at most one packet per channel per tick",
     &ServiceSettings::tickRate, 1, 1000},
    {"max-peers", "connections the service accepts", &ServiceSettings::maxPeers, 1, 1 << 20},
    {"max-peers-per-address", "connections from one IP address at the same time, handshakes included",
     &ServiceSettings::maxPeersPerAddress, 1, 4095},
    {"handshake-timeout-ms",
     "a connection request not completed after this long is dropped, and so is a closed connection "
     "that has not gone after this long",
     &ServiceSettings::handshakeTimeoutMs, 100, 60'000},
    {"hello-timeout-ms", "a connection that has not said Hello after this long is closed",
     &ServiceSettings::helloTimeoutMs, 100, 3'600'000},
    {"max-unverified-peers",
     "connections in their handshake or not yet answered (welcomed or refused); past this the "
     "oldest are dropped, so the other slots stay for welcomed clients",
     &ServiceSettings::maxUnverifiedPeers, 1, 1 << 20},
    {"max-waiting-bytes", "bytes of unfinished or undelivered packets kept for one connection; a "
     "connection holding more is closed", &ServiceSettings::maxWaitingBytes, 4096, 1 << 30},
    {"socket-buffer-bytes", "receive and send buffer of the server's UDP socket, so that a burst of "
     "packets between two reads is not lost (the kernel caps it at net.core.rmem_max and wmem_max)",
     &ServiceSettings::socketBufferBytes, 64 * 1024, 1 << 30},
    {"gather-us", "the server reads the network at most this often (and at each slice of a tick), so "
     "that one read serves many packets; while connections are being made, and on the I/O threads of "
     "--threads above 1, every millisecond at the least; 0: as soon as a packet comes",
     &ServiceSettings::gatherMicros, 0, 20'000},
    {"tick-slices", "the server sends each tick's packets in this many slices spread over the tick, to "
     "a share of the clients each, so that no burst of sends holds the last clients back",
     &ServiceSettings::tickSlices, 1, 100},
    {"busy-cpu-percent", "share of a core the server's busiest thread may use, over a second, before it refuses more "
     "connections than it holds as full, so that the rooms open keep their pace, until it uses less "
     "than four fifths of that; below it, it takes no more than its core would hold at this share "
     "from what the players in rooms cost over the last second (100: neither, only late ticks make it "
     "busy)",
     &ServiceSettings::busyCpuPercent, 10, 100},
    {"max-rooms", "rooms open at the same time", &ServiceSettings::maxRooms, 1, 1 << 20},
    {"max-players", "players per room; a room asking for more gets this many",
     &ServiceSettings::maxPlayersPerRoom, 1, 1000},
    {"max-packet-bytes", "largest packet a client may send", &ServiceSettings::maxPacketBytes, 256, 1 << 24},
    {"max-messages-per-packet", "messages in one client packet", &ServiceSettings::maxMessagesPerPacket, 1,
     1 << 16},
    {"max-name-bytes", "longest key, method name, template path, nickname, room name or version",
     &ServiceSettings::maxNameBytes, 8, 4096},
    {"max-string-bytes", "longest string value", &ServiceSettings::maxStringBytes, 16, 1 << 20},
    {"max-byte-array-bytes", "longest byte-array value", &ServiceSettings::maxByteArrayBytes, 16, 1 << 24},
    {"max-array-length", "elements in one array value", &ServiceSettings::maxArrayLength, 1, 1 << 20},
    {"max-table-entries", "entries in one property table", &ServiceSettings::maxTableEntries, 1, 1 << 16},
    {"max-value-depth", "arrays and tables nested in a value", &ServiceSettings::maxValueDepth, 1, 16},
    {"max-values-per-message", "arguments of a remote call, creation data or state values",
     &ServiceSettings::maxValuesPerMessage, 1, 4096},
    {"max-room-properties", "properties stored in one room", &ServiceSettings::maxRoomProperties, 1, 1 << 16},
    {"max-player-properties", "properties stored for one player", &ServiceSettings::maxPlayerProperties, 1,
     1 << 16},
    {"max-objects-per-room", "networked objects alive in one room", &ServiceSettings::maxObjectsPerRoom, 1,
     1 << 20},
    {"max-buffered-calls", "buffered remote calls kept in one room",
     &ServiceSettings::maxBufferedCallsPerRoom, 0, 1 << 20},
    {"max-call-names", "method names a room numbers for its calls; calls of further names go by name",
     &ServiceSettings::maxCallNamesPerRoom, 0, 1 << 16},
    {"max-room-bytes", "bytes a room keeps: properties, objects and buffered calls",
     &ServiceSettings::maxRoomBytes, 4096, 1 << 30},
    {"player-room-properties", "room properties one player may add (the master-only keys aside)",
     &ServiceSettings::maxRoomPropertiesPerPlayer, 1, 1 << 16},
    {"player-objects", "networked objects one player may have created in a room",
     &ServiceSettings::maxObjectsPerPlayer, 1, 1 << 20},
    {"player-buffered-calls", "buffered remote calls one player may leave in a room",
     &ServiceSettings::maxBufferedCallsPerPlayer, 0, 1 << 20},
    {"player-room-bytes", "bytes of a room one player's properties, objects and buffered calls may take",
     &ServiceSettings::maxRoomBytesPerPlayer, 4096, 1 << 30},
    {"master-key-bytes", "bytes the master-only keys may hold in one room, apart from its other limits",
     &ServiceSettings::maxMasterKeyBytes, 256, 1 << 24},
    {"messages-per-second", "messages a client may send per second, on average",
     &ServiceSettings::messagesPerSecond, 1, 1 << 20},
    {"message-burst", "messages a client may send at once after a quiet spell",
     &ServiceSettings::messageBurst, 1, 1 << 20},
    {"bytes-per-second", "bytes a client may send per second, on average", &ServiceSettings::bytesPerSecond,
     1024, 1 << 30},
    {"byte-burst", "bytes a client may send at once after a quiet spell", &ServiceSettings::byteBurst, 1024,
     1 << 30},
    {"refusals-per-second", "refusals per client answered and logged per second; the rest only counted",
     &ServiceSettings::refusalsPerSecond, 1, 1 << 16},
}};

}  // namespace

// The span points into the static array and copies nothing, so the caller owns nothing and may
// keep it as long as the program runs.
std::span<const SettingInfo> ServiceSettingsTable::Table() { return kSettings; }

// Works on its own copy, so the caller's settings stay as they were and only the returned ones are
// in range. A value out of range is moved to the nearer bound without any report: a tick-rate of 0
// comes back as 1, and 5000 as 1000. Each setting is bounded alone, so relations between two of
// them are not checked; a message-burst below messages-per-second passes unchanged.
ServiceSettings ServiceSettingsTable::Clamped(ServiceSettings settings) {
    // Only members that have a row are bounded; a new setting without one would pass through with
    // whatever value it was given.
    for (const SettingInfo& info : kSettings) {
        // Applies the row's member pointer to this copy. It has to be a reference, or the clamp
        // below would change a local int and leave the settings untouched.
        int& value = settings.*info.field;
        // std::clamp needs min to be no greater than max, otherwise its behaviour is undefined, so
        // each row must keep its bounds in that order. A value already in range, bounds included,
        // is written back as it was.
        value = std::clamp(value, info.min, info.max);
    }
    return settings;
}

}  // namespace Server
