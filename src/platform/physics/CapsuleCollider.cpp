/*
 * Builds a Bullet capsule along the chosen axis from a total height and a radius, and reports each
 * edit to the physics world.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/ShapeHash.h"

namespace kerbside {

void CapsuleCollider::SetCenter(const Vector3& center) {
    center_ = center;
    ShapeEdited();
}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeEdited();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    ShapeEdited();
}

void CapsuleCollider::SetDirection(int direction) {
    direction_ = direction;
    ShapeEdited();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vector3& scale) const {
    int axis = std::clamp(direction_, 0, 2);
    float along = scale[axis];
    // A capsule's cross-section must stay round, so the larger of the two sideways scales sets the
    // radius.
    float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    float r = std::max(std::abs(radius_) * across, 1e-3f);
    // Bullet's height leaves out the ends: height 2 with radius 0.5 gives 1. A height below twice
    // the radius gives 0, a sphere.
    float cylinder = std::max(std::abs(height_) * along - 2.0f * r, 0.0f);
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
    float r = std::abs(radius_);
    float cylinder = std::max(std::abs(height_) - 2.0f * r, 0.0f);
    // Cylinder plus one full sphere from the two ends, with the common factor pi r squared taken
    // out.
    return Mathf::PI * r * r * (cylinder + 4.0f / 3.0f * r);
}

std::size_t CapsuleCollider::ShapeHash() const {
    return HashFloats({center_.x, center_.y, center_.z, radius_, height_, float(direction_)});
}

}  // namespace kerbside
