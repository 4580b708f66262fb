#pragma once

#include "platform/ui/Selectable.h"

namespace kerbside {

// The on-screen steering wheel: turn it by dragging around its centre. It publishes its angle
// in degrees (positive to the right), clamped to ±`maximumSteeringAngle`, and whether a finger
// holds it; released, it turns back to the centre by itself.
class SteeringWheel : public Selectable {
public:
    float maximumSteeringAngle = 540.0f;
    float wheelReleasedSpeed = 400.0f;  // degrees per second back to the centre

    float angle() const { return angle_; }
    bool isHeld() const { return pressed_; }
    // The angle as a share of the maximum, -1..1.
    float GetClampedValue() const;
    void SetAngle(float degrees);

    void OnPointerDown(int fingerId, const Vector2& screen) override;
    void OnPointerDrag(int fingerId, const Vector2& screen) override;
    void Update() override;

private:
    float PointerAngle(const Vector2& screen) const;
    void ApplyRotation();
    float angle_ = 0.0f;
    float lastPointerAngle_ = 0.0f;
};

}  // namespace kerbside
