/*
 * Compares the distance between two fingers with that of the frame before and leaves the
 * difference in touchWhell.
 */
#include "menu/PinchZoom.h"

#include "level/GamePlay.h"
#include "platform/input/Input.h"
#include "platform/ui/SteeringWheel.h"

namespace kerbside {

void PinchZoom::Update() {
    if (Input::touchCount() != 2) {
        touchWhell = 0.0f;
        return;
    }
    if ((steeringWheel && steeringWheel->isHeld()) ||
        (GamePlay::instance && GamePlay::instance->Accelerate)) {
        return;
    }
    const Touch a = Input::GetTouch(0);
    const Touch b = Input::GetTouch(1);
    // A position less its delta is where the finger was before: 300 apart now and 280 then gives
    // 20, and closing fingers give a negative number.
    const float previous =
        glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
    const float current = glm::length(a.position - b.position);
    touchWhell = current - previous;
}

}  // namespace kerbside
