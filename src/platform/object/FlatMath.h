#pragma once

#include <cmath>

#include "platform/object/Math.h"

namespace kerbside {

// Measures on the ground plane, height ignored: how drivers and planners see the streets.
inline float FlatDistance(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// The unit direction of `v` on the ground plane; forward (+Z) when `v` is vertical or zero.
inline Vector3 FlatDirection(const Vector3& v) {
    const float l = std::hypot(v.x, v.z);
    return l > 1e-4f ? Vector3(v.x / l, 0.0f, v.z / l) : Vector3(0.0f, 0.0f, 1.0f);
}

}  // namespace kerbside
