#pragma once

#include "platform/object/Behaviour.h"

namespace kerbside {

class Transform;

// Keeps a driving camera out of walls, posts and trees. It sits on a child of the camera rig,
// between the rig and the camera, and each frame places itself on the line from the bus to
// where the rig wants the camera: as far out as the line is clear of fixed scenery, pulling
// in at once when something comes between and easing back out when it clears. Moving things
// (the bus itself, traffic) never push it; the bus's kerb bumps shake it. It must be added
// after the rig's follow component, so that it runs after the rig has moved for the frame.
class CameraClearance : public Behaviour {
public:
    Transform* target = nullptr;  // null: the player's bus
    float focusHeight = 1.8f;     // the point of the bus the line starts from, above its root
    float margin = 0.6f;          // kept between the camera and what it would touch
    float easeOutRate = 1.5f;     // per second

    void LateUpdate() override;

    // How much nearer the bus than the rig the camera is now.
    float shortfall() const { return shortfall_; }

private:
    float shortfall_ = 0.0f;
};

}  // namespace kerbside
