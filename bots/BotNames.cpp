/*
 * Builds a nickname from three draws in a fixed order, so the same generator state gives the same
 * name. Changing the tables or the order of draws renames existing seeds, and different seeds can
 * share a name.
 */
#include "bots/BotNames.h"

#include <array>

#include "platform/core/Random.h"

std::string BotNickname(Engine::Random& random) {
    static constexpr std::array<const char*, 12> kFirst{"Ka", "Mo", "Ri", "Ze", "Lu", "Ta",
                                                        "No", "Vi", "Sa", "Do", "Mi", "Ro"};
    static constexpr std::array<const char*, 10> kSecond{"ren", "bo", "lin", "vek", "ra",
                                                         "mo", "sha", "tu", "nik", "da"};
    std::string name = kFirst[static_cast<std::size_t>(random.Range(0, static_cast<int>(kFirst.size())))];
    name += kSecond[static_cast<std::size_t>(random.Range(0, static_cast<int>(kSecond.size())))];
    return name + std::to_string(random.Range(10, 100));
}
