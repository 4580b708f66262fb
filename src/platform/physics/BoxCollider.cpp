#include "platform/physics/BoxCollider.h"

#include <algorithm>
#include <functional>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/ShapeHash.h"

namespace kerbside {

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vector3& scale) const {
    Vector3 half = glm::max(glm::abs(size * scale) * 0.5f, Vector3(1e-3f));
    auto shape = std::make_unique<btBoxShape>(ToBt(half));
    // Bullet keeps the margin inside a box; thin boxes need a thin margin.
    float minHalf = std::min({half.x, half.y, half.z});
    shape->setMargin(std::min(0.04f, minHalf * 0.5f));
    return shape;
}

float BoxCollider::Volume() const {
    return std::abs(size.x * size.y * size.z);
}

std::size_t BoxCollider::ShapeHash() const {
    return HashFloats({center.x, center.y, center.z, size.x, size.y, size.z});
}

}  // namespace kerbside
