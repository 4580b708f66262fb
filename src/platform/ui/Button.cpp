#include "platform/ui/Button.h"

namespace kerbside {

void Button::OnPointerDown(int fingerId, const Vector2& screen) {
    if (pressed_) {
        return;
    }
    Selectable::OnPointerDown(fingerId, screen);
    onPress.Invoke();
}

void Button::OnPointerUp(int fingerId, const Vector2& screen, bool over) {
    if (!pressed_ || fingerId != pressingFinger_) {
        return;
    }
    Selectable::OnPointerUp(fingerId, screen, over);
    onRelease.Invoke();
    if (over && IsInteractable()) {
        onClick.Invoke();
    }
}

void Button::OnDisable() {
    bool wasPressed = pressed_;
    Selectable::OnDisable();
    // A held control must not stay held when its button disappears under the finger.
    if (wasPressed) {
        onRelease.Invoke();
    }
}

}  // namespace kerbside
