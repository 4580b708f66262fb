#include <gtest/gtest.h>

#include <algorithm>

#include "content/city/TrafficCars.h"
#include "core/PrefKeys.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Engine.h"
#include "traffic/TrafficPool.h"
#include "traffic/Traffic_Node.h"
#include "traffic/Vehicle_TrafficHandler.h"

namespace kerbside {
namespace {

Transform* Spawn(const Vector3& at) {
    GameObject* o = GameObject::Create("TrafficSpawn");
    o->transform()->SetPosition(at);
    o->AddComponent<Traffic_SpawnPoint>()->FirstNode = o->transform();
    return o->transform();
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
    for (std::size_t kind = 0; kind < TrafficCarPrefabs().size(); ++kind) {
        for (const Case& c : cases) {
            SCOPED_TRACE(TrafficCarPrefabs()[kind].name() + " " + c.where);
            Engine engine;
            TrafficPool* pool = nullptr;
            GameObject* gate = nullptr;
            engine.scenes().AddScene(
                {"road", [&] {
                     GameObject* ground = GameObject::Create("Ground");
                     ground->SetTag("Grounds");
                     ground->transform()->SetPosition({0.0f, -0.5f, 0.0f});
                     ground->AddComponent<BoxCollider>()->size = {200.0f, 1.0f, 200.0f};
                     PlayerPrefs::SetInt(keys::Mode, 0);
                     pool = GameObject::Create("Pool")->AddComponent<TrafficPool>();
                     pool->TrafficCarTemplates = {TrafficCarPrefabs()[kind]};
                     pool->TrafficSpawns = {Spawn({0.0f, 0.3f, 0.0f}), Spawn({0.0f, 0.3f, 900.0f})};
                     pool->Player = GameObject::Create("Bus")->transform();
                     pool->TrafficInPool = 2;
                     gate = GameObject::Create("Gate");
                     gate->AddComponent<SpawnLinkedList>()->ForwardPoints = {
                         Spawn(Vector3(0.0f, 0.3f, 0.0f) + c.offset)};
                 }});
            engine.Boot(0);
            pool->LatStart(1);
            ASSERT_EQ(pool->AvailableCars.size(), 1u);
            const int parked = pool->AvailableCars.front();
            GameObject* standing = pool->CarsInPool[1 - parked];
            standing->GetComponent<Vehicle_TrafficHandler>()->MaxSpeed = 0;  // stays put
            for (int i = 0; i < 50; ++i) {
                engine.Step(0.02f);
            }
            pool->SpawnOnTrigger(gate, Vec3::forward);
            for (int i = 0; i < 30; ++i) {
                engine.Step(0.02f);
            }
            EXPECT_EQ(pool->CarsInPool[parked]->activeSelf(), !c.backToPool);
            EXPECT_EQ(pool->AvailableCars,
                      c.backToPool ? std::vector<int>{parked} : std::vector<int>{});
            EXPECT_TRUE(standing->activeSelf());
        }
    }
}

}  // namespace
}  // namespace kerbside
