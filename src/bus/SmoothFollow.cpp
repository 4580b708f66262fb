/*
 * Places its object behind and above the target in LateUpdate, easing distance, heading and height
 * separately. Start takes the configured distance as the one to return to, so Configure has to run
 * before it.
 */
#include "bus/SmoothFollow.h"

#include "bus/SimpleCarController.h"
#include "platform/object/GameObject.h"
#include "platform/time/Time.h"

namespace kerbside {

void SmoothFollow::Configure(float d, float h, float rotation, float heightRate) {
    distance = d;
    height = h;
    rotationDamping = rotation;
    heightDamping = heightRate;
}

void SmoothFollow::Start() {
    actualdistance = distance;
}

void SmoothFollow::LateUpdate() {
    if (!target) {
        return;
    }
    const float dt = Time::deltaTime();
    float pullBack = 0.0f;
    if (const SimpleCarController* bus = SimpleCarController::Instance; bus && bus->MaxSpeed > 0) {
        // Half of MaxSpeed already asks for 1 unit and full speed for 2; the cap below keeps the
        // stretch at 1.
        pullBack = 2.0f * bus->CurrentSpeed / static_cast<float>(bus->MaxSpeed);
    }
    distance = Mathf::Lerp(distance, actualdistance + pullBack, 5.0f * dt);
    if (distance > actualdistance + 1.0f) {
        distance = actualdistance + 1.0f;
    }

    const float wantedHeading = target->eulerAngles().y;
    const float wantedHeight = target->position().y + height;
    Transform* self = transform();
    const float heading =
        Mathf::LerpAngle(self->eulerAngles().y, wantedHeading, rotationDamping * dt);
    const float currentHeight = Mathf::Lerp(self->position().y, wantedHeight, heightDamping * dt);

    Vector3 position =
        target->position() - Quat::Euler(0.0f, heading, 0.0f) * Vec3::forward * distance;
    // The heading offset is level, so the height comes from its own easing.
    position.y = currentHeight;
    self->SetPosition(position);
    self->LookAt(target->position());
}

}  // namespace kerbside
