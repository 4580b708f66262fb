/*
 * Hands scripts what the wheel solver last left in the wheel's fields, and joins or leaves the
 * physics world as the wheel is enabled or disabled. No simulation runs here. Sub-step settings go
 * to the body, so its wheels share them.
 */
#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/object/GameObject.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelLanes.h"

namespace kerbside {

float WheelFrictionCurve::Evaluate(float slip) const {
    return wheel_lanes::Curve<float>{extremumSlip, extremumValue, asymptoteSlip, asymptoteValue,
                                     stiffness}
        .Evaluate(slip);
}

WheelCollider::WheelCollider() = default;

WheelCollider::~WheelCollider() {
    PhysicsWorldImpl::Leave(this);
}

void WheelCollider::OnEnable() {
    PhysicsWorldImpl::Join(this);
}

void WheelCollider::OnDisable() {
    PhysicsWorldImpl::Leave(this);
}

float WheelCollider::rpm() const {
    return angularVelocity_ * 60.0f / (2.0f * Mathf::PI);
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform* t = transform();
    Quaternion base = t->rotation();
    Vector3 up = base * Vec3::up;
    // With 0.3 m of travel and 0.1 compressed, the wheel hangs 0.2 below its centre. The clamp
    // covers travel shortened since the last step.
    float drop = std::clamp(suspensionDistance - compression_, 0.0f, suspensionDistance);
    position = t->TransformPoint(center) - up * drop;
    // Applied right to left: spin about the axle, then steer, so the axle turns with the steering.
    rotation =
        base * Quat::AngleAxis(steerAngle, Vec3::up) * Quat::AngleAxis(spinAngle_, Vec3::right);
}

void WheelCollider::ConfigureVehicleSubsteps(float speedThreshold, int stepsBelowThreshold,
                                             int stepsAboveThreshold) {
    Rigidbody* rb = attachedRigidbody();
    if (!rb) {
        return;
    }
    rb->substepSpeedThreshold_ = speedThreshold;
    rb->substepsBelow_ = std::clamp(stepsBelowThreshold, 1, 100);
    rb->substepsAbove_ = std::clamp(stepsAboveThreshold, 1, 100);
}

Rigidbody* WheelCollider::attachedRigidbody() const {
    return GetComponentInParent<Rigidbody>();
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    // hit_ keeps its old contact once airborne, so grounded_ decides; on false, hit is left
    // untouched.
    if (!grounded_) {
        return false;
    }
    hit = hit_;
    return true;
}

}  // namespace kerbside
