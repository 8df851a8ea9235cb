// The fixed numbers of the game: room sizes, start countdowns, the night schedule, speeds and the
// coefficients that decide how many props are scattered. Every rule reads its number from here.
#pragma once

#include <cstdint>

class GameUtil {
public:
    GameUtil() = delete;

    static constexpr std::uint8_t MaxPlayersPerRoom() { return 15; }
    static constexpr std::uint8_t StartPlayersPerRoom() { return 4; }

    static constexpr std::uint8_t EnterArenaCountdown = 5;
    static constexpr std::uint8_t RoundStartCountdown = 5;
    static constexpr std::uint8_t WaitForMorePlayersTime = 8;
    static constexpr int TeamCount = 3;
    static constexpr const char* GameVersion = "ZuzidUroz_V1.00";

    // Night schedule, in running seconds; each limit is passed once more than that has run.
    static constexpr int ReadyStateTime = 30;
    static constexpr int SpawnKey = 90;
    static constexpr int DaybreakTime = 210;

    static constexpr float GhostAttackCD = 1.0f;
    static constexpr float HumanAttackCD = 1.0f;
    static constexpr float RecoverSpped = 10.0f;
    static constexpr float StandMoveSpeed = 4.0f;
    static constexpr float SlowDownSpeed = 2.0f;
    static constexpr float CandleRadius = 8.0f;

    // Props of a kind scattered per human (single precision on purpose: 5 x 0.2f is exactly 1.0f).
    static constexpr float CameraCoefficient = 0.2f;
    static constexpr float CandleCoefficient = 0.2f;
    static constexpr float CrossCoefficient = 0.2f;

    static constexpr int CandleLastTime = 10;

    // max(1, humans x coefficient), multiplied in single precision.
    static float PropQuota(float coefficient, int humans);
    // How many props of a kind to scatter: the i = 0, 1, 2... for which the quota is above i.
    // The coefficient is one of the finite coefficients above.
    static int PropCount(float coefficient, int humans);
};
