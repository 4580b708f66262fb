#include <gtest/gtest.h>

#include <string>

#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "signals/TrafficSignal.h"
#include "support/PoolWithBus.h"
#include "support/RunFor.h"
#include "traffic/TrafficLod.h"
#include "traffic/Traffic_Node.h"
#include "traffic/Vehicle_TrafficHandler.h"

namespace kerbside {
namespace {

constexpr float kStep = 0.02f;

// A straight lane along +Z on flat ground, a node every 4 m; returns the first node.
Transform* Lane(float length) {
    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->SetPosition({0.0f, -0.5f, length * 0.5f});
    ground->AddComponent<BoxCollider>()->size = {40.0f, 1.0f, length + 40.0f};
    Transform* first = nullptr;
    Traffic_Node* previous = nullptr;
    for (float z = 4.0f; z <= length; z += 4.0f) {
        GameObject* o = GameObject::Create("Node");
        o->transform()->SetPosition({0.0f, 0.0f, z});
        auto* node = o->AddComponent<Traffic_Node>();
        if (previous) {
            previous->NextNodes.push_back(o->transform());
        } else {
            first = o->transform();
        }
        previous = node;
    }
    previous->NextNodes.push_back(first);
    return first;
}

// A car as the pool's templates build one, on the road at the lane's start.
Vehicle_TrafficHandler* Car(Transform* firstNode) {
    GameObject* car = GameObject::Create("Car");
    car->SetTag("TrafficVehicle");
    auto* body = car->AddComponent<Rigidbody>();
    body->SetMass(1300.0f);
    body->SetCenterOfMass({0.0f, 0.35f, -0.25f});
    auto* box = car->AddComponent<BoxCollider>();
    box->size = {1.8f, 1.35f, 4.6f};
    box->center = {0.0f, 0.95f, 0.0f};
    auto* traffic = car->AddComponent<TrafficBody>();
    traffic->box = box;
    traffic->pooled = true;
    auto* d = car->AddComponent<Vehicle_TrafficHandler>();
    d->rBody = body;
    d->bodyCollider = box;
    d->MaxSpeed = 30;
    d->MaxSteerAngle = 50;
    d->SensorLength = 13.0f;
    WheelCollider** wheels[] = {&d->WC_FL, &d->WC_FR, &d->WC_BL, &d->WC_BR};
    for (int k = 0; k < 4; ++k) {
        GameObject* holder = GameObject::Create("Wheel", car->transform());
        holder->transform()->SetLocalPosition(
            {k % 2 ? 0.78f : -0.78f, 0.46f, k < 2 ? 1.45f : -1.45f});
        auto* w = holder->AddComponent<WheelCollider>();
        w->radius = 0.34f;
        w->suspensionDistance = 0.2f;
        w->suspensionSpring = {1300.0f * 25.0f, 1300.0f * 2.5f, 0.5f};
        w->forceAppPointDistance = 0.15f;
        *wheels[k] = w;
    }
    Transform** sensors[] = {&d->F_MidSensor, &d->F_LeftSensor, &d->F_RightSensor};
    const float x[] = {0.0f, -0.8f, 0.8f};
    for (int k = 0; k < 3; ++k) {
        GameObject* s = GameObject::Create("Sensor", car->transform());
        s->transform()->SetLocalPosition({x[k], 0.73f, 2.45f});
        *sensors[k] = s->transform();
    }
    GameObject* spawn = GameObject::Create("Spawn");
    spawn->AddComponent<Traffic_SpawnPoint>()->FirstNode = firstNode;
    d->UsedSpawnPoint = spawn;
    return d;
}

// A red stop line across the lane at `z`, for traffic heading +Z.
TrafficSignal* RedLine(float z) {
    GameObject* line = GameObject::Create("SignalEnemy");
    line->SetTag("SignalEnemy");
    // Up axis toward -Z: it stops cars heading +Z.
    line->transform()->SetPositionAndRotation({0.0f, 1.5f, z},
                                              Quat::LookRotation(Vec3::up, Vec3::back));
    auto* trigger = line->AddComponent<BoxCollider>();
    trigger->isTrigger = true;
    // As deep as the city's lines: a car braking in it stops inside.
    trigger->size = {3.0f, 10.0f, 3.0f};
    auto* signal = line->AddComponent<TrafficSignal>();
    signal->IsRed = true;
    return signal;
}

// A standing vehicle whose tail is at `z` on the lane.
GameObject* StandingCar(float z) {
    GameObject* o = GameObject::Create("Standing");
    o->SetTag("TrafficVehicle");
    o->transform()->SetPosition({0.0f, 0.0f, z + 2.3f});
    auto* box = o->AddComponent<BoxCollider>();
    box->size = {1.8f, 1.35f, 4.6f};
    box->center = {0.0f, 0.95f, 0.0f};
    o->AddComponent<Rigidbody>()->SetKinematic(true);
    o->AddComponent<TrafficBody>()->box = box;
    return o;
}

float Tail(const Vehicle_TrafficHandler& car) {
    return car.transform()->position().z - 2.3f;
}
float Nose(const Vehicle_TrafficHandler& car) {
    return car.transform()->position().z + 2.3f;
}

TEST(TrafficLod, AFarCarDrivesItsLaneAtTheRulesSpeedAndQueuesBehindAStandingOne) {
    Engine engine;
    Vehicle_TrafficHandler* car = nullptr;
    engine.scenes().AddScene({"road", [&] {
                                  PoolWithBusAt({0.0f, 0.0f, -500.0f});
                                  car = Car(Lane(400.0f));
                                  StandingCar(150.0f);
                              }});
    engine.Boot(0);
    RunFor(engine, 0.9f);
    EXPECT_TRUE(car->simulatedInFull()) << "settling on its wheels first";
    RunFor(engine, 0.2f);
    ASSERT_FALSE(car->simulatedInFull());
    EXPECT_TRUE(car->rBody->isKinematic());
    EXPECT_FALSE(car->WC_BL->enabled());
    // Full torque with the road clear, then none at its top speed: it holds 30 km/h.
    RunFor(engine, 7.0f);
    EXPECT_EQ(car->CurrentTorque, 800);
    EXPECT_NEAR(car->CurrentSpeed, 30.0f, 1.0f);
    EXPECT_NEAR(car->transform()->position().x, 0.0f, 0.01f) << "on its lane";
    // Then the standing car: half torque while it is far, full braking within 7 m; it stops
    // short of it and never touches it.
    float nearest = 1e9f;
    for (int i = 0; i < 1000; ++i) {
        engine.Step(kStep);
        nearest = std::min(nearest, 150.0f - Nose(*car));
    }
    EXPECT_FLOAT_EQ(car->CurrentSpeed, 0.0f);
    EXPECT_EQ(car->CurrentTorque, 0);
    EXPECT_EQ(car->CurrentBrakeTorque, 4300);
    EXPECT_GT(nearest, 0.0f);
    EXPECT_LT(150.0f - Nose(*car), 7.0f);
    EXPECT_FALSE(car->simulatedInFull());
}

// Alone and far, the car is out of the physics world and finds the line by its box: the body's
// own, or a probe's on a layer only the lines share, as the city's cars have.
TEST(TrafficLod, AFarCarStopsAtARedLineAndGoesOnWhenItTurnsGreen) {
    constexpr int kLinesLayer = 16;
    for (const bool probe : {false, true}) {
        SCOPED_TRACE(probe ? "probe" : "body");
        Engine engine;
        Vehicle_TrafficHandler* car = nullptr;
        TrafficSignal* signal = nullptr;
        engine.scenes().AddScene({"junction", [&] {
                                      PoolWithBusAt({0.0f, 0.0f, -500.0f});
                                      car = Car(Lane(400.0f));
                                      signal = RedLine(60.0f);
                                      if (!probe) {
                                          return;
                                      }
                                      GameObject* line = signal->gameObject();
                                      line->SetLayer(kLinesLayer);
                                      Physics::IgnoreLayerCollision(0, kLinesLayer);
                                      GameObject* p =
                                          GameObject::Create("SignalProbe", car->transform());
                                      p->SetLayer(kLinesLayer);
                                      p->transform()->SetLocalPosition({0.0f, 0.7f, 2.2f});
                                      car->signalProbe = p->AddComponent<BoxCollider>();
                                      car->signalProbe->isTrigger = true;
                                      car->signalProbe->size = {0.9f, 0.4f, 0.2f};
                                  }});
        engine.Boot(0);
        RunFor(engine, 20.0f);
        ASSERT_FALSE(car->simulatedInFull());
        EXPECT_FALSE(car->rBody->simulated());
        EXPECT_FALSE(car->IsSignalOpen);
        EXPECT_FLOAT_EQ(car->CurrentSpeed, 0.0f);
        EXPECT_LT(Nose(*car), 65.0f) << "stopped at the line, not past it";
        signal->IsRed = false;
        RunFor(engine, 3.0f);
        EXPECT_TRUE(car->IsSignalOpen);
        EXPECT_GT(Tail(*car), 65.0f);
    }
}

// A far car leaves the physics world only while nothing the physics moves is near: it is back,
// where it stands, before a vehicle on its wheels comes within its sensors' reach of it.
TEST(TrafficLod, AFarCarIsInThePhysicsWorldWhileMovingTrafficIsNear) {
    Engine engine;
    Vehicle_TrafficHandler* car = nullptr;
    Rigidbody* other = nullptr;
    engine.scenes().AddScene({"road", [&] {
                                  PoolWithBusAt({0.0f, 0.0f, -500.0f});
                                  car = Car(Lane(400.0f));
                                  other = StandingCar(300.0f)->GetComponent<Rigidbody>();
                                  other->useGravity = false;
                              }});
    engine.Boot(0);
    RunFor(engine, 2.0f);
    ASSERT_FALSE(car->simulatedInFull());
    ASSERT_FALSE(car->rBody->simulated()) << "only a standing kinematic one about";
    auto seen = [&] {
        const Vector3 at = car->transform()->position();
        return Physics::Raycast(at + Vector3(0.0f, 5.0f, 0.0f), Vec3::down, 4.5f);
    };
    EXPECT_FALSE(seen());
    struct Place {
        float ahead;
        bool inWorld;
    };
    // Moving traffic within 30 m brings it back; it leaves again only past 40 m.
    for (const Place& p :
         {Place{35.0f, false}, Place{29.0f, true}, Place{38.0f, true}, Place{41.0f, false}}) {
        SCOPED_TRACE(p.ahead);
        other->SetKinematic(false);
        other->transform()->SetPosition(car->transform()->position() +
                                        Vector3(3.0f, 0.0f, p.ahead));
        engine.Step(kStep);
        EXPECT_EQ(car->rBody->simulated(), p.inWorld);
        EXPECT_FALSE(car->simulatedInFull());
        engine.Step(kStep);
        EXPECT_EQ(seen(), p.inWorld);
    }
}

// A far car waiting at a red line hears of it on every step as one in the physics world does,
// also on the step it leaves the world and on the one it comes back: the line turning green
// then lets it go at once.
TEST(TrafficLod, AFarCarHearsOfItsLineOnTheStepsItLeavesAndRejoinsThePhysicsWorld) {
    struct Case {
        const char* name;
        float otherAhead;  // where moving traffic comes to for the step the line opens
        bool inWorldBefore;
    };
    for (const Case& c : {Case{"leaving", 45.0f, true}, Case{"rejoining", 25.0f, false}}) {
        SCOPED_TRACE(c.name);
        Engine engine;
        Vehicle_TrafficHandler* car = nullptr;
        TrafficSignal* signal = nullptr;
        Rigidbody* other = nullptr;
        engine.scenes().AddScene({"junction", [&] {
                                      PoolWithBusAt({0.0f, 0.0f, -500.0f});
                                      car = Car(Lane(400.0f));
                                      signal = RedLine(60.0f);
                                      other = StandingCar(300.0f)->GetComponent<Rigidbody>();
                                      other->useGravity = false;
                                  }});
        engine.Boot(0);
        RunFor(engine, 20.0f);
        ASSERT_FALSE(car->simulatedInFull());
        ASSERT_FALSE(car->IsSignalOpen);
        auto otherAt = [&](float ahead) {
            other->transform()->SetPosition(car->transform()->position() +
                                            Vector3(3.0f, 0.0f, ahead));
        };
        // Moving traffic near or far: the car stands in the world or out of it.
        other->SetKinematic(!c.inWorldBefore);
        otherAt(c.inWorldBefore ? 25.0f : 45.0f);
        RunFor(engine, 1.0f);
        ASSERT_EQ(car->rBody->simulated(), c.inWorldBefore);
        other->SetKinematic(c.inWorldBefore);
        otherAt(c.otherAhead);
        engine.Step(kStep);
        ASSERT_NE(car->rBody->simulated(), c.inWorldBefore) << "switched for the next step";
        signal->IsRed = false;
        engine.Step(kStep);
        EXPECT_TRUE(car->IsSignalOpen);
    }
}

TEST(TrafficLod, ComingNearPutsAFarCarBackOnItsWheelsWhereItIsAtItsSpeed) {
    Engine engine;
    Vehicle_TrafficHandler* car = nullptr;
    Transform* bus = nullptr;
    engine.scenes().AddScene({"road", [&] {
                                  bus = PoolWithBusAt({0.0f, 0.0f, -500.0f});
                                  car = Car(Lane(400.0f));
                              }});
    engine.Boot(0);
    RunFor(engine, 8.0f);
    ASSERT_FALSE(car->simulatedInFull());
    const float speed = car->CurrentSpeed;
    const Vector3 before = car->transform()->position();
    bus->SetPosition(before + Vector3(4.0f, 0.0f, -20.0f));
    engine.Step(kStep);
    ASSERT_TRUE(car->simulatedInFull());
    EXPECT_FALSE(car->rBody->isKinematic());
    EXPECT_TRUE(car->WC_BL->enabled());
    const Vector3 after = car->transform()->position();
    EXPECT_NEAR(after.x, before.x, 0.01f);
    EXPECT_NEAR(after.y, before.y, 0.01f);
    EXPECT_NEAR(after.z - before.z, speed / 3.6f * kStep, 0.05f) << "no jump";
    EXPECT_NEAR(glm::dot(car->rBody->velocity(), Vec3::forward) * 3.6f, speed, 1.0f);
    // On its wheels it rolls on at its speed without dropping or stopping.
    for (int i = 0; i < 50; ++i) {
        engine.Step(kStep);
        ASSERT_NEAR(car->transform()->position().y, before.y, 0.08f) << i;
        ASSERT_GT(glm::dot(car->rBody->velocity(), Vec3::forward) * 3.6f, speed - 3.0f) << i;
    }
    EXPECT_NEAR(car->CurrentSpeed, speed, 3.0f) << "its wheels turn with the road";
}

TEST(TrafficLod, OnlyWheelsInTheCamerasSightArePosed) {
    struct Case {
        std::string name;
        Vector3 wheel;
        bool posed;
    };
    // The camera at the origin looks along +Z.
    const Case cases[] = {
        {"ahead", {0.0f, 0.0f, 30.0f}, true},
        {"behind", {0.0f, 0.0f, -30.0f}, false},
        {"off to the side", {40.0f, 0.0f, 2.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        Transform* tyre = nullptr;
        engine.scenes().AddScene(
            {"view", [&] {
                 GameObject::Create("Camera")->AddComponent<Camera>();
                 GameObject* holder = GameObject::Create("Wheel");
                 holder->transform()->SetPosition(c.wheel);
                 auto* wheel = holder->AddComponent<WheelCollider>();
                 tyre = GameObject::Create("Tyre")->transform();
                 tyre->gameObject()->AddComponent<Traffic_WheelMovement>()->TargetCollider = wheel;
             }});
        engine.Boot(0);
        engine.Step(kStep);
        EXPECT_EQ(Vec3::Distance(tyre->position(), c.wheel) < 1.0f, c.posed);
    }
}

TEST(TrafficLod, VehiclesSwitchAtTheNearAndSightDistancesWithSlackOnTheWayOut) {
    struct Case {
        std::string name;
        Vector3 car;
        bool fullNow;
        bool full;
    };
    // The bus at the origin; the camera 10 m behind it looking along +Z.
    const Case cases[] = {
        {"59.9 m behind the bus", {0.0f, 0.0f, -59.9f}, false, true},
        {"60.1 m behind the bus", {0.0f, 0.0f, -60.1f}, false, false},
        {"69.9 m behind, simulated in full", {0.0f, 0.0f, -69.9f}, true, true},
        {"70.1 m behind, simulated in full", {0.0f, 0.0f, -70.1f}, true, false},
        {"139 m ahead in sight", {0.0f, 0.0f, 139.0f}, false, true},
        {"141 m ahead in sight", {0.0f, 0.0f, 141.0f}, false, false},
        {"149 m ahead, simulated in full", {0.0f, 0.0f, 149.0f}, true, true},
        {"100 m off to the side", {100.0f, 0.0f, 0.0f}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        engine.scenes().AddScene({"view", [&] {
                                      PoolWithBusAt(Vec3::zero);
                                      GameObject* eye = GameObject::Create("Camera");
                                      eye->transform()->SetPosition({0.0f, 0.0f, -10.0f});
                                      eye->AddComponent<Camera>();
                                  }});
        engine.Boot(0);
        EXPECT_EQ(TrafficLod::WantsFull(c.car, c.fullNow), c.full);
    }
    Engine engine;
    EXPECT_TRUE(TrafficLod::WantsFull({0.0f, 0.0f, 5000.0f}, false)) << "no pool, no far rule";
}

}  // namespace
}  // namespace kerbside
