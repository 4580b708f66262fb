/*
 * Turns pointer state into a tint: the pointer hooks only record flags, and LateUpdate later reads
 * them and picks one colour for the target graphic. Disabled wins over pressed, and pressed over
 * hovered.
 */
#include "platform/ui/Selectable.h"

#include "platform/object/GameObject.h"
#include "platform/ui/Graphic.h"

namespace kerbside {

bool Selectable::IsInteractable() const {
    if (!interactable) {
        return false;
    }
    for (const CanvasGroup* group : groups_.Of(*this)) {
        if (!group->interactable) {
            return false;
        }
    }
    return true;
}

void Selectable::OnPointerDown(int fingerId, const Vector2&) {
    pressed_ = true;
    pressingFinger_ = fingerId;
}

// A later press by another finger takes the control over: after finger 0 and then finger 1 press,
// lifting 0 changes nothing and lifting 1 releases.
void Selectable::OnPointerUp(int fingerId, const Vector2&, bool) {
    if (fingerId == pressingFinger_) {
        pressed_ = false;
        pressingFinger_ = -1;
    }
}

void Selectable::Awake() {
    if (!targetGraphic) {
        targetGraphic = GetComponent<Graphic>();
    }
}

void Selectable::LateUpdate() {
    if (!targetGraphic) {
        return;
    }
    const Vector4& tint = !IsInteractable() ? disabledColor
                          : pressed_        ? pressedColor
                          : hovered_        ? highlightedColor
                                            : normalColor;
    targetGraphic->SetTint(tint);
}

void Selectable::OnDisable() {
    pressed_ = false;
    hovered_ = false;
    pressingFinger_ = -1;
    if (targetGraphic) {
        targetGraphic->SetTint(normalColor);
    }
}

}  // namespace kerbside
