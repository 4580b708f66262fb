#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace kerbside {

// A push button. `onClick` fires when a finger lifts over it after pressing it; `onPress` and
// `onRelease` bracket every press, for controls that act while held (a release also comes
// when the finger slides off, is cancelled, or the button goes away).
class Button : public Selectable {
public:
    UIEvent<> onClick;
    UIEvent<> onPress;
    UIEvent<> onRelease;

    void OnPointerDown(int fingerId, const Vector2& screen) override;
    void OnPointerUp(int fingerId, const Vector2& screen, bool over) override;
    void OnDisable() override;
};

}  // namespace kerbside
