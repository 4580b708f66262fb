#pragma once

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/object/Math.h"

namespace kerbside {

// Where the ray `origin + direction * t` enters the box of half extents `half` round the
// origin, both given in the box's own axes: the first t in [0, reach] inside it (0 when the ray
// starts inside), or false when it stays outside up to `reach`.
inline bool RayEntersBox(const Vector3& origin, const Vector3& direction, const Vector3& half,
                         float reach, float& enter) {
    enter = 0.0f;
    float leave = reach;
    for (int axis = 0; axis < 3 && enter <= leave; ++axis) {
        if (std::abs(direction[axis]) < 1e-9f) {
            if (std::abs(origin[axis]) > half[axis]) {
                return false;
            }
            continue;
        }
        float a = (-half[axis] - origin[axis]) / direction[axis];
        float b = (half[axis] - origin[axis]) / direction[axis];
        if (a > b) {
            std::swap(a, b);
        }
        enter = std::max(enter, a);
        leave = std::min(leave, b);
    }
    return enter <= leave;
}

}  // namespace kerbside
