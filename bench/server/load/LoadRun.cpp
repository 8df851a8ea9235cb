#include "bench/server/load/LoadRun.h"

#include "bench/server/load/LoadThread.h"
#include "bench/server/load/ServerProcess.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <thread>

namespace Load {

namespace {

using namespace std::chrono_literals;

constexpr int kPlayersPerAddress = 30;  // under the server's per-address limit

std::int64_t Micros(double seconds) { return static_cast<std::int64_t>(seconds * 1e6); }

std::vector<std::string> ProgramArgv(const LoadOptions& options) {
    std::vector<std::string> argv = {options.program, "--port", std::to_string(options.port)};
    if (options.target == LoadTarget::Server) {
        argv.insert(argv.end(), {"--bind", "127.0.0.1", "--log-level", "warn"});
    }
    argv.insert(argv.end(), options.programArgs.begin(), options.programArgs.end());
    return argv;
}

// `players` players in whole rooms from `firstRoom` on, spread over `threadCount` threads round
// robin; each player from its own address, 30 to an address from 127.0.0.2 on.
std::vector<std::vector<LoadClientDesc>> Plan(const LoadOptions& options, int players, int firstRoom,
                                              int threadCount) {
    std::vector<std::vector<LoadClientDesc>> threads(static_cast<std::size_t>(std::max(threadCount, 1)));
    const int rooms = (players + kRoomSize - 1) / kRoomSize;
    int player = 0;
    for (int room = 0; room < rooms; ++room) {
        auto& planned = threads[static_cast<std::size_t>(room) % threads.size()];
        for (int slot = 0; slot < kRoomSize && player < players; ++slot, ++player) {
            const int address = (firstRoom * kRoomSize + player) / kPlayersPerAddress;
            planned.push_back({.target = options.target,
                               .port = options.port,
                               .bindHost = 0x7F000002u + static_cast<std::uint32_t>(address),
                               .room = firstRoom + room,
                               .slot = slot});
        }
    }
    return threads;
}

}  // namespace

double LoadReport::DeliveriesPerCpuSecond() const {
    return cpuSeconds > 0 ? static_cast<double>(tally.Delivered()) / cpuSeconds : 0.0;
}

double LoadReport::DownPerPlayer() const {
    return inRoom > 0 && windowSeconds > 0 ? static_cast<double>(bytesDown) / inRoom / windowSeconds : 0.0;
}

double LoadReport::UpPerPlayer() const {
    return inRoom > 0 && windowSeconds > 0 ? static_cast<double>(bytesUp) / inRoom / windowSeconds : 0.0;
}

bool LoadReport::Holds(double tickMs) const {
    using LoadSupport::LoadKind;
    return !programDied && inRoom == players && tally.Latency().PercentileMs(0.99) <= tickMs + 10.0 &&
           tally.Loss(LoadKind::State) <= 0.001 && tally.Loss(LoadKind::Call) <= 0.001;
}

LoadReport LoadRun::Run(const LoadOptions& options) {
    LoadReport report;
    report.players = options.players;
    report.windowSeconds = options.windowSeconds;
    ServerProcess program(ProgramArgv(options), options.core, options.cores, options.nice);
    std::this_thread::sleep_for(300ms);

    LoadSchedule schedule{.epoch = std::chrono::steady_clock::now()};
    schedule.setUpEndUs = Micros(options.setUpSeconds);
    std::vector<std::unique_ptr<LoadThread>> loaders;
    for (std::vector<LoadClientDesc>& players : Plan(options, options.players, 0, options.threads)) {
        loaders.push_back(std::make_unique<LoadThread>(std::move(players), schedule));
    }
    const int firstLateRoom = (options.players + kRoomSize - 1) / kRoomSize;
    const std::size_t regular = loaders.size();
    if (options.latePlayers > 0) {
        for (auto& players : Plan(options, options.latePlayers, firstLateRoom, (options.threads + 1) / 2)) {
            loaders.push_back(std::make_unique<LoadThread>(std::move(players), schedule, true));
        }
    }
    std::atomic<std::int64_t> trafficStart{0};
    std::vector<std::thread> threads;
    for (auto& loader : loaders) {
        threads.emplace_back([&loader, &trafficStart] { loader->Run(trafficStart); });
    }
    while (!std::all_of(loaders.begin(), loaders.end(), [](const auto& l) { return l->Ready(); })) {
        std::this_thread::sleep_for(10ms);
    }
    const std::int64_t start = schedule.NowUs() + 100'000;
    schedule.windowBeginUs = start + Micros(options.warmupSeconds);
    schedule.windowEndUs = schedule.windowBeginUs + Micros(options.windowSeconds);
    schedule.endUs = schedule.windowEndUs + Micros(options.drainSeconds);
    trafficStart.store(start);

    std::this_thread::sleep_until(schedule.epoch + std::chrono::microseconds{schedule.windowBeginUs});
    std::optional<ServerProcess> profiler;
    if (!options.perfFile.empty()) {
        profiler.emplace(ServerProcess::Helper({"/usr/bin/perf", "record", "-q", "-F", "999", "-g", "-p",
                                                std::to_string(program.Pid()), "-o", options.perfFile, "--",
                                                "sleep", fmt::format("{}", options.windowSeconds)}));
    }
    const auto begin = program.Sample();
    report.rssBeginMiB = begin ? begin->rssMiB : 0;
    report.rssMaxMiB = report.rssBeginMiB;
    while (schedule.NowUs() < schedule.windowEndUs) {
        std::this_thread::sleep_for(std::min<std::chrono::microseconds>(
            1s, std::chrono::microseconds{schedule.windowEndUs - schedule.NowUs()}));
        if (const auto sample = program.Sample()) {
            report.rssMaxMiB = std::max(report.rssMaxMiB, sample->rssMiB);
        }
    }
    const auto end = program.Sample();
    report.programDied = !begin || !end || !program.Running();
    if (begin && end) {
        report.cpuSeconds = end->cpuSeconds - begin->cpuSeconds;
        report.rssEndMiB = end->rssMiB;
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    report.latePlayers = options.latePlayers;
    for (std::size_t i = regular; i < loaders.size(); ++i) {
        const ThreadResult& result = loaders[i]->Result();
        report.lateTally.Merge(result.tally);
        report.lateInRoom += result.inRoom;
        report.lateRefused += result.refused;
        report.lateNoRoom += result.noRoom;
        report.lateFailed += result.failed;
    }
    loaders.resize(regular);
    for (const auto& loader : loaders) {
        const ThreadResult& result = loader->Result();
        report.tally.Merge(result.tally);
        report.bytesUp += result.bytesUp;
        report.bytesDown += result.bytesDown;
        report.inRoom += result.inRoom;
        report.refused += result.refused;
        report.failed += result.failed;
    }
    return report;
}

}  // namespace Load
