#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/object/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "traffic/Bike_TrafficHandler.h"
#include "traffic/RoadRescue.h"
#include "traffic/Traffic_Node.h"
#include "traffic/Vehicle_TrafficHandler.h"
#include "traffic/Vehicle_Traffic_OverTake.h"

namespace kerbside {
namespace {

// Two lanes: one along +X at z = 0, one along -Z at x = 40; the map is 200 m square around
// the origin; the bus (tag "Player", a body without gravity) stands at the origin.
struct Map {
    RoadRescue* rescue = nullptr;
    std::vector<Transform*> east, south;
    GameObject* bus = nullptr;
};

Transform* Node(const Vector3& at) {
    GameObject* o = GameObject::Create("Node");
    o->transform()->SetPosition(at);
    o->AddComponent<Traffic_Node>();
    return o->transform();
}

void Chain(std::vector<Transform*>& lane) {
    for (std::size_t i = 0; i + 1 < lane.size(); ++i) {
        lane[i]->gameObject()->GetComponent<Traffic_Node>()->NextNodes.push_back(lane[i + 1]);
    }
}

Map BuildMap() {
    Map m;
    for (int i = 0; i < 5; ++i) {
        m.east.push_back(Node({10.0f * i, 0.0f, 0.0f}));
        m.south.push_back(Node({40.0f, 0.0f, 30.0f - 10.0f * i}));
    }
    Chain(m.east);
    Chain(m.south);
    m.rescue = GameObject::Create("RoadRescue")->AddComponent<RoadRescue>();
    m.rescue->Nodes = m.east;
    m.rescue->Nodes.insert(m.rescue->Nodes.end(), m.south.begin(), m.south.end());
    m.rescue->MapMin = Vector2(-100.0f);
    m.rescue->MapMax = Vector2(100.0f);
    m.bus = GameObject::Create("Bus");
    m.bus->SetTag("Player");
    m.bus->AddComponent<Rigidbody>()->useGravity = false;
    return m;
}

Map OpenMap(Engine& engine) {
    Map map;
    engine.scenes().AddScene({"map", [&] { map = BuildMap(); }});
    engine.Boot(0);
    return map;
}

TEST(RoadRescue, AVehicleBelowTheGroundOrOffTheMapGoesBackOnTheNearestLaneFacingAlongIt) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        Vector3 at;
        bool lost;
        Vector3 putAt;   // the node it lands on, or where it stays
        Vector3 facing;  // along the lane it lands on
    };
    const Case cases[] = {
        {"fallen through by the east lane", {12.0f, -8.0f, 3.0f}, true, {10, 0, 0}, {1, 0, 0}},
        {"past the east edge by the south lane",
         {130.0f, 1.0f, 22.0f},
         true,
         {40, 0, 20},
         {0, 0, -1}},
        {"past the north edge", {2.0f, 0.0f, 101.0f}, true, {40, 0, 30}, {0, 0, -1}},
        {"at no real position", {nan, 0.0f, 0.0f}, true, {0, 0, 0}, {1, 0, 0}},
        {"on the road", {25.0f, 0.2f, 1.0f}, false, {25, 0.2f, 1}, {}},
        {"just above the lowest ground", {25.0f, -2.9f, 1.0f}, false, {25, -2.9f, 1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        const Map map = OpenMap(engine);
        GameObject* bus = map.bus;
        bus->transform()->SetPosition(c.at);
        bus->GetComponent<Rigidbody>()->SetVelocity({0.0f, -20.0f, 0.0f});
        engine.Step(0.01f);
        EXPECT_EQ(map.rescue->rescues, c.lost ? 1 : 0);
        const Vector3 p = bus->transform()->position();
        if (c.lost) {
            EXPECT_NEAR(p.x, c.putAt.x, 1e-3f);
            EXPECT_NEAR(p.z, c.putAt.z, 1e-3f);
            EXPECT_NEAR(p.y, 0.3f, 1e-3f) << "put down just above the road";
            EXPECT_LT(glm::length(bus->GetComponent<Rigidbody>()->velocity()), 1e-3f);
            EXPECT_NEAR(glm::dot(bus->transform()->forward(), c.facing), 1.0f, 1e-3f);
        } else {
            EXPECT_LT(Vec3::Distance(p, c.putAt), 1e-3f) << "left where it was";
        }
    }
}

TEST(RoadRescue, ATrafficCarSkipsANodeAnotherVehicleStandsOnAndHeadsForTheNextNode) {
    Engine engine;
    const Map map = OpenMap(engine);
    map.bus->transform()->SetPosition({20.0f, 0.0f, 1.0f});
    // A lone car is not one of the pool's: the rescue is asked directly.
    GameObject* car = GameObject::Create("Car");
    auto* driver = car->AddComponent<Vehicle_TrafficHandler>();
    car->transform()->SetPosition({21.0f, -10.0f, 0.0f});
    engine.Step(0.01f);  // the rescue finds the bus
    ASSERT_TRUE(map.rescue->PutBack(*car));
    // The node under the bus is taken; the next one along is the nearest free one.
    EXPECT_LT(Vec3::Distance(car->transform()->position(), {30.0f, 0.3f, 0.0f}), 1e-3f);
    EXPECT_EQ(driver->CurrentNode, map.east[4]);
}

// A car stuck where it stands goes on along its way, never back onto the spot that holds it:
// to the first node from the one it heads for that lies clear of it and that no vehicle
// stands near, the bus or any other traffic.
TEST(RoadRescue, AStuckCarGoesAheadToTheFirstFreeNodeClearOfItsSpot) {
    struct Case {
        const char* what;
        Vector3 bus;
        bool bikeAtTwenty;  // a scene vehicle standing by the node at x = 20
        Vector3 putAt;
        bool headsForNode = true;
    };
    const Case cases[] = {
        {"the node it heads for is under it", {0.0f, 0.0f, 60.0f}, false, {20, 0, 0}},
        {"heading for no node, the nearest free one ahead",
         {0.0f, 0.0f, 60.0f},
         false,
         {20, 0, 0},
         false},
        {"the bus stands on the next one", {20.0f, 0.0f, 1.0f}, false, {30, 0, 0}},
        {"a bike stands on the next one", {0.0f, 0.0f, 60.0f}, true, {30, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        const Map map = OpenMap(engine);
        map.bus->transform()->SetPosition(c.bus);
        if (c.bikeAtTwenty) {
            GameObject* bike = GameObject::Create("Bike");
            bike->SetTag("TrafficVehicle");
            bike->AddComponent<Rigidbody>()->useGravity = false;
            bike->transform()->SetPosition({19.0f, 0.0f, -1.0f});
        }
        GameObject* car = GameObject::Create("Car");
        auto* driver = car->AddComponent<Vehicle_TrafficHandler>();
        car->transform()->SetPositionAndRotation({9.0f, 0.0f, 0.5f},
                                                 Quat::LookRotation(Vec3::right));
        engine.Step(0.01f);  // the rescue finds the bus
        driver->CurrentNode = c.headsForNode ? map.east[1] : nullptr;
        ASSERT_TRUE(map.rescue->PutAhead(*car));
        const Vector3 p = car->transform()->position();
        EXPECT_NEAR(p.x, c.putAt.x, 1e-3f);
        EXPECT_NEAR(p.z, c.putAt.z, 1e-3f);
        EXPECT_EQ(driver->CurrentNode->position().x, c.putAt.x + 10.0f)
            << "heads on along the lane";
    }
}

// Two ways apart from the streets and from each other, loops along z = 40 (a ring road) and
// z = 50 (a cycle track): a vehicle that keeps to one is put back only on it, however near a
// street or the other way lies, and a vehicle of the streets never on either.
TEST(RoadRescue, AVehicleOnAWayApartGoesBackOnItsOwnWayAndNoOtherVehicleDoes) {
    enum Driver { kPool, kOvertaker, kBike };
    struct Case {
        const char* what;
        Driver driver;
        int way;     // heading for the ring (0) or the track (1); a pool car for the street
        bool stuck;  // else lost below the ground
        Vector3 at;
        Vector3 putAt;
    };
    const Case cases[] = {
        {"an overtaking car stuck by a street", kOvertaker, 0, true, {2, 0, 1}, {0, 0, 40}},
        {"an overtaking car fallen through by a street",
         kOvertaker,
         0,
         false,
         {2, -8, 1},
         {0, 0, 40}},
        {"an overtaking car fallen through by the track",
         kOvertaker,
         0,
         false,
         {2, -8, 49},
         {0, 0, 40}},
        {"a bike stuck by the ring", kBike, 1, true, {2, 0, 41}, {0, 0, 50}},
        {"a bike fallen through by a street", kBike, 1, false, {2, -8, 1}, {0, 0, 50}},
        {"a street car fallen through by the ring", kPool, 0, false, {-9, -8, 39}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        const Map map = OpenMap(engine);
        map.bus->transform()->SetPosition({0.0f, 0.0f, -60.0f});
        std::vector<Transform*> ways[2];
        for (int w = 0; w < 2; ++w) {
            for (int i = 0; i < 4; ++i) {
                ways[w].push_back(Node({10.0f * i, 0.0f, 40.0f + 10.0f * w}));
            }
            Chain(ways[w]);
            ways[w].back()->gameObject()->GetComponent<Traffic_Node>()->NextNodes.push_back(
                ways[w].front());
            map.rescue->ApartWays.push_back(ways[w]);
        }
        GameObject* car = GameObject::Create("Car");
        car->transform()->SetPositionAndRotation(c.at, Quat::LookRotation(Vec3::right));
        Transform* heading = ways[c.way][0];
        switch (c.driver) {
            case kOvertaker:
                car->AddComponent<Vehicle_Traffic_OverTake>()->CurrentNode = heading;
                break;
            case kBike: {
                // A bike takes its first node from its spawn point when it starts.
                GameObject* spawn = GameObject::Create("BikeSpawn");
                spawn->AddComponent<Traffic_SpawnPoint>()->FirstNode = heading;
                car->AddComponent<Bike_TrafficHandler>()->UsedSpawnPoint = spawn;
                break;
            }
            case kPool:
                car->AddComponent<Vehicle_TrafficHandler>()->CurrentNode = map.east[3];
                break;
        }
        engine.Step(0.01f);
        ASSERT_TRUE(c.stuck ? map.rescue->PutAhead(*car) : map.rescue->PutBack(*car));
        const Vector3 p = car->transform()->position();
        EXPECT_NEAR(p.x, c.putAt.x, 1e-3f);
        EXPECT_NEAR(p.z, c.putAt.z, 1e-3f);
    }
}

}  // namespace
}  // namespace kerbside
