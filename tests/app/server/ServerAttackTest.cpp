// The built server program under the transport attacks, each run against a server of its own on a
// free port: clients that hold unfinished packets, and a flood of connection requests from one
// address.
#include "tests/support/ConnectFlood.h"
#include "tests/support/PacketHolders.h"
#include "tests/support/common/ChildProgram.h"
#include "tests/support/load/ProcessStat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// What the server logs once it listens, followed by its port.
const std::string kListening = "listening on 127.0.0.1:";
// How long a client or a check waits for the server: patience, not a claim about its speed.
constexpr auto kPatience = 5s;

class ServerAttackTest : public ::testing::Test {
protected:
    // Starts the server on a free port of 127.0.0.1 with `options` added to its command line.
    void Start(const std::vector<std::string>& options) {
        std::vector<std::string> argv{ZZ_SERVER_PROGRAM, "--bind", "127.0.0.1", "--port", "0"};
        argv.insert(argv.end(), options.begin(), options.end());
        server_ = std::make_unique<TestSupport::ChildProgram>(argv);
        ASSERT_TRUE(server_->WaitForOutput(kListening, 2 * kPatience)) << server_->Output();
        const std::string log = server_->Output();
        port_ = static_cast<std::uint16_t>(std::stoi(log.substr(log.find(kListening) + kListening.size())));
    }

    // The server outlives every attack and stops cleanly when asked to.
    void TearDown() override {
        if (server_) {
            EXPECT_EQ(server_->Stop(), 0) << server_->Output();
        }
    }

    // The server's resident memory; 0 once it is gone.
    double RssMiB() const {
        const auto sample = LoadSupport::ProcessStat::Read(server_->Pid());
        return sample ? sample->rssMiB : 0;
    }

    std::unique_ptr<TestSupport::ChildProgram> server_;
    std::uint16_t port_ = 0;
};

TEST_F(ServerAttackTest, UnfinishedPacketsAreBoundedAndAClientOverItsLimitIsDropped) {
    constexpr int kHolders = 8;
    constexpr std::size_t kMaxWaitingBytes = 64 * 1024;
    constexpr std::size_t kMaxPacketBytes = 16 * 1024;
    constexpr std::size_t kHeldPacketBytes = 12 * 1024;
    constexpr std::size_t kOversizedPacketBytes = 4 * 1024 * 1024;
    // What the holders may cost the server at most: everything each may hold, and room for the
    // server's own allocations over the test (the sanitizers keep freed memory for a while).
    constexpr double kMarginMiB = 16;
    ASSERT_NO_FATAL_FAILURE(Start({"--max-waiting-bytes", std::to_string(kMaxWaitingBytes),
                                   "--max-packet-bytes", std::to_string(kMaxPacketBytes)}));
    TestSupport::PacketHolders holders("127.0.0.1", port_, kHolders);
    ASSERT_TRUE(holders.PollUntil([&] { return holders.Welcomed() == holders.Size(); }, kPatience));
    const double before = RssMiB();
    ASSERT_GT(before, 0);

    // Each holds less than its limit, then starts a packet the server must never assemble; the
    // first client goes on past its limit.
    holders.SendUnfinished(3, kHeldPacketBytes);
    for (int i = 0; i < 3; ++i) {
        holders[0].SendUnfinished(kHeldPacketBytes);
    }
    holders.SendUnfinished(1, kOversizedPacketBytes);
    double peak = before;
    const auto sample = [&] { peak = std::max(peak, RssMiB()); };
    EXPECT_TRUE(holders.PollUntil([&] { sample(); return holders[0].Gone(); }, kPatience))
        << "the client over its limit is still connected";
    // The others go on sending their oversized packets meanwhile.
    holders.PollUntil([&] { sample(); return false; }, 500ms);

    EXPECT_NE(server_->Output().find("bytes of unfinished packets, the limit is " +
                                     std::to_string(kMaxWaitingBytes) + ": disconnected"),
              std::string::npos)
        << server_->Output();
    EXPECT_EQ(holders.Gone(), 1u) << "the others hold less than their limit: the oversized packet "
                                     "was never counted, so never assembled";
    const double bound = before + kHolders * static_cast<double>(kMaxWaitingBytes + kMaxPacketBytes) /
                                      (1024 * 1024) + kMarginMiB;
    EXPECT_LE(peak, bound) << "MiB of resident memory; " << before << " MiB before the packets";
}

TEST_F(ServerAttackTest, ANewcomerIsWelcomedDuringAFloodFromOneAddress) {
    constexpr int kRequests = 3000;
    constexpr int kBatch = 20;  // requests sent every few milliseconds
    constexpr int kPerAddress = 8;
    ASSERT_NO_FATAL_FAILURE(
        Start({"--max-peers", "256", "--max-peers-per-address", std::to_string(kPerAddress)}));
    TestSupport::ConnectFlood flood("127.0.0.2");
    ASSERT_TRUE(flood.IsOpen());
    // Sends `requests` in batches a few milliseconds apart, reading the answers as they come.
    const auto send = [&](int requests, const std::function<void()>& meanwhile) {
        for (int sent = 0; sent < requests; sent += kBatch) {
            flood.Send("127.0.0.1", port_, kBatch);
            flood.Answered();
            meanwhile();
        }
    };
    send(kRequests / 3, [] { std::this_thread::sleep_for(5ms); });
    TestSupport::PacketHolders newcomer("127.0.0.1", port_, 1);
    send(kRequests - kRequests / 3, [&] { newcomer.PollFor(5ms); });
    EXPECT_TRUE(newcomer.PollUntil([&] { return newcomer.Welcomed() == 1; }, kPatience))
        << "the newcomer was not welcomed";
    EXPECT_EQ(flood.Answered(), static_cast<std::size_t>(kPerAddress));
}

}  // namespace
