/*
 * Gathers pedal, steering, wheel and tilt values into one snapshot, which a stored replay snapshot
 * replaces as a whole.
 */
#include "bus/DriveInput.h"

#include "core/ControlBindings.h"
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
    d.up = ActionHeld(DriveAction::Accelerate);
    d.down = ActionHeld(DriveAction::Brake);
    d.left = ActionHeld(DriveAction::SteerLeft);
    d.right = ActionHeld(DriveAction::SteerRight);
    // With no wheel registered the angle stays 0, which steers straight ahead.
    if (SteeringWheel* wheel = registeredWheel.Get()) {
        d.wheelAngle = wheel->angle();
    }
    d.tiltX = Input::acceleration().x;
    return d;
}

DriveDevices DriveInput::Current() {
    // A replay snapshot repeats on every call until it is replaced or cleared.
    return replay_ ? *replay_ : Live();
}

}  // namespace kerbside
