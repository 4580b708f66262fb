#include <gtest/gtest.h>

#include <cmath>

#include "effects/SplashMotion.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "platform/ui/RectTransform.h"

namespace kerbside {
namespace {

// The start-up screen moves on real time, so it moves even while game time stands still.
TEST(SplashMotion, WheelsTurnAndCloudsDriftAndComeRound) {
    Engine engine;
    SplashMotion* motion = nullptr;
    Transform* wheel = nullptr;
    RectTransform* cloud = nullptr;
    {
        World::BuildScope scope(engine.world());
        motion = GameObject::Create("Splash")->AddComponent<SplashMotion>();
        wheel = GameObject::Create("Wheel")->transform();
        cloud = GameObject::Create("Cloud")->AddComponent<RectTransform>();
        cloud->Place({0.5f, 0.8f}, {300.0f, 100.0f}, {1100.0f, 0.0f});
        motion->wheels = {wheel};
        motion->clouds = {{cloud, 100.0f}};
        motion->span = 2400.0f;
    }
    Time::SetTimeScale(0.0f);
    engine.Step(0.1f);
    const float before = wheel->localEulerAngles().z;
    engine.Step(0.1f);
    const float turned = std::fmod(before - wheel->localEulerAngles().z + 360.0f, 360.0f);
    EXPECT_NEAR(turned, motion->wheelSpeed * 0.1f, 0.5f) << "one frame's turn, clockwise";
    for (int i = 0; i < 20; ++i) {
        engine.Step(0.1f);
    }
    // 1100 + 100 per second: past the right edge at 1200 and round to the left.
    EXPECT_LT(cloud->anchoredPosition().x, -1000.0f);
    Time::SetTimeScale(1.0f);
}

}  // namespace
}  // namespace kerbside
