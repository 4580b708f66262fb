#pragma once

#include <memory>
#include <vector>

#include "environment/Weather.h"
#include "platform/object/Behaviour.h"
#include "platform/object/Math.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"

namespace kerbside {

class GameObject;
class Light;

// Puts the lightmaps, sky, sun and ambient colour and weather effects of the stored weather
// on the scene when the level opens. Variant 01 is day, 02 night with rain, 03 snow.
class LightMapSwitcher : public Behaviour {
public:
    Light* DirectionalLight = nullptr;
    std::vector<std::shared_ptr<Texture>> Lightmap01_Color;
    std::vector<std::shared_ptr<Texture>> Lightmap02_Color;
    std::vector<std::shared_ptr<Texture>> Lightmap03_Color;
    std::vector<LightmapData> lightmapdata01;
    std::vector<LightmapData> lightmapdata02;
    std::vector<LightmapData> lightmapdata03;
    Vector4 SkyboxLightColor01{1.0f};
    Vector4 SkyboxLightColor02{1.0f};
    Vector4 SkyboxLightColor03{1.0f};
    std::shared_ptr<Material> Skybox01;
    std::shared_ptr<Material> Skybox02;
    std::shared_ptr<Material> Skybox03;
    // The sun's strength and the fog of each variant: a shared colour for sun and sky needs
    // its own strength, and day fog would glow in the night.
    float SunIntensity01 = 1.0f;
    float SunIntensity02 = 1.0f;
    float SunIntensity03 = 1.0f;
    Vector4 FogColor01{1.0f};
    Vector4 FogColor02{1.0f};
    Vector4 FogColor03{1.0f};
    // Snow and wetness lying on the ground of each variant (null: bare), over the area of
    // `SurfaceCoverScaleOffset`.
    std::shared_ptr<Texture> SurfaceCover01;
    std::shared_ptr<Texture> SurfaceCover02;
    std::shared_ptr<Texture> SurfaceCover03;
    Vector4 SurfaceCoverScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};

    // The level controller's effect objects, handed over by the scene.
    GameObject* Env1 = nullptr;
    GameObject* Env2 = nullptr;
    GameObject* rain = nullptr;
    GameObject* snow = nullptr;

    void Start() override;
    void OnDestroy() override;

    // The switcher of the scene showing, once it has applied its variant; null elsewhere
    // (the menu's garage), so fittings that follow the weather stay as they are by day.
    static const LightMapSwitcher* Shown() { return shown_; }

    void SetLightMap01();
    void SetLightMap02();
    void SetLightMap03();

    // The variant chosen at start (day until then).
    Weather applied() const { return applied_; }

private:
    struct Variant;
    void Apply(const Variant& variant);

    Weather applied_ = Weather::Day;
    static const LightMapSwitcher* shown_;
};

}  // namespace kerbside
