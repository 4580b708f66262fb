#pragma once

#include <optional>

namespace kerbside {

class SteeringWheel;

// What the bus reads from the devices in one physics step besides the level controller's
// held buttons: the keys and gamepad inputs bound to the pedals and the paddle steering (the
// arrow keys, triggers and d-pad unless the player remapped them), the on-screen wheel's angle
// and the sideways tilt. A replay puts its recorded
// values in place of the devices.
struct DriveDevices {
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
    float wheelAngle = 0.0f;  // degrees, positive to the right
    float tiltX = 0.0f;       // g

    bool operator==(const DriveDevices&) const = default;
};

class DriveInput {
public:
    // The values the bus uses this step: the replayed ones while a replay runs, else live.
    static DriveDevices Current();
    // Read from the keyboard, gamepad, accelerometer and the registered steering wheel.
    static DriveDevices Live();

    static void SetReplay(const DriveDevices& devices) { replay_ = devices; }
    static void ClearReplay() { replay_.reset(); }
    static bool replaying() { return replay_.has_value(); }

    // The on-screen wheel of the scene's steering control set.
    static void SetSteeringWheel(SteeringWheel* wheel);

private:
    static std::optional<DriveDevices> replay_;
};

}  // namespace kerbside
