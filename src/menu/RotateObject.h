#pragma once

#include "platform/object/Behaviour.h"

namespace kerbside {

// A turntable: turns its object slowly about its own forward axis, a fixed step each frame.
class RotateObject : public Behaviour {
public:
    void Update() override;

private:
    float speed = 0.5f;
};

}  // namespace kerbside
