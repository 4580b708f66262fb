/*
 * Runs a small engine with one lamp parented to a blinking group and counts how often the lamp's
 * renderer is switched while the group is shown. Hiding and showing the group must restart the
 * blink from its lit phase.
 */
#include <gtest/gtest.h>

#include "bus/IndicatorBlink.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/render/Geometry.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"

namespace kerbside {
namespace {

TEST(IndicatorBlink, LampsFlashWhileTheGroupIsShownAndStartLit) {
    Engine engine;
    GameObject* group = nullptr;
    MeshRenderer* lamp = nullptr;
    {
        World::BuildScope scope(engine.world());
        group = GameObject::Create("LeftLights");
        group->AddComponent<IndicatorBlink>()->period = 0.4f;
        lamp = CreateMeshObject("Lamp", Geometry::Box(), Material::Create(), group->transform())
                   ->GetComponent<MeshRenderer>();
        group->SetActive(false);
    }
    group->SetActive(true);
    EXPECT_TRUE(lamp->enabled());
    int switches = 0;
    bool last = lamp->enabled();
    for (int i = 0; i < 100; ++i) {  // two seconds: five on-off cycles
        engine.Step(0.02f);
        if (lamp->enabled() != last) {
            ++switches;
            last = lamp->enabled();
        }
    }
    // A period of 0.4 s over 100 steps of 0.02 s gives ten switches. Nine also passes, because the
    // last switch falls right on the end of the run.
    EXPECT_GE(switches, 9);
    EXPECT_LE(switches, 10);
    // Shown again, the group starts lit rather than where it stopped.
    group->SetActive(false);
    group->SetActive(true);
    EXPECT_TRUE(lamp->enabled());
}

}  // namespace
}  // namespace kerbside
