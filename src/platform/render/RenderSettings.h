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
    // Snow (red) and wetness (green) lying on lightmapped surfaces that face up, over the map
    // from above: world x, z times the scale plus the offset gives its uv. Null: bare.
    static std::shared_ptr<Texture> surfaceCover;
    static Vector4 surfaceCoverScaleOffset;

    // Back to the defaults (tests and scene switches that build a fresh look).
    static void Reset();
};

// One lightmap set: the colour texture that lit static surfaces multiply by, laid over the map
// from above (a renderer's lightmap scale-offset maps world x, z to its uv). Its rgb is half
// the light baked there, so pools of lamp light may be brighter than the open sky; its alpha
// is how much of the sun gets there past the static scene. Surfaces facing up take their
// light from it, walls from the real-time lights.
struct LightmapData {
    std::shared_ptr<Texture> lightmapColor;
};

class LightmapSettings {
public:
    static std::vector<LightmapData> lightmaps;
};

}  // namespace kerbside
