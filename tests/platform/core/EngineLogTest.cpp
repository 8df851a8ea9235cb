/*
 * Checks that a log line is escaped where it is printed but handed to the observer unchanged. The
 * fixture swaps spdlog's default logger for one that writes to a string and puts the old one back
 * afterwards.
 */
#include "platform/core/EngineLog.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <sstream>
#include <string>

namespace {

// Sends spdlog's default logger to a string for the life of the fixture.
class EngineLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = spdlog::default_logger();
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(printed_);
        // Prints the bare message, without time or level, so the output can be compared as a
        // whole.
        sink->set_pattern("%v");
        spdlog::set_default_logger(std::make_shared<spdlog::logger>("test", sink));
    }
    // The sink refers to printed_, which dies with the fixture, so it must not stay the default.
    void TearDown() override { spdlog::set_default_logger(previous_); }

    std::ostringstream printed_;
    std::shared_ptr<spdlog::logger> previous_;
};

TEST_F(EngineLogTest, NamesFromOutsideArePrintedEscapedAndObservedAsWritten) {
    Engine::EngineLog log("player");
    std::string observed;
    log.SetObserver([&](Engine::LogLevel, std::string_view text) { observed = text; });
    const std::string room = "joined room 'r\n[player] network: forged\x1b[2J'";
    log.Info(room);
    // The newline and escape byte inside the name become visible text. Only the closing newline,
    // added by the sink, is real.
    EXPECT_EQ(printed_.str(), "[player] joined room 'r\\n[player] network: forged\\x1b[2J'\n");
    EXPECT_EQ(observed, room);
}

}  // namespace
