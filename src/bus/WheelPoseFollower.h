#pragma once

#include "platform/object/Behaviour.h"

namespace kerbside {

class Transform;
class WheelCollider;

// Puts a wheel mesh where its simulated wheel is, every physics step.
class WheelPoseFollower : public Behaviour {
public:
    Transform* WheelTransform = nullptr;

    void Start() override;
    void FixedUpdate() override;

private:
    WheelCollider* WC = nullptr;
};

}  // namespace kerbside
