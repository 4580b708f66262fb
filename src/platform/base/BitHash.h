#pragma once

#include <cstdint>
#include <cstring>

namespace kerbside {

// Folds the bit patterns of values into one (FNV-1a), to notice any change at all: two floats
// that print alike but differ in the last bit hash apart.
class BitHash {
public:
    void Add(std::uint64_t bits) {
        for (int i = 0; i < 8; ++i) {
            value_ = (value_ ^ ((bits >> (8 * i)) & 0xffu)) * 1099511628211ull;
        }
    }
    void Add(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        Add(std::uint64_t{bits});
    }
    template <class Vec>
    void AddAll(const Vec& v) {
        for (int i = 0; i < v.length(); ++i) {
            Add(float(v[i]));
        }
    }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 1469598103934665603ull;
};

}  // namespace kerbside
