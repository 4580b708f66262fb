/*
 * Declares a ball-shaped collider whose centre and radius, in unscaled local units, feed the
 * shape, volume and change hash; scale enters only when the shape is built.
 */
#pragma once

#include "platform/physics/Collider.h"

namespace kerbside {

class SphereCollider : public Collider {
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center);
    float radius() const { return radius_; }
    void SetRadius(float radius);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    Vector3 ShapeCenter() const override { return center_; }
    float Volume() const override;
    std::size_t ShapeHash() const override;

private:
    Vector3 center_{0.0f};
    float radius_ = 0.5f;
};

}  // namespace kerbside
