#pragma once

#include <vector>

#include "platform/object/Behaviour.h"
#include "platform/object/Math.h"

namespace kerbside {

class Light;

// After dark, real lights stand in at the street lamps nearest the drawing camera, so walls,
// the bus and the traffic catch lamp light and wet roads gleam under them. The lamps' pools
// on the ground are in the lightmaps already; these lights only add what those lack.
class NearestLamps : public Behaviour {
public:
    std::vector<Vector3> lamps;  // lamp heads
    int count = 4;               // lights moved among them
    Vector4 color{1.0f, 0.8f, 0.5f, 1.0f};
    float intensity = 1.4f;
    float range = 14.0f;

    void Start() override;
    void Update() override;

    // The lights in use this frame (off by day).
    const std::vector<Light*>& lights() const { return lights_; }

private:
    std::vector<Light*> lights_;
    std::vector<Vector3> nearest_;  // reused each frame, so sorting allocates nothing
};

}  // namespace kerbside
