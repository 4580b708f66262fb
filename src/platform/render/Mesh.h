#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/object/Math.h"

namespace kerbside {

// A range of the index list drawn with one material.
struct SubMesh {
    std::uint32_t indexStart = 0;
    std::uint32_t indexCount = 0;
};

// Triangle geometry on the CPU. The renderer uploads it on first use and again whenever
// `MarkChanged` was called (call it after changing a mesh that has been drawn); meshes are
// shared between renderers through shared_ptr.
class Mesh {
public:
    Mesh();
    static std::shared_ptr<Mesh> Create() { return std::make_shared<Mesh>(); }

    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<Vector4> colors;  // per vertex; empty means white
    std::vector<std::uint32_t> indices;
    // Empty: the whole index list is one sub-mesh.
    std::vector<SubMesh> subMeshes;

    // Recomputes bounds (and normals when asked) and tells the renderer to upload again.
    void RecalculateBounds();
    void RecalculateNormals();
    void MarkChanged();

    // Computed on first use when no one asked for it yet.
    const Bounds& bounds() const;
    int subMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
    SubMesh GetSubMesh(int index) const;
    std::uint64_t id() const { return id_; }
    unsigned version() const { return version_; }
    int vertexCount() const { return static_cast<int>(positions.size()); }

    // Appends `other` moved by `transform` (and tinted by `color`) as new vertices.
    void Append(const Mesh& other, const Matrix4x4& transform = Matrix4x4(1.0f),
                const Vector4& color = Vector4(1.0f));

private:
    std::uint64_t id_;
    unsigned version_ = 0;
    mutable Bounds bounds_;
    mutable bool boundsValid_ = false;
};

}  // namespace kerbside
