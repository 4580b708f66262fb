#pragma once

#include <cstddef>
#include <initializer_list>

#include "platform/base/BitHash.h"

namespace kerbside {

// Folds the bit patterns of shape fields into one value, to notice any change.
inline std::size_t HashFloats(std::initializer_list<float> values) {
    BitHash h;
    for (float v : values) {
        h.Add(v);
    }
    return std::size_t(h.value());
}

}  // namespace kerbside
