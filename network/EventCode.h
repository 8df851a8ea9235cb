// Codes of the custom network events a game mode may receive through its event hook.
#pragma once

#include <cstdint>

class EventCode {
public:
    EventCode() = delete;

    static constexpr std::uint8_t Raise = 0;
    static constexpr std::uint8_t Drop = 1;
    static constexpr std::uint8_t Struggle = 2;
    static constexpr std::uint8_t Finish = 3;
    static constexpr std::uint8_t Kill = 4;
    static constexpr std::uint8_t Crouch = 5;
};
