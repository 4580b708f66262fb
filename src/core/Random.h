#pragma once

#include <cstdint>

namespace kerbside {

// The game's uniform random draws, from one seeded generator so a run can be repeated.
class Random {
public:
    // An int from `min` up to `maxExclusive` − 1; `min` when the range is empty.
    static int Range(int min, int maxExclusive);
    // A float from `min` to `max`.
    static float Range(float min, float max);
    static void InitState(unsigned seed);
    // Stands for the generator's state without moving it on, so two runs can be compared.
    static std::uint64_t StateHash();
};

}  // namespace kerbside
