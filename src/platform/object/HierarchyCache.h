#pragma once

#include <cstdint>

#include "platform/object/World.h"

namespace kerbside {

// The answer of a lookup over the hierarchy (a component on this object, the canvas groups
// above it), kept until the world's structure changes: a component added or gone, an object
// given another parent.
template <class T>
class HierarchyCache {
public:
    template <class Lookup>
    const T& Get(const World& world, Lookup lookup) const {
        if (version_ != world.structureVersion()) {
            value_ = lookup();
            version_ = world.structureVersion();
        }
        return value_;
    }

private:
    mutable T value_{};
    mutable std::uint64_t version_ = 0;  // the world's versions start at 1
};

}  // namespace kerbside
