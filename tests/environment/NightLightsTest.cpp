#include <gtest/gtest.h>

#include <vector>

#include "environment/NightLights.h"
#include "platform/object/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"

namespace kerbside {
namespace {

// The streets are built under the day sky and the weather swaps the sky later; the lights
// follow the sky that is showing, once per change.
TEST(NightLights, FollowTheSkyShowingAndSwitchOncePerChange) {
    Engine engine;
    auto day = Material::Create(ShaderKind::Sky);
    auto night = Material::Create(ShaderKind::Sky);
    night->night = true;
    std::vector<bool> applied;
    engine.scenes().AddScene(
        {"streets", [&] {
             RenderSettings::skybox = day;
             GameObject::Create("NightLights")->AddComponent<NightLights>()->apply = [&](bool n) {
                 applied.push_back(n);
             };
         }});
    engine.Boot(0);
    const float dt = 1.0f / 60.0f;
    engine.Step(dt);
    RenderSettings::skybox = night;  // the weather's night variant
    engine.Step(dt);
    engine.Step(dt);
    RenderSettings::skybox = nullptr;  // no sky at all reads as day
    engine.Step(dt);
    EXPECT_EQ(applied, (std::vector<bool>{false, true, false}));
}

}  // namespace
}  // namespace kerbside
