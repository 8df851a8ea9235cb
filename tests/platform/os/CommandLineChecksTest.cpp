/*
 * Runs texts through the validators for command line options and compares the verdicts.
 * ExpectVerdicts takes a validator and a table of texts, where an empty error means accepted.
 */
#include "platform/os/CommandLineChecks.h"

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <cstdint>
#include <limits>
#include <string>

namespace {

struct Case {
    const char* text;
    bool accepted;
};

void ExpectVerdicts(const CLI::Validator& check, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        // The validator takes a std::string it may change, so it gets a copy and the messages
        // below use the original.
        std::string text = c.text;
        const std::string error = check(text);
        EXPECT_EQ(error.empty(), c.accepted) << '"' << c.text << "\": " << error;
        if (!c.accepted) {
            // A refusal must quote the text it refused.
            EXPECT_NE(error.find(std::string("\"") + c.text + '"'), std::string::npos) << error;
        }
    }
}

TEST(CommandLineChecksTest, AWholeNumberIsDigitsOnlyAndInsideItsRange) {
    ExpectVerdicts(Engine::WholeNumberIn(1, 15), {{"1", true},    {"15", true},  {"007", true}, {"0", false},
                                                  {"16", false},  {"-1", false}, {"+3", false}, {"", false},
                                                  {" 3", false},  {"3 ", false}, {"3abc", false},
                                                  {"3.0", false}, {"1e1", false}, {"0x5", false}});
    // The upper limit is 2^64 - 1; the next number must be refused, not wrapped round to 0.
    ExpectVerdicts(Engine::WholeNumberIn(0, std::numeric_limits<std::uint64_t>::max()),
                   {{"0", true},
                    {"18446744073709551615", true},
                    {"18446744073709551616", false},
                    {"99999999999999999999999", false},
                    {"-1", false},
                    {"", false}});
}

TEST(CommandLineChecksTest, ANumberIsFiniteAndInsideItsRange) {
    // 1e400 is too large for a double, so it counts as not finite.
    ExpectVerdicts(Engine::FiniteNumberIn(0.0, 100.0),
                   {{"0", true},      {"2.5", true},   {"1e2", true},    {"100", true},   {"nan", false},
                    {"NaN", false},   {"-nan", false}, {"inf", false},   {"-inf", false}, {"1e400", false},
                    {"100.5", false}, {"-1", false},   {"", false},      {"5x", false},   {" 5", false}});
}

TEST(CommandLineChecksTest, AnEmptyTextIsRefused) {
    ExpectVerdicts(Engine::NotEmpty(), {{"x", true}, {" ", true}});
    // Checked apart from the table because this message does not quote the text, as ExpectVerdicts
    // demands.
    std::string empty;
    EXPECT_EQ(Engine::NotEmpty()(empty), "must not be empty");
}

}  // namespace
