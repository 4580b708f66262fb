#pragma once

#include <vector>

#include "platform/object/Behaviour.h"
#include "platform/object/Prefab.h"

namespace kerbside {

class GameObject;
class Transform;

// The level's traffic: creates its cars once, places them on the road at level start (those
// far from the bus wait inactive), and moves waiting cars to the points of each spawn gate
// the bus drives through. Cars come back only by deactivating themselves. Outside parking,
// the cars placed per gate grow by one a minute up to 7.
class TrafficPool : public Behaviour {
public:
    static TrafficPool* Instance;

    std::vector<Prefab> TrafficCarTemplates;
    std::vector<Transform*> TrafficSpawns;
    std::vector<GameObject*> CarsInPool;
    std::vector<int> AvailableCars;  // a queue: taken from the front, returned at the back
    Transform* Player = nullptr;
    Transform* TrafficCarParent = nullptr;
    int TrafficInPool = 12;
    int MaximumDistanceAtStart = 100;
    int NoOfSpawnsOnTrigger = 1;

    void LatStart(int level);
    void IncreaseTraffic();
    // `trigger` carries a SpawnLinkedList; its forward axis is the road's forward direction.
    void SpawnOnTrigger(GameObject* trigger, const Vector3& busForward);

    void OnDestroy() override;
};

// Makes one car per spawn point once at start, outside any pool, from the second pick-and-drop
// level on.
class TrafficManager : public Behaviour {
public:
    std::vector<Prefab> TrafficVehicleTemplates;
    std::vector<Transform*> TrafficSpawns;
    Transform* Nodes = nullptr;

    void Start() override;
};

}  // namespace kerbside
