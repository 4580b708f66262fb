/*
 * Casts a ray from a point above the followed object towards the parent rig, and turns the clear
 * length into a shortfall kept between frames. The shortfall grows at once and decays gradually,
 * and the position is rebuilt from it each frame.
 */
#include "bus/CameraClearance.h"

#include <algorithm>
#include <cmath>

#include "bus/KerbBump.h"
#include "bus/SimpleCarController.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/time/Time.h"

namespace kerbside {
namespace {

// Distance along the ray to the first fixed collider, skipping anything on a body; `limit`
// when the way is clear.
float ClearDistance(const Vector3& from, const Vector3& direction, float limit) {
    // Bounds the casts in one frame; once they are used up, the way counts as clear.
    constexpr int kMaxSkips = 8;
    float travelled = 0.0f;
    for (int i = 0; i < kMaxSkips && travelled < limit; ++i) {
        RaycastHit hit;
        if (!Physics::Raycast(from + direction * travelled, direction, hit, limit - travelled)) {
            return limit;
        }
        if (!hit.rigidbody) {
            return travelled + hit.distance;
        }
        // The extra 0.05 starts the next cast beyond the surface just hit.
        travelled += hit.distance + 0.05f;
    }
    return limit;
}

}  // namespace

void CameraClearance::LateUpdate() {
    Transform* self = transform();
    Transform* rig = self->parent();
    const SimpleCarController* bus = SimpleCarController::Instance;
    const Transform* followed = target ? target : bus ? bus->transform() : nullptr;
    if (!followed || !rig) {
        return;
    }
    const Vector3 focus = followed->position() + Vec3::up * focusHeight;
    const Vector3 toRig = rig->position() - focus;
    const float wanted = Vec3::Magnitude(toRig);
    // Dividing by a length this close to zero would give no usable direction.
    if (wanted < 1e-3f) {
        self->SetLocalPosition(Vec3::zero);
        return;
    }
    const Vector3 direction = toRig / wanted;
    // The ray runs `margin` past the rig so that a wall just behind it counts too. With 12 wanted
    // and a margin of 0.6, a hit at 10 leaves 9.4 clear and a shortfall of 2.6.
    const float clear = std::max(ClearDistance(focus, direction, wanted + margin) - margin, 0.0f);
    const float needed = std::max(wanted - clear, 0.0f);
    if (needed >= shortfall_) {
        shortfall_ = needed;
    } else {
        // The exponential makes the easing independent of frame rate: at a rate of 1.5, about 22%
        // of the excess is left after a second.
        shortfall_ = needed + (shortfall_ - needed) * std::exp(-easeOutRate * Time::deltaTime());
    }
    const auto* bump = followed->gameObject()->GetComponent<KerbBump>();
    const float jolt = bump ? bump->CameraOffset() : 0.0f;
    self->SetPosition(focus + direction * (wanted - shortfall_) + Vec3::up * jolt);
}

}  // namespace kerbside
