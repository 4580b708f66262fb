/*
 * Trigger contacts pick a target height, and Update eases the local Y toward it while X and Z stay
 * as they are.
 */
#include "bus/TunnelCamSettings.h"

#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/time/Time.h"

namespace kerbside {

void TunnelCamSettings::Start() {
    isEnter = false;
    Y = 0.0f;
}

void TunnelCamSettings::OnTriggerEnter(Collider* other) {
    if (!other || !other->CompareTag("TunnelIn")) {
        return;
    }
    isEnter = !isEnter;
    Y = isEnter ? YMin : 0.0f;
}

void TunnelCamSettings::Update() {
    Transform* self = transform();
    const Vector3 local = self->localPosition();
    // Clamped so that a long frame lands on the target instead of overshooting it.
    const float t = Mathf::Clamp(Time::deltaTime() * static_cast<float>(MoveSpeed), 0.0f, 1.0f);
    self->SetLocalPosition(Vec3::Lerp(local, Vector3(local.x, Y, local.z), t));
}

}  // namespace kerbside
