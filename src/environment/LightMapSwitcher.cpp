/*
 * Reads the stored weather once in Start and puts its look on the scene through the global render
 * settings, the installed lightmaps and the directional light. Start picks one of the three
 * SetLightMap methods, which bundles its variant's fields and hands them to Apply. The static
 * shown_ is set in Start and cleared in OnDestroy.
 */
#include "environment/LightMapSwitcher.h"

#include <spdlog/spdlog.h>

#include "platform/object/GameObject.h"
#include "platform/render/Light.h"

namespace kerbside {

// Holds references into the switcher's own fields, so it is built as the argument of Apply and
// must not outlive that call.
struct LightMapSwitcher::Variant {
    const std::vector<std::shared_ptr<Texture>>& colors;
    std::vector<LightmapData>& data;
    const Vector4& lightColor;
    const std::shared_ptr<Material>& skybox;
    float sunIntensity;
    const Vector4& fogColor;
    const std::shared_ptr<Texture>& cover;
};

const LightMapSwitcher* LightMapSwitcher::shown_ = nullptr;

void LightMapSwitcher::OnDestroy() {
    // If another switcher has started in the meantime, shown_ is already its pointer and must
    // survive this one's end.
    if (shown_ == this) {
        shown_ = nullptr;
    }
}

void LightMapSwitcher::Start() {
    applied_ = ReadStoredWeather();
    shown_ = this;
    static constexpr const char* kNames[] = {"day", "night with rain", "snow"};
    spdlog::info("Weather: {}", kNames[static_cast<int>(applied_)]);
    switch (applied_) {
        case Weather::Day:
            SetLightMap01();
            break;
        case Weather::NightRain:
            SetLightMap02();
            if (rain) {
                rain->SetActive(true);
            }
            break;
        case Weather::Snow:
            SetLightMap03();
            if (snow) {
                snow->SetActive(true);
            }
            if (Env1) {
                Env1->SetActive(false);
            }
            if (Env2) {
                Env2->SetActive(true);
            }
            // Leaves before the shared step below, which would switch Env1 back on.
            return;
    }
    if (Env1) {
        Env1->SetActive(true);
    }
}

void LightMapSwitcher::SetLightMap01() {
    Apply({Lightmap01_Color, lightmapdata01, SkyboxLightColor01, Skybox01, SunIntensity01,
           FogColor01, SurfaceCover01});
}

void LightMapSwitcher::SetLightMap02() {
    Apply({Lightmap02_Color, lightmapdata02, SkyboxLightColor02, Skybox02, SunIntensity02,
           FogColor02, SurfaceCover02});
}

void LightMapSwitcher::SetLightMap03() {
    Apply({Lightmap03_Color, lightmapdata03, SkyboxLightColor03, Skybox03, SunIntensity03,
           FogColor03, SurfaceCover03});
}

void LightMapSwitcher::Apply(const Variant& variant) {
    variant.data.resize(variant.colors.size());
    for (std::size_t i = 0; i < variant.colors.size(); ++i) {
        variant.data[i] = LightmapData{variant.colors[i]};
    }
    RenderSettings::skybox = variant.skybox;
    LightmapSettings::lightmaps = variant.data;
    if (DirectionalLight) {
        DirectionalLight->color = variant.lightColor;
        DirectionalLight->intensity = variant.sunIntensity;
    }
    RenderSettings::ambientLight = variant.lightColor;
    RenderSettings::fogColor = variant.fogColor;
    // Written even when null, so a bare variant clears a cover left in these global settings.
    RenderSettings::surfaceCover = variant.cover;
    RenderSettings::surfaceCoverScaleOffset = SurfaceCoverScaleOffset;
}

}  // namespace kerbside
