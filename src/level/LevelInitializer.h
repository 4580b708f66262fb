#pragma once

#include <vector>

#include "platform/object/Behaviour.h"
#include "platform/object/Prefab.h"

namespace kerbside {

class GameObject;
class TrafficPool;
class Transform;

// Turns the choices the menu saved into a ready-to-drive level when the gameplay scene is
// created: the chosen bus at the level's start, the level's objects switched on, the traffic
// started, the sound setting applied. The level controller must already exist.
class LevelInitializer : public Behaviour {
public:
    struct CheckPoint {
        GameObject* Level_GO = nullptr;
        int StartTime = 0;
        std::vector<int> CP_Reward_time;
    };

    static LevelInitializer* Instance;

    Transform* FreeRunSpawnPoint = nullptr;
    std::vector<Transform*> LevelsPositions;
    std::vector<GameObject*> ParkingLevels;
    std::vector<CheckPoint> CheckPoint_Obj;
    int CheckPointsReached = 0;
    std::vector<Prefab> Cars;
    // The bus number the scene resolved from the saved choice, an index into `Cars`.
    int SelectedVehicle = 0;
    Transform* CarsParent = nullptr;
    TrafficPool* Pool = nullptr;
    GameObject* DirectionalLight = nullptr;
    GameObject* EditorLight = nullptr;
    int level = 0;

    void Awake() override;
    void OnDestroy() override;

    // Seconds a route level adds for its next checkpoint: nothing once the list is used up.
    int NextCheckPointSeconds() const;
};

}  // namespace kerbside
