/*
 * Sizes a Bullet sphere from the collider's radius and scale; both setters report edits through
 * ShapeEdited.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/ShapeHash.h"

namespace kerbside {

void SphereCollider::SetCenter(const Vector3& center) {
    center_ = center;
    ShapeEdited();
}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeEdited();
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vector3& scale) const {
    // A btSphereShape stays round, so the largest axis scale wins: radius 0.5 under scale (1, 3,
    // 2) gives 1.5. A zero radius still yields 1e-3.
    float s = std::max({scale.x, scale.y, scale.z});
    return std::make_unique<btSphereShape>(std::max(std::abs(radius_) * s, 1e-3f));
}

float SphereCollider::Volume() const {
    return 4.0f / 3.0f * Mathf::PI * std::abs(radius_ * radius_ * radius_);
}

std::size_t SphereCollider::ShapeHash() const {
    return HashFloats({center_.x, center_.y, center_.z, radius_});
}

}  // namespace kerbside
