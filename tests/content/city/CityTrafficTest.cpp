#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "bus/SimpleCarController.h"
#include "content/BuildList.h"
#include "content/city/CityData.h"
#include "content/city/CityScene.h"
#include "content/city/CitySignals.h"
#include "content/city/TrafficCars.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Engine.h"
#include "signals/TrafficSignal.h"
#include "traffic/TrafficPool.h"
#include "traffic/Traffic_Node.h"
#include "traffic/Vehicle_TrafficHandler.h"

namespace kerbside {
namespace {

// Free driving in the city: the traffic drives its lanes without falling through the world
// or standing still for good.
TEST(CityTraffic, TrafficDrivesTheCityLanesAndStaysOnTheGround) {
    Engine engine;
    RegisterScenes(engine.scenes());
    engine.Boot(2);
    engine.Step(0.02f);
    TrafficPool* pool = TrafficPool::Instance;
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->CarsInPool.size(), static_cast<std::size_t>(kCityTrafficCars));
    std::vector<Vector3> start;
    for (GameObject* car : pool->CarsInPool) {
        start.push_back(car->transform()->position());
    }
    const int active =
        static_cast<int>(std::count_if(pool->CarsInPool.begin(), pool->CarsInPool.end(),
                                       [](GameObject* c) { return c->activeSelf(); }));
    EXPECT_GT(active, 0);
    for (int i = 0; i < 1500; ++i) {
        engine.Step(0.02f);
    }
    int moved = 0;
    for (std::size_t i = 0; i < pool->CarsInPool.size(); ++i) {
        GameObject* car = pool->CarsInPool[i];
        if (!car->activeSelf()) {
            continue;
        }
        const Vector3 p = car->transform()->position();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_GT(p.y, -0.5f) << car->name() << " fell through the ground";
        EXPECT_LT(p.y, 2.0f) << car->name();
        moved += Vec3::Distance(p, start[i]) > 20.0f;
    }
    EXPECT_GT(moved, active / 2) << "most cars drove off";
}

// One approach of a city junction on flat ground: its lines as the city builds them, the kerb
// lane in as a chain of nodes on through the square, and cars of one template on the lane.
struct Approach {
    Vector3 edge{0.0f};  // where the lane meets the square
    Vector3 out{0.0f};   // from the square back along the approach
    TrafficSignal* line = nullptr;
    std::vector<GameObject*> cars;

    // How far out from the square's edge a car's front bumper is.
    float NoseOut(const GameObject& car) const {
        const auto* box = car.GetComponent<BoxCollider>();
        const Transform* t = car.transform();
        const Vector3 nose =
            t->TransformPoint({0.0f, 0.0f, box->center().z + box->size().z * 0.5f});
        return glm::dot(nose - edge, out);
    }
    float TailOut(const GameObject& car) const {
        const auto* box = car.GetComponent<BoxCollider>();
        const Vector3 tail =
            car.transform()->TransformPoint({0.0f, 0.0f, box->center().z - box->size().z * 0.5f});
        return glm::dot(tail - edge, out);
    }
};

// `starts`: how far out from the square's edge each car's middle starts.
Approach OpenApproach(Engine& engine, const Prefab& kind, const std::vector<float>& starts) {
    Approach a;
    engine.scenes().AddScene(
        {"approach", [&] {
             const CityLayout city = LayOutCity(CityCatalog());
             const CityTrafficNetwork& net = city.traffic;
             const auto line = std::find_if(net.lines.begin(), net.lines.end(), [&](const auto& l) {
                 return city.plan.segments[l.segment].lanes == 2;
             });
             const CitySegment& s = city.plan.segments[line->segment];
             const bool towardEnd = s.to == line->junction;
             a.out = line->rotation * Vec3::up;
             a.edge = s.LanePoint(towardEnd, 0, 1.0f);
             GameObject* ground = GameObject::Create("Ground");
             ground->SetTag("Grounds");
             ground->transform()->SetPosition(a.edge - Vector3(0.0f, 0.5f, 0.0f));
             ground->AddComponent<BoxCollider>()->SetSize({400.0f, 1.0f, 400.0f});
             a.line = BuildSignalLine(*line, "SignalEnemy", nullptr);
             for (const CitySignalLine& open : net.openLines) {
                 if (open.junction == line->junction) {
                     BuildSignalLine(open, "SignalEnemy", nullptr)->IsRed = false;
                 }
             }
             std::vector<std::pair<float, Transform*>> nodes;
             for (float out = 120.0f; out > -40.0f; out -= 10.0f) {
                 GameObject* node = GameObject::Create("Node");
                 node->transform()->SetPosition(a.edge + a.out * out);
                 node->AddComponent<Traffic_Node>();
                 if (!nodes.empty()) {
                     nodes.back().second->gameObject()->GetComponent<Traffic_Node>()->NextNodes = {
                         node->transform()};
                 }
                 nodes.emplace_back(out, node->transform());
             }
             nodes.back().second->gameObject()->GetComponent<Traffic_Node>()->NextNodes = {
                 nodes.back().second};
             for (float start : starts) {
                 GameObject* spawn = GameObject::Create("Spawn");
                 spawn->AddComponent<Traffic_SpawnPoint>()->FirstNode =
                     std::find_if(nodes.begin(), nodes.end(), [start](const auto& n) {
                         return n.first < start - 5.0f;
                     })->second;
                 GameObject* car =
                     kind.Instantiate(a.edge + a.out * start + Vector3(0.0f, 0.3f, 0.0f),
                                      Quat::LookRotation(-a.out));
                 car->GetComponent<Vehicle_TrafficHandler>()->UsedSpawnPoint = spawn;
                 a.cars.push_back(car);
             }
         }});
    engine.Boot(0);
    return a;
}

void RunFor(Engine& engine, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
        engine.Step(0.02f);
    }
}

// Every template driving at its top speed toward a red line stops with its nose at the
// painted stop line, not short of it, and drives on into the junction once the line opens.
TEST(CityTraffic, ACarMeetingARedLineAtTopSpeedStopsWithItsNoseAtTheStopLine) {
    for (const Prefab& kind : TrafficCarPrefabs()) {
        SCOPED_TRACE(kind.name());
        Engine engine;
        const Approach a = OpenApproach(engine, kind, {90.0f});
        a.line->IsRed = true;
        RunFor(engine, 20.0f);
        const float nose = a.NoseOut(*a.cars[0]);
        EXPECT_GE(nose, kStopLineOut) << "not over the line";
        EXPECT_LE(nose, kStopLineOut + 2.5f) << "at the line";
        a.line->IsRed = false;
        RunFor(engine, 4.0f);
        EXPECT_LT(a.NoseOut(*a.cars[0]), -2.0f) << "into the junction";
    }
}

// Behind the first car the queue closes up, each car stopping for the one ahead; a car
// whose nose is already over the stop line when the line closes goes on through.
TEST(CityTraffic, AQueueClosesUpBehindTheStopLineAndACarOverItWhenItClosesGoesOn) {
    {
        SCOPED_TRACE("a queue of three");
        Engine engine;
        const Approach a = OpenApproach(engine, TrafficCarPrefabs()[0], {60.0f, 80.0f, 100.0f});
        a.line->IsRed = true;
        RunFor(engine, 30.0f);
        EXPECT_GE(a.NoseOut(*a.cars[0]), kStopLineOut);
        EXPECT_LE(a.NoseOut(*a.cars[0]), kStopLineOut + 2.5f);
        for (std::size_t k = 1; k < a.cars.size(); ++k) {
            const float gap = a.NoseOut(*a.cars[k]) - a.TailOut(*a.cars[k - 1]);
            EXPECT_GT(gap, 0.5f) << "car " << k << " stops behind the one ahead";
            EXPECT_LT(gap, 7.5f) << "car " << k << " closes up";
        }
    }
    {
        SCOPED_TRACE("over the line when it closes");
        Engine engine;
        const Approach a = OpenApproach(engine, TrafficCarPrefabs()[0], {40.0f});
        a.line->IsRed = false;
        GameObject* car = a.cars[0];
        for (int i = 0; i < 1000 && a.NoseOut(*car) > kStopLineOut - 0.5f; ++i) {
            engine.Step(0.02f);
        }
        ASSERT_LT(a.NoseOut(*car), kStopLineOut - 0.5f);
        EXPECT_GT(a.TailOut(*car), kStopLineOut) << "its tail still over the line";
        a.line->IsRed = true;
        RunFor(engine, 4.0f);
        EXPECT_LT(a.NoseOut(*car), -5.0f) << "it went on into the junction";
    }
}

}  // namespace
}  // namespace kerbside
