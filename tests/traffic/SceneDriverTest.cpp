/*
 * Drives the overtaking car and the bike through small scenes and checks how they react to
 * obstacles, nodes and stops. A scene builder puts together a driver with ray sensors and loose
 * wheels, and places obstacles at measured gaps or nodes at chosen spots. The test then boots the
 * engine, runs it for a step or a set time, and reads the driver's public state and the torques
 * and angles it gave its wheels. The vehicles stay at the origin unless a test moves them, so gaps
 * and distances hold exactly while the clock runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Engine.h"
#include "support/RunFor.h"
#include "traffic/Bike_TrafficHandler.h"
#include "traffic/Traffic_Node.h"
#include "traffic/Vehicle_Traffic_OverTake.h"

namespace kerbside {
namespace {

constexpr float kStep = 0.02f;

// Adds a ray origin as a child of the vehicle, 0.5 m up, the same height at which Place centres
// its boxes. `yaw` is in degrees, positive to the right.
Transform* Sensor(Transform* car, float x, float yaw) {
    GameObject* s = GameObject::Create("Sensor", car);
    s->transform()->SetLocalPosition({x, 0.5f, 0.0f});
    s->transform()->SetLocalEulerAngles({0.0f, yaw, 0.0f});
    return s->transform();
}

// Four wheels without a body: the drivers only set their torques and angles here.
TrafficDriving::Wheels4 Wheels(Transform* car) {
    TrafficDriving::Wheels4 wheels{};
    // The loop variable is a reference to the pointer, so the assignment fills the array itself.
    // The tests read steering from wheel 0, braking from wheels 0 and 1, and motor torque from
    // wheels 2 and 3.
    for (WheelCollider*& w : wheels) {
        w = GameObject::Create("Wheel", car)->AddComponent<WheelCollider>();
    }
    return wheels;
}

// Returns the transform because links between nodes and the drivers' current node are held as
// transforms.
Transform* Node(const Vector3& at, bool stop = false) {
    GameObject* o = GameObject::Create("Node");
    o->transform()->SetPosition(at);
    o->AddComponent<Traffic_Node>()->Stop = stop;
    return o->transform();
}

// The defaults describe a plain traffic vehicle, so a case names only what differs: `{}` is a car,
// `{"Untagged", 14}` an untagged thing on layer 14.
struct Obstacle {
    const char* tag = "TrafficVehicle";
    int layer = 0;
    const char* holder = nullptr;  // a parent the obstacle stands under, as the pool's cars do
};

// A kinematic body with a box whose near face is `gap` ahead of a sensor at the origin
// looking along `direction`.
GameObject* Place(const Obstacle& o, float gap, const Vector3& direction = Vec3::forward) {
    Transform* parent = o.holder ? GameObject::Create(o.holder)->transform() : nullptr;
    GameObject* b = GameObject::Create("Obstacle", parent);
    b->SetTag(o.tag);
    b->SetLayer(o.layer);
    // The box is 1 m deep, so its centre lies half a metre beyond the gap: a gap of 3.0 puts the
    // centre at 3.5 and the near face at 3.0. Turning the box along `direction` keeps that face
    // square to the ray, so the gap is exact for slanted rays too.
    b->transform()->SetPositionAndRotation(Vector3(0.0f, 0.5f, 0.0f) + direction * (gap + 0.5f),
                                           Quat::LookRotation(direction));
    // The box is narrow so that one ray can see it alone. For a box 3 m out on the 30 degree ray,
    // the middle ray passes about 3 * tan(30°) = 1.7 m to the side of its near face, well outside
    // the half width of 0.3 m.
    b->AddComponent<BoxCollider>()->SetSize({0.6f, 2.0f, 1.0f});
    // Kinematic, so gravity and contacts don't move it and the gap stays as placed.
    b->AddComponent<Rigidbody>()->SetKinematic(true);
    return b;
}

// A car with one forward ray and no node to head for. The speed limit of 50 is the starting value
// against which the tests see a slow-down.
Vehicle_Traffic_OverTake* OvertakingCar() {
    GameObject* car = GameObject::Create("OvertakingCar");
    auto* d = car->AddComponent<Vehicle_Traffic_OverTake>();
    d->FrontMiddleSensor = Sensor(car->transform(), 0.0f, 0.0f);
    d->Wheels = Wheels(car->transform());
    d->MaxSpeed = 50.0f;
    return d;
}

TEST(Vehicle_Traffic_OverTake, TheSensorOvertakesVehiclesAndBacksOffWhenTooClose) {
    struct Case {
        std::string name;
        Obstacle obstacle;
        float gap;
        bool overtaking, reversing;
    };
    // The pairs just beside 3.0 and 6.0 pin the limits: a tagged vehicle nearer than 3 m makes the
    // car back off instead of overtaking, and anything on layer 14 does so nearer than 6 m. The
    // exact limit still counts as far enough. The wall at 2 m shows that closeness alone does
    // nothing without a matching tag, layer or holder.
    const Case cases[] = {
        {"car at 3.0", {}, 3.0f, true, false},
        {"car at 2.99", {}, 2.99f, false, true},
        {"bus", {"Player"}, 5.0f, true, false},
        {"car under the pool's holder", {"TrafficVehicle", 0, "TrafficCars"}, 4.0f, true, false},
        {"anything under SelectionObjects", {"Untagged", 0, "SelectionObjects"}, 4.0f, true, false},
        {"wall", {"Untagged"}, 2.0f, false, false},
        {"layer 14 at 5.99", {"Untagged", 14}, 5.99f, false, true},
        {"layer 14 at 6.0", {"Untagged", 14}, 6.0f, false, false},
        // Backs off through the layer rule, then still swerves without backing off again.
        {"car on layer 14", {"TrafficVehicle", 14}, 4.0f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        Vehicle_Traffic_OverTake* car = nullptr;
        // The builder fills `car` through a reference, so the pointer is read only after Boot has
        // built the scene.
        engine.scenes().AddScene({"road", [&] {
                                      car = OvertakingCar();
                                      Place(c.obstacle, c.gap);
                                  }});
        engine.Boot(0);
        engine.Step(kStep);  // the first physics step: what the sensor saw decides
        EXPECT_EQ(car->isOverTaking, c.overtaking);
        EXPECT_EQ(car->Reversing, c.reversing);
        if (c.overtaking) {
            // Negative steering is to the left, so the swerve passes the obstacle on that side.
            EXPECT_FLOAT_EQ(car->SteerInput, -8.0f);
            EXPECT_FLOAT_EQ(car->Wheels[0]->steerAngle, -8.0f);
        }
        // Overtaking by itself leaves the limit at 50; backing off is what cuts it to 5.
        EXPECT_FLOAT_EQ(car->MaxSpeed, c.reversing ? 5.0f : 50.0f);
        // Backing off drives the back wheels backwards.
        const float torque = car->Wheels[2]->motorTorque;
        EXPECT_FLOAT_EQ(torque, c.reversing ? -800.0f : 800.0f);
    }
}

TEST(Vehicle_Traffic_OverTake, BackingOffSlowsToFiveForASecondThenCapsTheSpeedAtThirty) {
    Engine engine;
    Vehicle_Traffic_OverTake* car = nullptr;
    GameObject* ahead = nullptr;
    engine.scenes().AddScene({"road", [&] {
                                  car = OvertakingCar();
                                  ahead = Place({}, 2.0f);
                              }});
    engine.Boot(0);
    RunFor(engine, 0.04f);
    ASSERT_TRUE(car->Reversing);
    // Still too close half way: the running slow-down is not started again.
    RunFor(engine, 0.5f);
    // With the obstacle gone no new sighting can start another slow-down, so the moments below
    // time the first one alone.
    ahead->SetActive(false);
    struct Moment {
        float at;  // seconds since the first sighting, roughly
        float maxSpeed;
        bool reversing;
    };
    // The first slow-down ends about 1 s after the sighting. Had the sightings up to 0.54 s
    // started it again, it would last until about 1.5 s and the check at 1.1 s would still read 5.
    // The limit then settles at 30, not at the original 50.
    const Moment moments[] = {{0.9f, 5.0f, true}, {1.1f, 30.0f, false}, {3.0f, 30.0f, false}};
    // The 0.04 s and 0.5 s already run. RunFor takes a duration, so the rounds run just the
    // differences: 0.36, 0.2 and 1.9 s.
    float now = 0.54f;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.at);
        RunFor(engine, m.at - now);
        now = m.at;
        EXPECT_FLOAT_EQ(car->MaxSpeed, m.maxSpeed);
        EXPECT_EQ(car->Reversing, m.reversing);
    }
    // A clear ray leaves the overtake running: nothing has ended it.
    EXPECT_TRUE(car->isOverTaking);
}

TEST(Vehicle_Traffic_OverTake, SteersTowardItsNodeAndTakesTheNextWithinFiveMetres) {
    Engine engine;
    Vehicle_Traffic_OverTake* car = nullptr;
    Transform *first = nullptr, *second = nullptr;
    engine.scenes().AddScene({"road", [&] {
                                  car = OvertakingCar();
                                  car->MaxSteerAngle = 30.0f;
                                  first = Node({10.0f, 0.0f, 10.0f});
                                  second = Node({4.0f, 0.0f, 3.0f});
                                  first->gameObject()->GetComponent<Traffic_Node>()->NextNodes = {
                                      second};
                                  car->CurrentNode = first;
                              }});
    engine.Boot(0);
    RunFor(engine, 0.04f);
    EXPECT_EQ(car->CurrentNode, first);
    // Steering is the sideways share of the direction to the node times the maximum angle. From
    // the origin, looking along +Z, the node at (10, 10) gives 10 / sqrt(200) = 0.707, so about
    // 21.2 degrees.
    EXPECT_NEAR(car->SteerInput, 30.0f * std::sqrt(0.5f), 1e-3f);
    // 10 - 5.01 leaves 4.99 m to the first node, just inside the 5 m limit. The second node then
    // lies 6 m to the left, hence the negative steering, and about 6.3 m away, outside the limit.
    car->transform()->SetPosition({10.0f, 0.0f, 5.01f});
    RunFor(engine, 0.04f);
    EXPECT_EQ(car->CurrentNode, second);
    EXPECT_LT(car->SteerInput, 0.0f);
}

// Builds a bike with a middle ray and one 30 degrees to either side, all 10 m long. It gets its
// first node through the spawn point when it starts, so the spawn point has to be set while the
// scene is being built.
Bike_TrafficHandler* Bike(Transform* firstNode) {
    GameObject* bike = GameObject::Create("Bike");
    auto* d = bike->AddComponent<Bike_TrafficHandler>();
    d->FrontMiddleSensor = Sensor(bike->transform(), 0.0f, 0.0f);
    d->FrontLeftSensor = Sensor(bike->transform(), 0.0f, -30.0f);
    d->FrontRightSensor = Sensor(bike->transform(), 0.0f, 30.0f);
    d->Wheels = Wheels(bike->transform());
    d->MaxSpeed = 20.0f;
    d->SensorLength = 10.0f;
    GameObject* light = GameObject::Create("BrakeLight", bike->transform());
    // The light starts switched off, so finding it on shows that the driver did it.
    light->SetActive(false);
    d->BackLights = {light};
    GameObject* spawn = GameObject::Create("Spawn");
    spawn->AddComponent<Traffic_SpawnPoint>()->FirstNode = firstNode;
    d->UsedSpawnPoint = spawn;
    return d;
}

TEST(Bike_TrafficHandler, SlowsForVehiclesAnyRaySeesAndStopsWhenOneIsNear) {
    struct Case {
        std::string name;
        const char* tag;
        float yaw;  // of the line from the sensors to the obstacle
        float gap;
        bool slowing, braking;
    };
    // A vehicle within the 10 m rays slows the bike, and one nearer than 5 m makes it brake as
    // well; at exactly 5.0 m it only slows.
    const Case cases[] = {
        {"car at 5.0", "TrafficVehicle", 0.0f, 5.0f, true, false},
        {"car at 4.99", "TrafficVehicle", 0.0f, 4.99f, true, true},
        {"car seen by the right ray only", "TrafficVehicle", 30.0f, 3.0f, true, true},
        {"car seen by the left ray only", "TrafficVehicle", -30.0f, 6.0f, true, false},
        {"bus", "Player", 0.0f, 2.0f, true, true},
        {"wall", "Untagged", 0.0f, 2.0f, false, false},
        {"car out of reach", "TrafficVehicle", 0.0f, 10.5f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        Bike_TrafficHandler* bike = nullptr;
        engine.scenes().AddScene({"road", [&] {
                                      bike = Bike(Node({0.0f, 0.0f, 50.0f}));
                                      // Yaw 30 turns forward to about (0.5, 0, 0.87), the line of
                                      // the right ray, so the gap is measured along the ray that
                                      // should see the car.
                                      Place({c.tag}, c.gap,
                                            Quat::Euler(0.0f, c.yaw, 0.0f) * Vec3::forward);
                                  }});
        engine.Boot(0);
        engine.Step(kStep);
        EXPECT_EQ(bike->isSlowingDown, c.slowing);
        EXPECT_EQ(bike->isBraking, c.braking);
        EXPECT_FLOAT_EQ(bike->MaxSpeed, c.slowing ? 5.0f : 20.0f);
        // Slowing alone cuts the motor and leaves the brakes open; the brakes and the light come
        // on only when the vehicle is near.
        EXPECT_FLOAT_EQ(bike->Wheels[2]->motorTorque, c.slowing ? 0.0f : 800.0f);
        EXPECT_FLOAT_EQ(bike->Wheels[0]->brakeTorque, c.braking ? 800.0f : 0.0f);
        EXPECT_EQ(bike->BackLights[0]->activeSelf(), c.braking);
    }
}

TEST(Bike_TrafficHandler, ANearVehicleStopsItForASecondAndItRidesOnOnceTheWayIsClear) {
    Engine engine;
    Bike_TrafficHandler* bike = nullptr;
    GameObject* car = nullptr;
    engine.scenes().AddScene({"road", [&] {
                                  bike = Bike(Node({0.0f, 0.0f, 50.0f}));
                                  car = Place({}, 2.0f);
                              }});
    engine.Boot(0);
    RunFor(engine, 0.1f);
    ASSERT_TRUE(bike->isBraking);
    car->SetActive(false);
    RunFor(engine, 0.8f);
    EXPECT_TRUE(bike->isBraking);
    // The checks straddle the end of the one-second stop: 0.1 + 0.8 = 0.9 s is still braking, 1.1
    // s is released. The car was switched off early, so the stop runs its full time even with a
    // clear way.
    RunFor(engine, 0.2f);
    EXPECT_FALSE(bike->isBraking);
    EXPECT_FALSE(bike->isSlowingDown);
    // The limit comes back as 30, not as the 20 the bike started with.
    EXPECT_FLOAT_EQ(bike->MaxSpeed, 30.0f);
    EXPECT_FLOAT_EQ(bike->Wheels[3]->motorTorque, 800.0f);
    EXPECT_FALSE(bike->BackLights[0]->activeSelf());
}

TEST(Bike_TrafficHandler, WaitsFiveSecondsAtAStopNodeWithoutASecondStopForTraffic) {
    Engine engine;
    Bike_TrafficHandler* bike = nullptr;
    Transform *stop = nullptr, *next = nullptr;
    engine.scenes().AddScene({"road", [&] {
                                  // At 4 m from the bike the stop node already counts as reached,
                                  // so the wait begins at once without any riding.
                                  stop = Node({0.0f, 0.0f, 4.0f}, true);
                                  next = Node({0.0f, 0.0f, 40.0f});
                                  stop->gameObject()->GetComponent<Traffic_Node>()->NextNodes = {
                                      next};
                                  bike = Bike(stop);
                              }});
    engine.Boot(0);
    RunFor(engine, 0.1f);
    ASSERT_TRUE(bike->isBraking);
    EXPECT_TRUE(bike->BackLights[0]->activeSelf());
    EXPECT_FLOAT_EQ(bike->Wheels[1]->brakeTorque, 800.0f);
    // A car pulls up close: no one-second stop starts on top of the node's, so the bike is
    // still held when that one would have ended.
    RunFor(engine, 1.9f);
    // Placed at 2.0 s into the run. A one-second traffic stop started now would release the bike
    // at about 3 s, so braking at 3.5 s shows that the node's wait still holds it.
    GameObject* car = Place({}, 2.0f);
    RunFor(engine, 1.5f);
    EXPECT_TRUE(bike->isBraking);
    // The car has to be gone before the wait ends, or the bike would brake for it and the release
    // could not be seen.
    car->SetActive(false);
    EXPECT_EQ(bike->CurrentNode, stop);
    // Reaches 4.9 s, just short of the five seconds; the next 0.2 s go past them. Only then does
    // the bike take the next node, which is why the current one was still `stop` during the wait.
    RunFor(engine, 1.4f);
    EXPECT_TRUE(bike->isBraking);
    RunFor(engine, 0.2f);
    EXPECT_FALSE(bike->isBraking);
    EXPECT_EQ(bike->CurrentNode, next);
    EXPECT_FALSE(bike->BackLights[0]->activeSelf());
    EXPECT_FLOAT_EQ(bike->Wheels[1]->brakeTorque, 0.0f);
}

}  // namespace
}  // namespace kerbside
