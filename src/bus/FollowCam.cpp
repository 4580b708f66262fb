/*
 * Each frame turns part way towards the followed object, then moves part way to an offset point
 * measured along that object's own axes, so the view swings round as the object turns. The current
 * camera is reachable through a static pointer.
 */
#include "bus/FollowCam.h"

#include "bus/SimpleCarController.h"
#include "platform/object/GameObject.h"
#include "platform/time/Time.h"

namespace kerbside {

FollowCam* FollowCam::Instance = nullptr;

void FollowCam::Awake() {
    Instance = this;
}

void FollowCam::OnDestroy() {
    // A newer camera may have taken the pointer by now, and must keep it.
    if (Instance == this) {
        Instance = nullptr;
    }
}

// Runs after the frame's updates so the bus has moved for this frame.
void FollowCam::LateUpdate() {
    if (!objectToFollow) {
        return;
    }
    const float dt = Time::deltaTime();
    Transform* self = transform();
    const Vector3 lookDirection = objectToFollow->position() - self->position();
    if (Vec3::Magnitude(lookDirection) > 1e-4f) {
        const Quaternion wanted = Quat::LookRotation(lookDirection, Vec3::up);
        // At 60 frames a second a speed of 10 closes a sixth of the gap per frame; the clamp stops
        // a long frame from overshooting.
        self->SetRotation(Quat::Lerp(self->rotation(), wanted, Mathf::Clamp01(lookSpeed * dt)));
    }
    const Vector3 wantedPosition =
        objectToFollow->position() + objectToFollow->forward() * offset.z +
        objectToFollow->right() * offset.x + objectToFollow->up() * offset.y;
    const SimpleCarController* bus = SimpleCarController::Instance;
    const float s = bus && bus->CurrentSpeed < 0.0f ? -1.0f : 1.0f;
    self->SetPosition(
        Vec3::Lerp(self->position(), wantedPosition, Mathf::Clamp01(followSpeed * dt * s)));
}

}  // namespace kerbside
