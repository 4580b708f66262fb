/*
 * These tests drive a traffic pool and its cars' drivers through a real engine, without graphics
 * or wheels. Each test registers a scene builder as a callback, and the pointers it hands out are
 * filled only once Boot(0) has run it. The pool tests then call LatStart by hand with a level
 * number and compare the cars' places, active flags and the queue of waiting indexes. The driver
 * tests place tagged boxes or a signal line around a bare car, call its sensing methods directly
 * and read back torque, brake and signal values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/GameMode.h"
#include "core/PrefKeys.h"
#include "core/Random.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Engine.h"
#include "signals/TrafficSignal.h"
#include "support/RunFor.h"
#include "traffic/TrafficPool.h"
#include "traffic/Traffic_Node.h"
#include "traffic/Vehicle_TrafficHandler.h"

namespace kerbside {
namespace {

// A car template with only its driver: enough for the pool's bookkeeping.
Prefab BareCar() {
    return Prefab("BareCar", [](Transform* parent) {
        GameObject* car = GameObject::Create("Car", parent);
        car->SetTag("TrafficVehicle");
        car->AddComponent<Vehicle_TrafficHandler>();
        return car;
    });
}

// The point names itself as its own FirstNode, so a car placed here has a node to refer to without
// a road network being built.
Transform* Point(const Vector3& at, const Quaternion& rotation = Quat::identity) {
    GameObject* o = GameObject::Create("Spawn");
    o->transform()->SetPositionAndRotation(at, rotation);
    o->AddComponent<Traffic_SpawnPoint>()->FirstNode = o->transform();
    return o->transform();
}

// Raw pointers to objects made inside the scene callback. They stay null until the scene is built,
// so tests read them only after Boot.
struct PoolScene {
    TrafficPool* pool = nullptr;
    Transform* player = nullptr;
};

int ActiveCars(const TrafficPool& pool) {
    return static_cast<int>(std::count_if(pool.CarsInPool.begin(), pool.CarsInPool.end(),
                                          [](GameObject* c) { return c->activeSelf(); }));
}

// Spawn points along +X at the given distances from the player at the origin.
PoolScene BuildPool(const std::vector<float>& distances, int cars, GameMode mode) {
    // The mode reaches the pool through the saved preferences, not through a field. It is written
    // before the pool exists, so the pool cannot pick up the mode of an earlier case.
    PlayerPrefs::SetInt(keys::Mode, static_cast<int>(mode));
    PoolScene s;
    s.player = GameObject::Create("Bus")->transform();
    s.pool = GameObject::Create("Pool")->AddComponent<TrafficPool>();
    s.pool->TrafficCarTemplates = {BareCar()};
    for (float d : distances) {
        // The player is left at the origin and the points differ only in x, so each number in the
        // list is exactly that point's distance from the player.
        s.pool->TrafficSpawns.push_back(Point({d, 0.0f, 0.0f}));
    }
    s.pool->Player = s.player;
    s.pool->TrafficInPool = cars;
    return s;
}

TEST(TrafficPool, CarsBeyondTheStartDistanceWaitAndTheSpawnIndexWrapsFromTheLastPoint) {
    // The first car's point is left open and only the order after it is checked, so the test holds
    // for whichever point a seed gives.
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        Engine engine;
        PoolScene s;
        engine.scenes().AddScene(
            {"pool", [&] {
                 // Two points lie within the limit, the second exactly on it, and the third is
                 // just past it. Six cars over three points go round twice.
                 s = BuildPool({50.0f, 100.0f, 100.01f}, 6, GameMode::FreeMode);
             }});
        // Seeding comes before Boot, so random draws made while starting the scene and in LatStart
        // follow from the seed.
        Random::InitState(seed);
        engine.Boot(0);
        s.pool->LatStart(1);
        // An ASSERT, because the loops below index six cars and would read past the end of a
        // shorter pool.
        ASSERT_EQ(s.pool->CarsInPool.size(), 6u);
        EXPECT_EQ(TrafficPool::Instance, s.pool);
        // Car i stands at the point after car i-1's, wrapping after the last.
        auto pointOf = [&](int i) {
            // Turns a position back into a point's index. The cut at 100.005 falls between 100 and
            // 100.01, which a rounder threshold would not separate.
            const float x = s.pool->CarsInPool[i]->transform()->position().x;
            return x < 60.0f ? 0 : x < 100.005f ? 1 : 2;
        };
        for (int i = 1; i < 6; ++i) {
            EXPECT_EQ(pointOf(i), (pointOf(i - 1) + 1) % 3) << i;
        }
        // Collects the waiting cars in index order. If car 0 stands at point 0, the points run 0,
        // 1, 2, 0, 1, 2 and the queue must be {2, 5}; if it stands at point 2, the queue must be
        // {0, 3}.
        std::vector<int> expected;
        for (int i = 0; i < 6; ++i) {
            auto* driver = s.pool->CarsInPool[i]->GetComponent<Vehicle_TrafficHandler>();
            EXPECT_EQ(driver->IndexInPool, i);
            EXPECT_EQ(driver->UsedSpawnPoint, s.pool->TrafficSpawns[pointOf(i)]->gameObject());
            // Exactly 100 away stays active; farther waits.
            EXPECT_EQ(s.pool->CarsInPool[i]->activeSelf(), pointOf(i) != 2) << i;
            if (pointOf(i) == 2) {
                expected.push_back(i);
            }
        }
        EXPECT_EQ(s.pool->AvailableCars, expected);
    }
}

TEST(TrafficPool, HighLevelsMakeThirtyCarsAndStillBeginWithTwoPerGate) {
    Engine engine;
    PoolScene s;
    engine.scenes().AddScene({"pool", [&] {
                                  // Eight cars are asked for, so a pool of thirty at level 11
                                  // cannot have come from TrafficInPool.
                                  s = BuildPool({10.0f, 500.0f}, 8, GameMode::PickDrop);
                              }});
    engine.Boot(0);
    s.pool->LatStart(11);
    EXPECT_EQ(s.pool->CarsInPool.size(), 30u);
    EXPECT_EQ(s.pool->NoOfSpawnsOnTrigger, 2);
}

TEST(TrafficPool, GatesGrowByOneAMinuteUpToSevenExceptWhenParking) {
    struct Case {
        GameMode mode;
        int setAfterStart;  // -1 leaves the pool's own value
        std::vector<int> perMinute;
    };
    const Case cases[] = {
        {GameMode::FreeMode, -1, {2, 3, 4, 5, 6, 7, 7, 7}},
        {GameMode::FreeMode, 5, {5, 6, 7, 7}},
        // Set past 7 before the first tick, it never meets 7 again and keeps growing.
        {GameMode::LongRoute, 8, {8, 9, 10}},
        {GameMode::Parking, -1, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Engine engine;
        PoolScene s;
        engine.scenes().AddScene({"pool", [&] { s = BuildPool({10.0f}, 1, c.mode); }});
        engine.Boot(0);
        s.pool->LatStart(1);
        if (c.setAfterStart >= 0) {
            // Written after LatStart, so the value set here is the one the minute ticks start
            // from.
            s.pool->NoOfSpawnsOnTrigger = c.setAfterStart;
        }
        // Readings fall at 30, 90, 150 seconds and so on, half a minute away from each tick, so a
        // tick landing one step early or late cannot change the result. Starting from 5, they give
        // 5, 6, 7, 7.
        RunFor(engine, 30.0f, 0.25f);  // looked at half way through each minute
        for (std::size_t m = 0; m < c.perMinute.size(); ++m) {
            EXPECT_EQ(s.pool->NoOfSpawnsOnTrigger, c.perMinute[m]) << "minute " << m;
            RunFor(engine, 60.0f, 0.25f);
        }
    }
}

TEST(TrafficPool, GatesPlaceWaitingCarsAheadByTheDotProductAndRunOutGracefully) {
    Engine engine;
    PoolScene s;
    GameObject *first = nullptr, *second = nullptr;
    std::vector<Transform*> ahead, behind;
    engine.scenes().AddScene(
        {"pool", [&] {
             // The only spawn point is 900 away, past the start distance, so all three cars begin
             // inactive and queued.
             s = BuildPool({900.0f}, 3, GameMode::FreeMode);
             // std::ref lets the loop assign the outer pointers; a plain braced list would hold
             // constant copies of them.
             for (GameObject*& gate : {std::ref(first), std::ref(second)}) {
                 gate = GameObject::Create("Gate");
                 gate->SetTag("SpawnPoint");
                 auto* list = gate->AddComponent<SpawnLinkedList>();
                 // Each point has its own z, 200, 210, 220 forward and the negatives backward, so
                 // a car's z tells both which list was used and which entry.
                 for (int k = 0; k < 3; ++k) {
                     list->ForwardPoints.push_back(Point({0.0f, 0.0f, 200.0f + 10.0f * k}));
                     list->BackwardPoints.push_back(Point({0.0f, 0.0f, -200.0f - 10.0f * k}));
                 }
             }
         }});
    engine.Boot(0);
    s.pool->LatStart(1);
    ASSERT_EQ(s.pool->AvailableCars, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(s.pool->NoOfSpawnsOnTrigger, 2);
    // Exactly across the gate counts as forward.
    s.pool->SpawnOnTrigger(first, Vec3::right);
    // The gate is unrotated, so its forward axis is +Z and the dot product with right is 0. The
    // quota of two takes cars 0 and 1 from the front of the queue, leaving car 2.
    EXPECT_EQ(ActiveCars(*s.pool), 2);
    EXPECT_FLOAT_EQ(s.pool->CarsInPool[0]->transform()->position().z, 200.0f);
    EXPECT_FLOAT_EQ(s.pool->CarsInPool[1]->transform()->position().z, 210.0f);
    // Against the second gate: one car left, at its first backward point.
    s.pool->SpawnOnTrigger(second, Vec3::back);
    // The quota is still two, but the queue runs dry after one car, and the call must stop there.
    EXPECT_EQ(ActiveCars(*s.pool), 3);
    EXPECT_FLOAT_EQ(s.pool->CarsInPool[2]->transform()->position().z, -200.0f);
    EXPECT_TRUE(s.pool->AvailableCars.empty());
    // With nothing waiting, the call must leave the count alone and not move cars already on the
    // road.
    s.pool->SpawnOnTrigger(first, Vec3::forward);
    EXPECT_EQ(ActiveCars(*s.pool), 3);
    // A car that gives itself back goes to the back of the queue.
    s.pool->CarsInPool[1]->GetComponent<Vehicle_TrafficHandler>()->DisableThisCar();
    EXPECT_EQ(s.pool->AvailableCars, (std::vector<int>{1}));
    EXPECT_FALSE(s.pool->CarsInPool[1]->activeSelf());
}

TEST(TrafficPool, NoTemplatesOrNoSpawnPointsLeaveThePoolIdle) {
    Engine engine;
    PoolScene a, b;
    engine.scenes().AddScene({"pool", [&] {
                                  a = BuildPool({10.0f}, 5, GameMode::FreeMode);
                                  // Pool a has a spawn point but no template, while pool b has a
                                  // template but no spawn point, so each missing half is tried
                                  // alone.
                                  a.pool->TrafficCarTemplates.clear();
                                  b = BuildPool({}, 5, GameMode::FreeMode);
                              }});
    engine.Boot(0);
    a.pool->LatStart(1);
    b.pool->LatStart(1);
    EXPECT_TRUE(a.pool->CarsInPool.empty());
    EXPECT_TRUE(b.pool->CarsInPool.empty());
    GameObject* gate = GameObject::Create("Gate");
    gate->AddComponent<SpawnLinkedList>();
    // Both the queue and the gate's point lists are empty here, and the call must return without
    // indexing either.
    a.pool->SpawnOnTrigger(gate, Vec3::forward);
    EXPECT_TRUE(a.pool->AvailableCars.empty());
}

// A driver with its three sensors at the front, without wheels (the sensors and signal logic
// do not need them).
Vehicle_TrafficHandler* SensorCar(const Vector3& at) {
    GameObject* car = GameObject::Create("Car");
    car->transform()->SetPosition(at);
    auto* d = car->AddComponent<Vehicle_TrafficHandler>();
    // Each tuple pairs a pointer to one of the driver's sensor members with its sideways offset
    // and yaw, so one loop can fill all three through d->*slot. The side sensors turn 20 degrees
    // outward.
    for (auto [slot, x, yaw] : {std::tuple{&Vehicle_TrafficHandler::F_MidSensor, 0.0f, 0.0f},
                                std::tuple{&Vehicle_TrafficHandler::F_LeftSensor, -0.8f, -20.0f},
                                std::tuple{&Vehicle_TrafficHandler::F_RightSensor, 0.8f, 20.0f}}) {
        GameObject* s = GameObject::Create("Sensor", car->transform());
        s->transform()->SetLocalPosition({x, 0.5f, 0.0f});
        s->transform()->SetLocalEulerAngles({0.0f, yaw, 0.0f});
        d->*slot = s->transform();
    }
    return d;
}

GameObject* Block(const char* tag, const Vector3& centre, const Vector3& size) {
    GameObject* o = GameObject::Create(tag);
    o->SetTag(tag);
    o->transform()->SetPosition(centre);
    o->AddComponent<BoxCollider>()->SetSize(size);
    return o;
}

TEST(Vehicle_TrafficHandler, TheSensorsChooseTorqueAndBrakeByWhatTheyHitAndHowNear) {
    // One obstacle straight ahead and the outcome expected. The pair 7.0 and 7.01 pins the edge
    // between a full stop and slowing, with 7.0 itself still a stop.
    struct Case {
        const char* tag;
        float gap;  // from the middle sensor to the obstacle's face
        int torque, brake;
    };
    const Case cases[] = {
        {"TrafficVehicle", 7.0f, 0, 4300}, {"TrafficVehicle", 7.01f, 400, 215},
        {"PlayerFollow", 3.0f, 0, 4300},   {"PlayerFollow", 9.0f, 400, 215},
        {"Untagged", 3.0f, 800, 0},        {"TrafficVehicle", 12.5f, 800, 0},  // out of reach
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.gap));
        Engine engine;
        Vehicle_TrafficHandler* car = nullptr;
        engine.scenes().AddScene({"road", [&] {
                                      car = SensorCar(Vec3::zero);
                                      car->SensorLength = 12.0f;
                                      // The box is 1 deep, so a centre at gap + 0.5 puts its near
                                      // face exactly at gap. It spans only 0.3 to either side,
                                      // while the side rays start at 0.8 and spread, so the middle
                                      // ray alone can hit it.
                                      Block(c.tag, {0.0f, 0.5f, c.gap + 0.5f}, {0.6f, 2.0f, 1.0f});
                                  }});
        engine.Boot(0);
        engine.Step(0.02f);
        car->CheckRayCastForDetection();
        EXPECT_EQ(car->CurrentTorque, c.torque);
        EXPECT_EQ(car->CurrentBrakeTorque, c.brake);
    }
}

// The middle ray has priority: whatever it hits settles the outcome, even an untagged object that
// asks for no braking, and the side rays are then not heeded.
TEST(Vehicle_TrafficHandler, AWallSeenByTheMiddleRayHidesACarTheSideRayWouldSee) {
    Engine engine;
    Vehicle_TrafficHandler* car = nullptr;
    GameObject* wall = nullptr;
    engine.scenes().AddScene({"road", [&] {
                                  car = SensorCar(Vec3::zero);
                                  wall = Block("Untagged", {0.0f, 0.5f, 10.0f}, {0.4f, 2.0f, 0.4f});
                                  // In the left ray's path, near.
                                  Block("TrafficVehicle", {-1.8f, 0.5f, 3.0f}, {0.6f, 2.0f, 0.6f});
                              }});
    engine.Boot(0);
    engine.Step(0.02f);
    car->CheckRayCastForDetection();
    // The wall's near face is 9.8 ahead. The car on the left is much nearer, about 2.9 along the
    // left ray, yet full torque shows it was not considered.
    EXPECT_EQ(car->CurrentTorque, 800);
    wall->SetActive(false);
    engine.Step(0.02f);
    car->CheckRayCastForDetection();
    EXPECT_EQ(car->CurrentTorque, 0) << "without the wall the left ray sees the car";
}

TEST(Vehicle_TrafficHandler, ARedTrafficLineStopsCarsFromItsFrontOnlyAndKeepsItsLastWord) {
    Engine engine;
    Vehicle_TrafficHandler* car = nullptr;
    TrafficSignal* signal = nullptr;
    GameObject* line = nullptr;
    engine.scenes().AddScene({"junction", [&] {
                                  car = SensorCar(Vec3::zero);
                                  line = GameObject::Create("SignalEnemy");
                                  line->SetTag("SignalEnemy");
                                  signal = line->AddComponent<TrafficSignal>();
                                  signal->IsRed = true;
                              }});
    engine.Boot(0);
    // The collider serves only as the argument to OnTriggerStay, which the test calls itself; the
    // car has no collider to set off a real contact.
    auto* trigger = line->AddComponent<BoxCollider>();
    // Up axis toward -Z: the line stops cars heading +Z.
    line->transform()->SetRotation(Quat::LookRotation(Vec3::up, Vec3::back));
    car->OnTriggerStay(trigger);
    EXPECT_FALSE(car->IsSignalOpen);
    // OnTriggerStay only records whether the signal is open. Update turns that flag into the brake
    // and torque values, so it has to run before they are read.
    car->Update();
    EXPECT_EQ(car->BrakeBySignal_val, 21500);
    EXPECT_EQ(car->TorqueBySignal_val, 0);
    signal->IsRed = false;
    car->OnTriggerStay(trigger);
    EXPECT_TRUE(car->IsSignalOpen);
    // From behind (the line's up axis along the car's heading, or square to it) it is ignored.
    signal->IsRed = true;
    // The car heads +Z, so these up axes give dot products of 1 and 0, against -1 for the facing
    // that was obeyed. The signal is red, so an obeyed line would clear the flag; staying true
    // shows the earlier green still stands.
    for (const Vector3& up : {Vec3::forward, Vec3::right}) {
        line->transform()->SetRotation(Quat::LookRotation(Vec3::up, up));
        car->OnTriggerStay(trigger);
        EXPECT_TRUE(car->IsSignalOpen);
    }
    // Another tag is no signal line at all.
    line->SetTag("Signal");
    // Back to the facing that was obeyed, with the signal still red, so the changed tag is the
    // only reason left to ignore it.
    line->transform()->SetRotation(Quat::LookRotation(Vec3::up, Vec3::back));
    car->OnTriggerStay(trigger);
    EXPECT_TRUE(car->IsSignalOpen);
}

TEST(Vehicle_TrafficHandler, TippedSpellsAddUpAndTheCarIsRightedOnceTheyPassThreeSeconds) {
    Engine engine;
    Vehicle_TrafficHandler* car = nullptr;
    engine.scenes().AddScene({"road", [&] { car = SensorCar({0.0f, 0.5f, 0.0f}); }});
    engine.Boot(0);
    Transform* t = car->transform();
    // Sets the roll once at the start of a spell and then steps by 0.1, leaving the driver free to
    // right the car midway. The yaw of 40 is there to show that righting keeps the heading.
    auto tip = [&](float roll, float seconds) {
        t->SetRotation(Quat::Euler(0.0f, 40.0f, roll));
        // The small margin keeps rounding in the repeated 0.1 from adding a step: one second is
        // ten steps, 1.2 seconds is twelve.
        for (float s = 0.0f; s < seconds - 1e-4f; s += 0.1f) {
            engine.Step(0.1f);
        }
    };
    tip(300.1f, 1.0f);  // at the bounds (as read back) a car is not tipped
    tip(59.9f, 1.0f);
    EXPECT_FLOAT_EQ(car->resetTime, 0.0f);
    tip(90.0f, 2.0f);
    tip(0.0f, 1.0f);  // upright a while: the count stays
    // The tolerance is half a step, so one tipped step too many or too few would fail.
    EXPECT_NEAR(car->resetTime, 2.0f, 0.05f);
    const float y = t->position().y;
    // The count goes on from about 2, so it passes 3 after roughly one more second, and the last
    // step or two find the car already upright.
    tip(180.0f, 1.2f);
    EXPECT_NEAR(t->eulerAngles().z, 0.0f, 0.01f);
    EXPECT_NEAR(t->eulerAngles().y, 40.0f, 0.01f);
    // A lift of exactly 3 shows the car was righted once; a second righting would have raised it
    // by 6.
    EXPECT_NEAR(t->position().y, y + 3.0f, 0.01f);
    // Righting starts the count afresh. Had it stayed above 3, the next tipped step would right
    // the car at once.
    EXPECT_LT(car->resetTime, 0.5f);
}

}  // namespace
}  // namespace kerbside
