#pragma once

#include <vector>

#include "platform/object/Behaviour.h"

namespace kerbside {

class RectTransform;
class Transform;

// Keeps the start-up screen alive while the menu loads behind it: the bus's wheels turn and
// the clouds drift across the sky, coming round again. Runs on real time.
class SplashMotion : public Behaviour {
public:
    struct Cloud {
        RectTransform* rect = nullptr;
        float speed = 20.0f;  // canvas units per second, to the right
    };

    std::vector<Transform*> wheels;
    float wheelSpeed = 200.0f;  // degrees per second, turning as for driving right
    std::vector<Cloud> clouds;
    float span = 2400.0f;  // canvas units a cloud crosses before it comes round

    void Update() override;
};

}  // namespace kerbside
