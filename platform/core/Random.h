// Seeded random generator (xoshiro128**), one for each random stream of a world, with the range
// conventions of the game: integer ranges exclude the maximum, float ranges include it. Same seed,
// same sequence, on any compiler: no standard-library distribution is used.
#pragma once

#include <cstdint>

namespace Engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);
    // The seed of one of several streams drawn from one seed: the same pair gives the same seed,
    // and the streams of one seed are independent of each other.
    static std::uint64_t StreamSeed(std::uint64_t seed, std::uint64_t stream);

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
