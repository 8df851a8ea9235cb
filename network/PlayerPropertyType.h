// The keys of a player's custom properties.
#pragma once

class PlayerPropertyType {
public:
    PlayerPropertyType() = delete;

    static constexpr const char* Ping = "c";     // round trip in ms, or 5000 while the application is paused
    static constexpr const char* Country = "a";  // reserved
    static constexpr const char* IsOver = "b";   // reserved
};
