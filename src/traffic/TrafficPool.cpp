/*
 * Makes cars from random templates, keeps the idle ones in a queue of indices, and puts them back
 * on the road as gates are triggered. LatStart has to run first, since it fills both CarsInPool
 * and the AvailableCars queue that indexes it. An index leaves the queue when a gate places its
 * car, and the driver's DisableThisCar appends it again through Instance. TrafficManager's cars
 * stay outside this cycle.
 */
#include "traffic/TrafficPool.h"

#include <spdlog/spdlog.h>

#include "core/GameMode.h"
#include "core/PrefKeys.h"
#include "core/Random.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "traffic/TrafficGrid.h"
#include "traffic/Traffic_Node.h"
#include "traffic/Vehicle_TrafficHandler.h"

namespace kerbside {

TrafficPool* TrafficPool::Instance = nullptr;

// Another pool may have taken over Instance in its own LatStart; clearing it then would keep cars
// from returning to that pool's queue.
void TrafficPool::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

void TrafficPool::LatStart(int level) {
    Instance = this;
    // The 5 lasts only in parking mode, as the other modes set the count to 2 below.
    if (level >= 11) {
        TrafficInPool = 30;
        NoOfSpawnsOnTrigger = 5;
    }
    AvailableCars.clear();
    // Nothing to make cars from or put them on: the pool stays idle rather than fail.
    if (TrafficCarTemplates.empty() || TrafficSpawns.empty()) {
        spdlog::info("Traffic pool idle: {} car templates, {} spawn points",
                     TrafficCarTemplates.size(), TrafficSpawns.size());
    } else {
        const int spawns = static_cast<int>(TrafficSpawns.size());
        int r = Random::Range(0, spawns);
        for (int i = 0; i < TrafficInPool; ++i) {
            const Prefab& templ =
                TrafficCarTemplates[Random::Range(0, static_cast<int>(TrafficCarTemplates.size()))];
            // Goes round the points from a random start, so cars share one only after a full
            // round: with 4 points and r at 2, they take 3, 0, 1, 2, then 3 again.
            r = r + 1 == spawns ? 0 : r + 1;
            Transform* point = TrafficSpawns[r];
            GameObject* car =
                templ.Instantiate(point->position(), point->rotation(), TrafficCarParent);
            auto* driver = car->GetComponent<Vehicle_TrafficHandler>();
            if (driver) {
                driver->IndexInPool = i;
                driver->inPool = true;
                driver->UsedSpawnPoint = point->gameObject();
            }
            CarsInPool.push_back(car);
            // With no Player set, every car stays active and the queue starts empty.
            if (Player && Vec3::Distance(car->transform()->position(), Player->position()) >
                              static_cast<float>(MaximumDistanceAtStart)) {
                car->SetActive(false);
                AvailableCars.push_back(i);
            }
        }
    }
    if (PlayerPrefs::GetInt(keys::Mode, 0) != static_cast<int>(GameMode::Parking)) {
        // Starting from 2, the fifth call reaches 7 and cancels the repeat, five minutes in.
        InvokeRepeating(&TrafficPool::IncreaseTraffic, 60.0f, 60.0f);
        NoOfSpawnsOnTrigger = 2;
    }
}

void TrafficPool::IncreaseTraffic() {
    NoOfSpawnsOnTrigger += 1;
    if (NoOfSpawnsOnTrigger == 7) {
        CancelInvoke(&TrafficPool::IncreaseTraffic);
    }
}

void TrafficPool::SpawnOnTrigger(GameObject* trigger, const Vector3& busForward) {
    auto* list = trigger ? trigger->GetComponent<SpawnLinkedList>() : nullptr;
    if (!list) {
        return;
    }
    const bool forward = glm::dot(busForward, trigger->transform()->forward()) >= 0.0f;
    const std::vector<Transform*>& points = forward ? list->ForwardPoints : list->BackwardPoints;
    for (int i = 0; i < NoOfSpawnsOnTrigger && i < static_cast<int>(points.size()); ++i) {
        if (AvailableCars.empty()) {
            continue;
        }
        GameObject* car = CarsInPool[AvailableCars.front()];
        car->transform()->SetPositionAndRotation(points[i]->position(), points[i]->rotation());
        car->world().shared<TrafficGrid>().Jumped();
        AvailableCars.erase(AvailableCars.begin());
        // Must come before SetActive: the driver's OnEnable reads UsedSpawnPoint to find its first
        // node.
        if (auto* driver = car->GetComponent<Vehicle_TrafficHandler>()) {
            driver->UsedSpawnPoint = points[i]->gameObject();
        }
        car->SetActive(true);
    }
}

void TrafficManager::Start() {
    // An unset level reads as 1, so no cars are made then either.
    if (PlayerPrefs::GetInt(keys::PD_CurrentLevel, 1) == 1 || TrafficVehicleTemplates.empty()) {
        return;
    }
    for (Transform* point : TrafficSpawns) {
        const Prefab& templ = TrafficVehicleTemplates[Random::Range(
            0, static_cast<int>(TrafficVehicleTemplates.size()))];
        GameObject* car = templ.Instantiate(point->position(), point->rotation());
        if (auto* driver = car->GetComponent<Vehicle_TrafficHandler>()) {
            driver->UsedSpawnPoint = point->gameObject();
        }
    }
}

}  // namespace kerbside
