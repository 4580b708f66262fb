#pragma once

#include "platform/object/Behaviour.h"

namespace kerbside {

class EndlessRoad;
class TestCarController;

// Drives the test drive without hands, for soak runs and demonstrations: holds the test
// drive's accelerator and works its paddle buttons, as a player's fingers would, to keep the
// bus in the right-hand lane of the endless road.
class EndlessRoadDriver : public Behaviour {
public:
    EndlessRoad* road = nullptr;
    TestCarController* bus = nullptr;
    float lane = 2.0f;        // metres right of the centre line
    float lookAhead = 16.0f;  // metres along the road to the point it steers for
    float fullLock = 20.0f;   // degrees off the aim that call for full steering

    void FixedUpdate() override;
};

}  // namespace kerbside
