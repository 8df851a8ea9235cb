// Checks of the values typed on a command line, for CLI11 options. The whole text must be the
// value, written in decimal: no sign where none is allowed, no other base, no trailing characters,
// no empty text. CLI11's own conversions are looser (an empty or out-of-range unsigned number reads
// as some value, a NaN passes any range), so every numeric option goes through one of these.
#pragma once

#include <cstdint>

namespace CLI {
class Validator;
}

namespace Engine {

// A whole number from min to max, digits only.
CLI::Validator WholeNumberIn(std::uint64_t min, std::uint64_t max);
// A finite number from min to max (no NaN, no infinity).
CLI::Validator FiniteNumberIn(double min, double max);
// Any text but the empty one.
CLI::Validator NotEmpty();

}  // namespace Engine
