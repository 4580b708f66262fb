#pragma once

#include <gtest/gtest.h>

#include "platform/render/Mesh.h"

namespace kerbside::testing {

// A generated mesh is well formed: indices in range, one normal and uv per vertex, unit
// normals, and triangles facing the way their normals point (the renderer culls the other
// side); for a closed shape, faces point away from its centre.
inline void ExpectWellFormed(const Mesh& m, bool closed) {
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    EXPECT_EQ(m.normals.size(), m.positions.size());
    EXPECT_EQ(m.uvs.size(), m.positions.size());
    for (std::uint32_t i : m.indices) {
        ASSERT_LT(i, m.positions.size());
    }
    for (const Vector3& n : m.normals) {
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-3f);
    }
    Vector3 centre = m.bounds().center();
    int wrong = 0;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        Vector3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                cc = m.positions[m.indices[t + 2]];
        Vector3 face = glm::cross(b - a, cc - a);
        if (glm::length(face) < 1e-8f) {
            continue;
        }
        Vector3 n =
            m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
        if (glm::dot(face, n) <= 0.0f) {
            ++wrong;
        }
        if (closed && glm::dot(face, (a + b + cc) / 3.0f - centre) < 0.0f) {
            ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace kerbside::testing
