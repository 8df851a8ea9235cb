// What zuzid-load's players send and how it reads what they receive, for each thing it can load:
// the room server (the game's protocol), and the two baseline relays, which forward each client
// packet as it came (ENet: channel 2 is echoed to its sender as the ping; raw UDP: one tag byte in
// front of each datagram).
#pragma once

#include "platform/net/wire/Framing.h"
#include "tests/support/load/LoadTally.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Load {

enum class LoadTarget : std::uint8_t { Server, EnetRelay, UdpRelay };

// The raw UDP relay's datagram tags.
inline constexpr std::uint8_t kUdpJoin = 'J';      // then the room number, 4 bytes little-endian
inline constexpr std::uint8_t kUdpJoined = 'A';
inline constexpr std::uint8_t kUdpPing = 'P';      // echoed to the sender
inline constexpr std::uint8_t kUdpRelayed = 'R';   // relayed to the rest of the room
inline constexpr std::uint8_t kEnetPingChannel = 2;

inline constexpr int kRoomSize = 15;
inline const std::string kAppVersion = "ZuzidUroz_V1.00";

// What the receiving side reads out of one packet.
struct Received {
    int states = 0;
    int calls = 0;
    std::int32_t joinedActor = 0;  // JoinedRoom: the receiver's actor
    bool roomRequestFailed = false;
    bool refused = false;          // HelloRefused: the server is full or will not take the client
    std::uint32_t callId = 0;      // the room's number for the players' call, when it came
};

class LoadWire {
public:
    // One ClientBatch of one message each. The state is the character's (life points and a pose, in
    // the pose code's bytes) with the send time and its sequence; the call carries its send time as its first argument and
    // goes by the room's number for it once the room has given one (callId), as the game's clients do.
    static Net::Wire::Bytes State(std::uint32_t sequence, std::int32_t viewId, std::int32_t sentUs);
    static Net::Wire::Bytes Call(std::uint32_t sequence, std::int32_t viewId, std::int32_t sentUs,
                                 std::uint32_t callId);
    static Net::Wire::Bytes Ping(std::uint32_t sequence, std::int32_t sentUs);
    static Net::Wire::Bytes Hello();
    static Net::Wire::Bytes CreateRoom(int room);
    static Net::Wire::Bytes JoinRoom(int room);
    static Net::Wire::Bytes CreateCharacter(std::int32_t viewId);

    // Reads a packet a player received (a ServerBatch from the server, a ClientBatch relayed by a
    // baseline) and counts each state and call in `tally` at `nowUs`, with the bytes its message
    // took in the batch beyond its values (each value with its own tag and length).
    static Received Read(LoadTarget target, std::span<const std::uint8_t> bytes, std::int64_t nowUs,
                         LoadSupport::LoadTally& tally);
};

}  // namespace Load
