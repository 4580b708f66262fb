/*
 * Runs the stops as a cycle: ActivateNextStation places the waiting figures, BusStationReached
 * starts the walks, and AllPassengersReached advances StopCompleted and either opens the next stop
 * or finishes the level. Passengers are tracked by their index in Passengers: drawn at random from
 * AvailablePassengers, they join the back of usedPassengersIndexes and leave from its front. The
 * same index picks the figure in DropPassengers, so the two lists must match in order.
 */
#include "passengers/MyPassengerSystem.h"

#include "bus/SimpleCarController.h"
#include "core/GameMode.h"
#include "core/PrefKeys.h"
#include "level/GamePlay.h"
#include "level/LevelIndex.h"
#include "passengers/BusStop.h"
#include "passengers/Bus_Passenger_Helper.h"
#include "platform/object/GameObject.h"
#include "platform/object/PathFollower.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Animator.h"

namespace kerbside {

MyPassengerSystem* MyPassengerSystem::Instance = nullptr;

namespace {

void Walk(GameObject* figure) {
    if (auto* animator = figure->GetComponent<Animator>()) {
        animator->Play("Walk");
        animator->speed = 1.4f;
    }
}

}  // namespace

void MyPassengerSystem::Awake() {
    Instance = this;
    if (PlayerPrefs::GetInt(keys::Mode, 0) != static_cast<int>(GameMode::PickDrop)) {
        return;
    }
    StopCompleted = 0;
    totalStopPassengers = 0;
    NoOfPassReached = 0;
    // The same capped index as the level set-up, so a stored level above the data plays the
    // last level instead of reading past the list.
    level = CappedLevelIndex(PlayerPrefs::GetInt(keys::PD_CurrentLevel, 0), kPickDropCap,
                             static_cast<int>(LevelsData.size()));
    AvailablePassengers.clear();
    for (int i = 0; i < static_cast<int>(Passengers.size()); ++i) {
        AvailablePassengers.push_back(i);
    }
    usedPassengersIndexes.clear();
    // Seeding by level makes a replayed level draw the same passengers and paths.
    dice_.seed(0x5eedu + static_cast<unsigned>(level));
    PlayerPrefs::SetInt(keys::TotalLevels, static_cast<int>(LevelsData.size()));
}

void MyPassengerSystem::Start() {
    if (PlayerPrefs::GetInt(keys::Mode, 0) == static_cast<int>(GameMode::PickDrop)) {
        Invoke(&MyPassengerSystem::DelayInStart, 1.0f);
    } else {
        Destroy(gameObject());
    }
}

void MyPassengerSystem::OnDestroy() {
    // An instance that has since taken over the pointer must keep it, so only the current holder
    // clears it.
    if (Instance == this) {
        Instance = nullptr;
    }
}

const MyPassengerSystem::Levels* MyPassengerSystem::CurrentLevel() const {
    return level >= 0 && level < static_cast<int>(LevelsData.size()) ? &LevelsData[level] : nullptr;
}

// Gives null once the last stop is done, which turns ActivateNextStation and BusStationReached
// into no-ops.
BusStop* MyPassengerSystem::CurrentStop() const {
    const Levels* record = CurrentLevel();
    if (!record || StopCompleted >= static_cast<int>(record->busStops.size())) {
        return nullptr;
    }
    return record->busStops[StopCompleted];
}

void MyPassengerSystem::DelayInStart() {
    GamePlay* g = GamePlay::instance;
    if (g && g->_currentCar) {
        // The paths belong to the bus, so they must be copied before the first stop hands them
        // out.
        WaypointsForPassengers = g->_currentCar->WaypointsForPassengers;
    }
    ActivateNextStation();
}

void MyPassengerSystem::ActivateNextStation() {
    BusStop* stop = CurrentStop();
    if (!stop) {
        return;
    }
    stop->gameObject()->SetActive(true);
    // A fuel stop places nobody; FuelMissionCompleted ends it instead of arrivals.
    if (stop->isFuelStop) {
        return;
    }
    for (int i = 0; i < stop->ToPick && !AvailablePassengers.empty(); ++i) {
        std::uniform_int_distribution<int> pick(0,
                                                static_cast<int>(AvailablePassengers.size()) - 1);
        const int r = pick(dice_);
        const int p = AvailablePassengers[r];
        usedPassengersIndexes.push_back(p);
        // Removing the drawn index keeps a passenger from being picked twice; nothing puts it back
        // before the next Awake.
        AvailablePassengers.erase(AvailablePassengers.begin() + r);
        GameObject* figure = Passengers[p];
        // Passengers beyond the stop's listed positions stay where they already stand.
        if (i < static_cast<int>(stop->Positons.size())) {
            figure->transform()->SetPositionAndRotation(stop->Positons[i]->position(),
                                                        stop->Positons[i]->rotation());
        }
        if (auto* mover = figure->GetComponent<PathFollower>();
            mover && !WaypointsForPassengers.empty()) {
            std::uniform_int_distribution<int> path(
                0, static_cast<int>(WaypointsForPassengers.size()) - 1);
            mover->path = WaypointsForPassengers[path(dice_)];
        }
        if (auto* walker = figure->GetComponent<Bus_Passenger_Helper>()) {
            // Set before the figure is activated, because its delayed start reads the flag to
            // choose which end of the path reports arrival.
            walker->isPickup = true;
        }
        figure->SetActive(true);
    }
}

void MyPassengerSystem::BusStationReached() {
    BusStop* stop = CurrentStop();
    if (!stop) {
        return;
    }
    // The count and total must be in place before the walks start, as each arrival compares the
    // two.
    NoOfPassReached = 0;
    totalStopPassengers = stop->ToPick + stop->ToDrop;
    const int used = static_cast<int>(usedPassengersIndexes.size());
    // ActivateNextStation appended this stop's passengers last, so the boarding ones are the
    // newest ToPick entries: with 5 used and 2 to pick, k runs 4, then 3.
    for (int k = used - 1; k >= used - stop->ToPick && k >= 0; --k) {
        GameObject* figure = Passengers[usedPassengersIndexes[k]];
        Walk(figure);
        if (auto* mover = figure->GetComponent<PathFollower>()) {
            mover->StartMove();
        }
    }
    // Alighting comes after boarding because erasing from the front would shift the indexes the
    // loop above relies on. With used holding 4, 1, 7, one to pick and two to drop, 7 boards, then
    // 4 and 1 get off.
    for (int i = 0; i < stop->ToDrop && !usedPassengersIndexes.empty(); ++i) {
        const int d = usedPassengersIndexes.front();
        auto* seated = Passengers[d]->GetComponent<PathFollower>();
        if (auto* mover = DropPassengers[d]->GetComponent<PathFollower>()) {
            // The alighting figure takes over the path its seated counterpart boarded by, and
            // reports at that path's first waypoint.
            mover->path = seated ? seated->path : nullptr;
        }
        Passengers[d]->SetActive(false);
        DropPassengers[d]->SetActive(true);
        Walk(DropPassengers[d]);
        usedPassengersIndexes.erase(usedPassengersIndexes.begin());
    }
}

void MyPassengerSystem::AllPassengersReached() {
    ++StopCompleted;
    const Levels* record = CurrentLevel();
    GamePlay* g = GamePlay::instance;
    // The count is raised first, so with 3 stops the third completion makes it 3 and finishes the
    // level. A missing record finishes it too.
    if (!record || StopCompleted >= static_cast<int>(record->busStops.size())) {
        if (g) {
            g->FinishLevel();
        }
        return;
    }
    ActivateNextStation();
    if (g) {
        g->DisablePickCam();
    }
}

// Refuelling has no arrivals to count, so it advances the sequence directly.
void MyPassengerSystem::FuelMissionCompleted() {
    AllPassengersReached();
}

}  // namespace kerbside
