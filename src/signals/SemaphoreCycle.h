#pragma once

#include <vector>

#include "platform/object/Behaviour.h"

namespace kerbside {

class SemaphoreSimulatorMY;
class TLGraphicsControlMY;
class TrafficSignal;

// Keeps a junction's semaphore cycling by itself: once the green direction's flicker has
// blinked out it shows yellow and starts the yellow phase, and once the pedestrian lamps have
// blinked out it shows them red and starts the time break. It also closes each approach's
// traffic lines whenever that approach's lamp is not green, and its bus lines only once the lamp
// shows red: the amber is the time a bus already over its line has to clear it, and a bus is
// judged as it leaves. Added after the semaphore, so it sees the semaphore's frame.
class SemaphoreCycle : public Behaviour {
public:
    struct Approach {
        TLGraphicsControlMY* lamp = nullptr;
        std::vector<TrafficSignal*> lines;
        std::vector<TrafficSignal*> busLines;
    };
    SemaphoreSimulatorMY* semaphore = nullptr;
    std::vector<TLGraphicsControlMY*> peopleLights;
    std::vector<Approach> approaches;

    // Seconds until `lamp`, one of the approaches' lamps, shows red (0 while it does).
    float SecondsToRed(const TLGraphicsControlMY& lamp) const;

    void Update() override;
};

}  // namespace kerbside
