#pragma once

#include <vector>

#include "platform/object/Behaviour.h"

namespace kerbside {

class Animator;
class SemaphorePeopleMY;

// A pedestrian walking a loop of points along the pavements. A leg that crosses a road at a
// semaphore's crossing starts only while that crossing lets people cross; until then the
// walker waits at the kerb. Once on the road it walks on to the far side whatever the lamps do.
// Far from the camera that draws, it walks every few frames the time those frames took: its
// steps there stay below a pixel.
class StreetWalker : public Behaviour {
public:
    struct Point {
        Vector3 position{0.0f};
        // The crossing the leg from this point to the next one crosses, or null.
        SemaphorePeopleMY* crossing = nullptr;
    };
    std::vector<Point> route;
    int next = 0;  // the point walked toward
    float speed = 1.4f;
    Animator* animator = nullptr;

    void Update() override;

    bool waiting() const { return waiting_; }

private:
    void Show(const char* state);

    bool waiting_ = false;
    bool onLeg_ = false;  // set out from the previous point
    bool far_ = false;
    float unwalked_ = 0.0f;  // game time since the last step
};

}  // namespace kerbside
