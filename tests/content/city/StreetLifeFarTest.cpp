#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "content/city/TrafficBikes.h"
#include "content/city/TrafficCars.h"
#include "platform/object/FlatMath.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "support/PoolWithBus.h"
#include "support/RunFor.h"
#include "traffic/Bike_TrafficHandler.h"
#include "traffic/TrafficLod.h"
#include "traffic/Traffic_Node.h"
#include "traffic/Vehicle_Traffic_OverTake.h"

namespace kerbside {
namespace {

constexpr float kStep = 0.02f;

// A loop on flat ground round a 200 m by 120 m rectangle, as the city's track runs: straights
// with a node every 10 m, quarter-circle bends of 20 m with a node every 4 m, driven with the
// bends on its left. Returns its nodes in driving order; the first is the start of the south
// straight, heading +X.
std::vector<Transform*> Loop() {
    constexpr float kHalfX = 100.0f, kHalfZ = 60.0f, kBend = 20.0f;
    GameObject* ground = GameObject::Create("Ground");
    ground->SetTag("Grounds");
    ground->transform()->SetPosition({0.0f, -0.5f, 0.0f});
    ground->AddComponent<BoxCollider>()->SetSize({400.0f, 1.0f, 300.0f});
    std::vector<Vector3> points;
    const Vector2 corners[] = {{kHalfX - kBend, -kHalfZ + kBend},
                               {kHalfX - kBend, kHalfZ - kBend},
                               {-kHalfX + kBend, kHalfZ - kBend},
                               {-kHalfX + kBend, -kHalfZ + kBend}};
    for (int k = 0; k < 4; ++k) {
        // The straight into corner k, from the end of the bend before it.
        const float from = Mathf::PI * 0.5f * static_cast<float>(k - 1);
        const Vector2 c0 = corners[(k + 3) % 4], c1 = corners[k];
        const Vector2 a = c0 + kBend * Vector2(std::cos(from), std::sin(from));
        const Vector2 b = c1 + kBend * Vector2(std::cos(from), std::sin(from));
        const int steps = static_cast<int>(glm::length(b - a) / 10.0f);
        for (int i = 0; i < steps; ++i) {
            const Vector2 p = glm::mix(a, b, static_cast<float>(i) / steps);
            points.push_back({p.x, 0.0f, p.y});
        }
        for (int i = 0; i < 8; ++i) {
            const float angle = from + Mathf::PI * 0.5f * static_cast<float>(i) / 8.0f;
            const Vector2 p = c1 + kBend * Vector2(std::cos(angle), std::sin(angle));
            points.push_back({p.x, 0.0f, p.y});
        }
    }
    std::vector<Transform*> nodes;
    for (const Vector3& p : points) {
        GameObject* o = GameObject::Create("Node");
        o->transform()->SetPosition(p);
        o->AddComponent<Traffic_Node>();
        nodes.push_back(o->transform());
    }
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        nodes[i]->gameObject()->GetComponent<Traffic_Node>()->NextNodes = {
            nodes[(i + 1) % nodes.size()]};
    }
    return nodes;
}

// Ground distance from `p` to the nearest link of the loop.
float FromLoop(const std::vector<Transform*>& loop, const Vector3& p) {
    float best = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const Vector3 a = loop[i]->position(), b = loop[(i + 1) % loop.size()]->position();
        const Vector2 q{p.x, p.z}, from{a.x, a.z}, along = Vector2(b.x, b.z) - from;
        const float t = std::clamp(glm::dot(q - from, along) / glm::dot(along, along), 0.0f, 1.0f);
        best = std::min(best, glm::length(q - (from + along * t)));
    }
    return best;
}

// One of the city's bikes or overtaking cars, through one face.
struct Rider {
    GameObject* object = nullptr;
    Bike_TrafficHandler* bike = nullptr;
    Vehicle_Traffic_OverTake* car = nullptr;

    bool full() const { return bike ? bike->simulatedInFull() : car->simulatedInFull(); }
    float speed() const { return bike ? bike->CurrentSpeed : car->CurrentSpeed; }
    float maxSpeed() const { return bike ? bike->MaxSpeed : car->MaxSpeed; }
    Rigidbody* body() const { return object->GetComponent<Rigidbody>(); }
    const BoxCollider* box() const { return object->GetComponent<BoxCollider>(); }
    WheelCollider* wheel() const { return bike ? bike->Wheels[2] : car->Wheels[2]; }
    Transform* transform() const { return object->transform(); }
    const Transform* node() const { return bike ? bike->CurrentNode : car->CurrentNode; }
};

// The first bike or overtaking car on the loop at node `at`, heading for the next.
Rider Place(bool bike, const std::vector<Transform*>& loop, std::size_t at) {
    const Vector3 from = loop[at]->position();
    Transform* next = loop[(at + 1) % loop.size()];
    const Quaternion facing = Quat::LookRotation(FlatDirection(next->position() - from));
    const Vector3 on = from + Vector3(0.0f, 0.3f, 0.0f);
    Rider r;
    if (bike) {
        r.object = BikePrefabs().front().Instantiate(on, facing);
        r.bike = r.object->GetComponent<Bike_TrafficHandler>();
        GameObject* spawn = GameObject::Create("BikeSpawn");
        spawn->transform()->SetPositionAndRotation(on, facing);
        spawn->AddComponent<Traffic_SpawnPoint>()->FirstNode = next;
        r.bike->UsedSpawnPoint = spawn;
    } else {
        r.object = OvertakingCarPrefabs().front().Instantiate(on, facing);
        r.car = r.object->GetComponent<Vehicle_Traffic_OverTake>();
        r.car->CurrentNode = next;
    }
    return r;
}

// A standing vehicle's box across the loop's south straight, its back at `x`.
GameObject* StandingVehicle(float x) {
    GameObject* o = GameObject::Create("Standing");
    o->SetTag("TrafficVehicle");
    o->transform()->SetPositionAndRotation({x + 2.3f, 0.0f, -60.0f},
                                           Quat::LookRotation(Vec3::right));
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize({1.8f, 1.4f, 4.6f});
    box->SetCenter({0.0f, 0.9f, 0.0f});
    o->AddComponent<Rigidbody>()->SetKinematic(true);
    o->AddComponent<TrafficBody>()->box = box;
    return o;
}

float Nose(const Rider& r) {
    const BoxCollider* box = r.box();
    return r.transform()->position().x + box->center().z + box->size().z * 0.5f;
}

struct Kind {
    const char* name;
    bool bike;
};
const Kind kKinds[] = {{"bike", true}, {"overtaking car", false}};

// Far from the bus a bike rides its loop off its wheels, out of the physics world, by its own
// rules: at its speed, round the bends within its lane, and five seconds at its stop node with
// its brake lights on.
TEST(StreetLifeFar, AFarBikeRidesItsLoopAndHaltsAtItsStopNode) {
    Engine engine;
    std::vector<Transform*> loop;
    Rider rider;
    engine.scenes().AddScene({"track", [&] {
                                  PoolWithBusAt({0.0f, 0.0f, -500.0f});
                                  loop = Loop();
                                  rider = Place(true, loop, 0);
                              }});
    engine.Boot(0);
    Bike_TrafficHandler* bike = rider.bike;
    // The stop node: the second of the east straight, past the first bend.
    Transform* stop = loop[16 + 8 + 1];
    stop->gameObject()->GetComponent<Traffic_Node>()->Stop = true;
    RunFor(engine, 1.2f);
    ASSERT_FALSE(rider.full());
    EXPECT_TRUE(rider.body()->isKinematic());
    EXPECT_FALSE(rider.body()->simulated()) << "nothing near that the physics moves";
    EXPECT_FALSE(rider.wheel()->enabled());
    const float height = rider.transform()->position().y;
    float widest = 0.0f;
    float fastest = 0.0f;
    while (!bike->isBraking && Time::time() < 60.0f) {
        engine.Step(kStep);
        widest = std::max(widest, FromLoop(loop, rider.transform()->position()));
        fastest = std::max(fastest, rider.speed());
        ASSERT_NEAR(rider.transform()->position().y, height, 0.05f);
    }
    EXPECT_NEAR(fastest, rider.maxSpeed(), 1.0f);
    EXPECT_LT(widest, 0.5f) << "within its lane round the bend";
    ASSERT_TRUE(bike->isBraking);
    EXPECT_EQ(bike->CurrentNode, stop);
    EXPECT_LT(Vec3::Distance(rider.transform()->position(), stop->position()), 5.0f);
    EXPECT_TRUE(bike->BackLights.front()->activeSelf());
    RunFor(engine, 2.0f);
    const Vector3 halted = rider.transform()->position();
    EXPECT_FLOAT_EQ(rider.speed(), 0.0f);
    RunFor(engine, 2.8f);
    EXPECT_TRUE(bike->isBraking);
    EXPECT_EQ(rider.transform()->position(), halted);
    RunFor(engine, 0.4f);
    EXPECT_FALSE(bike->isBraking);
    EXPECT_FALSE(bike->BackLights.front()->activeSelf());
    EXPECT_EQ(bike->CurrentNode, loop[16 + 8 + 2]);
    RunFor(engine, 2.0f);
    EXPECT_GT(Vec3::Distance(rider.transform()->position(), halted), 3.0f);
    EXPECT_FALSE(rider.full());
}

// Far, what comes up behind another vehicle queues a gap short of it instead of meeting it or,
// for an overtaking car, swerving past it.
TEST(StreetLifeFar, AFarRiderQueuesBehindAVehicleStandingOnItsLoop) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        Engine engine;
        Rider rider;
        GameObject* standing = nullptr;
        engine.scenes().AddScene({"track", [&] {
                                      PoolWithBusAt({0.0f, 0.0f, -500.0f});
                                      rider = Place(kind.bike, Loop(), 0);
                                      standing = StandingVehicle(-10.0f);
                                  }});
        engine.Boot(0);
        float nearest = std::numeric_limits<float>::infinity();
        for (int i = 0; i < 2000; ++i) {
            engine.Step(kStep);
            nearest = std::min(nearest, -10.0f - Nose(rider));
            ASSERT_TRUE(!rider.car || (!rider.car->isOverTaking && !rider.car->Reversing)) << i;
        }
        EXPECT_FALSE(rider.full());
        EXPECT_FLOAT_EQ(rider.speed(), 0.0f);
        EXPECT_GT(nearest, 0.0f) << "never into it";
        EXPECT_LT(-10.0f - Nose(rider), 5.0f) << "queued up to it";
        // Gone, the way is clear again.
        standing->SetActive(false);
        RunFor(engine, 4.0f);
        EXPECT_GT(Nose(rider), -5.0f);
    }
}

// The bus coming near puts a far rider back on its wheels where it is, at the speed it had, and
// it rides on without a drop or a jolt.
TEST(StreetLifeFar, ComingNearPutsAFarRiderBackOnItsWheelsAtItsSpeed) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        Engine engine;
        Rider rider;
        Transform* bus = nullptr;
        engine.scenes().AddScene({"track", [&] {
                                      bus = PoolWithBusAt({0.0f, 0.0f, -500.0f});
                                      rider = Place(kind.bike, Loop(), 0);
                                  }});
        engine.Boot(0);
        RunFor(engine, 8.0f);
        ASSERT_FALSE(rider.full());
        const float speed = rider.speed();
        ASSERT_GT(speed, 15.0f);
        const Vector3 before = rider.transform()->position();
        bus->SetPosition(before + Vector3(-20.0f, 0.0f, 4.0f));
        engine.Step(kStep);
        ASSERT_TRUE(rider.full());
        EXPECT_FALSE(rider.body()->isKinematic());
        EXPECT_TRUE(rider.body()->simulated());
        EXPECT_TRUE(rider.wheel()->enabled());
        const Vector3 after = rider.transform()->position();
        EXPECT_NEAR(after.z, before.z, 0.01f);
        EXPECT_NEAR(after.y, before.y, 0.01f);
        EXPECT_NEAR(after.x - before.x, speed / 3.6f * kStep, 0.05f) << "no jump";
        EXPECT_NEAR(glm::dot(rider.body()->velocity(), Vec3::right) * 3.6f, speed, 1.0f);
        for (int i = 0; i < 50; ++i) {
            engine.Step(kStep);
            ASSERT_NEAR(rider.transform()->position().y, before.y, 0.08f) << i;
            ASSERT_GT(glm::dot(rider.body()->velocity(), Vec3::right) * 3.6f, speed - 3.0f) << i;
            ASSERT_GT(glm::dot(rider.transform()->up(), Vec3::up), 0.99f) << i;
        }
        EXPECT_NEAR(rider.speed(), speed, 3.0f) << "its wheels turn with the road";
    }
}

// A far rider in a bend waits for the straight before it goes back on its wheels, so it never
// takes over a turn half way, unless the bus comes near first.
TEST(StreetLifeFar, AFarRiderInABendWaitsForTheStraightUnlessTheBusIsNear) {
    struct Case {
        std::string name;
        Vector3 bus;  // where the bus comes to as the rider rides the first bend
        bool waits;
    };
    const Case cases[] = {
        {"bus 50 m off", {50.0f, 0.0f, -20.0f}, true},
        {"bus at the bend's middle", {80.0f, 0.0f, -40.0f}, false},
    };
    for (const Kind& kind : kKinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ", " + c.name);
            Engine engine;
            std::vector<Transform*> loop;
            Rider rider;
            Transform* bus = nullptr;
            engine.scenes().AddScene({"track", [&] {
                                          bus = PoolWithBusAt({0.0f, 0.0f, -500.0f});
                                          loop = Loop();
                                          rider = Place(kind.bike, loop, 12);
                                      }});
            engine.Boot(0);
            // The bend's nodes are 16 to 23.
            const Transform* inBend = loop[18];
            while (rider.node() != inBend && Time::time() < 30.0f) {
                engine.Step(kStep);
            }
            ASSERT_EQ(rider.node(), inBend);
            ASSERT_FALSE(rider.full());
            bus->SetPosition(c.bus);
            engine.Step(kStep);
            EXPECT_EQ(rider.full(), !c.waits);
            while (!rider.full() && Time::time() < 40.0f) {
                engine.Step(kStep);
            }
            ASSERT_TRUE(rider.full());
            const float along = glm::dot(rider.transform()->forward(), Vec3::forward);
            EXPECT_EQ(along > std::cos(15.0f * Mathf::Deg2Rad), c.waits)
                << "along the east straight";
        }
    }
}

}  // namespace
}  // namespace kerbside
