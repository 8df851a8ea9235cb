// The client transport over UDP with ENet (`--server HOST:PORT`).
#pragma once

#include "platform/net/transport/ClientTransport.h"

#include <cstdint>
#include <string>

struct _ENetHost;
struct _ENetPeer;

namespace Net {

struct EnetClientDesc {
    std::string host = "127.0.0.1";
    std::uint16_t port = 5055;
    std::uint32_t connectTimeoutMs = 5000;  // give up connecting after this long
    std::uint32_t silenceTimeoutMs = 10000;  // a connected link silent this long is lost
};

class EnetClientTransport final : public ClientTransport {
public:
    explicit EnetClientTransport(EnetClientDesc desc);
    ~EnetClientTransport() override;
    EnetClientTransport(const EnetClientTransport&) = delete;
    EnetClientTransport& operator=(const EnetClientTransport&) = delete;

    void Connect() override;
    void Disconnect() override;
    bool Send(std::span<const std::uint8_t> bytes, Delivery delivery) override;
    void Flush() override;
    void Poll(std::vector<ReceivedPacket>& received) override;
    TransportState State() const override { return state_; }
    DisconnectCause Cause() const override { return cause_; }

private:
    void Close(DisconnectCause cause);

    EnetClientDesc desc_;
    _ENetHost* host_ = nullptr;
    _ENetPeer* peer_ = nullptr;
    TransportState state_ = TransportState::Disconnected;
    DisconnectCause cause_ = DisconnectCause::None;
};

}  // namespace Net
