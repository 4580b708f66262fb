#pragma once

#include "content/StreetProps.h"
#include "environment/LightBake.h"
#include "platform/object/Math.h"

namespace kerbside {

class Transform;

// A small town for free driving until the generated city arrives: a grid of streets with
// kerbed pavements, buildings, a plaza with a ramp and cones, on wide flat ground.
struct StarterStreets {
    Vector3 spawnPosition{0.0f};
    Quaternion spawnRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // A long open stretch of flat ground outside the town, heading +Z, for handling runs.
    Vector3 testTrackStart{0.0f};
    // The town's lamps and lit windows, for switching between day and night.
    StreetPropLook look;
    // What the lightmaps are baked from; the town's ground and roofs hold their placement.
    LightBakeInput light;
};

StarterStreets BuildStarterStreets(Transform* parent);

}  // namespace kerbside
