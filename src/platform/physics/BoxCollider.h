/*
 * Declares a box collider whose setters go through ShapeEdited, so fields should not be written
 * around them.
 */
#pragma once

#include "platform/physics/Collider.h"

namespace kerbside {

class BoxCollider : public Collider {
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center);
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& size);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    Vector3 ShapeCenter() const override { return center_; }
    float Volume() const override;
    std::size_t ShapeHash() const override;

private:
    Vector3 center_{0.0f};
    // Full edge lengths before the object's scale is applied; BuildShape halves them.
    Vector3 size_{1.0f};
};

}  // namespace kerbside
