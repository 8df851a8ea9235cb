// A room service driven directly: clients are peer ids, packets go in by Receive and come out of
// Tick into one inbox per client.
#pragma once

#include "server/core/RoomService.h"
#include "tests/server/support/WireMessages.h"

#include <spdlog/logger.h>

#include <map>
#include <memory>

namespace Server::Testing {

class CoreTestBed : public ::testing::Test {
protected:
    explicit CoreTestBed(ServiceSettings settings = {})
        : service_(settings, std::make_shared<spdlog::logger>("server-test")) {}

    void Connect(PeerId peer) { service_.Connect(peer, now_); }

    void Send(PeerId peer, const std::vector<ClientMessage>& messages, Channel channel = Channel::Reliable,
              std::uint32_t sequence = 1) {
        const Bytes packet = MakeBatch(messages, sequence);
        service_.Receive(peer, packet, channel, now_);
    }

    void SendRaw(PeerId peer, const Bytes& packet, Channel channel = Channel::Reliable) {
        service_.Receive(peer, packet, channel, now_);
    }

    // One tick later; returns how many packets each client got.
    std::map<PeerId, int> Tick() {
        now_ += service_.TickInterval();
        Outbox out;
        service_.Tick(now_, out);
        std::map<PeerId, int> packets;
        for (const OutgoingPacket& packet : out.packets) {
            inbox_[packet.peer].Read(packet.bytes);
            ++packets[packet.peer];
        }
        for (const PeerId peer : out.closes) {
            closed_.push_back(peer);
        }
        return packets;
    }

    // A connected, welcomed client with an empty inbox.
    PeerId Welcomed(PeerId peer, const std::string& version = kGameVersion) {
        Connect(peer);
        Send(peer, {MakeHello(version, "player" + std::to_string(peer))});
        Tick();
        EXPECT_EQ(inbox_[peer].Count(ServerMessage::kWelcome), 1u);
        inbox_[peer].Clear();
        return peer;
    }

    // `peer` creates a game room (or joins the room of that mode at random when `join`).
    void Enter(PeerId peer, bool join, const RoomOptions& options = GameRoomOptions()) {
        Welcomed(peer);
        Send(peer, {join ? MakeJoinRandom() : MakeCreateRoom(options)});
        Tick();
        ASSERT_EQ(inbox_[peer].Count(ServerMessage::kJoinedRoom), 1u) << "peer " << peer << " did not get in";
    }

    // Peers 1..count in one game room; 1 created it. Inboxes cleared.
    void Room(int count, const RoomOptions& options = GameRoomOptions()) {
        Enter(1, false, options);
        for (int peer = 2; peer <= count; ++peer) {
            Enter(static_cast<PeerId>(peer), true);
        }
        ClearInboxes();
    }

    JoinedRoom Joined(PeerId peer) {
        const auto joined = inbox_[peer].Of(ServerMessage::kJoinedRoom);
        EXPECT_FALSE(joined.empty());
        return joined.empty() ? JoinedRoom{} : joined.back().joined_room();
    }

    void ClearInboxes() {
        for (auto& [peer, inbox] : inbox_) {
            inbox.Clear();
        }
    }

    Inbox& In(PeerId peer) { return inbox_[peer]; }

    RoomService service_;
    Time now_{0};
    std::map<PeerId, Inbox> inbox_;
    std::vector<PeerId> closed_;
};

}  // namespace Server::Testing
