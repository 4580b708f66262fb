#pragma once

#include <random>
#include <vector>

#include "platform/object/Behaviour.h"

namespace kerbside {

class BusStop;
class GameObject;
class Transform;

// The stop sequence of a pick-and-drop level: places waiting passengers at the stop in turn,
// starts the boarding and alighting walks once the bus stands there, counts the arrivals and
// moves on to the next stop or completes the level.
class MyPassengerSystem : public Behaviour {
public:
    struct Levels {
        int LevelTime = 0;
        int LevelReward = 0;
        int CollisionChances = 0;
        std::vector<BusStop*> busStops;
    };

    static MyPassengerSystem* Instance;

    std::vector<Levels> LevelsData;
    std::vector<GameObject*> Passengers;
    std::vector<GameObject*> DropPassengers;
    std::vector<Transform*> WaypointsForPassengers;
    int totalStopPassengers = 0;
    int NoOfPassReached = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void DelayInStart();
    void ActivateNextStation();
    void BusStationReached();
    void AllPassengersReached();
    void FuelMissionCompleted();

    int stopCompleted() const { return StopCompleted; }
    // Passengers placed or on board, the longest on board first.
    const std::vector<int>& usedPassengers() const { return usedPassengersIndexes; }
    // The level's record, at the same capped index the level set-up built.
    const Levels* CurrentLevel() const;

private:
    BusStop* CurrentStop() const;

    std::vector<int> usedPassengersIndexes;
    std::vector<int> AvailablePassengers;
    int StopCompleted = 0;
    int level = 0;
    std::mt19937 dice_;
};

}  // namespace kerbside
