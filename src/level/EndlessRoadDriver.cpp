/*
 * Each physics step aims at a point ahead in the lane and turns the angle to it into presses of
 * the left and right paddles. Half of fullLock off the aim asks for half steering.
 */
#include "level/EndlessRoadDriver.h"

#include <algorithm>
#include <cmath>

#include "bus/TestCarController.h"
#include "level/EndlessRoad.h"

namespace kerbside {

void EndlessRoadDriver::FixedUpdate() {
    if (!road || !bus) {
        return;
    }
    bus->ToggleAccelerate(true);
    const Vector3 at = bus->transform()->position();
    const Vector3 centre = road->PointAhead(at, lookAhead);
    const RoadSpot there = road->Locate(centre);
    const Vector3 right{there.forward.z, 0.0f, -there.forward.x};
    Vector3 to = centre + right * lane - at;
    Vector3 heading = bus->transform()->forward();
    to.y = 0.0f;
    heading.y = 0.0f;
    // Positive when the aim lies to the right.
    const float off = std::atan2(glm::cross(heading, to).y, glm::dot(heading, to)) * Mathf::Rad2Deg;
    const float wanted = std::clamp(off / fullLock, -1.0f, 1.0f);
    const float now = bus->horizontalInput();
    // Within 0.02 of the wanted steering both paddles are released, so they don't alternate around
    // it.
    bus->ToggleRight(now < wanted - 0.02f);
    bus->ToggleLeft(now > wanted + 0.02f);
}

}  // namespace kerbside
