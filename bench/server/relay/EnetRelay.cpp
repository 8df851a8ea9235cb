// zuzid-enet-relay: the naive ENet baseline. Every packet a player sends is sent on at once to
// every other player of its room (one ENet send per message and recipient) and flushed, with no
// batching and no tick. The room comes with the connection's data; channel 2 is echoed to its
// sender (the ping).
#include "bench/server/load/LoadWire.h"
#include "platform/net/transport/EnetLibrary.h"

#include <CLI/CLI.hpp>
#include <enet/enet.h>

#include <cstdio>
#include <map>
#include <vector>

int main(int argc, char** argv) {
    CLI::App app{"zuzid-enet-relay: relays each message at once, one ENet send per recipient"};
    std::uint16_t port = 5070;
    app.add_option("--port", port, "UDP port on 127.0.0.1")->capture_default_str();
    CLI11_PARSE(app, argc, argv);
    if (!Net::EnetLibrary::Initialize()) {
        return 1;
    }
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = port;
    ENetHost* host = enet_host_create(&address, ENET_PROTOCOL_MAXIMUM_PEER_ID, 3, 0, 0);
    if (host == nullptr) {
        std::fprintf(stderr, "zuzid-enet-relay: cannot listen on %u\n", port);
        return 1;
    }
    host->duplicatePeers = ENET_PROTOCOL_MAXIMUM_PEER_ID;
    std::map<enet_uint32, std::vector<ENetPeer*>> rooms;
    const auto roomOf = [](const ENetPeer* peer) {
        return static_cast<enet_uint32>(reinterpret_cast<std::uintptr_t>(peer->data));
    };
    ENetEvent event;
    for (;;) {
        if (enet_host_service(host, &event, 10) <= 0) {
            continue;
        }
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                event.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(event.data));
                rooms[event.data].push_back(event.peer);
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                if (event.channelID == Load::kEnetPingChannel) {
                    enet_peer_send(event.peer, Net::EnetLibrary::kReliableChannel, event.packet);
                } else {
                    for (ENetPeer* member : rooms[roomOf(event.peer)]) {
                        if (member != event.peer) {
                            enet_peer_send(member, event.channelID, event.packet);
                        }
                    }
                }
                if (event.packet->referenceCount == 0) {
                    enet_packet_destroy(event.packet);
                }
                enet_host_flush(host);
                break;
            case ENET_EVENT_TYPE_DISCONNECT: std::erase(rooms[roomOf(event.peer)], event.peer); break;
            case ENET_EVENT_TYPE_NONE: break;
        }
    }
}
