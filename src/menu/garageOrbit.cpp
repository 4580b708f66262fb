/*
 * Turns a one-finger drag into two velocities that add to the angles each LateUpdate and then
 * fade, so the view keeps turning after the finger lifts. Zoom input moves a goal distance, and
 * the actual distance eases toward it. The angles and the eased distance then place the transform
 * around its parent's origin.
 */
#include "menu/garageOrbit.h"

#include "core/PrefKeys.h"
#include "level/GamePlay.h"
#include "menu/PinchZoom.h"
#include "platform/input/Input.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/time/Time.h"
#include "platform/ui/SteeringWheel.h"

namespace kerbside {

// With the default distance of 14, a goal of 10 makes the camera glide in over the first frames.
void garageOrbit::Start() {
    tDistance = 10.0f;
    rotationYAxis = 0.0f;
    rotationXAxis = 20.0f;
}

void garageOrbit::OnDisable() {
    PlayerPrefs::SetFloat(keys::rotationYAxis, rotationYAxis);
    PlayerPrefs::SetFloat(keys::rotationXAxis, rotationXAxis);
    PlayerPrefs::SetFloat(keys::distance, tDistance);
}

bool garageOrbit::DriverHoldsControls() const {
    if (steeringWheel && steeringWheel->isHeld()) {
        return true;
    }
    return GamePlay::instance && GamePlay::instance->Accelerate;
}

void garageOrbit::LateUpdate() {
    if (!enorbit || !target) {
        return;
    }
    // A held wheel or pedal blocks only new drag; momentum already gathered still turns the view,
    // and zoom still works.
    if (Input::touchCount() == 1 && !DriverHoldsControls()) {
        const Touch touch = Input::GetTouch(0);
        if (touch.phase == TouchPhase::Moved) {
            velocityX += touch.deltaPosition.x * 0.01f;
            velocityY += touch.deltaPosition.y * 0.01f;
        }
    }
    rotationYAxis += velocityX;
    rotationXAxis -= velocityY;
    // Wrapping comes before the clamp: with the default limits -370 becomes -10 and is kept, while
    // clamping first would pin it to -20.
    if (rotationXAxis < -360.0f) {
        rotationXAxis += 360.0f;
    }
    if (rotationXAxis > 360.0f) {
        rotationXAxis -= 360.0f;
    }
    rotationXAxis = Mathf::Clamp(rotationXAxis, yMinLimit, yMaxLimit);
    const Quaternion rotation = Quat::Euler(rotationXAxis, rotationYAxis, 0.0f);
    const float wheel = touchZoom ? touchZoom->touchWhell : 0.0f;
    tDistance = Mathf::Clamp(tDistance - 0.05f * wheel, distanceMin, distanceMax);
    distance = Mathf::Lerp(distance, tDistance, 5.0f * Time::deltaTime());
    transform()->SetLocalRotation(rotation);
    transform()->SetLocalPosition(rotation * Vector3(0.0f, 0.0f, -distance));
    velocityX = Mathf::Lerp(velocityX, 0.0f, Time::deltaTime() * smoothTime);
    velocityY = Mathf::Lerp(velocityY, 0.0f, Time::deltaTime() * smoothTime);
}

}  // namespace kerbside
