// The keys of the room's custom properties. Game code never spells a room key otherwise.
#pragma once

class RoomPropertyType {
public:
    RoomPropertyType() = delete;

    static constexpr const char* GameMode = "a";              // GameMode, set when the room is created
    static constexpr const char* GameState = "b1";            // GameState: phase of the match
    static constexpr const char* GhostState = "b12";          // ZuzidUrozState: night sub-phase
    static constexpr const char* EnterArenaCountdown = "b2";  // seconds left of the enter-arena countdown
    static constexpr const char* RoundStartCountdown = "b3";  // seconds left of the round-start countdown
    static constexpr const char* PreGameRunningTime = "b4";   // seconds left of the running round
    static constexpr const char* GameRunningTime = "b5";      // length of the round
};
