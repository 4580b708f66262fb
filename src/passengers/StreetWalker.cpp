#include "passengers/StreetWalker.h"

#include <cmath>

#include "platform/object/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Animator.h"
#include "signals/SemaphorePeopleMY.h"

namespace kerbside {

void StreetWalker::Show(const char* state) {
    if (animator && animator->currentStateName() != state) {
        animator->Play(state);
    }
}

void StreetWalker::Update() {
    const int count = static_cast<int>(route.size());
    if (count < 2) {
        Show("Idle");
        return;
    }
    next = ((next % count) + count) % count;
    if (!onLeg_) {
        const Point& from = route[(next + count - 1) % count];
        waiting_ = from.crossing && !from.crossing->PEOPLE_CAN();
        if (waiting_) {
            Show("Idle");
            return;
        }
        onLeg_ = true;
    }
    Transform* t = transform();
    const Vector3 target = route[next].position;
    Vector3 to = target - t->position();
    const float distance = glm::length(to);
    const float step = speed * Time::deltaTime();
    Show("Walk");
    if (distance <= step) {
        t->SetPosition(target);
        next = (next + 1) % count;
        onLeg_ = false;
        return;
    }
    t->SetPosition(t->position() + to * (step / distance));
    to.y = 0.0f;
    if (glm::length(to) > 1e-3f) {
        t->SetRotation(Quat::LookRotation(glm::normalize(to)));
    }
}

}  // namespace kerbside
