/*
 * Resets the global RenderSettings and then writes the day look into them, an order that must
 * stay, and adds one directional light to the scene.
 */
#include "content/DaySky.h"

#include "platform/object/GameObject.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"

namespace kerbside {

void BuildDaySky(float fogStart, float fogEnd) {
    RenderSettings::Reset();
    auto sky = Material::Create(ShaderKind::Sky);
    RenderSettings::skybox = sky;
    RenderSettings::ambientLight = {0.42f, 0.47f, 0.55f, 1.0f};
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogColor = {0.78f, 0.86f, 0.94f, 1.0f};
    RenderSettings::fogStartDistance = fogStart;
    RenderSettings::fogEndDistance = fogEnd;

    GameObject* sun = GameObject::Create("Sun");
    // Pitched 50 degrees and yawed 35, so shadows run at a slant to the level axes.
    sun->transform()->SetLocalEulerAngles({50.0f, 35.0f, 0.0f});
    auto* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    light->intensity = 1.05f;
    light->shadows = true;
}

}  // namespace kerbside
