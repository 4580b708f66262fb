#pragma once

#include <memory>
#include <vector>

#include "platform/object/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace kerbside {

enum class FogMode { Linear, Exponential, ExponentialSquared };

// Scene-wide look: fog, ambient light and the sky.
class RenderSettings {
public:
    static bool fog;
    static FogMode fogMode;
    static Vector4 fogColor;
    static float fogDensity;
    static float fogStartDistance;
    static float fogEndDistance;
    static Vector4 ambientLight;              // from the sky; the ground gets a darker share
    static std::shared_ptr<Material> skybox;  // ShaderKind::Sky; null clears to the camera colour
    static float shadowDistance;              // shadows are drawn this far from the camera

    // Back to the defaults (tests and scene switches that build a fresh look).
    static void Reset();
};

// One lightmap set: the colour texture that lit static surfaces multiply by.
struct LightmapData {
    std::shared_ptr<Texture> lightmapColor;
};

class LightmapSettings {
public:
    static std::vector<LightmapData> lightmaps;
};

}  // namespace kerbside
