#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "content/city/CitySignals.h"
#include "content/city/CityTraffic.h"
#include "content/city/TrafficCars.h"
#include "core/PrefKeys.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Engine.h"
#include "signals/TrafficSignal.h"
#include "traffic/RoadRescue.h"
#include "traffic/TrafficGridlock.h"
#include "traffic/TrafficPool.h"
#include "traffic/Traffic_Node.h"
#include "traffic/Vehicle_TrafficHandler.h"
#include "traffic/Vehicle_Traffic_OverTake.h"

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
             ground->AddComponent<BoxCollider>()->SetSize({200.0f, 1.0f, 200.0f});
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

// Far from the bus a standing car leaves the physics world; one put down on it brings it back
// in time for the new car's safety trigger to find it.
TEST(TrafficCars, ACarPutDownOnAFarStandingCarStillGoesBackToThePool) {
    for (const bool onTop : {true, false}) {
        SCOPED_TRACE(onTop ? "on top" : "well ahead");
        Engine engine;
        GameObject* gate = nullptr;
        const Street s = OpenStreet(
            engine, TrafficCarPrefabs().front(),
            [] {
                return std::vector<Transform*>{Spawn({0.0f, 0.3f, 0.0f}),
                                               Spawn({0.0f, 0.3f, 90.0f})};
            },
            [&] {
                gate = GameObject::Create("Gate");
                gate->AddComponent<SpawnLinkedList>()->ForwardPoints = {
                    Spawn({0.0f, 0.3f, onTop ? 0.0f : 40.0f})};
            });
        TrafficPool* pool = s.pool;
        pool->Player->SetPosition({0.0f, 0.0f, -400.0f});
        GameObject* standing = pool->CarsInPool[0];
        standing->GetComponent<Vehicle_TrafficHandler>()->MaxSpeed = 0;
        pool->CarsInPool[1]->SetActive(false);
        pool->AvailableCars = {1};
        RunFor(engine, 2.0f);
        ASSERT_FALSE(standing->GetComponent<Rigidbody>()->simulated());
        pool->SpawnOnTrigger(gate, Vec3::forward);
        RunFor(engine, 0.6f);
        EXPECT_EQ(pool->CarsInPool[1]->activeSelf(), !onTop);
        EXPECT_TRUE(standing->activeSelf());
    }
}

// The bus's own stop lines, like its stations and gates, never pair with the traffic's bodies:
// only the bus heeds them.
TEST(TrafficCars, TheBussTriggersNeverMeetTheTraffic) {
    class Heard : public Behaviour {
    public:
        int times = 0;
        void OnTriggerStay(Collider*) override { ++times; }
    };
    Engine engine;
    Heard* heard = nullptr;
    GameObject* stand = nullptr;
    const Street s = OpenStreet(engine, TrafficCarPrefabs().front(), SpawnAtOrigin, [&] {
        CitySignalLine l;
        l.position = {0.0f, 1.0f, 0.0f};
        l.size = {4.0f, 2.0f, 4.0f};
        heard = BuildSignalLine(l, "Signal", nullptr)->gameObject()->AddComponent<Heard>();
        stand = GameObject::Create("BusStandIn");
        stand->transform()->SetPosition({0.0f, 1.0f, 30.0f});
        stand->AddComponent<BoxCollider>();
        stand->AddComponent<Rigidbody>()->SetKinematic(true);
    });
    s.pool->CarsInPool[0]->GetComponent<Vehicle_TrafficHandler>()->MaxSpeed = 0;
    RunFor(engine, 1.0f);
    EXPECT_EQ(heard->times, 0) << "a traffic car stands across the line";
    stand->transform()->SetPosition({0.0f, 1.0f, 0.0f});
    RunFor(engine, 0.2f);
    EXPECT_GT(heard->times, 0) << "anything else on it is heard";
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

// Cars standing inside a junction's square, whatever holds them, are a knot: after half a
// minute the one that stood longest goes back to the pool. Standing outside it, they wait.
TEST(TrafficCars, CarsStandingLongInAJunctionAreAKnotThatIsUntied) {
    struct Case {
        const char* what;
        Vector2 square;
        int backToPool;
    };
    const Case cases[] = {
        {"in the junction", {0.0f, 4.0f}, 1},
        {"outside it", {0.0f, 60.0f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        TrafficGridlock* gridlock = nullptr;
        const Street s = OpenStreet(
            engine, TrafficCarPrefabs()[0],
            [] {
                return std::vector<Transform*>{Spawn({-2.0f, 0.3f, 0.0f}),
                                               Spawn({2.0f, 0.3f, 8.0f}, 90.0f)};
            },
            [&] {
                gridlock = GameObject::Create("Gridlock")->AddComponent<TrafficGridlock>();
                gridlock->Junctions = {{c.square, 12.0f}};
            });
        for (GameObject* car : s.pool->CarsInPool) {
            car->GetComponent<Vehicle_TrafficHandler>()->MaxSpeed = 0;  // stands where it is
        }
        RunFor(engine, 25.0f);
        EXPECT_TRUE(s.pool->AvailableCars.empty()) << "not yet";
        RunFor(engine, 10.0f);
        EXPECT_EQ(s.pool->AvailableCars.size(), static_cast<std::size_t>(c.backToPool));
        EXPECT_EQ(gridlock->broken, c.backToPool);
    }
}

// A car that ran into a wall keeps pushing against it with nothing ahead to wait for: it is
// put back on the lane nearest to it, heading along it. An overtaking car waits for nothing
// (it heeds no lines and queues behind nobody), so it is put back after a few seconds, also
// one that rocks to and fro on the spot (backing off and nosing in again), moving every second,
// and one whose ray last met a car that has driven off since.
TEST(TrafficCars, ACarStuckAgainstAWallIsPutBackOnItsLane) {
    struct Case {
        const char* what;
        bool overtaker;
        bool rocks;     // moved a metre aside and back again, a second each way
        bool staleHit;  // its ray's last hit is the pool car, far off now
        bool glimpses;  // every third second its ray meets the pool car, beside it then
        float notYet;   // seconds pushing with no rescue yet
        float by;       // seconds by which it is rescued
    };
    const Case cases[] = {
        {"pool car", false, false, false, false, 10.0f, 25.0f},
        {"overtaking car", true, false, false, false, 3.0f, 8.0f},
        {"overtaking car rocking on the spot", true, true, false, false, 3.0f, 8.0f},
        {"overtaking car that last saw a car", true, false, true, false, 3.0f, 8.0f},
        {"overtaking car glimpsing a car now and then", true, false, false, true, 3.0f, 9.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        RoadRescue* rescue = nullptr;
        GameObject* car = nullptr;
        const Street s = OpenStreet(
            engine, TrafficCarPrefabs()[0],
            c.overtaker ? [] { return std::vector<Transform*>{Spawn({60.0f, 0.3f, 60.0f})}; }
                        : SpawnAtOrigin,
            [&] {
                // Low enough for the ray of a car that glimpses others to pass over it.
                const float height = c.glimpses ? 0.5f : 2.0f;
                GameObject* wall = GameObject::Create("Wall");
                wall->transform()->SetPosition({0.0f, height * 0.5f, 4.0f});
                wall->AddComponent<BoxCollider>()->SetSize({6.0f, height, 0.5f});
                std::vector<Transform*> lane;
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
                GameObject::Create("Gridlock")->AddComponent<TrafficGridlock>();
                if (c.overtaker) {
                    car = OvertakingCarPrefabs()[0].Instantiate(Vector3(0.0f, 0.3f, 0.0f),
                                                                Quat::identity);
                    // Heading on past the wall, with the lane beyond.
                    GameObject* past = GameObject::Create("Node");
                    past->transform()->SetPosition({0.0f, 0.0f, 30.0f});
                    past->AddComponent<Traffic_Node>()->NextNodes = {lane.front()};
                    car->GetComponent<Vehicle_Traffic_OverTake>()->CurrentNode = past->transform();
                }
            });
        if (c.overtaker) {
            s.pool->CarsInPool[0]->GetComponent<Vehicle_TrafficHandler>()->MaxSpeed = 0;
        } else {
            car = s.pool->CarsInPool[0];
        }
        float rocking = 1.0f;
        int clock = 0;
        auto run = [&](float seconds) {
            for (int second = 0; second < static_cast<int>(seconds); ++second, ++clock) {
                const bool glimpse = c.glimpses && clock % 3 == 2;
                if (c.glimpses) {
                    s.pool->CarsInPool[0]->transform()->SetPosition(
                        glimpse ? car->transform()->position() + Vector3(4.0f, 0.0f, 1.0f)
                                : Vector3(60.0f, 0.3f, 60.0f));
                }
                if (c.staleHit || glimpse) {
                    RaycastHit& hit = car->GetComponent<Vehicle_Traffic_OverTake>()->Hit;
                    hit.rigidbody = s.pool->CarsInPool[0]->GetComponent<Rigidbody>();
                    hit.collider = hit.rigidbody->GetComponent<BoxCollider>();
                    hit.point = car->transform()->position() + Vector3(0.0f, 0.0f, 3.0f);
                }
                if (c.rocks && rescue->rescues == 0) {
                    car->transform()->SetPosition(car->transform()->position() +
                                                  Vector3(rocking, 0.0f, 0.0f));
                    rocking = -rocking;
                }
                RunFor(engine, 1.0f);
            }
        };
        run(c.notYet);
        EXPECT_EQ(rescue->rescues, 0) << "pushing, not yet stuck for long";
        run(c.by - c.notYet);
        EXPECT_EQ(rescue->rescues, 1);
        EXPECT_TRUE(car->activeSelf());
        EXPECT_NEAR(car->transform()->position().z, -8.0f, 1.0f) << "on the lane";
        EXPECT_GT(car->transform()->forward().x, 0.9f) << "heading along it";
    }
}

// The gridlock watch, and the road rescue with a lane ahead of the origin along +Z: a node at
// z = 40 on to one at z = 95.
RoadRescue* WatchTheLaneAhead() {
    GameObject* end = GameObject::Create("Node");
    end->transform()->SetPosition({0.0f, 0.0f, 95.0f});
    end->AddComponent<Traffic_Node>()->NextNodes = {end->transform()};
    GameObject* node = GameObject::Create("Node");
    node->transform()->SetPosition({0.0f, 0.0f, 40.0f});
    node->AddComponent<Traffic_Node>()->NextNodes = {end->transform()};
    auto* rescue = GameObject::Create("RoadRescue")->AddComponent<RoadRescue>();
    rescue->Nodes = {node->transform()};
    GameObject::Create("Gridlock")->AddComponent<TrafficGridlock>();
    return rescue;
}

// A car queued behind the bus, which stands for longer than the stuck time, waits: the bus
// holds it as a car would. Once the bus has gone it drives on.
TEST(TrafficCars, ACarQueuedBehindTheStandingBusWaitsForIt) {
    Engine engine;
    RoadRescue* rescue = nullptr;
    GameObject* bus = nullptr;
    const Street s = OpenStreet(engine, TrafficCarPrefabs()[0], SpawnAtOrigin, [&] {
        bus = GameObject::Create("Bus");
        bus->SetTag("Player");
        bus->transform()->SetPosition({0.0f, 0.0f, 14.0f});
        bus->AddComponent<Rigidbody>()->SetKinematic(true);
        GameObject* body = GameObject::Create("BodyCollider", bus->transform());
        body->SetTag("PlayerFollow");
        auto* box = body->AddComponent<BoxCollider>();
        box->SetSize({2.5f, 3.0f, 11.0f});
        box->SetCenter({0.0f, 1.8f, 0.0f});
        rescue = WatchTheLaneAhead();
    });
    GameObject* car = s.pool->CarsInPool[0];
    RunFor(engine, 30.0f);
    EXPECT_EQ(rescue->rescues, 0);
    EXPECT_LT(car->transform()->position().z, 8.0f) << "waits behind the bus";
    bus->transform()->SetPosition({40.0f, 0.0f, 14.0f});
    RunFor(engine, 4.0f);
    EXPECT_EQ(rescue->rescues, 0);
    EXPECT_GT(car->transform()->position().z, 12.0f) << "drives on";
}

// A car that waited at a red line for longer than the stuck time drives off under its own
// power when the line opens: the wait is no standstill to end. One that keeps a red it can no
// longer see, knocked out of its line, is put ahead on its lane and drives on.
TEST(TrafficCars, ACarWaitingAtARedLineIsLeftAloneButOneKeepingAStaleRedIsPutAhead) {
    struct Case {
        const char* what;
        bool inLine;
        int rescues;
    };
    const Case cases[] = {
        {"waiting in a closed line", true, 0},
        {"keeping a red out of any line", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        RoadRescue* rescue = nullptr;
        TrafficSignal* line = nullptr;
        const Street s = OpenStreet(engine, TrafficCarPrefabs()[0], SpawnAtOrigin, [&] {
            rescue = WatchTheLaneAhead();
            if (c.inLine) {
                CitySignalLine l;
                l.position = {0.0f, 1.5f, 3.0f};
                l.rotation = Quat::LookRotation(Vec3::up, Vec3::back);
                l.size = {6.0f, 6.0f, 3.0f};
                line = BuildSignalLine(l, "SignalEnemy", nullptr);
            }
        });
        GameObject* car = s.pool->CarsInPool[0];
        auto* driver = car->GetComponent<Vehicle_TrafficHandler>();
        driver->IsSignalOpen = false;
        RunFor(engine, 22.0f);
        EXPECT_EQ(rescue->rescues, c.rescues);
        const float waited = car->transform()->position().z;
        EXPECT_LT(waited, c.rescues ? 48.0f : 8.0f) << "it waited, where it was or put ahead";
        if (line) {
            line->IsRed = false;
        }
        RunFor(engine, 4.0f);
        EXPECT_EQ(rescue->rescues, c.rescues);
        EXPECT_TRUE(driver->IsSignalOpen);
        const float z = car->transform()->position().z;
        EXPECT_GT(z, waited + 5.0f) << "drove on";
        EXPECT_LT(z, c.rescues ? 100.0f : 35.0f) << "under its own power";
    }
}

// Every template's three rays, with a bike standing 5 m ahead anywhere across the car's way:
// none slips between them, and the car brakes to a stop. One clear of the car's width is not
// braked for.
TEST(TrafficCars, TheRaysSeeABikeAnywhereInFrontOfTheCar) {
    constexpr float kBikeWidth = 0.62f;
    const float offsets[] = {0.0f, 0.3f, 0.4f, 0.5f, 0.7f, 0.8f};
    for (const Prefab& kind : TrafficCarPrefabs()) {
        for (float offset : offsets) {
            for (float side : {-1.0f, 1.0f}) {
                SCOPED_TRACE(kind.name() + " bike off centre by " + std::to_string(offset * side));
                Engine engine;
                Vehicle_TrafficHandler* driver = nullptr;
                GameObject* bike = nullptr;
                engine.scenes().AddScene(
                    {"road", [&] {
                         GameObject* car =
                             kind.Instantiate(Vector3(0.0f, 0.3f, 0.0f), Quat::identity);
                         driver = car->GetComponent<Vehicle_TrafficHandler>();
                         bike = GameObject::Create("Bike");
                         bike->SetTag("TrafficVehicle");
                         bike->AddComponent<BoxCollider>()->SetSize({kBikeWidth, 1.45f, 1.7f});
                     }});
                engine.Boot(0);
                const float nose = driver->F_MidSensor->localPosition().z;
                bike->transform()->SetPosition({offset * side, 0.9f, nose + 5.0f + 0.85f});
                engine.Step(0.02f);
                driver->CheckRayCastForDetection();
                EXPECT_EQ(driver->CurrentTorque, 0);
                EXPECT_EQ(driver->CurrentBrakeTorque, 2 * driver->MaxBrakeTorque);
                const float width = driver->bodyCollider->size().x;
                bike->transform()->SetPosition(
                    {side * (width + kBikeWidth) * 0.5f + side * 0.2f, 0.9f, nose + 5.85f});
                engine.Step(0.02f);
                driver->CheckRayCastForDetection();
                EXPECT_EQ(driver->CurrentTorque, driver->MaxTorque) << "beside its way";
            }
        }
    }
}

}  // namespace
}  // namespace kerbside
