#pragma once

#include "platform/physics/Collider.h"

namespace kerbside {

class SphereCollider : public Collider {
public:
    Vector3 center{0.0f};
    float radius = 0.5f;

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    Vector3 ShapeCenter() const override { return center; }
    float Volume() const override;
    std::size_t ShapeHash() const override;
};

}  // namespace kerbside
