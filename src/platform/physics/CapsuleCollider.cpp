#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/ShapeHash.h"

namespace kerbside {

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vector3& scale) const {
    int axis = std::clamp(direction, 0, 2);
    float along = scale[axis];
    float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    float r = std::max(std::abs(radius) * across, 1e-3f);
    float cylinder = std::max(std::abs(height) * along - 2.0f * r, 0.0f);
    switch (axis) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(r, cylinder);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        default:
            return std::make_unique<btCapsuleShape>(r, cylinder);
    }
}

float CapsuleCollider::Volume() const {
    float r = std::abs(radius);
    float cylinder = std::max(std::abs(height) - 2.0f * r, 0.0f);
    return Mathf::PI * r * r * (cylinder + 4.0f / 3.0f * r);
}

std::size_t CapsuleCollider::ShapeHash() const {
    return HashFloats({center.x, center.y, center.z, radius, height, float(direction)});
}

}  // namespace kerbside
