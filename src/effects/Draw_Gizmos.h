#pragma once

#include "platform/object/Behaviour.h"
#include "platform/object/Math.h"

namespace kerbside {

// Marks a box-shaped zone for level authors: in the debug view it draws a red, half-opaque box
// of size `length` around the object's position plus `PositionOffset` (world axes). It has no
// effect on the running game.
class Draw_Gizmos : public Behaviour {
public:
    Vector3 length{1.0f};
    Vector3 PositionOffset{0.0f};

    void LateUpdate() override;
};

}  // namespace kerbside
