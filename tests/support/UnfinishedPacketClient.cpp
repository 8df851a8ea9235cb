#include "tests/support/UnfinishedPacketClient.h"

#include "platform/net/transport/EnetLibrary.h"
#include "platform/net/wire/Framing.h"

#include <enet/enet.h>

#include <vector>

namespace TestSupport {

namespace {

Net::Wire::Bytes HelloBatch() {
    Net::Wire::ClientBatch batch;
    batch.set_sequence(1);
    Net::Wire::Hello* hello = batch.add_messages()->mutable_hello();
    hello->set_protocol_version(Net::Wire::kProtocolVersion);
    hello->set_app_version("ZuzidUroz_V1.00");
    return Net::Wire::EncodeBatch(batch);
}

}  // namespace

UnfinishedPacketClient::UnfinishedPacketClient(const std::string& server, std::uint16_t port) {
    ENetAddress address{};
    if (!Net::EnetLibrary::Initialize() || enet_address_set_host(&address, server.c_str()) != 0) {
        state_ = State::Gone;
        return;
    }
    address.port = port;
    host_ = enet_host_create(nullptr, 1, Net::EnetLibrary::kChannelCount, 0, 0);
    if (host_ != nullptr) {
        peer_ = enet_host_connect(host_, &address, Net::EnetLibrary::kChannelCount, 0);
    }
    if (peer_ == nullptr) {
        state_ = State::Gone;
    }
}

UnfinishedPacketClient::~UnfinishedPacketClient() {
    if (state_ == State::Connected) {
        enet_peer_disconnect_now(peer_, 0);
    }
    if (host_ != nullptr) {
        enet_host_destroy(host_);
    }
}

void UnfinishedPacketClient::Poll() {
    ENetEvent event;
    while (host_ != nullptr && state_ != State::Gone && enet_host_service(host_, &event, 0) > 0) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                state_ = State::Connected;
                const Net::Wire::Bytes hello = HelloBatch();
                enet_peer_send(peer_, Net::EnetLibrary::kReliableChannel,
                               enet_packet_create(hello.data(), hello.size(), ENET_PACKET_FLAG_RELIABLE));
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                Net::Wire::ServerBatch batch;
                std::string whyNot;
                if (Net::Wire::DecodeBatch({event.packet->data, event.packet->dataLength}, batch, whyNot)) {
                    for (const Net::Wire::ServerMessage& message : batch.messages()) {
                        welcomed_ = welcomed_ || message.has_welcome();
                    }
                }
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: state_ = State::Gone; break;
            case ENET_EVENT_TYPE_NONE: break;
        }
    }
}

void UnfinishedPacketClient::SendUnfinished(std::size_t bytes) {
    if (state_ != State::Connected) {
        return;
    }
    const std::vector<std::uint8_t> payload(bytes, 0x5A);
    ENetPacket* packet = enet_packet_create(payload.data(), payload.size(), ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(peer_, Net::EnetLibrary::kReliableChannel, packet) != 0) {
        enet_packet_destroy(packet);
        return;
    }
    // The fragments are queued in order: the last of this packet's is its last fragment.
    ENetOutgoingCommand* last = nullptr;
    ENetList& queue = peer_->outgoingCommands;
    for (auto it = enet_list_begin(&queue); it != enet_list_end(&queue); it = enet_list_next(it)) {
        auto* command = reinterpret_cast<ENetOutgoingCommand*>(it);
        const auto kind = command->command.header.command & ENET_PROTOCOL_COMMAND_MASK;
        if (command->packet == packet && kind == ENET_PROTOCOL_COMMAND_SEND_FRAGMENT) {
            last = command;
        }
    }
    if (last != nullptr) {
        enet_list_remove(&last->outgoingCommandList);
        --packet->referenceCount;  // the other fragments still hold it
        enet_free(last);
    }
    enet_host_flush(host_);
}

}  // namespace TestSupport
