#include "profile/Localize.h"

#include <array>

namespace {
constexpr std::array<std::string_view, 11> kNames = {"Chinese",  "English", "Japanese",   "Spain",
                                                     "Portugal", "Korean",  "French",     "German",
                                                     "Russian",  "Italian", "Traditional"};
}

std::string_view LocalizeName(Localize language) {
    const int value = static_cast<int>(language);
    return IsLocalize(value) ? kNames[static_cast<std::size_t>(value)] : std::string_view();
}
