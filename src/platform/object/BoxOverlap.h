#pragma once

#include <cmath>

#include "platform/object/Math.h"

namespace kerbside {

// A box in the world: its centre, its turn and half its size along its own axes.
struct OrientedBox {
    Vector3 centre{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 half{0.0f};
};

// Whether two boxes overlap: no axis among their faces' normals and the cross products of
// their edges separates them.
inline bool BoxesOverlap(const OrientedBox& a, const OrientedBox& b) {
    // B's axes and centre in A's axes.
    const glm::mat3 ra = glm::mat3_cast(a.rotation);
    const glm::mat3 rb = glm::mat3_cast(b.rotation);
    const glm::mat3 r = glm::transpose(ra) * rb;
    const Vector3 t = glm::transpose(ra) * (b.centre - a.centre);
    // Edges near parallel give a cross product near zero; the slack keeps that axis honest.
    constexpr float kSlack = 1e-6f;
    glm::mat3 abs;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            abs[j][i] = std::abs(r[j][i]) + kSlack;
        }
    }
    // glm is column-major: r[j][i] is row i, column j (A's axis i against B's axis j).
    for (int i = 0; i < 3; ++i) {
        const float rB = b.half.x * abs[0][i] + b.half.y * abs[1][i] + b.half.z * abs[2][i];
        if (std::abs(t[i]) > a.half[i] + rB) {
            return false;
        }
    }
    for (int j = 0; j < 3; ++j) {
        const float rA = a.half.x * abs[j][0] + a.half.y * abs[j][1] + a.half.z * abs[j][2];
        const float along = t.x * r[j][0] + t.y * r[j][1] + t.z * r[j][2];
        if (std::abs(along) > rA + b.half[j]) {
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float rA = a.half[i1] * abs[j][i2] + a.half[i2] * abs[j][i1];
            const float rB = b.half[j1] * abs[j2][i] + b.half[j2] * abs[j1][i];
            const float along = t[i2] * r[j][i1] - t[i1] * r[j][i2];
            if (std::abs(along) > rA + rB) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace kerbside
