#pragma once

#include <vector>

#include "platform/object/Behaviour.h"
#include "platform/object/Math.h"

namespace kerbside {

enum class LightType { Directional, Point, Spot };

// A light source; a directional light shines along its transform's forward (+Z).
class Light : public Behaviour {
public:
    LightType type = LightType::Directional;
    Vector4 color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;
    float range = 10.0f;      // point and spot
    float spotAngle = 30.0f;  // full cone angle, degrees
    bool shadows = false;     // directional only; needs the high quality preset
    // Point lights whose light on the ground is already in the lightmaps: they light walls and
    // moving things and still gleam on glossy ground.
    bool baked = false;

    void OnEnable() override;
    void OnDisable() override;

    static const std::vector<Light*>& All();
};

}  // namespace kerbside
