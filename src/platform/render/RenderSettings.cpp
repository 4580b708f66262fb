/*
 * Holds the scene-wide look as static values that the renderer reads afresh while drawing a frame.
 * Reset brings back the starting look, so one scene's settings do not leak into the next.
 */
#include "platform/render/RenderSettings.h"

namespace kerbside {

bool RenderSettings::fog = false;
FogMode RenderSettings::fogMode = FogMode::Linear;
Vector4 RenderSettings::fogColor{0.75f, 0.82f, 0.9f, 1.0f};
float RenderSettings::fogDensity = 0.01f;
float RenderSettings::fogStartDistance = 60.0f;
float RenderSettings::fogEndDistance = 300.0f;
Vector4 RenderSettings::ambientLight{0.55f, 0.6f, 0.7f, 1.0f};
std::shared_ptr<Material> RenderSettings::skybox;
float RenderSettings::shadowDistance = 80.0f;
std::shared_ptr<Texture> RenderSettings::surfaceCover;
Vector4 RenderSettings::surfaceCoverScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};

std::vector<LightmapData> LightmapSettings::lightmaps;

// These values repeat the initialisers above; a default changed in one place must be changed in
// the other.
void RenderSettings::Reset() {
    fog = false;
    fogMode = FogMode::Linear;
    fogColor = Vector4(0.75f, 0.82f, 0.9f, 1.0f);
    fogDensity = 0.01f;
    fogStartDistance = 60.0f;
    fogEndDistance = 300.0f;
    ambientLight = Vector4(0.55f, 0.6f, 0.7f, 1.0f);
    // Dropping the shared pointers also gives up this class's hold on the old sky material and
    // cover texture.
    skybox = nullptr;
    shadowDistance = 80.0f;
    surfaceCover = nullptr;
    surfaceCoverScaleOffset = Vector4(1.0f, 1.0f, 0.0f, 0.0f);
    // The last scene's lightmaps would light the next one's renderers by their index.
    LightmapSettings::lightmaps.clear();
}

}  // namespace kerbside
