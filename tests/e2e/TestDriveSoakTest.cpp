#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bus/TestCarController.h"
#include "content/BuildList.h"
#include "core/PrefKeys.h"
#include "level/AutoDriver.h"
#include "level/EndlessRoad.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/scene/Engine.h"

namespace kerbside {
namespace {

// Twenty minutes of game time on the test drive with the accelerator held and the hands-free
// driver on the paddles: the bus stays on the carriageway all the way, and after the first
// minute the scene holds exactly the same objects.
TEST(TestDriveSoak, TwentyMinutesOnTheAcceleratorStayOnTheRoadWithAFlatObjectCount) {
    AutoDriver::Enable(true);
    Engine engine;
    engine.prefs().SetInt(keys::SelectedVehicle, 0);
    RegisterScenes(engine.scenes());
    engine.Boot(3);
    AutoDriver::Enable(false);
    engine.Step(0.02f);
    TestCarController* bus = TestCarController::Instance;
    auto* road = GameObject::Find("EndlessRoad")->GetComponent<EndlessRoad>();
    ASSERT_NE(bus, nullptr);

    constexpr int kStepsPerMinute = 3000;
    std::vector<std::size_t> objects;
    float worst = 0.0f;
    const Vector3 start = bus->transform()->position();
    for (int minute = 0; minute < 20; ++minute) {
        for (int i = 0; i < kStepsPerMinute; ++i) {
            engine.Step(0.02f);
            const RoadSpot spot = road->Locate(bus->transform()->position());
            ASSERT_TRUE(spot.found);
            worst = std::max(worst, std::abs(spot.lateral));
            ASSERT_LT(std::abs(spot.lateral), 4.0f) << "minute " << minute << ", step " << i;
        }
        objects.push_back(engine.world().objects().size());
    }
    for (int minute = 1; minute < 20; ++minute) {
        EXPECT_EQ(objects[minute], objects[0]) << "minute " << minute + 1;
    }
    // Really driven: well over ten kilometres of road.
    EXPECT_GT(road->piecesLaid(), 200);
    EXPECT_GT(Vec3::Distance(start, bus->transform()->position()), 8000.0f);
    RecordProperty("widest_from_centre_line_m", std::to_string(worst));
}

}  // namespace
}  // namespace kerbside
