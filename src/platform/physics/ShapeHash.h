#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace kerbside {

// Folds the bit patterns of shape fields into one value, to notice any change: a changed
// field always changes it, as each fold is one-to-one. Every collider is asked every step, so
// it folds a whole float at a time rather than byte by byte.
inline std::size_t HashFloats(std::initializer_list<float> values) {
    std::uint64_t h = 1469598103934665603ull;
    for (float v : values) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    }
    return std::size_t(h);
}

}  // namespace kerbside
