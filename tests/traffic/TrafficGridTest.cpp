#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "traffic/SensedSolids.h"
#include "traffic/TrafficGrid.h"
#include "traffic/TrafficLod.h"

namespace kerbside {
namespace {

// A traffic vehicle standing at `at` facing +Z, its box of `size` on its origin.
TrafficBody* Vehicle(const Vector3& at, const Vector3& size = {1.8f, 1.4f, 4.6f}) {
    GameObject* o = GameObject::Create("Vehicle");
    o->SetTag("TrafficVehicle");
    o->transform()->SetPosition(at);
    o->AddComponent<Rigidbody>()->SetKinematic(true);
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize(size);
    auto* traffic = o->AddComponent<TrafficBody>();
    traffic->box = box;
    return traffic;
}

bool Near(const TrafficBody* body, const Vector3& at, float reach) {
    World& world = World::Current();
    const auto found = world.shared<TrafficGrid>().Near(world, at, reach);
    return std::find(found.begin(), found.end(), body) != found.end();
}

// A vehicle filed far off that drives itself up to another within one pass is met where it
// stands, by the grid's look-ups and by the sensors' pre-check alike; one moved by hand is met
// once the next pass files it again.
TEST(TrafficGrid, AVehicleMovedSinceTheFilingIsMetWhereItStands) {
    Engine engine;
    TrafficBody* self = Vehicle({0.0f, 0.0f, 0.0f});
    GameObject* sensor = GameObject::Create("Sensor", self->transform());
    sensor->transform()->SetLocalPosition({0.0f, 0.7f, 2.4f});
    const std::array<Transform*, 1> sensors{sensor->transform()};
    const SensedSolids& sensed = World::Current().shared<SensedSolids>();
    TrafficBody* other = Vehicle({0.0f, 0.0f, 300.0f});
    engine.Step(0.02f);
    ASSERT_FALSE(Near(other, Vec3::zero, 20.0f));
    ASSERT_FALSE(sensed.MayMeet(*self->gameObject(), sensors, 12.0f));
    // Both look-ups above filed it at 300 m; it drives on to 10 m ahead in one go.
    TrafficLod::StepToward(*other->transform(), {0.0f, 0.0f, 10.0f}, 1000.0f);
    EXPECT_TRUE(Near(other, Vec3::zero, 20.0f));
    EXPECT_TRUE(sensed.MayMeet(*self->gameObject(), sensors, 12.0f));
    RaycastHit hit;
    EXPECT_TRUE(VehiclesAhead::InReach(*self->gameObject(), 12.0f)
                    .Raycast(sensor->transform()->position(), Vec3::forward, hit, 12.0f));

    other->transform()->SetPosition({-400.0f, 0.0f, 0.0f});
    engine.Step(0.02f);
    EXPECT_FALSE(Near(other, Vec3::zero, 20.0f));
    EXPECT_TRUE(Near(other, {-390.0f, 0.0f, 0.0f}, 20.0f));
    EXPECT_FALSE(sensed.MayMeet(*self->gameObject(), sensors, 12.0f));
}

// Thirty vehicles about the sensors of a far car: it keeps the first 24 of the traffic list, so
// the nearest one, listed last, is not among them until six listed before it leave.
TEST(TrafficGrid, VehiclesAheadKeepsTheFirstOfTheListUpToItsCap) {
    Engine engine;
    TrafficBody* self = Vehicle({0.0f, 0.0f, 0.0f});
    std::vector<TrafficBody*> others;
    others.push_back(Vehicle({0.0f, 0.0f, 12.0f}, Vector3(0.4f)));
    for (int i = 0; i < 28; ++i) {
        // Beside the ray, all within the sensors' reach.
        const float side = i % 2 ? 2.0f : -2.0f;
        others.push_back(Vehicle({side, 0.0f, 6.0f + 0.25f * i}, Vector3(0.4f)));
    }
    others.push_back(Vehicle({0.0f, 0.0f, 5.0f}, Vector3(0.4f)));
    engine.Step(0.02f);
    const Vector3 origin(0.0f, 0.0f, 2.4f);
    auto hitAt = [&] {
        RaycastHit hit;
        const VehiclesAhead ahead = VehiclesAhead::InReach(*self->gameObject(), 12.0f);
        return ahead.Raycast(origin, Vec3::forward, hit, 12.0f) ? hit.point.z : -1.0f;
    };
    EXPECT_NEAR(hitAt(), 11.8f, 1e-3f) << "the first listed, past the nearest";
    for (int i = 1; i <= 6; ++i) {
        others[static_cast<std::size_t>(i)]->SetEnabled(false);
    }
    EXPECT_NEAR(hitAt(), 4.8f, 1e-3f) << "the nearest, now 24th";
}

}  // namespace
}  // namespace kerbside
