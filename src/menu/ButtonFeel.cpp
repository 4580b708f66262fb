/*
 * Picks a target size from the control's state each frame and eases toward it; a disabled control
 * returns to normal size even while hovered.
 */
#include "menu/ButtonFeel.h"

#include <algorithm>

#include "platform/object/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Selectable.h"

namespace kerbside {

void ButtonFeel::Update() {
    if (!control) {
        return;
    }
    const bool live = control->IsInteractable();
    if (group) {
        group->alpha = live ? 1.0f : disabledAlpha;
    }
    const float want = !live                               ? 1.0f
                       : control->isPressed()              ? pressedScale
                       : (control->isHovered() || focused) ? hoverScale
                                                           : 1.0f;
    // At 60 frames a second this closes 0.3 of the gap per frame. The cap at 1 stops a long frame
    // from overshooting the target.
    scale_ += (want - scale_) * std::min(1.0f, Time::unscaledDeltaTime() * 18.0f);
    transform()->SetLocalScale(Vector3(scale_, scale_, 1.0f));
}

}  // namespace kerbside
