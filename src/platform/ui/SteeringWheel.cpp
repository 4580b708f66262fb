#include "platform/ui/SteeringWheel.h"

#include <cmath>

#include "platform/object/Transform.h"
#include "platform/time/Time.h"
#include "platform/ui/RectTransform.h"

namespace kerbside {

float SteeringWheel::GetClampedValue() const {
    return maximumSteeringAngle > 0.0f ? angle_ / maximumSteeringAngle : 0.0f;
}

void SteeringWheel::SetAngle(float degrees) {
    angle_ = Mathf::Clamp(degrees, -maximumSteeringAngle, maximumSteeringAngle);
    ApplyRotation();
}

float SteeringWheel::PointerAngle(const Vector2& screen) const {
    RectTransform* rt = GetComponent<RectTransform>();
    Vector2 centre = rt ? rt->LocalToScreenPoint(rt->rect().center()) : Vector2(0.0f);
    Vector2 d = screen - centre;
    // Clockwise from the top, like a wheel turned to the right.
    return std::atan2(d.x, d.y) * Mathf::Rad2Deg;
}

void SteeringWheel::OnPointerDown(int fingerId, const Vector2& screen) {
    if (pressed_) {
        return;
    }
    Selectable::OnPointerDown(fingerId, screen);
    lastPointerAngle_ = PointerAngle(screen);
}

void SteeringWheel::OnPointerDrag(int fingerId, const Vector2& screen) {
    if (!pressed_ || fingerId != pressingFinger_) {
        return;
    }
    float a = PointerAngle(screen);
    // The wheel turns by the shortest change, so it can go round more than once.
    SetAngle(angle_ + Mathf::DeltaAngle(lastPointerAngle_, a));
    lastPointerAngle_ = a;
}

void SteeringWheel::Update() {
    if (!pressed_ && angle_ != 0.0f) {
        angle_ = Mathf::MoveTowards(angle_, 0.0f, wheelReleasedSpeed * Time::deltaTime());
        ApplyRotation();
    }
}

void SteeringWheel::ApplyRotation() {
    // The rotation itself turns the image (the pointer angle is measured in screen space, so
    // it is unaffected); a screen rotation to the right is negative about Z.
    transform()->SetLocalEulerAngles(Vector3(0.0f, 0.0f, -angle_));
}

}  // namespace kerbside
