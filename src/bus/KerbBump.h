#pragma once

#include <array>

#include "platform/object/Behaviour.h"

namespace kerbside {

class AudioSource;
class WheelCollider;

// On the player's bus: a wheel that climbs or drops a step such as a kerb jolts the body at
// that corner, bumps the driving cameras and thuds, so a kerb is felt and heard.
class KerbBump : public Behaviour {
public:
    static constexpr float kStep = 0.08f;  // metres of sudden change under a wheel
    std::array<WheelCollider*, 4> wheels{};
    AudioSource* thudSource = nullptr;  // holds the thud clip
    float jolt = 0.5f;  // metres per second the struck corner is kicked up by a full kerb

    void FixedUpdate() override;

    int bumps() const { return bumps_; }
    // How far the driving cameras sit above their place while a bump rings out, metres.
    float CameraOffset() const;

private:
    void Bump(WheelCollider* wheel, float step);

    std::array<float, 4> lastGround_{};
    std::array<bool, 4> grounded_{};
    int bumps_ = 0;
    float strength_ = 0.0f;
    double bumpedAt_ = -1.0;
};

}  // namespace kerbside
