/*
 * Keeps a number within its limits and mirrors it in the fill and handle anchors. Touches pass
 * through SetFromScreen to SetValue, which clamps, stores, redraws and then notifies.
 * SetValueWithoutNotify and Awake stop before the notification.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/ui/RectTransform.h"

namespace kerbside {

float Slider::Clamp(float v) const {
    v = Mathf::Clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float value) {
    float v = Clamp(value);
    // A value equal after clamping still redraws but tells no listener, so a listener that sets
    // the same value back does not recurse.
    if (v == value_) {
        UpdateVisuals();
        return;
    }
    value_ = v;
    UpdateVisuals();
    onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float value) {
    value_ = Clamp(value);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) {
        return 0.0f;
    }
    return Mathf::InverseLerp(minValue, maxValue, value_);
}

void Slider::Awake() {
    Selectable::Awake();
    value_ = Clamp(value_);
    UpdateVisuals();
}

void Slider::OnPointerDown(int fingerId, const Vector2& screen) {
    Selectable::OnPointerDown(fingerId, screen);
    SetFromScreen(screen);
}

void Slider::OnPointerDrag(int fingerId, const Vector2& screen) {
    if (pressed_ && fingerId == pressingFinger_) {
        SetFromScreen(screen);
    }
}

void Slider::SetFromScreen(const Vector2& screen) {
    RectTransform* rt = GetComponent<RectTransform>();
    Vector2 local;
    if (!rt || !rt->ScreenPointToLocalPoint(screen, local)) {
        return;
    }
    Rect r = rt->rect();
    // Both x values are relative to the pivot: with r.x = -100 and a width of 200, a touch at
    // local x 50 gives t = 0.75. The floor on the width avoids dividing by zero.
    float t = Mathf::Clamp01((local.x - r.x) / std::max(r.width, 1e-6f));
    SetValue(Mathf::Lerp(minValue, maxValue, t));
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    if (fillRect) {
        fillRect->anchorMin = Vector2(0.0f, fillRect->anchorMin.y);
        fillRect->anchorMax = Vector2(t, fillRect->anchorMax.y);
    }
    if (handleRect) {
        handleRect->anchorMin = Vector2(t, handleRect->anchorMin.y);
        handleRect->anchorMax = Vector2(t, handleRect->anchorMax.y);
    }
}

}  // namespace kerbside
