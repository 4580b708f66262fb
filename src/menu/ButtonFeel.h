#pragma once

#include "platform/object/Behaviour.h"

namespace kerbside {

class CanvasGroup;
class Selectable;

// Makes a button feel pressed: it grows a little under the pointer or focus and sinks while
// held, easing between the sizes on unscaled time so it also moves in a paused menu. A button
// that cannot be pressed fades, base, caption and all.
class ButtonFeel : public Behaviour {
public:
    Selectable* control = nullptr;
    CanvasGroup* group = nullptr;
    float disabledAlpha = 0.45f;
    float hoverScale = 1.05f;
    float pressedScale = 0.93f;
    bool focused = false;  // set by keyboard and gamepad navigation

    void Update() override;

private:
    float scale_ = 1.0f;
};

}  // namespace kerbside
