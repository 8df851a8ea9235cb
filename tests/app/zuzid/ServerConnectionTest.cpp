// zuzid --server against a server that is not there: it says what failed, tries a few times at
// warning level, then stops with a non-zero exit.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "AppOptions.h"
#include "HeadlessRun.h"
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
    void SetUp() override {
        previous_ = spdlog::default_logger();
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log_);
        sink->set_pattern("%l %v");
        spdlog::set_default_logger(std::make_shared<spdlog::logger>("test", sink));
    }
    void TearDown() override { spdlog::set_default_logger(previous_); }

    // Runs a headless match of two on the server; its exit code.
    int Run(const std::string& server) {
        AppOptions options{.headless = true,
                           .dataDir = dataDir_.path().string(),
                           .players = 2,
                           .bareScene = true,
                           .seconds = 10.0,
                           .server = server,
                           .serverAttempts = 2,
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

}  // namespace
