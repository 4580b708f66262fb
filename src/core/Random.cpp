/*
 * Draws uniform numbers from one shared Mersenne Twister, so a result depends on the seed and on
 * every draw made before it.
 */
#include "core/Random.h"

#include <random>

namespace kerbside {
namespace {

std::mt19937& Generator() {
    static std::mt19937 generator(5489u);
    return generator;
}

}  // namespace

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) {
        return min;
    }
    // The distribution includes both ends, hence the 1 taken off: Range(0, 3) gives 0, 1 or 2.
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(Generator());
}

float Random::Range(float min, float max) {
    if (max <= min) {
        return min;
    }
    return std::uniform_real_distribution<float>(min, max)(Generator());
}

void Random::InitState(unsigned seed) {
    Generator().seed(seed);
}

std::uint64_t Random::StateHash() {
    // Both draws advance the copy alone.
    std::mt19937 copy = Generator();
    const std::uint64_t high = copy();
    return high << 32 | copy();
}

}  // namespace kerbside
