/*
 * Checks which vehicle boxes AutoDriverTraffic finds near a sphere or along a ray. Each test puts
 * cars into an engine's world, calls Refresh to have the traffic read that world, then asks Near
 * or RayMeets. Refresh has to come again after a car is added or switched on, before the next
 * question.
 */
#include <gtest/gtest.h>

#include "level/AutoDriverTraffic.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Engine.h"

namespace kerbside {
namespace {

// A car 4.5 m long lying across the X axis at x = 10: in the world its box reaches 2.25 m
// along X and 1 m along Z.
GameObject* Car(const char* tag = "TrafficVehicle") {
    GameObject* car = GameObject::Create("Car");
    car->SetTag(tag);
    // The quarter turn lays the car's 4.5 m length along X. A test that ignored rotation would
    // find the box in the wrong place.
    car->transform()->SetPositionAndRotation({10.0f, 0.0f, 0.0f}, Quat::Euler(0.0f, 90.0f, 0.0f));
    auto* box = car->AddComponent<BoxCollider>();
    box->SetSize({2.0f, 1.5f, 4.5f});
    box->SetCenter({0.0f, 0.75f, 0.0f});
    return car;
}

struct SphereCase {
    const char* name;
    Vector3 centre;
    float radius;
    bool meets;
};

// The box ends at x = 12.25, z = 1 and y = 1.5. From z = 3 the gap is 2, so radius 1.5 misses and
// 2.1 meets. The corner case is 0.25 and 0.3 away, about 0.39 in all, within 0.45.
TEST(AutoDriverTraffic, SpheresMeetTheTurnedBoxWhereItLies) {
    Engine engine;
    Car();
    AutoDriverTraffic traffic;
    traffic.Refresh(engine.world());
    const SphereCase cases[] = {
        {"beyond its side", {10.0f, 0.5f, 3.0f}, 1.5f, false},
        {"touching its side", {10.0f, 0.5f, 3.0f}, 2.1f, true},
        {"near its end", {13.0f, 0.5f, 0.0f}, 1.0f, true},
        {"past its end", {13.0f, 0.5f, 0.0f}, 0.6f, false},
        {"over its roof", {10.0f, 3.0f, 0.0f}, 1.2f, false},
        {"round its corner", {12.5f, 0.5f, 1.3f}, 0.45f, true},
    };
    for (const SphereCase& c : cases) {
        EXPECT_EQ(traffic.Near(c.centre, c.radius).size(), c.meets ? 1u : 0u) << c.name;
    }
}

// The side rays pass at z = 0.5, inside the 1 m half width, or at 1.5, outside it. The downward
// ray has 3.5 m to the roof and a reach of 4.
TEST(AutoDriverTraffic, RaysMeetTheBoxOnlyWithinReach) {
    Engine engine;
    Car();
    AutoDriverTraffic traffic;
    traffic.Refresh(engine.world());
    const Vector3 east{1.0f, 0.0f, 0.0f};
    EXPECT_TRUE(traffic.RayMeets({0.0f, 1.0f, 0.5f}, east, 30.0f));
    EXPECT_FALSE(traffic.RayMeets({0.0f, 1.0f, 1.5f}, east, 30.0f)) << "beside its side";
    EXPECT_FALSE(traffic.RayMeets({0.0f, 1.0f, 0.5f}, east, 7.0f)) << "it starts 7.75 m away";
    EXPECT_FALSE(traffic.RayMeets({0.0f, 1.0f, 0.5f}, -east, 30.0f)) << "behind the ray";
    EXPECT_TRUE(traffic.RayMeets({10.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 4.0f))
        << "straight down onto its roof";
}

// Only solid boxes of active vehicles count, and one that appears later is seen at once.
TEST(AutoDriverTraffic, SeesOnlyActiveTaggedSolidBoxesAndNewcomers) {
    Engine engine;
    AutoDriverTraffic traffic;
    const Vector3 at{10.0f, 0.5f, 0.0f};
    // Four cars stand in the same spot, each ruled out for one reason: its tag, being inactive, a
    // trigger box or a disabled box.
    Car("Untagged");
    GameObject* parked = Car();
    parked->SetActive(false);
    Car()->GetComponent<BoxCollider>()->SetTrigger(true);
    Car()->GetComponent<BoxCollider>()->SetEnabled(false);
    traffic.Refresh(engine.world());
    EXPECT_TRUE(traffic.Near(at, 1.0f).empty());
    parked->SetActive(true);
    traffic.Refresh(engine.world());
    EXPECT_EQ(traffic.Near(at, 1.0f).size(), 1u);
    GameObject* late = Car();
    traffic.Refresh(engine.world());
    const auto& near = traffic.Near(at, 1.0f);
    ASSERT_EQ(near.size(), 2u);
    // The newcomer comes after the car that was already known, so the order of the results is
    // checked as well as their number.
    EXPECT_EQ(near[1]->object, late);
}

}  // namespace
}  // namespace kerbside
