#pragma once

#include "platform/object/Behaviour.h"

namespace kerbside {

class SteeringWheel;

// Measures a two-finger pinch: how much the fingers spread since the last frame, in pixels.
class PinchZoom : public Behaviour {
public:
    float touchWhell = 0.0f;
    SteeringWheel* steeringWheel = nullptr;

    void Update() override;
};

}  // namespace kerbside
