#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "content/city/TrafficCars.h"
#include "core/PrefKeys.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Engine.h"
#include "traffic/RoadRescue.h"
#include "traffic/TrafficGridlock.h"
#include "traffic/TrafficPool.h"
#include "traffic/Traffic_Node.h"
#include "traffic/Vehicle_TrafficHandler.h"

namespace kerbside {
namespace {

Transform* Spawn(const Vector3& at, float yaw = 0.0f) {
    GameObject* o = GameObject::Create("TrafficSpawn");
    o->transform()->SetPositionAndRotation(at, Quat::Euler(0.0f, yaw, 0.0f));
    o->AddComponent<Traffic_SpawnPoint>()->FirstNode = o->transform();
    return o->transform();
}

std::vector<Transform*> SpawnAtOrigin() {
    return {Spawn({0.0f, 0.3f, 0.0f})};
}

// Flat ground and a pool of `cars` made of one template from `points` (each facing its own
// way), with the bus far away so that all of them start driving.
struct Street {
    TrafficPool* pool = nullptr;
};

Street OpenStreet(Engine& engine, const Prefab& car, std::vector<Transform*> (*points)(),
                  const std::function<void()>& more = {}) {
    Street s;
    engine.scenes().AddScene(
        {"road", [&] {
             GameObject* ground = GameObject::Create("Ground");
             ground->SetTag("Grounds");
             ground->transform()->SetPosition({0.0f, -0.5f, 0.0f});
             ground->AddComponent<BoxCollider>()->size = {200.0f, 1.0f, 200.0f};
             PlayerPrefs::SetInt(keys::Mode, 0);
             s.pool = GameObject::Create("Pool")->AddComponent<TrafficPool>();
             s.pool->TrafficCarTemplates = {car};
             s.pool->TrafficSpawns = points();
             s.pool->Player = GameObject::Create("Bus")->transform();
             s.pool->TrafficInPool = static_cast<int>(s.pool->TrafficSpawns.size());
             if (more) {
                 more();
             }
         }});
    engine.Boot(0);
    s.pool->LatStart(1);
    return s;
}

void RunFor(Engine& engine, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
        engine.Step(0.02f);
    }
}

// Every template, put down by a spawn gate beside a car of the same kind standing on the
// road: on top of it, just behind it or just ahead of it the new car goes back to the pool; in
// the next lane or well clear it drives. The new car was parked when the pool was made, so
// this is its first activation.
TEST(TrafficCars, ACarPutDownOnOrNextToAStandingCarGoesBackToThePool) {
    struct Case {
        const char* where;
        Vector3 offset;  // from the standing car, which faces +Z
        bool backToPool;
    };
    const Case cases[] = {
        {"on top", {0.0f, 0.0f, 0.0f}, true},       {"just behind", {0.0f, 0.0f, -7.5f}, true},
        {"just ahead", {0.0f, 0.0f, 9.0f}, true},   {"in the next lane", {3.5f, 0.0f, 0.0f}, false},
        {"well ahead", {0.0f, 0.0f, 25.0f}, false},
    };
    for (const Prefab& kind : TrafficCarPrefabs()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(kind.name() + " " + c.where);
            Engine engine;
            GameObject* gate = nullptr;
            const Street s = OpenStreet(
                engine, kind,
                [] {
                    return std::vector<Transform*>{Spawn({0.0f, 0.3f, 0.0f}),
                                                   Spawn({0.0f, 0.3f, 900.0f})};
                },
                [&] {
                    gate = GameObject::Create("Gate");
                    gate->AddComponent<SpawnLinkedList>()->ForwardPoints = {
                        Spawn(Vector3(0.0f, 0.3f, 0.0f) + c.offset)};
                });
            TrafficPool* pool = s.pool;
            ASSERT_EQ(pool->AvailableCars.size(), 1u);
            const int parked = pool->AvailableCars.front();
            GameObject* standing = pool->CarsInPool[1 - parked];
            standing->GetComponent<Vehicle_TrafficHandler>()->MaxSpeed = 0;  // stays put
            RunFor(engine, 1.0f);
            pool->SpawnOnTrigger(gate, Vec3::forward);
            RunFor(engine, 0.6f);
            EXPECT_EQ(pool->CarsInPool[parked]->activeSelf(), !c.backToPool);
            EXPECT_EQ(pool->AvailableCars,
                      c.backToPool ? std::vector<int>{parked} : std::vector<int>{});
            EXPECT_TRUE(standing->activeSelf());
        }
    }
}

// Two cars nose to nose see each other and would brake for ever: the lock is broken by
// sending one back to the pool. A car waiting behind one at a red line is left alone.
TEST(TrafficCars, ARingOfCarsHoldingEachOtherIsBrokenButAQueueAtARedLineWaits) {
    struct Case {
        const char* what;
        std::vector<Transform*> (*points)();
        bool broken;
    };
    const Case cases[] = {
        {"nose to nose",
         [] {
             return std::vector<Transform*>{Spawn({0.0f, 0.3f, 0.0f}),
                                            Spawn({0.5f, 0.3f, 9.0f}, 180.0f)};
         },
         true},
        {"behind a car at a red line",
         [] {
             return std::vector<Transform*>{Spawn({0.0f, 0.3f, 0.0f}), Spawn({0.0f, 0.3f, 8.0f})};
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        TrafficGridlock* gridlock = nullptr;
        const Street s = OpenStreet(engine, TrafficCarPrefabs()[0], c.points, [&] {
            gridlock = GameObject::Create("Gridlock")->AddComponent<TrafficGridlock>();
        });
        ASSERT_TRUE(s.pool->AvailableCars.empty());
        auto* front = s.pool->CarsInPool[1]->GetComponent<Vehicle_TrafficHandler>();
        front->IsSignalOpen = c.broken;  // closed: it stands at a red line
        RunFor(engine, 30.0f);
        EXPECT_EQ(gridlock->broken, c.broken ? 1 : 0);
        EXPECT_EQ(s.pool->AvailableCars.size(), c.broken ? 1u : 0u);
    }
}

// A car that ran into a wall keeps pushing against it with nothing ahead to wait for: it is
// put back on the lane nearest to it, heading along it.
TEST(TrafficCars, ACarStuckAgainstAWallIsPutBackOnItsLane) {
    Engine engine;
    TrafficGridlock* gridlock = nullptr;
    RoadRescue* rescue = nullptr;
    std::vector<Transform*> lane;
    const Street s = OpenStreet(engine, TrafficCarPrefabs()[0], SpawnAtOrigin, [&] {
        GameObject* wall = GameObject::Create("Wall");
        wall->transform()->SetPosition({0.0f, 1.0f, 4.0f});
        wall->AddComponent<BoxCollider>()->size = {6.0f, 2.0f, 0.5f};
        for (int i = 0; i < 4; ++i) {
            GameObject* node = GameObject::Create("Node");
            node->transform()->SetPosition({-15.0f + 10.0f * i, 0.0f, -8.0f});
            node->AddComponent<Traffic_Node>();
            if (!lane.empty()) {
                lane.back()->gameObject()->GetComponent<Traffic_Node>()->NextNodes = {
                    node->transform()};
            }
            lane.push_back(node->transform());
        }
        rescue = GameObject::Create("RoadRescue")->AddComponent<RoadRescue>();
        rescue->Nodes = lane;
        gridlock = GameObject::Create("Gridlock")->AddComponent<TrafficGridlock>();
    });
    GameObject* car = s.pool->CarsInPool[0];
    RunFor(engine, 10.0f);
    EXPECT_EQ(rescue->rescues, 0) << "pushing, not yet stuck for long";
    RunFor(engine, 15.0f);
    EXPECT_EQ(rescue->rescues, 1);
    EXPECT_TRUE(car->activeSelf());
    EXPECT_NEAR(car->transform()->position().z, -8.0f, 1.0f) << "on the lane";
    EXPECT_GT(car->transform()->forward().x, 0.9f) << "heading along it";
}

// A car that waited at a red line for longer than the stuck time drives off when it opens:
// the wait is no standstill to end.
TEST(TrafficCars, ACarThatWaitedLongAtARedLineDrivesOffWhenItOpens) {
    Engine engine;
    RoadRescue* rescue = nullptr;
    const Street s = OpenStreet(engine, TrafficCarPrefabs()[0], SpawnAtOrigin, [&] {
        GameObject* node = GameObject::Create("Node");
        node->transform()->SetPosition({0.0f, 0.0f, 60.0f});
        node->AddComponent<Traffic_Node>()->NextNodes = {node->transform()};
        rescue = GameObject::Create("RoadRescue")->AddComponent<RoadRescue>();
        rescue->Nodes = {node->transform()};
        GameObject::Create("Gridlock")->AddComponent<TrafficGridlock>();
    });
    GameObject* car = s.pool->CarsInPool[0];
    auto* driver = car->GetComponent<Vehicle_TrafficHandler>();
    driver->IsSignalOpen = false;
    RunFor(engine, 30.0f);
    const Vector3 waited = car->transform()->position();
    driver->IsSignalOpen = true;
    RunFor(engine, 4.0f);
    EXPECT_EQ(rescue->rescues, 0);
    EXPECT_GT(Vec3::Distance(car->transform()->position(), waited), 5.0f) << "drove off";
    EXPECT_LT(car->transform()->position().z, 50.0f) << "under its own power, not put ahead";
}

}  // namespace
}  // namespace kerbside
