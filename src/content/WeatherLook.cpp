/*
 * Sets up the three weather looks of a level and bakes light for them. BuildWeather makes the
 * rain, snow and environment objects, all switched off, and gives them to both GamePlay and a
 * LightMapSwitcher along with the light colours, fog and skies of each look. BakeWeatherLightmaps
 * must come after it, since it reads the sun and the colours from that switcher, then fills in the
 * lightmaps. Both take their level of detail from the same quality test.
 */
#include "content/WeatherLook.h"

#include "audio/GameSounds.h"
#include "environment/BakedLightmaps.h"
#include "environment/EnvironmentSpawner.h"
#include "environment/LightMapSwitcher.h"
#include "environment/NearestLamps.h"
#include "environment/WeatherAmbience.h"
#include "level/GamePlay.h"
#include "platform/audio/SoundBank.h"
#include "platform/object/GameObject.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/services/Application.h"

namespace kerbside {
namespace {

// What the quality preset draws: lightmap detail, drops, lamp lights.
bool HighQuality() {
    // Levels 0 to 2 all count as low, so the looks know just two grades of detail.
    return QualitySettings::GetQualityLevel() >= 3;
}

std::shared_ptr<Material> Sky(const Vector4& top, const Vector4& horizon, const Vector4& ground,
                              float sunSize, bool night) {
    auto sky = Material::Create(ShaderKind::Sky);
    sky->skyTopColor = top;
    sky->skyHorizonColor = horizon;
    sky->skyGroundColor = ground;
    sky->sunSize = sunSize;
    sky->night = night;
    return sky;
}

// Starts switched off; the weather switcher turns on the one its weather has. The low preset
// draws half the drops.
GameObject* Effect(const char* name, ParticleKind kind, bool high) {
    GameObject* object = GameObject::Create(name);
    auto* particles = object->AddComponent<ParticleSystem>();
    particles->kind = kind;
    // These counts hold for rain; the snow branch replaces them with its own. Rain keeps the
    // particle system's defaults for speed, wind, colour and size.
    particles->count = high ? 4000 : 2000;
    if (kind == ParticleKind::Snow) {
        particles->count = high ? 3000 : 1500;
        particles->fallSpeed = 1.5f;
        particles->wind = {0.6f, 0.0f, 0.2f};
        particles->color = {1.0f, 1.0f, 1.0f, 0.9f};
        particles->size = 0.045f;
    }
    object->SetActive(false);
    return object;
}

}  // namespace

// The objects go to GamePlay first because the switcher is then pointed at the same ones, so both
// must keep naming the same instances.
LightMapSwitcher* BuildWeather(GamePlay& gamePlay, Light* sun) {
    GameObject* environment = GameObject::Create("Environment");
    environment->AddComponent<EnvironmentSpawner>();

    const bool high = HighQuality();
    gamePlay.rain = Effect("rain", ParticleKind::Rain, high);
    gamePlay.snow = Effect("snow", ParticleKind::Snow, high);
    // Env1 is the clear-ground set of day and night, Env2 the snowed-in one.
    gamePlay.Env1 = GameObject::Create("Env1");
    gamePlay.Env2 = GameObject::Create("Env2");
    gamePlay.Env1->SetActive(false);
    gamePlay.Env2->SetActive(false);

    auto* switcher = GameObject::Create("LightMapSwitcher")->AddComponent<LightMapSwitcher>();
    switcher->DirectionalLight = sun;
    switcher->Env1 = gamePlay.Env1;
    switcher->Env2 = gamePlay.Env2;
    switcher->rain = gamePlay.rain;
    switcher->snow = gamePlay.snow;
    auto* ambience = switcher->gameObject()->AddComponent<WeatherAmbience>();
    ambience->weather = switcher;
    // Both lists run in the same order: plain, rain, wind. Keep them matched when a sound is added
    // or moved.
    ambience->outside = {SoundBank::Get(sounds::AmbientOutside),
                         SoundBank::Get(sounds::AmbientRain), SoundBank::Get(sounds::AmbientWind)};
    ambience->inside = {SoundBank::Get(sounds::AmbientInside),
                        SoundBank::Get(sounds::AmbientInsideRain),
                        SoundBank::Get(sounds::AmbientInsideWind)};

    // One colour serves sun and sky, so each variant's sun strength brings the sun back up.
    switcher->SkyboxLightColor01 = {0.6f, 0.6f, 0.58f, 1.0f};
    // As a worked case, 0.6 times 1.7 is about 1.02 for the day's red, while night has 0.16 times
    // 0.6, about 0.1. Change a colour and its strength together.
    switcher->SunIntensity01 = 1.7f;
    switcher->FogColor01 = {0.78f, 0.86f, 0.94f, 1.0f};
    switcher->Skybox01 = Sky({0.30f, 0.55f, 0.92f, 1.0f}, {0.80f, 0.90f, 0.98f, 1.0f},
                             {0.55f, 0.60f, 0.62f, 1.0f}, 0.04f, false);

    switcher->SkyboxLightColor02 = {0.16f, 0.18f, 0.28f, 1.0f};
    switcher->SunIntensity02 = 0.6f;
    switcher->FogColor02 = {0.05f, 0.06f, 0.1f, 1.0f};
    switcher->Skybox02 = Sky({0.01f, 0.02f, 0.06f, 1.0f}, {0.07f, 0.09f, 0.16f, 1.0f},
                             {0.03f, 0.03f, 0.05f, 1.0f}, 0.03f, true);

    switcher->SkyboxLightColor03 = {0.62f, 0.66f, 0.72f, 1.0f};
    switcher->SunIntensity03 = 0.9f;
    switcher->FogColor03 = {0.82f, 0.85f, 0.9f, 1.0f};
    // A sun size of zero leaves the overcast sky without a sun disc.
    switcher->Skybox03 = Sky({0.60f, 0.64f, 0.70f, 1.0f}, {0.86f, 0.88f, 0.91f, 1.0f},
                             {0.72f, 0.74f, 0.77f, 1.0f}, 0.0f, false);
    return switcher;
}

// The input is taken by value, so the changes to it below stay here and its lamps can be moved out
// at the end.
void BakeWeatherLightmaps(LightMapSwitcher& switcher, LightBakeInput input, bool covers) {
    const bool high = HighQuality();
    input.texel = high ? 0.5f : 1.0f;
    // Without a sun the direction already in the input is used.
    if (switcher.DirectionalLight) {
        input.sunDirection = switcher.DirectionalLight->transform()->forward();
    }
    // Night: sodium pools under the lamps; snow: overcast, so the buildings' shadows melt.
    const BakedLightmaps maps =
        BakeLightmaps(input,
                      {{switcher.SkyboxLightColor01, 1.0f},
                       {switcher.SkyboxLightColor02, 0.8f, {1.7f, 1.3f, 0.75f, 1.0f}, 0.5f},
                       {switcher.SkyboxLightColor03, 0.8f, Vector4(0.0f), 0.7f}},
                      covers);
    // The indexes follow the order of the looks given to the bake: day, night, snow. Reordering
    // that list would swap the lightmaps.
    switcher.Lightmap01_Color = {maps.lightmaps[0]};
    switcher.Lightmap02_Color = {maps.lightmaps[1]};
    switcher.Lightmap03_Color = {maps.lightmaps[2]};
    // Wet ground belongs to the night look and snow to the third; day gets no cover. Without
    // covers the switcher's fields are left as they were.
    if (covers) {
        switcher.SurfaceCover02 = maps.wet;
        switcher.SurfaceCover03 = maps.snow;
        switcher.SurfaceCoverScaleOffset = input.ScaleOffset();
    }

    auto* lamps = GameObject::Create("StreetLampLights")->AddComponent<NearestLamps>();
    // Moving the lamps has to wait until the bake and ScaleOffset have used the input.
    lamps->lamps = std::move(input.lamps);
    lamps->count = high ? 6 : 2;
}

}  // namespace kerbside
