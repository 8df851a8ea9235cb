// zuzid-load: loads a room server (or a baseline relay) the way real clients do and prints what it
// held: R rooms of 15 players over UDP on 127.0.0.1, each player sending the game's traffic at its
// own moment of every interval (a state 10 times a second on the unreliable channel, 2 remote calls
// and a ping a second on the reliable one), deliveries counted at the receivers, the program's CPU
// and memory from /proc over a window after a warm-up.
//
//   zuzid-load --program build/release/app/server/zuzid-server --core 3 --players 1500
//   zuzid-load --program ... --ramp --players 300 --ramp-step 300      # the largest load that holds
//   zuzid-load --program ... --core 11 --cores 4 --players 3000 -- --threads 4
//   zuzid-load --target udp-relay --program build/release/bench/server/relay/zuzid-udp-relay ...
#include "bench/server/load/LoadRun.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <map>
#include <string>

namespace {

using Load::LoadOptions;
using Load::LoadReport;
using LoadSupport::LoadKind;

const char* kHeader =
    "| program | players | in room | refused | server CPU | deliveries per CPU-s | p50 / p99 / p999 ms | "
    "state loss | call loss | down / up B/s per player | framing B per call / state | RSS MiB begin / end / max | "
    "holds |\n"
    "|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";

void PrintRow(const std::string& name, const LoadReport& report, double tickMs) {
    const auto latency = report.tally.Latency();
    fmt::print("| {} | {} | {} | {} | {:.0f} % | {:.0f} k | {:.1f} / {:.1f} / {:.1f} | {:.3f} % | {:.3f} % | "
               "{:.0f} / {:.0f} | {:.1f} / {:.1f} | {:.1f} / {:.1f} / {:.1f} | {} |\n",
               name, report.players, report.inRoom, report.refused,
               100.0 * report.cpuSeconds / report.windowSeconds, report.DeliveriesPerCpuSecond() / 1000.0,
               latency.PercentileMs(0.50), latency.PercentileMs(0.99), latency.PercentileMs(0.999),
               100.0 * report.tally.Loss(LoadKind::State), 100.0 * report.tally.Loss(LoadKind::Call),
               report.DownPerPlayer(), report.UpPerPlayer(), report.tally.FramingPerDelivery(LoadKind::Call),
               report.tally.FramingPerDelivery(LoadKind::State), report.rssBeginMiB, report.rssEndMiB,
               report.rssMaxMiB, report.Holds(tickMs) ? "yes" : "no");
    if (report.latePlayers > 0) {
        const auto late = report.lateTally.Latency();
        // Refused: told that the server is full, or of a room whose creator was. The late joiners hold
        // when every one of them is either in a room or refused.
        std::string refused = fmt::format("{}", report.lateRefused);
        if (report.lateNoRoom > 0) {
            refused += fmt::format(" + {} of their rooms", report.lateNoRoom);
        }
        const std::string answered =
            report.lateFailed == 0 ? "yes" : fmt::format("no: {} neither in nor refused", report.lateFailed);
        fmt::print("| {}, joining late | {} | {} | {} | | | {:.1f} / {:.1f} / {:.1f} | {:.3f} % | {:.3f} % "
                   "| | | | {} |\n",
                   name, report.latePlayers, report.lateInRoom, refused, late.PercentileMs(0.50),
                   late.PercentileMs(0.99), late.PercentileMs(0.999),
                   100.0 * report.lateTally.Loss(LoadKind::State), 100.0 * report.lateTally.Loss(LoadKind::Call),
                   answered);
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"zuzid-load: loads a room server or a baseline relay like real clients and measures it"};
    LoadOptions options;
    std::string name;
    bool ramp = false;
    int rampStep = 300;
    int rampMax = 12'000;
    bool header = true;
    const std::map<std::string, Load::LoadTarget> targets = {{"server", Load::LoadTarget::Server},
                                                             {"enet-relay", Load::LoadTarget::EnetRelay},
                                                             {"udp-relay", Load::LoadTarget::UdpRelay}};
    app.add_option("--program", options.program, "the program to load: zuzid-server or a relay")->required();
    app.add_option("--target", options.target, "what the program speaks: server, enet-relay or udp-relay")
        ->transform(CLI::CheckedTransformer(targets, CLI::ignore_case));
    app.add_option("--name", name, "the program's name in the table (default: the target)");
    app.add_option("--port", options.port, "UDP port the program listens on")->capture_default_str();
    app.add_option("--core", options.core, "pin the program to this core (-1: no pinning)")
        ->capture_default_str();
    app.add_option("--cores", options.cores, "pin it to this many cores from --core on")
        ->capture_default_str()
        ->check(CLI::Range(1, 1024));
    app.add_option("--nice", options.nice, "the program's nice value (below 0 needs root)")
        ->capture_default_str()
        ->check(CLI::Range(-20, 19));
    app.add_option("--players", options.players, "players, in rooms of 15 (the first load of a ramp)")
        ->capture_default_str()
        ->check(CLI::Range(1, 100'000));
    app.add_option("--late-players", options.latePlayers,
                   "more players, in rooms of their own, who join a second after the traffic starts")
        ->capture_default_str()
        ->check(CLI::Range(0, 100'000));
    app.add_option("--threads", options.threads, "client threads")->capture_default_str()->check(CLI::Range(1, 256));
    app.add_option("--warmup", options.warmupSeconds, "seconds of traffic before the window")->capture_default_str();
    app.add_option("--window", options.windowSeconds, "seconds measured")->capture_default_str();
    app.add_option("--tick-ms", options.tickMs, "the server's tick; a load holds with p99 <= tick + 10 ms")
        ->capture_default_str();
    app.add_option("--perf", options.perfFile, "profile the program over the window with perf into this file");
    app.add_flag("--ramp", ramp, "raise the load by --ramp-step until it no longer holds");
    app.add_option("--ramp-step", rampStep, "players added at each step of a ramp")->capture_default_str();
    app.add_option("--ramp-max", rampMax, "the largest load a ramp tries")->capture_default_str();
    app.add_flag("!--no-header", header, "print the table rows only");
    app.add_option("program-args", options.programArgs, "arguments for the program, after --");
    CLI11_PARSE(app, argc, argv);
    if (name.empty()) {
        for (const auto& [text, target] : targets) {
            name = target == options.target ? text : name;
        }
    }
    if (header) {
        fmt::print("{}", kHeader);
    }
    int held = 0;
    for (int players = options.players; players <= (ramp ? rampMax : options.players); players += rampStep) {
        options.players = players;
        const LoadReport report = Load::LoadRun::Run(options);
        PrintRow(name, report, options.tickMs);
        if (!report.Holds(options.tickMs)) {
            break;
        }
        held = players;
    }
    if (ramp) {
        fmt::print("largest load that held: {} players\n", held);
    }
    return 0;
}
