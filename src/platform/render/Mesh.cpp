/*
 * Keeps a mesh's derived data in step with its public vertex lists. Bounds are computed lazily and
 * cached, while the version counter tells the renderer that its GPU copy is stale. Code that edits
 * the lists directly must therefore finish with one of the recalculating calls.
 */
#include "platform/render/Mesh.h"

#include <atomic>

namespace kerbside {
namespace {
std::atomic<std::uint64_t> nextMeshId{1};
}

Mesh::Mesh() : id_(nextMeshId++) {}

void Mesh::RecalculateBounds() {
    boundsValid_ = false;
    bounds();
    ++version_;
}

const Bounds& Mesh::bounds() const {
    if (!boundsValid_) {
        // Starting from the first vertex keeps the origin out of the box when the mesh lies
        // elsewhere.
        bounds_ = positions.empty() ? Bounds{} : Bounds{positions[0], positions[0]};
        for (const Vector3& p : positions) {
            bounds_.Encapsulate(p);
        }
        boundsValid_ = true;
    }
    return bounds_;
}

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vector3(0.0f));
    // Cross products are summed unnormalised, so larger triangles pull a shared vertex's normal
    // harder. Leftover indices are ignored: 7 indices make 2 triangles.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // Left-handed world: clockwise seen from the front is the front face.
        Vector3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3& n : normals) {
        n = Vec3::Normalized(n);
    }
    ++version_;
}

void Mesh::MarkChanged() {
    RecalculateBounds();
}

SubMesh Mesh::GetSubMesh(int index) const {
    if (subMeshes.empty()) {
        return SubMesh{0, static_cast<std::uint32_t>(indices.size())};
    }
    // An index out of range gives a count of 0, which the renderer skips.
    if (index < 0 || index >= static_cast<int>(subMeshes.size())) {
        return SubMesh{};
    }
    return subMeshes[index];
}

void Mesh::Append(const Mesh& other, const Matrix4x4& transform, const Vector4& color) {
    auto base = static_cast<std::uint32_t>(positions.size());
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling.
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    bool hadColors = !colors.empty() || base == 0;
    // Vertices already here without colours counted as white, so they are filled in before
    // coloured ones follow.
    if (!hadColors) {
        colors.assign(base, Vector4(1.0f));
    }
    for (std::size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(Vector3(transform * Vector4(other.positions[i], 1.0f)));
        normals.push_back(i < other.normals.size()
                              ? Vec3::Normalized(normalMatrix * other.normals[i])
                              : Vec3::up);
        uvs.push_back(i < other.uvs.size() ? other.uvs[i] : Vector2(0.0f));
        Vector4 c = i < other.colors.size() ? other.colors[i] : Vector4(1.0f);
        colors.push_back(c * color);
    }
    for (std::uint32_t index : other.indices) {
        indices.push_back(base + index);
    }
    RecalculateBounds();
}

}  // namespace kerbside
