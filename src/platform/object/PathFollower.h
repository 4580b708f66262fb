#pragma once

#include <functional>
#include <vector>

#include "platform/object/Behaviour.h"
#include "platform/object/Math.h"

namespace kerbside {

class Transform;

// Moves its object along a path of waypoints (the children of `path`, in order, read where
// they are each frame so a path can ride on a moving object), forwards or backwards, turning
// to face the way it walks. Arriving at waypoint i fires events[i] when there is one.
class PathFollower : public Behaviour {
public:
    Transform* path = nullptr;
    float speed = 1.4f;         // metres per second of game time
    bool reverse = false;       // from the last waypoint towards the first
    bool moveOnEnable = false;  // starts by itself when enabled, placed at its first waypoint
    std::vector<std::function<void()>> events;

    int waypointCount() const;
    Vector3 Waypoint(int index) const;
    // From where the object stands towards the first waypoint of its direction.
    void StartMove();
    void Stop() { moving_ = false; }
    bool moving() const { return moving_; }

    void OnEnable() override;
    void Update() override;

private:
    void Arrive(int index);

    int next_ = 0;
    bool moving_ = false;
};

}  // namespace kerbside
