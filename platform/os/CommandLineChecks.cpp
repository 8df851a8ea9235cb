/*
 * Builds CLI11 validators from small lambdas that return an empty string to accept a value and the
 * message for the user to refuse it. Both number checks go through ParseWhole first and compare
 * the range afterwards, with inclusive bounds.
 */
#include "platform/os/CommandLineChecks.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <string>

namespace Engine {

namespace {

// Parses the whole text as a T; false when anything is left over or the value does not fit.
template <typename T>
bool ParseWhole(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use and still reports success: "12x" gives
    // 12 with stop at the x, so the end is compared too.
    return error == std::errc() && stop == end;
}

}  // namespace

CLI::Validator WholeNumberIn(std::uint64_t min, std::uint64_t max) {
    return CLI::Validator(
        [min, max](std::string& text) -> std::string {
            std::uint64_t value = 0;
            if (ParseWhole(text, value) && value >= min && value <= max) return {};
            return fmt::format("must be a whole number from {} to {}, not \"{}\"", min, max, text);
        },
        fmt::format("{} to {}", min, max));
}

CLI::Validator FiniteNumberIn(double min, double max) {
    return CLI::Validator(
        [min, max](std::string& text) -> std::string {
            double value = 0.0;
            // from_chars accepts "inf" and "nan" as numbers, hence the check for finiteness.
            if (ParseWhole(text, value) && std::isfinite(value) && value >= min && value <= max) return {};
            return fmt::format("must be a number from {} to {}, not \"{}\"", min, max, text);
        },
        fmt::format("{} to {}", min, max));
}

CLI::Validator NotEmpty() {
    return CLI::Validator(
        [](std::string& text) -> std::string { return text.empty() ? "must not be empty" : std::string(); },
        "not empty");
}

}  // namespace Engine
