#pragma once

#include "platform/object/Behaviour.h"

namespace kerbside {

// The driver's view: looks left or right while a paddle is held and eases back to straight
// ahead when it is released.
class HoodCam : public Behaviour {
public:
    int speedOfRotation = 60;
    int lerpSpeed = 10;
    float YMinLimit = -60.0f;
    float YMaxLimit = 60.0f;

    void Start() override;
    void Update() override;

    float turn() const { return rotation; }

private:
    float rotation = 0.0f;
    float InitialRotation = 0.0f;
};

}  // namespace kerbside
