/*
 * Pans the view sideways while the level's left or right flag is set, and recentres it otherwise.
 * The yaw offset kept between frames is added to the yaw read at start, and the local rotation
 * eases towards that sum.
 */
#include "bus/HoodCam.h"

#include "level/GamePlay.h"
#include "platform/object/GameObject.h"
#include "platform/time/Time.h"

namespace kerbside {

void HoodCam::Start() {
    InitialRotation = transform()->localEulerAngles().y;
}

void HoodCam::Update() {
    const float dt = Time::deltaTime();
    const float s = static_cast<float>(speedOfRotation);
    const GamePlay* g = GamePlay::instance;
    // Left wins when both flags are set.
    if (g && g->Left) {
        if (rotation > YMinLimit) {
            rotation -= dt * s;
        }
    } else if (g && g->Right) {
        if (rotation < YMaxLimit) {
            rotation += dt * s;
        }
    } else if (rotation < -1.0f) {
        // Recentring runs at twice the panning speed, and the clamp at 0 stops a long frame from
        // crossing to the other side.
        rotation = Mathf::Clamp(rotation + 2.0f * dt * s, YMinLimit, 0.0f);
    } else if (rotation > 1.0f) {
        rotation = Mathf::Clamp(rotation - 2.0f * dt * s, 0.0f, YMaxLimit);
    } else {
        rotation = 0.0f;
    }
    Transform* self = transform();
    // Pitch is read back from the current rotation, so only yaw and roll are driven here.
    const float pitch = self->localEulerAngles().x;
    const Quaternion target = Quat::Euler(pitch, InitialRotation + rotation, 0.0f);
    self->SetLocalRotation(Quat::Lerp(self->localRotation(), target,
                                      Mathf::Clamp01(dt * static_cast<float>(lerpSpeed))));
}

}  // namespace kerbside
