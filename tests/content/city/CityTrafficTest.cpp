#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "bus/SimpleCarController.h"
#include "content/BuildList.h"
#include "content/city/CitySignals.h"
#include "platform/object/GameObject.h"
#include "platform/scene/Engine.h"
#include "traffic/TrafficPool.h"

namespace kerbside {
namespace {

// Free driving in the city: the traffic drives its lanes without falling through the world
// or standing still for good.
TEST(CityTraffic, TrafficDrivesTheCityLanesAndStaysOnTheGround) {
    Engine engine;
    RegisterScenes(engine.scenes());
    engine.Boot(2);
    engine.Step(0.02f);
    TrafficPool* pool = TrafficPool::Instance;
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->CarsInPool.size(), static_cast<std::size_t>(kCityTrafficCars));
    std::vector<Vector3> start;
    for (GameObject* car : pool->CarsInPool) {
        start.push_back(car->transform()->position());
    }
    const int active =
        static_cast<int>(std::count_if(pool->CarsInPool.begin(), pool->CarsInPool.end(),
                                       [](GameObject* c) { return c->activeSelf(); }));
    EXPECT_GT(active, 0);
    for (int i = 0; i < 1500; ++i) {
        engine.Step(0.02f);
    }
    int moved = 0;
    for (std::size_t i = 0; i < pool->CarsInPool.size(); ++i) {
        GameObject* car = pool->CarsInPool[i];
        if (!car->activeSelf()) {
            continue;
        }
        const Vector3 p = car->transform()->position();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_GT(p.y, -0.5f) << car->name() << " fell through the ground";
        EXPECT_LT(p.y, 2.0f) << car->name();
        moved += Vec3::Distance(p, start[i]) > 20.0f;
    }
    EXPECT_GT(moved, active / 2) << "most cars drove off";
}

}  // namespace
}  // namespace kerbside
