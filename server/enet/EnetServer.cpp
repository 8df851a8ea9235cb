#include "server/enet/EnetServer.h"

#include "server/enet/LoadCap.h"

#include "platform/net/transport/EnetLibrary.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <thread>

namespace Server {

namespace {

// ENet numbers its peers with 12 bits.
constexpr int kEnetPeerLimit = 4095;
// Ticks this late, so many in a row, mean the server is busy (a single late one is a pause).
constexpr double kLateTickShare = 1.0;  // of the tick interval
constexpr int kLateTicksInARow = 3;
// How often the threads' shares of their cores are measured, and below what share of
// busy-cpu-percent the server takes new connections again.
constexpr Time kLoadPeriod = std::chrono::seconds{1};
constexpr double kEasedShare = 0.8;
// busy-cpu-percent at this leaves the clients to the late ticks alone: no cap from the CPU.
constexpr double kWholeCore = 100.0;
// The room thread waits at most this long for events between ticks.
constexpr std::chrono::milliseconds kRoomWait{50};
// Reading stops once a tick is due, so that a flood does not hold it back, but goes on this long at
// the least, so that a wake for the tick still reads what waits.
constexpr Time kShortestRead = std::chrono::milliseconds{1};
// The longest gather while connections are being made, each step of whose handshakes waits for a
// read, and an I/O thread's, whose sends wait for it.
constexpr Time kShortGather = std::chrono::milliseconds{1};

double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

int ThreadCount(int threads) { return std::max(1, threads); }

// The service's settings with max-peers held to what the hosts can take beside their refusal slots.
ServiceSettings HostSettings(ServiceSettings settings, int threads) {
    settings.maxPeers = std::min(settings.maxPeers, ThreadCount(threads) * (kEnetPeerLimit - EnetServer::kRefusalSlots));
    return settings;
}

}  // namespace

struct EnetServer::Lane {
    explicit Lane(EnetGateDesc desc) : gate(std::move(desc)) {}
    ~Lane() { close(wake); }
    Lane(const Lane&) = delete;
    Lane& operator=(const Lane&) = delete;

    EnetGate gate;
    Time nextSweep{0};
    GateOutbox sorted;  // by the room thread, for this gate, not handed over yet
    std::mutex lock;    // guards handed
    GateOutbox handed;  // for the I/O thread to send
    int wake = eventfd(0, EFD_NONBLOCK);  // signalled when packets are handed
    std::thread thread;
    clockid_t cpuClock{};
};

EnetServer::EnetServer(EnetServerDesc desc)
    : desc_(std::move(desc)),
      logger_(desc_.logger ? desc_.logger : spdlog::default_logger()),
      service_(HostSettings(desc_.settings, desc_.threads), logger_),
      addresses_(service_.Settings().maxPeersPerAddress) {}

EnetServer::~EnetServer() = default;

bool EnetServer::Start() {
    if (!Net::EnetLibrary::Initialize()) {
        logger_->error("ENet could not start");
        return false;
    }
    const ServiceSettings& settings = service_.Settings();
    const auto count = static_cast<std::uint32_t>(ThreadCount(desc_.threads));
    for (std::uint32_t i = 0; i < count; ++i) {
        // Each host is sized to the players allowed (ENet walks every slot whenever it sends): any
        // of them may take most of the clients, since the kernel spreads them by address.
        lanes_.push_back(std::make_unique<Lane>(EnetGateDesc{
            .settings = settings,
            .index = i,
            .count = count,
            .slots = static_cast<std::size_t>(std::min(settings.maxPeers + kRefusalSlots, kEnetPeerLimit)),
            .unverifiedLimit = (settings.maxUnverifiedPeers + static_cast<int>(count) - 1) / static_cast<int>(count),
            .peerTimeoutMs = desc_.peerTimeoutMs,
            .logger = logger_,
            .clock = [this] { return Now(); },
            .addresses = &addresses_}));
        const EnetGate::Share share = count == 1 ? EnetGate::Share::None
                                      : i == 0   ? EnetGate::Share::First
                                                 : EnetGate::Share::Join;
        if (!lanes_.back()->gate.Open(desc_.bind, i == 0 ? desc_.port : port_, share)) {
            lanes_.clear();
            return false;
        }
        port_ = lanes_.back()->gate.Port();
    }
    nextTick_ = Now();
    logger_->info("room service listening on {}:{}, {} ticks per second, {} I/O thread{}", desc_.bind, port_,
                  settings.tickRate, count, count == 1 ? "" : "s");
    return true;
}

Time EnetServer::Now() const {
    if (desc_.clock) {
        return desc_.clock();
    }
    return std::chrono::duration_cast<Time>(std::chrono::steady_clock::now() - start_);
}

void EnetServer::SleepUntil(Time until) const {
    const Time now = Now();
    if (until > now) {
        std::this_thread::sleep_for(until - now);
    }
}

void EnetServer::Run(const std::atomic<bool>& stop) {
    if (lanes_.size() > 1) {
        for (const auto& lane : lanes_) {
            lane->thread = std::thread([this, &lane = *lane, &stop] { RunLane(lane, stop); });
            pthread_getcpuclockid(lane->thread.native_handle(), &lane->cpuClock);
        }
        RunRooms(stop);
        for (const auto& lane : lanes_) {
            lane->thread.join();
        }
        return;
    }
    while (!stop.load()) {
        const Time woke = Now();
        Step(kRoomWait);
        // Each read of ENet's walks over every connected peer: under load, waiting a moment lets
        // one read serve many packets.
        SleepUntil(std::min(woke + Gather(), nextTick_));
    }
}

Time EnetServer::Gather() const {
    const Time gather = std::chrono::microseconds{service_.Settings().gatherMicros};
    bool connecting = service_.PeerCount() > service_.PlayersInRooms();
    for (const auto& lane : lanes_) {
        connecting = connecting || lane->gate.Unverified() > 0;
    }
    return connecting ? std::min(gather, kShortGather) : gather;
}

void EnetServer::Step(std::chrono::milliseconds wait) {
    if (lanes_.empty()) {
        return;
    }
    const Time untilTick = std::max(Time{0}, nextTick_ - Now());
    auto timeout = static_cast<std::uint32_t>(std::min<std::int64_t>(
        wait.count(), std::chrono::duration_cast<std::chrono::milliseconds>(untilTick).count()));
    const Time readUntil = std::max(nextTick_, Now() + kShortestRead);
    for (const auto& lane : lanes_) {
        Pump(*lane, timeout, readUntil, events_);
        timeout = 0;
    }
    Handle(events_);
    Advance();
    for (const auto& lane : lanes_) {
        lane->gate.Send(lane->sorted);
    }
}

void EnetServer::RunLane(Lane& lane, const std::atomic<bool>& stop) {
    // A quiet gate still runs ENet's timers (resends and pings, tens of milliseconds at the least)
    // once a tick; each run walks all of the host's slots.
    const auto waitMs = static_cast<std::uint32_t>(std::max<std::int64_t>(
        1, std::chrono::duration_cast<std::chrono::milliseconds>(service_.TickInterval()).count()));
    const Time gather = std::min(Time{std::chrono::microseconds{service_.Settings().gatherMicros}}, kShortGather);
    std::vector<GateEvent> events;
    GateOutbox sending;
    while (!stop.load()) {
        lane.gate.Wait(waitMs, lane.wake);
        const Time woke = Now();
        // Events go to the room thread at least once per gather, even under a flood.
        Pump(lane, 0, woke + gather, events);
        if (!events.empty()) {
            const std::scoped_lock lock(inboxLock_);
            std::move(events.begin(), events.end(), std::back_inserter(inbox_));
            inboxFilled_.notify_one();
        }
        events.clear();
        {
            const std::scoped_lock lock(lane.lock);
            sending.Take(lane.handed);
        }
        lane.gate.Send(sending);
        SleepUntil(woke + gather);
    }
}

void EnetServer::RunRooms(const std::atomic<bool>& stop) {
    while (!stop.load()) {
        const Time woke = Now();
        const Time untilTick = std::clamp(nextTick_ - woke, Time{0}, Time{kRoomWait});
        {
            std::unique_lock lock(inboxLock_);
            inboxFilled_.wait_for(lock, untilTick, [this] { return !inbox_.empty(); });
            std::swap(events_, inbox_);
        }
        Handle(events_);
        Advance();
        for (const auto& lane : lanes_) {
            if (lane->sorted.Empty()) {
                continue;
            }
            {
                const std::scoped_lock lock(lane->lock);
                lane->handed.Take(lane->sorted);
            }
            const std::uint64_t signal = 1;
            [[maybe_unused]] const ssize_t written = write(lane->wake, &signal, sizeof signal);
        }
        // As with one thread: waiting a moment lets one turn serve many events.
        SleepUntil(std::min(woke + Gather(), nextTick_));
    }
}

void EnetServer::Pump(Lane& lane, std::uint32_t timeoutMs, Time deadline, std::vector<GateEvent>& events) {
    lane.gate.Receive(timeoutMs, deadline, events);
    const Time now = Now();
    if (now >= lane.nextSweep) {
        lane.gate.Sweep(events);
        lane.nextSweep = now + service_.TickInterval();
    }
}

void EnetServer::Handle(std::vector<GateEvent>& events) {
    const auto lanes = static_cast<std::uint32_t>(lanes_.size());
    for (const GateEvent& event : events) {
        const bool answered = service_.IsAnswered(event.peer);
        switch (event.kind) {
            case GateEvent::Kind::Connect: service_.Connect(event.peer, Now()); break;
            case GateEvent::Kind::Receive: service_.Receive(event.peer, event.Bytes(), event.channel, Now()); break;
            case GateEvent::Kind::Disconnect: service_.Disconnect(event.peer, Now()); break;
        }
        if (!answered && service_.IsAnswered(event.peer)) {
            lanes_[EnetGate::GateOf(event.peer, lanes)]->sorted.answered.push_back(event.peer);
        }
    }
    events.clear();
}

void EnetServer::Advance() {
    const Time now = Now();
    if (now >= nextTick_) {
        WatchLoad(now - nextTick_, now);
        const auto slices = static_cast<std::uint32_t>(service_.Settings().tickSlices);
        service_.Tick(now, out_, TickSlice{slice_, slices});
        slice_ = (slice_ + 1) % slices;
        // A late tick does not make the next ones come faster.
        nextTick_ = std::max(nextTick_ + service_.TickInterval() / slices, now);
    } else {
        service_.FlushUrgent(now, out_);
    }
    const auto lanes = static_cast<std::uint32_t>(lanes_.size());
    for (OutgoingPacket& packet : out_.packets) {
        lanes_[EnetGate::GateOf(packet.peer, lanes)]->sorted.packets.push_back(std::move(packet));
    }
    for (const PeerId peer : out_.closes) {
        lanes_[EnetGate::GateOf(peer, lanes)]->sorted.closes.push_back(peer);
    }
    out_.Clear();
}

std::vector<double> EnetServer::ThreadCpuSeconds() const {
    std::vector<double> seconds{CpuSeconds(CLOCK_THREAD_CPUTIME_ID)};
    for (const auto& lane : lanes_) {
        if (lane->thread.joinable()) {
            seconds.push_back(CpuSeconds(lane->cpuClock));
        }
    }
    return seconds;
}

void EnetServer::WatchLoad(Time late, Time now) {
    const auto limit = std::chrono::duration_cast<Time>(service_.TickInterval() * kLateTickShare);
    lateTicks_ = late > limit ? lateTicks_ + 1 : 0;
    if (lateTicks_ >= kLateTicksInARow) {
        Busy(fmt::format("ticks ran {} ms late", std::chrono::duration_cast<std::chrono::milliseconds>(late).count()));
    }
    if (!loadCpu_.empty() && now - loadSince_ < kLoadPeriod) {
        return;
    }
    // The first reading only starts the count: Start may have run on another thread.
    const std::vector<double> cpu = ThreadCpuSeconds();
    double percent = 0.0;
    if (loadCpu_.size() == cpu.size()) {
        const double seconds = std::chrono::duration<double>(now - loadSince_).count();
        for (std::size_t i = 0; i < cpu.size(); ++i) {
            percent = std::max(percent, 100.0 * (cpu[i] - loadCpu_[i]) / seconds);
        }
    }
    const double busyPercent = service_.Settings().busyCpuPercent;
    if (percent > busyPercent) {
        Busy(fmt::format("the server's busiest thread used {:.0f} % of its core", percent));
    } else if (capped_ && percent < busyPercent * kEasedShare && lateTicks_ < kLateTicksInARow) {
        capped_ = false;
        logger_->info("the load eased ({:.0f} % of the core): new connections are welcome again", percent);
    }
    if (!capped_) {
        service_.SetPeerCap(busyPercent < kWholeCore ? LoadCap::For(service_.PlayersInRooms(), service_.PeersInLobby(),
                                                                    percent, busyPercent)
                                                     : SIZE_MAX);
    }
    loadSince_ = now;
    loadCpu_ = cpu;
}

void EnetServer::Busy(const std::string& why) {
    if (!capped_) {
        capped_ = true;
        service_.SetPeerCap(service_.PeerCount());
        logger_->warn("{}: more connections than the {} held are refused as \"server full\"", why,
                      service_.PeerCount());
    }
}

std::size_t EnetServer::HeldBytes() const {
    std::size_t bytes = 0;
    for (const auto& lane : lanes_) {
        bytes += lane->gate.HeldBytes();
    }
    return bytes;
}

std::vector<std::size_t> EnetServer::GatePeerCounts() const {
    std::vector<std::size_t> counts;
    for (const auto& lane : lanes_) {
        counts.push_back(lane->gate.PeerCount());
    }
    return counts;
}

}  // namespace Server
