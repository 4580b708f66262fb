/*
 * Turns the wheels and slides the clouds each frame by unscaled time, wrapping both.
 */
#include "effects/SplashMotion.h"

#include <cmath>

#include "platform/object/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/RectTransform.h"

namespace kerbside {

void SplashMotion::Update() {
    const float dt = Time::unscaledDeltaTime();
    for (Transform* wheel : wheels) {
        Vector3 angles = wheel->localEulerAngles();
        // fmod keeps the sign, so the result lies between -360 and 360.
        angles.z = std::fmod(angles.z - wheelSpeed * dt, 360.0f);
        wheel->SetLocalEulerAngles(angles);
    }
    for (const Cloud& cloud : clouds) {
        Vector2 at = cloud.rect->anchoredPosition();
        at.x += cloud.speed * dt;
        if (at.x > span * 0.5f) {
            // Taking off the span keeps the overshoot: with 2400, 1203 becomes -1197.
            at.x -= span;
        }
        cloud.rect->SetAnchoredPosition(at);
    }
}

}  // namespace kerbside
