/*
 * Builds the Bullet box for a collider and reports each edit, so the physics world can look at the
 * shape again.
 */
#include "platform/physics/BoxCollider.h"

#include <algorithm>
#include <functional>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/ShapeHash.h"

namespace kerbside {

void BoxCollider::SetCenter(const Vector3& center) {
    center_ = center;
    ShapeEdited();
}

void BoxCollider::SetSize(const Vector3& size) {
    size_ = size;
    ShapeEdited();
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vector3& scale) const {
    // Bullet takes half extents: size 2 at scale 3 gives 3. The floor keeps a flat side at 0.001
    // instead of zero.
    Vector3 half = glm::max(glm::abs(size_ * scale) * 0.5f, Vector3(1e-3f));
    auto shape = std::make_unique<btBoxShape>(ToBt(half));
    // Bullet keeps the margin inside a box; thin boxes need a thin margin.
    float minHalf = std::min({half.x, half.y, half.z});
    // A smallest half extent of 0.02 gives a margin of 0.01.
    shape->setMargin(std::min(0.04f, minHalf * 0.5f));
    return shape;
}

float BoxCollider::Volume() const {
    return std::abs(size_.x * size_.y * size_.z);
}

std::size_t BoxCollider::ShapeHash() const {
    return HashFloats({center_.x, center_.y, center_.z, size_.x, size_.y, size_.z});
}

}  // namespace kerbside
