/*
 * Stores a triangle mesh and turns it into a Bullet shape on request. SetMesh replaces the data
 * and marks the shape as changed; BuildShape then makes scaled, checked copies and picks a plain
 * tree shape or, for larger meshes, the gridded one.
 */
#include "platform/physics/MeshCollider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/GriddedMeshShape.h"

namespace kerbside {
namespace {

// From this many triangles a mesh's triangles near a box are found through a grid.
constexpr std::size_t kGriddedTriangles = 256;

}  // namespace

MeshCollider::MeshCollider() = default;
// Defined here because the header only declares the mesh interface's type, and unique_ptr needs it
// complete to delete it.
MeshCollider::~MeshCollider() = default;

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    // ShapeHash returns this count, so a new mesh changes the hash even when its size is the same.
    ++revision_;
    MarkShapeChanged();
}

// Refills the buffers that the previously built shape points into, so that shape must not be used
// after this call.
std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const Vector3& scale) const {
    scaledVertices_.clear();
    scaledVertices_.reserve(vertices_.size() * 3);
    for (const Vector3& v : vertices_) {
        Vector3 s = v * scale;
        scaledVertices_.insert(scaledVertices_.end(), {s.x, s.y, s.z});
    }
    validTriangles_.clear();
    const int count = int(vertices_.size());
    // One or two leftover indices at the end are ignored: seven indices make two triangles.
    for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        if (a >= 0 && b >= 0 && c >= 0 && a < count && b < count && c < count) {
            validTriangles_.insert(validTriangles_.end(), {a, b, c});
        }
    }
    if (validTriangles_.empty()) {
        // An empty compound collides with nothing.
        return std::make_unique<btCompoundShape>();
    }
    meshInterface_ = std::make_unique<btTriangleIndexVertexArray>(
        int(validTriangles_.size() / 3), validTriangles_.data(), int(3 * sizeof(int)),
        int(vertices_.size()), scaledVertices_.data(), int(3 * sizeof(float)));
    if (validTriangles_.size() / 3 >= kGriddedTriangles) {
        return std::make_unique<GriddedMeshShape>(meshInterface_.get());
    }
    return std::make_unique<btBvhTriangleMeshShape>(meshInterface_.get(), true, true);
}

}  // namespace kerbside
