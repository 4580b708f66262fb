/*
 * Puts an arrival callback into the figure's path mover a second after the start; the arrival
 * methods then pose the figure and add it to the mission's count. The arrival that fills the
 * stop's total moves the mission on and closes the bus doors.
 */
#include "passengers/Bus_Passenger_Helper.h"

#include "bus/SimpleCarController.h"
#include "level/GamePlay.h"
#include "passengers/MyPassengerSystem.h"
#include "platform/object/GameObject.h"
#include "platform/object/PathFollower.h"
#include "platform/ui/Animator.h"

namespace kerbside {

void Bus_Passenger_Helper::Start() {
    mover = GetComponent<PathFollower>();
    Invoke(&Bus_Passenger_Helper::DelayStart, 1.0f);
}

void Bus_Passenger_Helper::DelayStart() {
    if (!mover) {
        return;
    }
    const int n = mover->waypointCount();
    if (n == 0) {
        return;
    }
    // One entry per waypoint, fired on arrival there.
    if (static_cast<int>(mover->events.size()) < n) {
        mover->events.resize(n);
    }
    // Boarding ends at the last waypoint and alighting at the first, so with 5 waypoints the
    // callback goes into slot 4 or slot 0.
    if (isPickup) {
        mover->events[n - 1] = ReachedInBus_event;
    } else {
        mover->events[0] = ReachedInStation_event;
    }
}

void Bus_Passenger_Helper::ReachedInBus() {
    GamePlay* g = GamePlay::instance;
    if (g && g->_currentCar) {
        transform()->SetParent(g->_currentCar->transform(), true);
    }
    if (auto* animator = GetComponent<Animator>()) {
        animator->Play("Sitting (1)");
    }
    CountArrival();
}

void Bus_Passenger_Helper::ReachedStation() {
    if (auto* animator = GetComponent<Animator>()) {
        animator->Play("Idle");
    }
    CountArrival();
}

void Bus_Passenger_Helper::CountArrival() {
    MyPassengerSystem* mission = MyPassengerSystem::Instance;
    if (!mission) {
        return;
    }
    // BusStationReached resets this count for each stop; with 3 boarding and 2 alighting, the
    // fifth arrival ends the stop.
    ++mission->NoOfPassReached;
    if (mission->NoOfPassReached >= mission->totalStopPassengers) {
        mission->AllPassengersReached();
        GamePlay* g = GamePlay::instance;
        if (g && g->_currentCar) {
            g->_currentCar->CloseDoors();
        }
    }
}

}  // namespace kerbside
