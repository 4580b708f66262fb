#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace kerbside {

class RectTransform;

// A horizontal value control. The fill grows from the left to the value; the handle sits at
// the value. Dragging sets the value from the finger's position along the slider.
class Slider : public Selectable {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;
    UIEvent<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float value);
    // Sets the value without telling the listeners.
    void SetValueWithoutNotify(float value);
    float normalizedValue() const;

    void OnPointerDown(int fingerId, const Vector2& screen) override;
    void OnPointerDrag(int fingerId, const Vector2& screen) override;
    void Awake() override;

private:
    void SetFromScreen(const Vector2& screen);
    void UpdateVisuals();
    float Clamp(float v) const;
    float value_ = 0.0f;
};

}  // namespace kerbside
