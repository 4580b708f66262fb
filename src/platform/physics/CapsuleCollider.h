#pragma once

#include "platform/physics/Collider.h"

namespace kerbside {

// A cylinder with half-sphere ends; `height` includes the ends and is never less than twice
// the radius.
class CapsuleCollider : public Collider {
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center);
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);
    // Axis of the height: 0 x, 1 y, 2 z.
    int direction() const { return direction_; }
    void SetDirection(int direction);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    Vector3 ShapeCenter() const override { return center_; }
    float Volume() const override;
    std::size_t ShapeHash() const override;

private:
    Vector3 center_{0.0f};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace kerbside
