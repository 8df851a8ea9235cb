// zuzid-udp-relay: the raw baseline. One UDP socket; datagrams are read many at a time
// (recvmmsg) and each relayed datagram goes to every other player of its room as a datagram of its
// own, written many at a time (sendmmsg). A datagram starts with a tag: J joins the room numbered
// by the next 4 bytes (answered A), P is echoed to its sender, R is relayed.
#include "bench/server/load/LoadWire.h"

#include <CLI/CLI.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

constexpr unsigned kBatch = 64;
constexpr std::size_t kDatagramBytes = 2048;
constexpr int kBufferBytes = 8 * 1024 * 1024;

std::uint64_t KeyOf(const sockaddr_in& address) {
    return (static_cast<std::uint64_t>(address.sin_addr.s_addr) << 16) | address.sin_port;
}

class Relay {
public:
    explicit Relay(int fd) : fd_(fd) {}

    void Run() {
        std::array<std::array<std::uint8_t, kDatagramBytes>, kBatch> buffers{};
        std::array<sockaddr_in, kBatch> from{};
        std::array<iovec, kBatch> iov{};
        std::array<mmsghdr, kBatch> messages{};
        for (;;) {
            for (unsigned i = 0; i < kBatch; ++i) {
                iov[i] = {buffers[i].data(), buffers[i].size()};
                messages[i] = {};
                messages[i].msg_hdr.msg_name = &from[i];
                messages[i].msg_hdr.msg_namelen = sizeof from[i];
                messages[i].msg_hdr.msg_iov = &iov[i];
                messages[i].msg_hdr.msg_iovlen = 1;
            }
            const int got = recvmmsg(fd_, messages.data(), kBatch, MSG_WAITFORONE, nullptr);
            if (got <= 0) {
                continue;
            }
            for (int i = 0; i < got; ++i) {
                const auto n = static_cast<std::size_t>(i);
                Handle(buffers[n].data(), messages[n].msg_len, from[n]);
            }
            Send();
        }
    }

private:
    void Handle(std::uint8_t* data, std::size_t size, const sockaddr_in& from) {
        if (size == 0) {
            return;
        }
        if (data[0] == Load::kUdpJoin && size >= 5) {
            std::uint32_t room = 0;
            std::memcpy(&room, data + 1, sizeof room);
            if (!rooms_.contains(KeyOf(from))) {
                rooms_[KeyOf(from)] = room;
                members_[room].push_back(from);
            }
            data[0] = Load::kUdpJoined;
            Queue(data, 1, from);
        } else if (data[0] == Load::kUdpPing) {
            Queue(data, size, from);
        } else if (data[0] == Load::kUdpRelayed) {
            const auto found = rooms_.find(KeyOf(from));
            if (found == rooms_.end()) {
                return;
            }
            for (const sockaddr_in& member : members_[found->second]) {
                if (KeyOf(member) != found->first) {
                    Queue(data, size, member);
                }
            }
        }
    }

    // The datagram's bytes stay in the receive buffer until Send, which comes before the next read.
    void Queue(std::uint8_t* data, std::size_t size, const sockaddr_in& to) {
        outgoing_.push_back({to, {data, size}});
    }

    void Send() {
        std::vector<mmsghdr> messages(outgoing_.size());
        for (std::size_t i = 0; i < outgoing_.size(); ++i) {
            messages[i].msg_hdr.msg_name = &outgoing_[i].to;
            messages[i].msg_hdr.msg_namelen = sizeof outgoing_[i].to;
            messages[i].msg_hdr.msg_iov = &outgoing_[i].bytes;
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        for (std::size_t sent = 0; sent < messages.size();) {
            const int n = sendmmsg(fd_, messages.data() + sent, static_cast<unsigned>(messages.size() - sent), 0);
            if (n <= 0) {
                break;  // the socket is full: the rest is lost, as UDP may
            }
            sent += static_cast<std::size_t>(n);
        }
        outgoing_.clear();
    }

    struct Outgoing {
        sockaddr_in to;
        iovec bytes;
    };

    int fd_;
    std::unordered_map<std::uint64_t, std::uint32_t> rooms_;              // player -> room
    std::unordered_map<std::uint32_t, std::vector<sockaddr_in>> members_;  // room -> players
    std::vector<Outgoing> outgoing_;
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"zuzid-udp-relay: one datagram per message and recipient, read and written in batches"};
    std::uint16_t port = 5070;
    app.add_option("--port", port, "UDP port on 127.0.0.1")->capture_default_str();
    CLI11_PARSE(app, argc, argv);
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kBufferBytes, sizeof kBufferBytes);
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kBufferBytes, sizeof kBufferBytes);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::perror("zuzid-udp-relay: bind");
        return 1;
    }
    Relay(fd).Run();
}
