// Seeded random generator of one world (xoshiro128**), with the range conventions of the game:
// integer ranges exclude the maximum, float ranges include it. Same seed, same sequence, on any
// compiler: no standard-library distribution is used.
#pragma once

#include <cstdint>

namespace Engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);

    std::uint32_t NextUInt();
    // [min, max) ; returns min when max <= min.
    int Range(int min, int max);
    // [min, max] ; returns min when max <= min.
    float Range(float min, float max);
    // [0, 1]
    float value();

private:
    std::uint32_t s_[4];
};

}  // namespace Engine
