/*
 * Turns speed, gear and control values into torque, sound levels and steering. Nothing is stored
 * here: the gear, volume and paddle input of the last step come in as arguments, and the caller
 * keeps the results for the next.
 */
#include "bus/DriveRules.h"

#include <algorithm>
#include <cmath>

#include "platform/object/Math.h"

namespace kerbside::drive {

float SpeedFromWheel(float radius, float rpm) {
    // The 6 approximates 2π, and 60/1000 turns metres per minute into km/h: radius 0.5 at 100 rpm
    // gives 18.
    return std::abs(Mathf::Round(radius * 6.0f * rpm * 60.0f / 1000.0f));
}

GearChange ShiftGear(float speed, int gear, const std::vector<int>& thresholds) {
    const int n = static_cast<int>(thresholds.size());
    if (n == 0) {
        return {gear, false};
    }
    const int current = std::clamp(gear, 0, n - 1);
    // With thresholds 0, 12 and 24, gear 1 drops below 12 and rises above 24; exactly 12 or 24
    // changes nothing.
    if (speed < static_cast<float>(thresholds[current])) {
        return {gear > 0 ? gear - 1 : gear, false};
    }
    if (gear < n - 1 && speed > static_cast<float>(thresholds[current + 1])) {
        return {gear + 1, true};
    }
    return {gear, false};
}

float GearTorque(float speed, int maxSpeed, float maxMotorForce, int gear, int gearCount) {
    if (speed > static_cast<float>(maxSpeed)) {
        return 0.0f;
    }
    const int x = std::clamp(gear, 0, std::max(gearCount - 1, 0));
    // With five gears and a base of 2000, gear 0 gives 4000, gear 1 gives 3000 and gear 4 gives 0.
    return maxMotorForce * 0.5f * static_cast<float>(gearCount - 1 - x);
}

float AcceleratingPitch(float speed, int gear, const std::vector<int>& thresholds, int maxSpeed) {
    const int n = static_cast<int>(thresholds.size());
    if (n == 0) {
        return CruisingPitch(speed, maxSpeed);
    }
    const int g = std::clamp(gear, 0, n - 1);
    const float low = static_cast<float>(thresholds[g]);
    if (g + 1 < n) {
        const float high = static_cast<float>(thresholds[g + 1]);
        // Between thresholds 12 and 24, a speed of 18 is half way and gives 1.8.
        return 0.9f + 1.8f * (speed - low) / (high - low);
    }
    // The floor of 1 prevents a zero or negative span when the top speed is not above the last
    // threshold.
    const float span = std::max(static_cast<float>(maxSpeed) - low, 1.0f);
    return 0.9f + 1.8f * Mathf::Clamp01((speed - low) / span);
}

float CruisingPitch(float speed, int maxSpeed) {
    return 0.9f + 2.2f * speed / static_cast<float>(maxSpeed);
}

float EngineLoadVolume(float current, bool pulling, float dt) {
    constexpr float kEaseSeconds = 0.2f;
    const float target = pulling ? kEnginePullVolume : kEngineCoastVolume;
    // Closes about 63% of the gap in 0.2 s whatever the step length; a negative `dt` changes
    // nothing.
    return current + (target - current) * (1.0f - std::exp(-std::max(dt, 0.0f) / kEaseSeconds));
}

float PaddleStep(float input, bool left, bool right, float turnForce, float backForce) {
    if (left) {
        return input > -1.0f ? input - turnForce / 100.0f : input;
    }
    if (right) {
        return input < 1.0f ? input + turnForce / 100.0f : input;
    }
    // Inputs within one step of the centre become 0, since a full step would carry them past it
    // and back again. With a `backForce` of 4, that is 0.04 either side.
    const float a = backForce / 100.0f;
    if (input > a) {
        return input - a;
    }
    if (input < -a) {
        return input + a;
    }
    return 0.0f;
}

float TiltInput(float ax, float sensitivity) {
    if (ax < -0.005f || ax > 0.005f) {
        return Mathf::Clamp(ax * 3.0f * sensitivity, -1.0f, 1.0f);
    }
    return 0.0f;
}

}  // namespace kerbside::drive
