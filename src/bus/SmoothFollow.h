#pragma once

#include "platform/object/Behaviour.h"

namespace kerbside {

class Transform;

// Chases a target from behind and above, turning with it, and drifts up to one unit farther
// back as the player's bus speeds up.
class SmoothFollow : public Behaviour {
public:
    Transform* target = nullptr;

    void Start() override;
    void LateUpdate() override;

    // Scene tuning.
    void Configure(float distance, float height, float rotationDamping, float heightDamping);
    float currentDistance() const { return distance; }

private:
    float distance = 10.0f;
    float height = 5.0f;
    float rotationDamping = 3.0f;
    float heightDamping = 2.0f;
    float actualdistance = 10.0f;
};

}  // namespace kerbside
