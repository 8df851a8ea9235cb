/*
 * Turns a language value into its resource name by indexing a fixed table, behind a range check
 * that keeps stray values out of the array.
 */
#include "profile/Localize.h"

#include <array>

namespace {
constexpr std::array<std::string_view, 11> kNames = {"Chinese",  "English", "Japanese",   "Spain",
                                                     "Portugal", "Korean",  "French",     "German",
                                                     "Russian",  "Italian", "Traditional"};
// Indexed by value: one name for every language IsLocalize accepts.
static_assert(kNames.size() == static_cast<std::size_t>(Localize::Traditional) + 1);
}

// A value cast from outside 0 to 10 gives an empty view; 3 gives "Spain".
std::string_view LocalizeName(Localize language) {
    const int value = static_cast<int>(language);
    return IsLocalize(value) ? kNames[static_cast<std::size_t>(value)] : std::string_view();
}
