#pragma once

#include "platform/physics/Collider.h"

namespace kerbside {

// A cylinder with half-sphere ends; `height` includes the ends and is never less than twice
// the radius.
class CapsuleCollider : public Collider {
public:
    Vector3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // axis of the height: 0 x, 1 y, 2 z

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    Vector3 ShapeCenter() const override { return center; }
    float Volume() const override;
    std::size_t ShapeHash() const override;
};

}  // namespace kerbside
