/*
 * Moves a walker round a closed route, one straight leg at a time. Update gathers game time until
 * it is this walker's turn, checks the crossing before a leg starts, turns the walker once, then
 * steps toward the next point. onLeg_ keeps the crossing from being asked again midway.
 */
#include "passengers/StreetWalker.h"

#include <cmath>

#include "platform/object/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/time/Time.h"
#include "platform/ui/Animator.h"
#include "signals/SemaphorePeopleMY.h"

namespace kerbside {
namespace {
constexpr float kFarDistance = 120.0f;
constexpr int kFarStride = 4;  // frames per step when far
}  // namespace

void StreetWalker::Show(const char* state) {
    if (animator && animator->currentStateName() != state) {
        animator->Play(state);
    }
}

void StreetWalker::Update() {
    unwalked_ += Time::deltaTime();
    // Walkers far away take turns, a few each frame.
    if (far_ && (Time::frameCount() + static_cast<int>(GetInstanceID().index)) % kFarStride != 0) {
        return;
    }
    const Camera* camera = Camera::current();
    far_ = camera &&
           Vec3::Distance(camera->transform()->position(), transform()->position()) > kFarDistance;
    const float elapsed = unwalked_;
    // Cleared even when the walker then waits, so time spent at the kerb never turns into a leap
    // forward.
    unwalked_ = 0.0f;
    const int count = static_cast<int>(route.size());
    if (count < 2) {
        Show("Idle");
        return;
    }
    // Adding count brings a negative value into range: with 4 points, -1 becomes 3.
    next = ((next % count) + count) % count;
    if (!onLeg_) {
        const Point& from = route[(next + count - 1) % count];
        waiting_ = from.crossing && !from.crossing->PEOPLE_CAN();
        if (waiting_) {
            Show("Idle");
            return;
        }
        onLeg_ = true;
        // A leg is straight, so the walker faces its end once as it sets out.
        Vector3 to = route[next].position - transform()->position();
        to.y = 0.0f;
        if (glm::length(to) > 1e-3f) {
            transform()->SetRotation(Quat::LookRotation(glm::normalize(to)));
        }
    }
    Transform* t = transform();
    const Vector3 target = route[next].position;
    const Vector3 to = target - t->position();
    const float distance = glm::length(to);
    const float step = speed * elapsed;
    Show("Walk");
    // Landing exactly on the point prevents overshoot, and at a non-negative speed it also keeps a
    // zero distance out of the division below.
    if (distance <= step) {
        t->SetPosition(target);
        next = (next + 1) % count;
        onLeg_ = false;
        return;
    }
    t->SetPosition(t->position() + to * (step / distance));
}

}  // namespace kerbside
