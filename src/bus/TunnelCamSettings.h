#pragma once

#include "platform/object/Behaviour.h"

namespace kerbside {

// Lowers a driving camera inside a tunnel and raises it outside; each crossing of a "TunnelIn"
// trigger flips between the two heights.
class TunnelCamSettings : public Behaviour {
public:
    float YMin = -1.1f;
    float Y = 0.0f;
    int MoveSpeed = 1;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider* other) override;

    bool inside() const { return isEnter; }

private:
    bool isEnter = false;
};

}  // namespace kerbside
