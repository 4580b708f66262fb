#include "bus/DriveInput.h"

#include "platform/input/Input.h"
#include "platform/object/Ref.h"
#include "platform/ui/SteeringWheel.h"

namespace kerbside {

std::optional<DriveDevices> DriveInput::replay_;

namespace {
Ref<SteeringWheel> registeredWheel;
}  // namespace

void DriveInput::SetSteeringWheel(SteeringWheel* wheel) {
    registeredWheel = wheel;
}

DriveDevices DriveInput::Live() {
    DriveDevices d;
    const bool pad = Input::gamepadConnected();
    d.up = Input::GetKey(KeyCode::UpArrow) ||
           (pad && Input::GetGamepadAxis(GamepadAxis::RightTrigger) > kTriggerPedal);
    d.down = Input::GetKey(KeyCode::DownArrow) ||
             (pad && Input::GetGamepadAxis(GamepadAxis::LeftTrigger) > kTriggerPedal);
    d.left = Input::GetKey(KeyCode::LeftArrow) ||
             (pad && Input::GetGamepadButton(GamepadButton::DPadLeft));
    d.right = Input::GetKey(KeyCode::RightArrow) ||
              (pad && Input::GetGamepadButton(GamepadButton::DPadRight));
    if (SteeringWheel* wheel = registeredWheel.Get()) {
        d.wheelAngle = wheel->angle();
    }
    d.tiltX = Input::acceleration().x;
    return d;
}

DriveDevices DriveInput::Current() {
    return replay_ ? *replay_ : Live();
}

}  // namespace kerbside
