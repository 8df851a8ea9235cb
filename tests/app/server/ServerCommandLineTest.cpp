// The server program's command line: a value that is not its option's is refused at once.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/common/ProgramRun.h"

namespace {

using Outcome = TestSupport::ProgramRun;

// Runs the server with the arguments (already quoted for the shell) and stops it after a few
// seconds if it is still running then (its status is then 124).
Outcome RunServer(const std::string& arguments) {
    return Outcome::Of(std::string("timeout 5 '") + ZZ_SERVER_PROGRAM + "' " + arguments + " 2>&1");
}

TEST(ServerCommandLineTest, LooseValuesAreRefusedWithAMessage) {
    const char* cases[][2] = {
        {"--port", "''"},           {"--port", "-1"},           {"--port", "65536"},
        {"--port", "5x"},           {"--port", "99999999999"},  {"--bind", "''"},
        {"--peer-timeout-ms", "''"}, {"--peer-timeout-ms", "-5"}, {"--peer-timeout-ms", "0"},
        {"--tick-rate", "0x10"},     {"--tick-rate", "+20"},     {"--tick-rate", "' 20'"},
        {"--max-peers", "''"},       {"--max-peers", "1e3"},
        {"--threads", "0"},          {"--threads", "-2"},         {"--threads", "2x"},
    };
    for (const auto& [option, value] : cases) {
        const Outcome outcome = RunServer(std::string(option) + " " + value);
        EXPECT_NE(outcome.status, 0) << option << " " << value << ": " << outcome.output;
        EXPECT_NE(outcome.status, 124) << option << " " << value << " was taken: " << outcome.output;
        EXPECT_NE(outcome.output.find(option), std::string::npos) << outcome.output;
    }
}

}  // namespace
