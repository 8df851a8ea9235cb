// zuzid-attack: starts the zuzid-server it is given on a port of 127.0.0.1 and attacks it twice,
// printing what each attack cost the server:
//   hold:  clients that say Hello, then send packets without their last fragment and stay;
//          the server's resident memory (from /proc) before, at its peak and at the end;
//   flood: connection requests that are never completed, from one socket per address 127.0.0.2,
//          127.0.0.3, ...; how many the server answered, and how long newcomers from 127.0.0.1
//          took to be welcomed meanwhile.
//
//   zuzid-attack --server build/release/app/server/zuzid-server [options] [-- server options]
#include "tests/support/ConnectFlood.h"
#include "tests/support/PacketHolders.h"
#include "tests/support/UnfinishedPacketClient.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using TestSupport::ConnectFlood;
using TestSupport::UnfinishedPacketClient;

struct Options {
    std::string server;
    std::uint16_t port = 5099;
    int holders = 10;
    int packets = 3;
    std::size_t packetBytes = 8 * 1024 * 1024;
    double holdSeconds = 5;
    int floodRequests = 5000;
    double floodSeconds = 2;
    int floodAddresses = 1;
    int newcomers = 8;
    std::vector<std::string> serverArgs;
};

// The server's resident memory in MiB; 0 when it cannot be read.
double RssMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0;
}

pid_t StartServer(const Options& options) {
    std::vector<std::string> args = {options.server, "--bind", "127.0.0.1", "--port",
                                     std::to_string(options.port), "--log-level", "warn"};
    args.insert(args.end(), options.serverArgs.begin(), options.serverArgs.end());
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

void Hold(const Options& options, pid_t server) {
    TestSupport::PacketHolders holders("127.0.0.1", options.port, options.holders);
    holders.PollUntil([&] { return holders.Welcomed() == holders.Size(); }, 5000ms);
    const double before = RssMiB(server);
    fmt::print("hold: {} of {} clients welcomed, each sends {} packets of {} bytes without their last "
               "fragment\n",
               holders.Welcomed(), options.holders, options.packets, options.packetBytes);
    holders.SendUnfinished(options.packets, options.packetBytes);
    double peak = before;
    const auto end = Clock::now() + std::chrono::duration<double>(options.holdSeconds);
    while (Clock::now() < end) {
        holders.PollFor(100ms);
        peak = std::max(peak, RssMiB(server));
    }
    fmt::print("  server RSS: {:.1f} MiB before, {:.1f} MiB at the peak, {:.1f} MiB after {} s; "
               "clients disconnected: {} of {}\n",
               before, peak, RssMiB(server), options.holdSeconds, holders.Gone(), options.holders);
}

void Flood(const Options& options, pid_t server) {
    std::vector<std::unique_ptr<ConnectFlood>> floods;
    for (int i = 0; i < options.floodAddresses; ++i) {
        floods.push_back(std::make_unique<ConnectFlood>("127.0.0." + std::to_string(2 + i)));
        if (!floods.back()->IsOpen()) {
            fmt::print("flood: cannot bind a socket to 127.0.0.{}\n", 2 + i);
            return;
        }
    }
    // Request n goes out from address n % addresses; reading the answers keeps the sockets'
    // buffers from overflowing.
    const auto send = [&](int from, int to) {
        for (int n = from; n < to; ++n) {
            floods[static_cast<std::size_t>(n) % floods.size()]->Send("127.0.0.1", options.port, 1);
        }
    };
    const auto answered = [&] {
        std::size_t count = 0;
        for (auto& flood : floods) {
            count += flood->Answered();
        }
        return count;
    };
    std::vector<std::unique_ptr<UnfinishedPacketClient>> newcomers;
    std::vector<Clock::time_point> started;
    std::vector<double> welcomeMs;
    const auto start = Clock::now();
    const auto span = std::chrono::duration<double>(options.floodSeconds);
    int sent = 0;
    double peak = RssMiB(server);
    while (Clock::now() - start < span) {
        const double done = std::chrono::duration<double>(Clock::now() - start) / span;
        const int due = std::min(options.floodRequests, static_cast<int>(done * options.floodRequests) + 1);
        send(sent, due);
        sent = due;
        answered();
        // Newcomers arrive evenly spread over the flood, from 127.0.0.1.
        if (static_cast<int>(newcomers.size()) < options.newcomers &&
            done * options.newcomers >= static_cast<double>(newcomers.size()) + 0.5) {
            newcomers.push_back(std::make_unique<UnfinishedPacketClient>("127.0.0.1", options.port));
            started.push_back(Clock::now());
            welcomeMs.push_back(-1);
        }
        for (std::size_t i = 0; i < newcomers.size(); ++i) {
            newcomers[i]->Poll();
            if (welcomeMs[i] < 0 && newcomers[i]->Welcomed()) {
                welcomeMs[i] = std::chrono::duration<double, std::milli>(Clock::now() - started[i]).count();
            }
        }
        peak = std::max(peak, RssMiB(server));
        std::this_thread::sleep_for(1ms);
    }
    send(sent, options.floodRequests);
    // Newcomers of the last moments get one more second.
    const auto end = Clock::now() + 1s;
    while (Clock::now() < end) {
        for (std::size_t i = 0; i < newcomers.size(); ++i) {
            newcomers[i]->Poll();
            if (welcomeMs[i] < 0 && newcomers[i]->Welcomed()) {
                welcomeMs[i] = std::chrono::duration<double, std::milli>(Clock::now() - started[i]).count();
            }
        }
        answered();
        std::this_thread::sleep_for(1ms);
    }
    const auto welcomed =
        std::count_if(welcomeMs.begin(), welcomeMs.end(), [](double ms) { return ms >= 0; });
    const double slowest = welcomed > 0 ? *std::max_element(welcomeMs.begin(), welcomeMs.end()) : 0;
    fmt::print("flood: {} connection requests from {} addresses in {} s; the server answered {}; "
               "peak RSS {:.1f} MiB\n",
               options.floodRequests, options.floodAddresses, options.floodSeconds, answered(), peak);
    fmt::print("  newcomers from 127.0.0.1 during the flood: {} of {} welcomed, the slowest in {:.1f} ms "
               "(connect, Hello, Welcome)\n",
               welcomed, newcomers.size(), slowest);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Attacks a zuzid-server it starts on 127.0.0.1 and prints what each attack cost it"};
    Options options;
    app.add_option("--server", options.server, "the zuzid-server binary")->required();
    app.add_option("--port", options.port, "UDP port the server listens on")->capture_default_str();
    app.add_option("--holders", options.holders, "clients that hold unfinished packets")
        ->capture_default_str();
    app.add_option("--packets", options.packets, "unfinished packets per client")->capture_default_str();
    app.add_option("--packet-bytes", options.packetBytes, "size of each unfinished packet")
        ->capture_default_str();
    app.add_option("--hold-seconds", options.holdSeconds, "how long the clients hold them")
        ->capture_default_str();
    app.add_option("--flood", options.floodRequests, "connection requests in the flood")
        ->capture_default_str();
    app.add_option("--flood-seconds", options.floodSeconds, "how long the flood lasts")
        ->capture_default_str();
    app.add_option("--flood-addresses", options.floodAddresses, "addresses the flood comes from (1 to 250)")
        ->capture_default_str()
        ->check(CLI::Range(1, 250));
    app.add_option("--newcomers", options.newcomers, "clients that connect during the flood")
        ->capture_default_str();
    app.add_option("server-args", options.serverArgs, "options for the server, after --");
    CLI11_PARSE(app, argc, argv);

    const pid_t server = StartServer(options);
    if (server <= 0) {
        fmt::print(stderr, "cannot start {}\n", options.server);
        return 1;
    }
    std::this_thread::sleep_for(500ms);
    int status = 0;
    if (waitpid(server, &status, WNOHANG) != 0) {
        fmt::print(stderr, "{} stopped at once\n", options.server);
        return 1;
    }
    fmt::print("server {} on 127.0.0.1:{}, pid {}, RSS {:.1f} MiB\n", options.server, options.port, server,
               RssMiB(server));
    Hold(options, server);
    // The held connections are gone; the flood starts on a quiet server.
    std::this_thread::sleep_for(1s);
    Flood(options, server);
    kill(server, SIGTERM);
    waitpid(server, &status, 0);
    return 0;
}
