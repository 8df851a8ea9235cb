// The kind of a prop; also what the prop panel shows.
#pragma once

#include <cstdint>

enum class PropType : std::int32_t {
    None = 0,
    WindChime = 1,
    Monitor = 2,
    Cross = 3,
    Candle = 4,
    Camera = 5,
    Key = 6,
};
static_assert(sizeof(PropType) == 4);

// "Cross", "Candle", ...: the kind's name; "None" for a value without one.
const char* PropTypeName(PropType type);
