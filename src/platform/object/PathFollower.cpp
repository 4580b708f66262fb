/*
 * Walks an object along waypoints, spending each frame's distance in Update and reporting arrivals
 * through Arrive. StartMove heads for the first waypoint from where the object stands, so reaching
 * it fires its event; OnEnable places the object there without an event and heads for the second.
 */
#include "platform/object/PathFollower.h"

#include <cmath>

#include "platform/object/GameObject.h"
#include "platform/time/Time.h"

namespace kerbside {

int PathFollower::waypointCount() const {
    return path ? static_cast<int>(path->childCount()) : 0;
}

Vector3 PathFollower::Waypoint(int index) const {
    return path->GetChild(index)->position();
}

void PathFollower::StartMove() {
    const int n = waypointCount();
    if (n == 0) {
        moving_ = false;
        return;
    }
    next_ = reverse ? n - 1 : 0;
    moving_ = true;
}

void PathFollower::OnEnable() {
    if (!moveOnEnable) {
        return;
    }
    const int n = waypointCount();
    if (n == 0) {
        return;
    }
    const int first = reverse ? n - 1 : 0;
    transform()->SetPosition(Waypoint(first));
    next_ = reverse ? first - 1 : first + 1;
    moving_ = next_ >= 0 && next_ < n;
}

void PathFollower::Update() {
    if (!moving_) {
        return;
    }
    const int n = waypointCount();
    // The path may have lost waypoints since the last frame.
    if (next_ < 0 || next_ >= n) {
        moving_ = false;
        return;
    }
    float step = speed * Time::deltaTime();
    Transform* t = transform();
    // Distance left over carries on to the next waypoint: a step of 1 with a waypoint 0.4 away
    // leaves 0.6. A handler may stop the movement between rounds.
    while (moving_ && step > 0.0f) {
        const Vector3 target = Waypoint(next_);
        Vector3 to = target - t->position();
        const float distance = glm::length(to);
        const Vector3 flat{to.x, 0.0f, to.z};
        // Turns about the vertical only, and keeps its heading when the waypoint is almost
        // straight above or below.
        if (glm::length(flat) > 1e-3f) {
            t->SetRotation(Quat::LookRotation(glm::normalize(flat)));
        }
        if (distance > step) {
            t->SetPosition(t->position() + to * (step / distance));
            return;
        }
        t->SetPosition(target);
        step -= distance;
        Arrive(next_);
    }
}

void PathFollower::Arrive(int index) {
    const int n = waypointCount();
    // Set before the handler runs, so a StartMove or Stop called from it holds.
    next_ = reverse ? index - 1 : index + 1;
    if (next_ < 0 || next_ >= n) {
        moving_ = false;
    }
    if (index < static_cast<int>(events.size()) && events[index]) {
        // Copied first: the handler may change the list or the path.
        const std::function<void()> handler = events[index];
        handler();
    }
}

}  // namespace kerbside
