#pragma once

#include "platform/object/Behaviour.h"
#include "platform/object/Math.h"
#include "platform/ui/CanvasGroup.h"

namespace kerbside {

class Graphic;

// A UI control that touches reach. The event system calls the pointer hooks; an
// uninteractable control gets none of them.
class Selectable : public Behaviour {
public:
    bool interactable = true;
    Graphic* targetGraphic = nullptr;  // tinted by state; default: the graphic on this object
    Vector4 normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 highlightedColor{0.93f, 0.93f, 0.93f, 1.0f};
    Vector4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Vector4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool IsInteractable() const;  // own flag and the canvas groups above
    bool isPressed() const { return pressed_; }
    bool isHovered() const { return hovered_; }

    virtual void OnPointerDown(int fingerId, const Vector2& screen);
    virtual void OnPointerDrag(int /*fingerId*/, const Vector2& /*screen*/) {}
    // `over` tells whether the finger lifted over the control.
    virtual void OnPointerUp(int fingerId, const Vector2& screen, bool over);
    void SetHovered(bool hovered) { hovered_ = hovered; }

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

protected:
    bool pressed_ = false;
    bool hovered_ = false;
    int pressingFinger_ = -1;

private:
    CanvasGroupsAbove groups_;
};

}  // namespace kerbside
