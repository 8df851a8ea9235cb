// The room service over UDP on 127.0.0.1: relay throughput per second of server CPU for rooms of
// fifteen at the game's traffic, and round-trip times.
#include "bench/server/GameTraffic.h"
#include "platform/net/transport/EnetClientTransport.h"
#include "server/enet/EnetServer.h"

#include <benchmark/benchmark.h>
#include <spdlog/logger.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <pthread.h>
#include <thread>

namespace Server::Bench {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Runs an EnetServer and its clients in one process, with the server alone on its own thread so
// that its CPU clock excludes the client work. MakeClients and ConnectAll bring the clients up,
// and from then on the benchmark thread sends, flushes and drains for all of them. BM_EnetRelay
// sets received messages against server CPU time, and BM_EnetRoundTrip times single exchanges. In
// both, the first player's room must exist before others join it, and left-over setup messages are
// drained before measuring.
double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// An ENet server running on its own thread; its CPU time can be read from outside at any moment.
class ServerThread {
public:
    // Port 0 lets the system choose a free port. Start runs on the calling thread before Run gets
    // its own, so Started and Port have their answers once the constructor returns.
    ServerThread()
        : server_(EnetServerDesc{.bind = "127.0.0.1", .port = 0,
                                 .settings = ServiceSettings{.maxPeers = 4000, .maxPeersPerAddress = 4095},
                                 .logger = std::make_shared<spdlog::logger>("bench")}) {
        started_ = server_.Start();
        thread_ = std::thread([this] { server_.Run(stop_); });
        // The clock id belongs to the running thread and is valid only while that thread exists,
        // so Cpu must be read before Stop.
        pthread_getcpuclockid(thread_.native_handle(), &clock_);
    }

    // The thread uses server_ and stop_ through this, so it has to be joined before the members
    // are destroyed.
    ~ServerThread() { Stop(); }

    // The flag is set before the join, which otherwise would wait for a Run that was never told to
    // end. A second call finds nothing to join, so the destructor can follow an explicit Stop.
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    // The server thread's CPU seconds so far.
    double Cpu() const { return CpuSeconds(clock_); }
    bool Started() const { return started_; }
    std::uint16_t Port() const { return server_.Port(); }

private:
    EnetServer server_;
    std::atomic<bool> stop_{false};
    bool started_ = false;
    std::thread thread_;
    clockid_t clock_{};
};

struct Client {
    std::unique_ptr<Net::EnetClientTransport> transport;
    int actor = 0;
    std::uint32_t sequence = 0;
    std::uint64_t received = 0;
};

// Counts messages, not packets: two batches holding 3 and 1 give 4, and a packet that fails to
// decode adds nothing. Callers also rely on the Poll to keep the connection moving, even when they
// ignore the count.
std::uint64_t Drain(Client& client) {
    std::vector<Net::ReceivedPacket> packets;
    client.transport->Poll(packets);
    std::uint64_t messages = 0;
    for (const Net::ReceivedPacket& packet : packets) {
        ServerBatch batch;
        std::string whyNot;
        if (DecodeBatch(packet.bytes, batch, whyNot)) {
            messages += static_cast<std::uint64_t>(batch.messages_size());
        }
    }
    return messages;
}

// Starts all connections before polling any, so the handshakes overlap. The ten seconds are one
// limit for the whole group, and false means at least one client was still not connected.
bool ConnectAll(std::vector<Client>& clients) {
    for (Client& client : clients) {
        client.transport->Connect();
    }
    const auto end = Clock::now() + 10s;
    while (Clock::now() < end) {
        bool all = true;
        for (Client& client : clients) {
            // Kept apart from the && below, so every client is polled even after an unconnected
            // one has been found.
            Drain(client);
            all = all && client.transport->State() == Net::TransportState::Connected;
        }
        if (all) {
            return true;
        }
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

std::vector<Client> MakeClients(int count, std::uint16_t port) {
    std::vector<Client> clients(static_cast<std::size_t>(count));
    for (Client& client : clients) {
        client.transport = std::make_unique<Net::EnetClientTransport>(Net::EnetClientDesc{.port = port});
    }
    return clients;
}

// Pumps every client for `span`, throwing away what arrives.
void Settle(std::vector<Client>& clients, Time span) {
    // A plain sleep would leave the arrivals queued, and a later Drain would count them as part of
    // its measurement.
    const auto end = Clock::now() + span;
    while (Clock::now() < end) {
        for (Client& client : clients) {
            Drain(client);
        }
        std::this_thread::sleep_for(1ms);
    }
}

// Rooms of fifteen ENet clients at the game's rates, each sending at its own moment of every
// 100 ms; all clients are pumped from this thread, the server runs on its own. After a second of
// warm-up, the messages the clients receive in three seconds are counted against the server's CPU
// in the same three seconds.
void BM_EnetRelay(benchmark::State& state) {
    const int rooms = static_cast<int>(state.range(0));
    for (auto _ : state) {
        ServerThread server;
        if (!server.Started()) {
            state.SkipWithError("cannot bind");
            return;
        }
        std::vector<Client> clients = MakeClients(rooms * kRoomSize, server.Port());
        if (!ConnectAll(clients)) {
            state.SkipWithError("clients did not connect");
            return;
        }
        // Consecutive clients share a room: index 31 becomes room 2, actor 2. Actor 1 comes first
        // in each room and is the one that creates it.
        for (std::size_t i = 0; i < clients.size(); ++i) {
            const int room = static_cast<int>(i) / kRoomSize;
            clients[i].actor = static_cast<int>(i) % kRoomSize + 1;
            clients[i].transport->Send(Packet(Hello()), Net::Delivery::Reliable);
            clients[i].transport->Send(Packet(JoinOrCreate(room, clients[i].actor == 1)),
                                       Net::Delivery::Reliable);
            clients[i].transport->Send(Packet(CreateCharacter(clients[i].actor)), Net::Delivery::Reliable);
            clients[i].transport->Flush();
            if (clients[i].actor == 1) {
                Settle(clients, 20ms);  // the room exists before the others ask for it
            }
        }
        Settle(clients, 300ms);
        // Encoded once ahead of the loop and indexed like clients, so the sending loop does not
        // spend its time building messages.
        std::vector<SequencedPacket> states;
        std::vector<std::vector<std::uint8_t>> calls;
        for (const Client& client : clients) {
            states.emplace_back(State(client.actor));
            calls.push_back(Packet(Call(client.actor)));
        }
        const auto start = Clock::now();
        const auto windowBegin = start + 1s;
        const auto windowEnd = windowBegin + 3s;
        const auto count = static_cast<std::int64_t>(clients.size());
        std::vector<std::int64_t> cycles(clients.size(), 0);
        std::uint64_t received = 0;
        double cpuBegin = -1;
        for (auto now = Clock::now(); now < windowEnd; now = Clock::now()) {
            // The -1 marks the warm-up. The first pass inside the window reads the CPU clock and
            // clears the count together, so both cover the same span.
            if (cpuBegin < 0 && now >= windowBegin) {
                cpuBegin = server.Cpu();
                received = 0;
            }
            for (std::size_t i = 0; i < clients.size(); ++i) {
                Client& client = clients[i];
                // Client 3 of 15 in cycle 2 is due at 200 + 20 = 220 ms. Counting from start
                // rather than from the last send keeps a late pass from shifting the schedule; a
                // client that fell behind catches up by one send per pass.
                const auto due = start + cycles[i] * 100ms + static_cast<std::int64_t>(i) * 100ms / count;
                if (now >= due) {
                    // The increment comes first, so the first state carries sequence 1 and each
                    // later one a higher number.
                    client.transport->Send(states[i].With(++client.sequence), Net::Delivery::Unreliable);
                    // Every fifth cycle, shifted by client: client 3 calls in cycles 2, 7 and 12.
                    // That makes ten states and two calls a second each, without all calls falling
                    // together.
                    if ((cycles[i] + static_cast<std::int64_t>(i)) % 5 == 0) {
                        client.transport->Send(calls[i], Net::Delivery::Reliable);
                    }
                    client.transport->Flush();
                    ++cycles[i];
                }
                received += Drain(client);
            }
            std::this_thread::sleep_for(100us);
        }
        const double cpu = server.Cpu() - cpuBegin;
        server.Stop();
        // The reported time is the server thread's CPU time, which is why the benchmark is
        // registered with UseManualTime.
        state.SetIterationTime(cpu);
        state.counters["players"] = static_cast<double>(clients.size());
        state.counters["server_cpu_s"] = cpu;
        state.counters["received_per_cpu_s"] = static_cast<double>(received) / cpu;
    }
}
BENCHMARK(BM_EnetRelay)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Takes a copy, so sorting leaves the caller's samples in order. The index is cut down to a whole
// number: for 500 values, 0.99 * 499 = 494.01 picks element 494. An empty list gives 0.
double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

// Ping to Pong (answered without waiting for the tick), and a remote call from one player to
// another (relayed at the next tick), both over loopback UDP.
void BM_EnetRoundTrip(benchmark::State& state) {
    for (auto _ : state) {
        ServerThread server;
        std::vector<Client> clients = MakeClients(2, server.Port());
        // Started is tested first, so a server that did not start skips the connection wait.
        if (!server.Started() || !ConnectAll(clients)) {
            state.SkipWithError("no connection");
            return;
        }
        for (Client& client : clients) {
            client.transport->Send(Packet(Hello()), Net::Delivery::Reliable);
        }
        clients[0].transport->Send(Packet(JoinOrCreate(0, true)), Net::Delivery::Reliable);
        clients[0].transport->Flush();
        Settle(clients, 50ms);
        clients[1].transport->Send(Packet(JoinOrCreate(0, false)), Net::Delivery::Reliable);
        clients[0].transport->Send(Packet(CreateCharacter(1)), Net::Delivery::Reliable);
        clients[0].transport->Flush();
        clients[1].transport->Flush();
        // Uses up the join and creation messages; one left over would end the first waitFor too
        // early.
        Settle(clients, 200ms);

        std::vector<double> pings;
        std::vector<double> relays;
        // Polls without sleeping, so no sleep interval is added to the measured time. Any decoded
        // message ends the wait, and after one second it gives up, leaving a sample of about 1000
        // ms.
        const auto waitFor = [&](Client& client) {
            const auto limit = Clock::now() + 1s;
            while (Drain(client) == 0 && Clock::now() < limit) {
            }
        };
        for (int i = 0; i < 500; ++i) {
            ClientMessage ping;
            ping.mutable_ping()->set_client_stamp(static_cast<std::uint64_t>(i));
            auto t0 = Clock::now();
            clients[0].transport->Send(Packet(ping), Net::Delivery::Reliable);
            clients[0].transport->Flush();
            waitFor(clients[0]);
            pings.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            // 500 pings give 100 relays. The pause steps by 13 ms modulo 50, so i = 20 waits 52 %
            // 50 = 2 ms, and the 100 relays use each whole millisecond from 0 to 49 twice.
            if (i % 5 == 0) {
                // Sent at a different moment of the service's tick each time.
                std::this_thread::sleep_for(std::chrono::milliseconds{(i / 5 * 13) % 50});
                // Restarted after the pause, so the sleep is not part of the relay time.
                t0 = Clock::now();
                clients[0].transport->Send(Packet(Call(1)), Net::Delivery::Reliable);
                clients[0].transport->Flush();
                // Waits on the second client, since the relay ends when the other player receives
                // the call.
                waitFor(clients[1]);
                relays.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            }
        }
        server.Stop();
        state.counters["ping_p50_ms"] = Percentile(pings, 0.50);
        state.counters["ping_p99_ms"] = Percentile(pings, 0.99);
        state.counters["relay_p50_ms"] = Percentile(relays, 0.50);
        state.counters["relay_p99_ms"] = Percentile(relays, 0.99);
    }
}
BENCHMARK(BM_EnetRoundTrip)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Server::Bench
