#pragma once

#include <vector>

#include "platform/object/Behaviour.h"

namespace kerbside {

class SemaphoreSimulatorMY;
class TLGraphicsControlMY;
class TrafficSignal;

// Keeps a junction's semaphore cycling by itself: once the green direction's flicker has
// blinked out it shows yellow and starts the yellow phase, and once the pedestrian lamps have
// blinked out it shows them red and starts the time break. It also closes each approach's stop
// lines whenever that approach's lamp is not green. Added after the semaphore, so it sees the
// semaphore's frame.
class SemaphoreCycle : public Behaviour {
public:
    struct Approach {
        TLGraphicsControlMY* lamp = nullptr;
        std::vector<TrafficSignal*> lines;
    };
    SemaphoreSimulatorMY* semaphore = nullptr;
    std::vector<TLGraphicsControlMY*> peopleLights;
    std::vector<Approach> approaches;

    void Update() override;
};

}  // namespace kerbside
