/*
 * Copies the world pose of this object's WheelCollider to a separate mesh transform, and does
 * nothing while either of them is missing.
 */
#include "bus/WheelPoseFollower.h"

#include "platform/object/GameObject.h"
#include "platform/physics/WheelCollider.h"

namespace kerbside {

void WheelPoseFollower::Start() {
    WC = GetComponent<WheelCollider>();
}

void WheelPoseFollower::FixedUpdate() {
    if (!WC || !WheelTransform) {
        return;
    }
    Vector3 position;
    Quaternion rotation;
    WC->GetWorldPose(position, rotation);
    WheelTransform->SetPositionAndRotation(position, rotation);
}

}  // namespace kerbside
