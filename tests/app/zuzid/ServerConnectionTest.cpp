// zuzid --server against a server that is not there: it says what failed, tries a few times at
// warning level, then stops with a non-zero exit; the player's path does the same, and against a
// room server that is there its lobby matches into a room the bots join, and the bots follow the
// player into its own room when the server has another one open.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "AppOptions.h"
#include "HeadlessRun.h"
#include "HeadlessMatch.h"
#include "MenuPathRun.h"
#include "platform/net/NetworkClient.h"
#include "server/enet/EnetServer.h"
#include "tests/support/common/TempDir.h"

namespace {

// A UDP port on 127.0.0.1 that is bound, so no one else takes it, and never answers.
class SilentPort {
public:
    SilentPort() : socket_(::socket(AF_INET, SOCK_DGRAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~SilentPort() { ::close(socket_); }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;
    std::uint16_t port() const { return port_; }

private:
    int socket_;
    std::uint16_t port_ = 0;
};

class ServerConnectionTest : public ::testing::Test {
protected:
    // A room server on a free port of 127.0.0.1 that logs nothing.
    static Server::EnetServerDesc QuietServerOnAFreePort() {
        return {.bind = "127.0.0.1",
                .port = 0,
                .logger = std::make_shared<spdlog::logger>("server", std::make_shared<spdlog::sinks::null_sink_mt>())};
    }
    void SetUp() override {
        previous_ = spdlog::default_logger();
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log_);
        sink->set_pattern("%l %v");
        spdlog::set_default_logger(std::make_shared<spdlog::logger>("test", sink));
    }
    void TearDown() override { spdlog::set_default_logger(previous_); }

    // Runs a headless match of two on the server (or, with no players, the player's path); its exit
    // code.
    int Run(const std::string& server, int players = 2, int attempts = 2) {
        AppOptions options{.headless = true,
                           .dataDir = dataDir_.path().string(),
                           .players = players,
                           .bareScene = true,
                           .seconds = 10.0,
                           .server = server,
                           .serverAttempts = attempts,
                           .serverTimeoutMs = 200};
        testing::internal::CaptureStdout();
        const int code = RunHeadless(options);
        printed_ = testing::internal::GetCapturedStdout();
        return code;
    }
    int Count(const std::string& text) const {
        int n = 0;
        const std::string all = log_.str();
        for (auto at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
        return n;
    }

    TestSupport::TempDir dataDir_;
    std::ostringstream log_;
    std::string printed_;
    std::shared_ptr<spdlog::logger> previous_;
};

TEST_F(ServerConnectionTest, ANameThatDoesNotResolveIsSaidAndTheRunStopsWithAFailure) {
    EXPECT_EQ(Run("no-such-host.invalid:5055"), 1);
    const std::string failure = "cannot reach the room server no-such-host.invalid:5055";
    EXPECT_EQ(Count("warning [player] " + failure + " (attempt 1 of 2): the name does not resolve"), 1)
        << log_.str();
    EXPECT_EQ(Count("error [player] " + failure + " (attempt 2 of 2)"), 1) << log_.str();
    EXPECT_NE(printed_.find("the run ended after"), std::string::npos);
    EXPECT_NE(printed_.find("the room server could not be reached"), std::string::npos) << printed_;
}

TEST_F(ServerConnectionTest, AServerThatDoesNotAnswerIsSaidAndTheRunStopsWithAFailure) {
    SilentPort silent;
    ASSERT_NE(silent.port(), 0);
    const std::string address = "127.0.0.1:" + std::to_string(silent.port());
    EXPECT_EQ(Run(address), 1);
    EXPECT_EQ(Count("warning [player] cannot reach the room server " + address +
                    " (attempt 1 of 2): no answer within 200 ms; trying again"),
              1)
        << log_.str();
    EXPECT_EQ(Count("error [player] cannot reach the room server " + address + " (attempt 2 of 2)"), 1);
    EXPECT_EQ(Count("attempt 3"), 0);
    EXPECT_NE(printed_.find("the room server could not be reached"), std::string::npos) << printed_;
}

TEST_F(ServerConnectionTest, ThePathThatCannotReachTheServerSaysSoAndStopsWithAFailure) {
    SilentPort silent;
    ASSERT_NE(silent.port(), 0);
    const std::string address = "127.0.0.1:" + std::to_string(silent.port());
    // The lobby silences the player's log, but not what the watch tells the user. (The lobby tries
    // again 15 s after a failure, so one attempt keeps the test short.)
    EXPECT_EQ(Run(address, 0, 1), 1);
    EXPECT_EQ(Count("error [player] cannot reach the room server " + address + " (attempt 1 of 1)"), 1)
        << log_.str();
    EXPECT_NE(printed_.find("the path ended after"), std::string::npos) << printed_;
    EXPECT_NE(printed_.find("stopped at the matching (the room server could not be reached)"), std::string::npos)
        << printed_;
}

TEST_F(ServerConnectionTest, OnARoomServerThePlayersLobbyMatchesIntoARoomTheBotsJoin) {
    Server::EnetServer server(QuietServerOnAFreePort());
    ASSERT_TRUE(server.Start());
    int joins = 0;
    MenuPathRun path({.match = {.players = 2,
                                .scene = MatchScene::Bare,
                                .seconds = 60.0f,
                                .server = Net::EnetClientDesc{.host = "127.0.0.1", .port = server.Port()}}},
                     [&](const TimelineEvent& event) { joins += event.kind == "join"; });
    // In real time, the server stepped between the frames, for ten seconds at most.
    for (int frame = 0; frame < 600 && !(path.stage() == PathStage::Match && joins == 2); ++frame) {
        path.Step();
        server.Step(std::chrono::milliseconds{1});
        std::this_thread::sleep_for(std::chrono::milliseconds{15});
    }
    EXPECT_EQ(path.stage(), PathStage::Match);
    EXPECT_EQ(joins, 2);
    EXPECT_EQ(server.Service().RoomCount(), 1u);
}

// A stranger's open room is older, so random matchmaking would take the bots there first; they join
// the player's own room by its name.
TEST_F(ServerConnectionTest, OnARoomServerWithAnotherOpenRoomTheBotsFollowThePlayer) {
    Server::EnetServer server(QuietServerOnAFreePort());
    ASSERT_TRUE(server.Start());
    const auto onServer = [&](int players) {
        return HeadlessMatchDesc{.players = players,
                                 .scene = MatchScene::Bare,
                                 .seconds = 60.0f,
                                 .server = Net::EnetClientDesc{.host = "127.0.0.1", .port = server.Port()}};
    };
    const auto ignore = [](const TimelineEvent&) {};
    HeadlessMatch stranger(onServer(1), ignore);
    std::unique_ptr<HeadlessMatch> match;
    const auto playersInRoom = [&] {
        const Net::Room* room = match ? match->player().Local<Net::NetworkClient>().CurrentRoom() : nullptr;
        return room ? match->player().Local<Net::NetworkClient>().PlayerList().size() : 0u;
    };
    // In real time, the server stepped between the frames, for ten seconds at most.
    for (int frame = 0; frame < 600 && playersInRoom() < 3; ++frame) {
        stranger.Step();
        if (!match && stranger.player().Local<Net::NetworkClient>().InRoom())
            match = std::make_unique<HeadlessMatch>(onServer(3), ignore);
        if (match) match->Step();
        server.Step(std::chrono::milliseconds{1});
        std::this_thread::sleep_for(std::chrono::milliseconds{15});
    }
    EXPECT_EQ(playersInRoom(), 3u);
    EXPECT_EQ(stranger.player().Local<Net::NetworkClient>().PlayerList().size(), 1u);
    EXPECT_EQ(server.Service().RoomCount(), 2u);
}

}  // namespace
