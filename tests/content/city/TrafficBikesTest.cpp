/*
 * Runs each bike template in an engine of its own, down a straight towards a box 60 m ahead, and
 * judges the ride by two extremes kept over all steps: the smallest gap and the highest speed. The
 * scene's builder hands the bike and its box out through captured pointers, so they are read only
 * after Boot.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "content/city/TrafficBikes.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "support/RunFor.h"
#include "traffic/Bike_TrafficHandler.h"
#include "traffic/Traffic_Node.h"

namespace kerbside {
namespace {

// Every bike, riding at the top speed a slow-down leaves it (30 km/h, or its own if higher) up
// to a car standing in its lane, stops short of it: its stop starts 5 m from the car and must
// hold within that.
TEST(TrafficBikes, EveryBikeStopsShortOfACarStandingInItsLane) {
    constexpr float kCarRear = 60.0f;
    for (const Prefab& kind : BikePrefabs()) {
        SCOPED_TRACE(kind.name());
        Engine engine;
        Bike_TrafficHandler* bike = nullptr;
        const BoxCollider* bikeBox = nullptr;
        engine.scenes().AddScene(
            {"road", [&] {
                 GameObject* ground = GameObject::Create("Ground");
                 ground->SetTag("Grounds");
                 ground->transform()->SetPosition({0.0f, -0.5f, 0.0f});
                 ground->AddComponent<BoxCollider>()->SetSize({40.0f, 1.0f, 300.0f});
                 GameObject* car = GameObject::Create("StandingCar");
                 car->SetTag("TrafficVehicle");
                 // The box is 4.4 m long, so a centre 2.2 m past kCarRear puts its rear face at z
                 // = 60.
                 car->transform()->SetPosition({0.0f, 0.8f, kCarRear + 2.2f});
                 car->AddComponent<BoxCollider>()->SetSize({1.8f, 1.6f, 4.4f});
                 GameObject* node = GameObject::Create("Node");
                 // Beyond the car, so the route leads straight through it; the node links to
                 // itself, so it has a next node.
                 node->transform()->SetPosition({0.0f, 0.0f, 140.0f});
                 node->AddComponent<Traffic_Node>()->NextNodes = {node->transform()};
                 GameObject* spawn = GameObject::Create("BikeSpawn");
                 spawn->AddComponent<Traffic_SpawnPoint>()->FirstNode = node->transform();
                 GameObject* rider = kind.Instantiate(Vector3(0.0f, 0.3f, 0.0f), Quat::identity);
                 bike = rider->GetComponent<Bike_TrafficHandler>();
                 bike->UsedSpawnPoint = spawn;
                 bike->MaxSpeed = std::max(bike->MaxSpeed, 30.0f);
                 bikeBox = rider->GetComponent<BoxCollider>();
             }});
        engine.Boot(0);
        const Transform* t = bike->transform();
        float closest = 1e9f;
        float fastest = 0.0f;
        // 20 s in all: 60 m at 30 km/h (8.3 m/s) takes about 7 s, which leaves time to speed up
        // and halt.
        for (int step = 0; step < 1000; ++step) {
            engine.Step(0.02f);
            const float nose = t->position().z + bikeBox->center().z + bikeBox->size().z * 0.5f;
            // The minimum is kept, so a bike that hits the car and rolls back still fails; a nose
            // inside the car gives a negative gap.
            closest = std::min(closest, kCarRear - nose);
            fastest = std::max(fastest, bike->CurrentSpeed);
        }
        EXPECT_GT(fastest, 27.0f) << "it rode up at speed";
        EXPECT_GT(closest, 0.2f) << "its nose stopped short of the car";
        // A bike that never set off would leave a gap near 60 m and fail here.
        EXPECT_LT(closest, 5.0f) << "it rode up to the car";
    }
}

}  // namespace
}  // namespace kerbside
