#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/ShapeHash.h"

namespace kerbside {

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vector3& scale) const {
    float s = std::max({scale.x, scale.y, scale.z});
    return std::make_unique<btSphereShape>(std::max(std::abs(radius) * s, 1e-3f));
}

float SphereCollider::Volume() const {
    return 4.0f / 3.0f * Mathf::PI * std::abs(radius * radius * radius);
}

std::size_t SphereCollider::ShapeHash() const {
    return HashFloats({center.x, center.y, center.z, radius});
}

}  // namespace kerbside
