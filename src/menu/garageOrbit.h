#pragma once

#include "platform/object/Behaviour.h"

namespace kerbside {

class PinchZoom;
class SteeringWheel;
class Transform;

// Turns and zooms a camera around the pivot it hangs from: one-finger drags turn it with
// momentum that fades, two-finger pinches (or the mouse wheel) zoom.
class garageOrbit : public Behaviour {
public:
    Transform* target = nullptr;
    PinchZoom* touchZoom = nullptr;
    SteeringWheel* steeringWheel = nullptr;  // the driving wheel in a level; none in the menu
    bool enorbit = true;
    float distance = 14.0f;
    float distanceMin = 0.5f;
    float distanceMax = 15.0f;
    float yMinLimit = -20.0f;
    float yMaxLimit = 80.0f;
    float smoothTime = 2.0f;

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

    float wantedDistance() const { return tDistance; }
    float horizontalAngle() const { return rotationYAxis; }
    float verticalAngle() const { return rotationXAxis; }

private:
    bool DriverHoldsControls() const;
    float tDistance = 15.0f;
    float rotationYAxis = 0.0f;
    float rotationXAxis = 20.0f;
    float velocityX = 0.0f;
    float velocityY = 0.0f;
};

}  // namespace kerbside
