#pragma once

#include <vector>

// The arithmetic of the bus's drive loop, kept apart from the components so each rule can be
// checked on its own.
namespace kerbside::drive {

// Speed from a wheel's radius (metres) and spin (rpm): a whole number a little below km/h,
// halves to even, never negative.
float SpeedFromWheel(float radius, float rpm);

// At most one gear per step. `shiftedUp` tells the caller to play the gear change.
struct GearChange {
    int gear = 0;
    bool shiftedUp = false;
};
GearChange ShiftGear(float speed, int gear, const std::vector<int>& thresholds);

// Rear torque per unit of drive input going forward: falls by half the base per gear, and is 0
// above the top speed.
float GearTorque(float speed, int maxSpeed, float maxMotorForce, int gear, int gearCount);

// Engine pitch with the accelerator held: 0.9 to 2.7 across each gear. The last gear has no
// next threshold, so it spans from its own threshold up to the top speed.
float AcceleratingPitch(float speed, int gear, const std::vector<int>& thresholds, int maxSpeed);
float CruisingPitch(float speed, int maxSpeed);

// Engine sound volume: an engine pulling is louder than one coasting or braking at the same
// pitch. Eased towards the new level over a fifth of a second, so a pedal press swells rather
// than jumps.
inline constexpr float kEngineCoastVolume = 0.4f;
inline constexpr float kEnginePullVolume = 0.7f;
float EngineLoadVolume(float current, bool pulling, float dt);

// One physics step of paddle steering: towards the held side by `turnForce` hundredths,
// else back to the centre by `backForce` hundredths, snapping when close.
float PaddleStep(float input, bool left, bool right, float turnForce, float backForce);

// Steering from the sideways tilt in g: a small dead zone, full lock at a third of g divided
// by the player's `sensitivity` (1 normal).
float TiltInput(float ax, float sensitivity = 1.0f);

// Steering from the on-screen wheel: 540 degrees of wheel is full lock.
inline float WheelInput(float degrees) {
    return degrees / 540.0f;
}

}  // namespace kerbside::drive
