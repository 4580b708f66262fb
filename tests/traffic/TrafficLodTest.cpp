#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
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
// Off to the side of the lane's first 60 m: far from its cars, not too far for them to run their
// drivers every frame.
constexpr Vector3 kBusNearEnoughToRunEveryFrame{-80.0f, 0.0f, 30.0f};

// A straight lane along +Z on flat ground, a node every 4 m; returns the first node.
Transform* Lane(float length) {
    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->SetPosition({0.0f, -0.5f, length * 0.5f});
    ground->AddComponent<BoxCollider>()->SetSize({40.0f, 1.0f, length + 40.0f});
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
    box->SetSize({1.8f, 1.35f, 4.6f});
    box->SetCenter({0.0f, 0.95f, 0.0f});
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

// A stop line across the lane from `start` to `start` + `depth`, for traffic heading +Z.
TrafficSignal* StopLine(float start, float depth, bool red) {
    GameObject* line = GameObject::Create("SignalEnemy");
    line->SetTag("SignalEnemy");
    // Up axis toward -Z: it stops cars heading +Z.
    line->transform()->SetPositionAndRotation({0.0f, 1.5f, start + depth * 0.5f},
                                              Quat::LookRotation(Vec3::up, Vec3::back));
    auto* trigger = line->AddComponent<BoxCollider>();
    trigger->SetTrigger(true);
    trigger->SetSize({3.0f, depth, 3.0f});
    auto* signal = line->AddComponent<TrafficSignal>();
    signal->IsRed = red;
    return signal;
}

// A red line centred on `z`, deeper than the city's: a car braking in it stops inside.
TrafficSignal* RedLine(float z) {
    return StopLine(z - 5.0f, 10.0f, true);
}

// The lines' own layer, which only a car's probe meets, as in the city.
constexpr int kLinesLayer = 16;

// A thin probe inside the front bumper that meets the lines instead of the body, as the city's
// cars have; `lines` go onto the layer only the probe meets.
void MeetLinesByProbe(Vehicle_TrafficHandler& car, std::initializer_list<TrafficSignal*> lines) {
    for (TrafficSignal* line : lines) {
        line->gameObject()->SetLayer(kLinesLayer);
    }
    Physics::IgnoreLayerCollision(0, kLinesLayer);
    GameObject* p = GameObject::Create("SignalProbe", car.transform());
    p->SetLayer(kLinesLayer);
    p->transform()->SetLocalPosition({0.0f, 0.7f, 2.2f});
    car.signalProbe = p->AddComponent<BoxCollider>();
    car.signalProbe->SetTrigger(true);
    car.signalProbe->SetSize({0.9f, 0.4f, 0.2f});
}

// A standing vehicle whose tail is at `z` on the lane.
GameObject* StandingCar(float z) {
    GameObject* o = GameObject::Create("Standing");
    o->SetTag("TrafficVehicle");
    o->transform()->SetPosition({0.0f, 0.0f, z + 2.3f});
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize({1.8f, 1.35f, 4.6f});
    box->SetCenter({0.0f, 0.95f, 0.0f});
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
    for (const bool probe : {false, true}) {
        SCOPED_TRACE(probe ? "probe" : "body");
        Engine engine;
        Vehicle_TrafficHandler* car = nullptr;
        TrafficSignal* signal = nullptr;
        engine.scenes().AddScene({"junction", [&] {
                                      PoolWithBusAt({0.0f, 0.0f, -500.0f});
                                      car = Car(Lane(400.0f));
                                      signal = RedLine(60.0f);
                                      if (probe) {
                                          MeetLinesByProbe(*car, {signal});
                                      }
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
                                  PoolWithBusAt(kBusNearEnoughToRunEveryFrame);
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
                                      PoolWithBusAt(kBusNearEnoughToRunEveryFrame);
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

// A scene of the bus at the origin and a camera at `eye` looking along +Z.
void BootBusAndCamera(Engine& engine, const Vector3& eye) {
    engine.scenes().AddScene({"view", [&] {
                                  PoolWithBusAt(Vec3::zero);
                                  GameObject* camera = GameObject::Create("Camera");
                                  camera->transform()->SetPosition(eye);
                                  camera->AddComponent<Camera>();
                              }});
    engine.Boot(0);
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
        BootBusAndCamera(engine, {0.0f, 0.0f, -10.0f});
        EXPECT_EQ(TrafficLod::WantsFull(c.car, c.fullNow), c.full);
    }
    Engine engine;
    EXPECT_TRUE(TrafficLod::WantsFull({0.0f, 0.0f, 5000.0f}, false)) << "no pool, no far rule";
}

TEST(TrafficLod, SlicedCarsRunEverySecondOrFourthFrameFarFromTheBusAndTheCameraAndSlowEnough) {
    struct Case {
        std::string name;
        Vector3 car;
        float speed;  // m/s
        int frames;
    };
    // The bus at the origin, the camera 200 m off along -X.
    const Case cases[] = {
        {"119 m from the bus", {0.0f, 0.0f, 119.0f}, 8.0f, 1},
        {"121 m from the bus", {0.0f, 0.0f, 121.0f}, 8.0f, 2},
        {"249 m from the bus", {0.0f, 0.0f, 249.0f}, 8.0f, 2},
        {"251 m from the bus", {0.0f, 0.0f, 251.0f}, 8.0f, 4},
        {"300 m from the bus, 100 m from the camera", {-300.0f, 0.0f, 0.0f}, 8.0f, 1},
        {"300 m from the bus, 180 m from the camera", {-200.0f, 0.0f, 180.0f}, 8.0f, 2},
        // Never more than 0.75 m a run.
        {"300 m from the bus at 9.3 m/s", {0.0f, 0.0f, 300.0f}, 9.3f, 4},
        {"300 m from the bus at 9.4 m/s", {0.0f, 0.0f, 300.0f}, 9.4f, 2},
        {"300 m from the bus at 18.8 m/s", {0.0f, 0.0f, 300.0f}, 18.8f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        BootBusAndCamera(engine, {-200.0f, 0.0f, 0.0f});
        EXPECT_EQ(TrafficLod::SliceFrames(c.car, c.speed, kStep), c.frames);
    }
    Engine engine;
    EXPECT_EQ(TrafficLod::SliceFrames({0.0f, 0.0f, 5000.0f}, 1.0f, kStep), 1)
        << "no pool, no far rule";
}

// The city's stop line, 5.8 m deep, and the open one beyond it by the junction: a far car at
// the fastest templates' top speed meets the red one and stops inside it with its probe, never
// reaching the open one, at every frame its driver may run on.
TEST(TrafficLod, ASlicedCarStopsInsideTheCitysRedLine) {
    struct Case {
        std::string name;
        Vector3 bus;
        int frames;
    };
    const Case cases[] = {{"every frame", kBusNearEnoughToRunEveryFrame, 1},
                          {"sliced", {0.0f, 0.0f, -500.0f}, 4}};
    constexpr float kRedFrom = 100.0f, kRedDepth = 5.8f;
    for (const Case& c : cases) {
        for (int phase = 0; phase < c.frames; ++phase) {
            SCOPED_TRACE(c.name + ", phase " + std::to_string(phase));
            Engine engine;
            Vehicle_TrafficHandler* car = nullptr;
            engine.scenes().AddScene({"junction", [&] {
                                          PoolWithBusAt(c.bus);
                                          car = Car(Lane(400.0f));
                                          car->MaxSpeed = 32;
                                          car->IndexInPool = phase;
                                          TrafficSignal* red = StopLine(kRedFrom, kRedDepth, true);
                                          TrafficSignal* open =
                                              StopLine(kRedFrom + kRedDepth, 4.5f, false);
                                          MeetLinesByProbe(*car, {red, open});
                                      }});
            engine.Boot(0);
            float nose = 0.0f;
            int mostFrames = 0;
            for (int i = 0; i < 1500; ++i) {
                engine.Step(kStep);
                nose = std::max(nose, Nose(*car));
                mostFrames = std::max(mostFrames, car->framesPerRun());
            }
            EXPECT_EQ(mostFrames, c.frames);
            EXPECT_FALSE(car->simulatedInFull());
            EXPECT_FALSE(car->IsSignalOpen);
            EXPECT_FLOAT_EQ(car->CurrentSpeed, 0.0f);
            EXPECT_GT(nose, kRedFrom);
            EXPECT_LT(nose, kRedFrom + kRedDepth) << "its probe reached the open line";
        }
    }
}

TEST(TrafficLod, ASlicedCarQueuesBehindAStandingOneWithoutTouchingIt) {
    for (int phase = 0; phase < 4; ++phase) {
        SCOPED_TRACE(phase);
        Engine engine;
        Vehicle_TrafficHandler* car = nullptr;
        engine.scenes().AddScene({"road", [&] {
                                      PoolWithBusAt({0.0f, 0.0f, -500.0f});
                                      car = Car(Lane(400.0f));
                                      car->MaxSpeed = 32;
                                      car->IndexInPool = phase;
                                      StandingCar(150.0f);
                                  }});
        engine.Boot(0);
        float nearest = 1e9f;
        int mostFrames = 0;
        for (int i = 0; i < 1500; ++i) {
            engine.Step(kStep);
            nearest = std::min(nearest, 150.0f - Nose(*car));
            mostFrames = std::max(mostFrames, car->framesPerRun());
        }
        EXPECT_EQ(mostFrames, 4);
        EXPECT_FLOAT_EQ(car->CurrentSpeed, 0.0f);
        EXPECT_GT(nearest, 0.0f);
        EXPECT_LT(150.0f - Nose(*car), 7.0f);
    }
}

// A sliced car is on its wheels in the very frame the bus comes near or the camera turns to it,
// whichever frame of its slice that is; one the pool puts down runs every frame; one moved by
// another runs in the next frame; moving traffic coming near brings it into the physics world
// within its slice.
TEST(TrafficLod, ASlicedCarRunsAgainAsSoonAsItMust) {
    struct Case {
        std::string name;
        int within;  // frames
        std::function<void(Vehicle_TrafficHandler&, Transform& bus, Transform& eye)> act;
        std::function<bool(const Vehicle_TrafficHandler&)> done;
    };
    Vector3 movedTo{0.0f};
    Rigidbody* other = nullptr;
    const Case cases[] = {
        {"the bus comes within 60 m", 1,
         [](Vehicle_TrafficHandler& car, Transform& bus, Transform&) {
             bus.SetPosition(car.transform()->position() + Vector3(4.0f, 0.0f, -55.0f));
         },
         [](const Vehicle_TrafficHandler& car) { return car.simulatedInFull(); }},
        {"the camera turns to it", 1,
         [](Vehicle_TrafficHandler& car, Transform&, Transform& eye) {
             eye.SetPosition(car.transform()->position() + Vector3(0.0f, 2.0f, -130.0f));
             eye.SetRotation(Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
         },
         [](const Vehicle_TrafficHandler& car) { return car.simulatedInFull(); }},
        {"the pool puts it down", 1,
         [](Vehicle_TrafficHandler& car, Transform&, Transform&) {
             car.DisableThisCar();
             car.gameObject()->SetActive(true);
         },
         [](const Vehicle_TrafficHandler& car) { return car.framesPerRun() == 1; }},
        {"moved by another", 1,
         [&](Vehicle_TrafficHandler& car, Transform&, Transform&) {
             movedTo = car.transform()->position() - Vector3(0.0f, 0.0f, 8.0f);
             car.transform()->SetPosition(movedTo);
         },
         [&](const Vehicle_TrafficHandler& car) {
             return car.transform()->position().z > movedTo.z;
         }},
        {"moving traffic comes within 30 m", 4,
         [&](Vehicle_TrafficHandler& car, Transform&, Transform&) {
             other->SetKinematic(false);
             other->transform()->SetPosition(car.transform()->position() +
                                             Vector3(3.0f, 0.0f, 29.0f));
         },
         [](const Vehicle_TrafficHandler& car) { return car.rBody->simulated(); }},
    };
    for (const Case& c : cases) {
        for (int frame = 0; frame < 4; ++frame) {
            SCOPED_TRACE(c.name + ", frame " + std::to_string(frame));
            Engine engine;
            Vehicle_TrafficHandler* car = nullptr;
            Transform* bus = nullptr;
            Transform* eye = nullptr;
            engine.scenes().AddScene({"road", [&] {
                                          bus = PoolWithBusAt({0.0f, 0.0f, -500.0f});
                                          // Looking away from the lane.
                                          eye = GameObject::Create("Camera")->transform();
                                          eye->SetPositionAndRotation(
                                              {0.0f, 2.0f, -500.0f},
                                              Quat::LookRotation(Vec3::back));
                                          eye->gameObject()->AddComponent<Camera>();
                                          car = Car(Lane(400.0f));
                                          other = StandingCar(390.0f)->GetComponent<Rigidbody>();
                                          other->useGravity = false;
                                      }});
            engine.Boot(0);
            RunFor(engine, 8.0f);
            ASSERT_EQ(car->framesPerRun(), 4);
            ASSERT_FALSE(car->rBody->simulated());
            RunFor(engine, kStep * static_cast<float>(frame));
            c.act(*car, *bus, *eye);
            int frames = 0;
            while (frames < 8 && !c.done(*car)) {
                engine.Step(kStep);
                ++frames;
            }
            EXPECT_TRUE(c.done(*car));
            EXPECT_LE(frames, c.within);
        }
    }
}

}  // namespace
}  // namespace kerbside
