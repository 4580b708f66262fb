#pragma once

#include "platform/object/Behaviour.h"
#include "platform/object/Math.h"

namespace kerbside {

// A short shake of the camera it sits on (a child of the driving camera rig, which the follow
// camera moves), so a counted crash is felt.
class CrashShake : public Behaviour {
public:
    float duration = 0.35f;
    float amplitude = 0.22f;  // metres at the start, fading out

    void Shake();
    bool shaking() const { return left_ > 0.0f; }

    void Awake() override;
    void LateUpdate() override;

private:
    Vector3 rest_{0.0f};
    float left_ = 0.0f;
};

}  // namespace kerbside
