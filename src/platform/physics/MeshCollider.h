#pragma once

#include <memory>
#include <vector>

#include "platform/physics/Collider.h"

class btTriangleIndexVertexArray;

namespace kerbside {

// A triangle mesh in the object's axes, for static geometry. Under a Rigidbody it follows the
// body like a kinematic part: it pushes dynamic bodies and reports triggers and rays, but the
// body's own contacts use only its other colliders.
class MeshCollider : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;

    // Three indices per triangle into `vertices`; indices out of range drop their triangle.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    float Volume() const override { return 0.0f; }
    std::size_t ShapeHash() const override { return revision_; }
    bool StaticOnly() const override { return true; }

private:
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
    std::size_t revision_ = 0;
    // Scaled copies that the built shape points into.
    mutable std::vector<float> scaledVertices_;
    mutable std::vector<int> validTriangles_;
    mutable std::unique_ptr<btTriangleIndexVertexArray> meshInterface_;
};

}  // namespace kerbside
