#include "level/HudFeedback.h"

#include "bus/DriveInput.h"
#include "bus/IndicatorBlink.h"
#include "bus/SimpleCarController.h"
#include "level/GamePlay.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/SteeringWheel.h"

namespace kerbside {
namespace {

// A lamp group is lit when it is shown and its blinker is in the on half; a group without a
// blinker counts as lit while shown.
bool LampLit(GameObject* lamps) {
    if (!lamps || !lamps->activeInHierarchy()) {
        return false;
    }
    const auto* blink = lamps->GetComponent<IndicatorBlink>();
    return !blink || blink->lampsLit();
}

}  // namespace

void HudFeedback::LateUpdate() {
    const GamePlay* g = GamePlay::instance;
    const SimpleCarController* bus = g ? g->_currentCar : nullptr;
    auto show = [this](Button* button, bool on, bool lit) {
        if (!button) {
            return;
        }
        button->normalColor = on && lit ? litColor : offColor;
        button->highlightedColor = button->normalColor;
        // Shown this frame, whether the button tints itself before or after this.
        if (button->targetGraphic && button->IsInteractable() && !button->isPressed()) {
            button->targetGraphic->SetTint(button->normalColor);
        }
    };
    const bool left = bus && LampLit(bus->LeftLights);
    const bool right = bus && LampLit(bus->RightLights);
    show(LeftIndicator, g && g->isLeftIndicatorOn(), left);
    show(RightIndicator, g && g->isRightIndicatorOn(), right);
    show(Hazard, g && g->isDoubleIndicatorOn(), left || right);
    if (Wheel && DriveInput::replaying() && !Wheel->isHeld()) {
        Wheel->SetAngle(DriveInput::Current().wheelAngle);
    }
}

}  // namespace kerbside
