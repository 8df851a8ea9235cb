// The eleven interface languages; the numeric value is what the profile stores.
#pragma once

#include <cstdint>
#include <string_view>

enum class Localize : std::int32_t {
    Chinese = 0,
    English = 1,
    Japanese = 2,
    Spain = 3,
    Portugal = 4,
    Korean = 5,
    French = 6,
    German = 7,
    Russian = 8,
    Italian = 9,
    Traditional = 10,
};

// True for the values that name a language.
constexpr bool IsLocalize(int value) {
    return value >= static_cast<int>(Localize::Chinese) && value <= static_cast<int>(Localize::Traditional);
}

// The enumeration's name ("Chinese", ..., "Traditional"), as language resources are named.
std::string_view LocalizeName(Localize language);
