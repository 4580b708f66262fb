#pragma once

#include <functional>

#include "platform/object/Behaviour.h"

namespace kerbside {

class PathFollower;

// The walker on each passenger figure: it sets the mover's arrival events so the figure
// reports when it has reached the bus (boarding) or the station (alighting), takes its pose
// there and lets the mission know, which ends the stop on the last arrival.
class Bus_Passenger_Helper : public Behaviour {
public:
    bool isPickup = false;
    std::function<void()> ReachedInBus_event;
    std::function<void()> ReachedInStation_event;

    void Start() override;
    void DelayStart();
    void ReachedInBus();
    void ReachedStation();

private:
    void CountArrival();

    PathFollower* mover = nullptr;
};

}  // namespace kerbside
