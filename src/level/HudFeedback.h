#pragma once

#include "platform/object/Behaviour.h"
#include "platform/object/Math.h"

namespace kerbside {

class Button;
class SteeringWheel;

// What the driving controls show back: the indicator and hazard buttons light while their
// mode is on, blinking with the bus's lamps, and the on-screen wheel shows the steering a
// replay drives.
class HudFeedback : public Behaviour {
public:
    Button* LeftIndicator = nullptr;
    Button* RightIndicator = nullptr;
    Button* Hazard = nullptr;
    SteeringWheel* Wheel = nullptr;
    Vector4 offColor{1.0f};  // the buttons' own normal tint
    Vector4 litColor{1.0f, 0.7f, 0.12f, 1.0f};

    void LateUpdate() override;
};

}  // namespace kerbside
