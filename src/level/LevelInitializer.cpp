/*
 * Builds the level in a single pass through Awake: it creates the chosen bus, hands it to GamePlay
 * and the cameras, then switches on the saved mode to pick a level, start traffic and move the
 * bus. The driving camera is placed last, from the bus's final pose. GamePlay::instance must be
 * set beforehand, or nothing is built. Afterwards level and CheckPointsReached drive
 * NextCheckPointSeconds.
 */
#include "level/LevelInitializer.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "bus/FollowCam.h"
#include "bus/SimpleCarController.h"
#include "bus/SmoothFollow.h"
#include "core/GameMode.h"
#include "core/PrefKeys.h"
#include "level/GamePlay.h"
#include "level/LevelIndex.h"
#include "level/StartPoint.h"
#include "platform/audio/AudioListener.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "traffic/TrafficPool.h"

namespace kerbside {

LevelInitializer* LevelInitializer::Instance = nullptr;

namespace {

// A null pose leaves the bus where Instantiate put it, so a level without a start marker still
// gets its bus.
void PlaceAt(GameObject* bus, const Transform* pose) {
    if (pose) {
        bus->transform()->SetPositionAndRotation(pose->position(), pose->rotation());
    }
}

const Transform* StartOf(GameObject* group) {
    if (!group) {
        return nullptr;
    }
    auto* marker = group->GetComponentInChildren<StartPoint>(true);
    return marker ? marker->transform() : nullptr;
}

// Every drive opens with the driving camera already behind the bus at its start, so the first
// frame shows the bus and the camera never flies through the city to reach it.
void PlaceDrivingCamera(GamePlay* g, GameObject* bus) {
    auto* follow = g->MainCam ? g->MainCam->GetComponentInChildren<FollowCam>(true) : nullptr;
    if (!follow) {
        return;
    }
    Transform* rig = follow->transform();
    const Transform* t = bus->transform();
    // The offset is in the bus's own axes: (0, 3, -10) means 3 up and 10 behind, whichever way the
    // bus faces. LookAt comes second because the direction depends on the new position.
    rig->SetPosition(t->position() + t->forward() * follow->offset.z +
                     t->right() * follow->offset.x + t->up() * follow->offset.y);
    rig->LookAt(t->position());
}

}  // namespace

void LevelInitializer::Awake() {
    Instance = this;
    if (EditorLight) {
        EditorLight->SetActive(false);
    }
    const int modeValue = PlayerPrefs::GetInt(keys::Mode, 0);
    GamePlay* g = GamePlay::instance;
    if (Cars.empty() || !g) {
        spdlog::error("The gameplay scene has no buses or no level controller; no level built");
        return;
    }
    // Cars is known to be non-empty here, so the clamp has a valid range and an out-of-range
    // choice falls back to the nearest bus.
    GameObject* bus =
        Cars[std::clamp(SelectedVehicle, 0, static_cast<int>(Cars.size()) - 1)].Instantiate(
            CarsParent);
    g->_currentCar = bus->GetComponent<SimpleCarController>();
    g->ChangeCamera();
    if (g->OrbitCam) {
        if (auto* orbit = g->OrbitCam->GetComponentInChildren<SmoothFollow>(true)) {
            orbit->target = bus->transform();
        }
    }
    if (g->MainCam) {
        if (auto* follow = g->MainCam->GetComponentInChildren<FollowCam>(true)) {
            follow->objectToFollow = bus->transform();
        }
    }
    if (g->Env1) {
        g->Env1->SetActive(true);
    }

    // The pool starts where the bus was created, before a level moves the bus to its start.
    auto startTraffic = [&](int number) {
        if (Pool) {
            Pool->gameObject()->SetActive(true);
            Pool->Player = bus->transform();
            Pool->LatStart(number);
        }
    };
    switch (static_cast<GameMode>(modeValue)) {
        case GameMode::FreeMode:
            // Free mode moves the bus before starting traffic; the level modes below start traffic
            // first.
            PlaceAt(bus, FreeRunSpawnPoint);
            startTraffic(1);
            if (Pool) {
                const int weather = PlayerPrefs::GetInt(keys::Weather, 0);
                // Weather 0 gives 2 spawns, 1 gives 3 and any other value 5.
                Pool->NoOfSpawnsOnTrigger = weather == 0 ? 2 : weather == 1 ? 3 : 5;
            }
            break;
        case GameMode::PickDrop:
            // A saved level 20 with 15 positions becomes index 14. An empty list also yields index
            // 0, so the list is checked again before it is read. Traffic gets the capped level as
            // a 1-based number.
            level = CappedLevelIndex(PlayerPrefs::GetInt(keys::PD_CurrentLevel, 1), kPickDropCap,
                                     static_cast<int>(LevelsPositions.size()));
            startTraffic(level + 1);
            if (!LevelsPositions.empty()) {
                PlaceAt(bus, LevelsPositions[level]);
            }
            break;
        case GameMode::Parking:
            level = CappedLevelIndex(PlayerPrefs::GetInt(keys::Parking_CurrentLevel, 1),
                                     kParkingCap, static_cast<int>(ParkingLevels.size()));
            startTraffic(level + 1);
            if (!ParkingLevels.empty()) {
                ParkingLevels[level]->SetActive(true);
                PlaceAt(bus, StartOf(ParkingLevels[level]));
            }
            break;
        case GameMode::LongRoute:
            level = CappedLevelIndex(PlayerPrefs::GetInt(keys::CheckPoint_CurrentLevel, 1),
                                     kRouteCap, static_cast<int>(CheckPoint_Obj.size()));
            startTraffic(level + 1);
            if (!CheckPoint_Obj.empty()) {
                CheckPoint_Obj[level].Level_GO->SetActive(true);
                PlaceAt(bus, StartOf(CheckPoint_Obj[level].Level_GO));
            }
            break;
        // No traffic is started and level keeps its value, but the camera and sound are still set
        // up below.
        default:
            spdlog::warn("Saved mode {} is not a mode of the game; the bus stays at the depot",
                         modeValue);
            break;
    }
    PlaceDrivingCamera(g, bus);
    // Only a stored value of 0 pauses the sound, and a missing key counts as 0.
    AudioListener::SetPause(PlayerPrefs::GetInt(keys::SoundEnabled, 0) == 0);
}

void LevelInitializer::OnDestroy() {
    // A later initializer may already have replaced Instance; leave that one in place.
    if (Instance == this) {
        Instance = nullptr;
    }
}

// With times {30, 20}, one checkpoint reached gives 20 and two give 0. The other level modes also
// set level, so the result has meaning in a route level only.
int LevelInitializer::NextCheckPointSeconds() const {
    if (level < 0 || level >= static_cast<int>(CheckPoint_Obj.size())) {
        return 0;
    }
    const std::vector<int>& seconds = CheckPoint_Obj[level].CP_Reward_time;
    return CheckPointsReached >= 0 && CheckPointsReached < static_cast<int>(seconds.size())
               ? seconds[CheckPointsReached]
               : 0;
}

}  // namespace kerbside
