/*
 * Swings the camera about the local position saved in Awake, from a call of Shake until its timer
 * runs out.
 */
#include "level/CrashShake.h"

#include <cmath>

#include "platform/object/GameObject.h"
#include "platform/time/Time.h"

namespace kerbside {

void CrashShake::Awake() {
    rest_ = transform()->localPosition();
}

void CrashShake::Shake() {
    left_ = duration;
}

void CrashShake::LateUpdate() {
    if (left_ <= 0.0f) {
        return;
    }
    // Clamped at 0, so the last shaken frame has no fade left and lands exactly on the rest
    // position.
    left_ = std::max(0.0f, left_ - Time::deltaTime());
    const float fade = duration > 0.0f ? left_ / duration : 0.0f;
    const float t = Time::time() * 60.0f;
    const Vector3 offset{std::sin(t * 1.3f), std::sin(t * 1.7f + 1.0f) * 0.6f, 0.0f};
    transform()->SetLocalPosition(rest_ + offset * (amplitude * fade));
}

}  // namespace kerbside
