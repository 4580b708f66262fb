#pragma once

#include "platform/object/Behaviour.h"
#include "platform/object/Math.h"

namespace kerbside {

class Collider;
class PhysicsWorldImpl;
class Rigidbody;

struct JointSpring {
    float spring = 0.0f;  // newtons per metre of compression past the target
    float damper = 0.0f;  // newtons per metre per second
    // Rest point along the travel: 0 fully extended, 1 fully compressed. A higher target
    // lets the body sit lower.
    float targetPosition = 0.0f;
};

// Tyre grip against slip: rises from 0 to `extremumValue` at `extremumSlip`, eases to
// `asymptoteValue` at `asymptoteSlip` and stays there. Values are multiples of the wheel's
// load; `stiffness` scales the whole curve.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;
    float Evaluate(float slip) const;  // slip taken by magnitude
};

struct WheelHit {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    Vector3 forwardDir{0.0f};
    Vector3 sidewaysDir{0.0f};
    float force = 0.0f;         // suspension force, newtons
    float forwardSlip = 0.0f;   // slip ratio, positive when the tyre spins faster than the road
    float sidewaysSlip = 0.0f;  // slip angle, radians, positive when sliding to the right
    Collider* collider = nullptr;
};

// A wheel of the body found in its object's parents, simulated with a ray cast down the
// suspension: spring and damper hold the body up, the tyre grips by slip and load, motor and
// brake torque spin the wheel, whose own spin gives `rpm`. The wheel needs no collider of its
// own; its ray hits neither triggers nor its own body, and follows the layer matrix for the
// wheel object's layer. The wheel hangs from `center` (in the object's axes) along the
// object's down axis; forward is the object's +Z turned by `steerAngle` about its up axis.
class WheelCollider : public Behaviour {
public:
    WheelCollider();
    ~WheelCollider() override;

    float radius = 0.5f;
    float mass = 20.0f;
    float suspensionDistance = 0.3f;
    // Height above the wheel's contact point at which its forces act; higher means less roll.
    float forceAppPointDistance = 0.0f;
    float wheelDampingRate = 0.25f;
    Vector3 center{0.0f};
    JointSpring suspensionSpring{35000.0f, 4500.0f, 0.5f};
    WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float motorTorque = 0.0f;  // newton metres, positive drives forward
    float brakeTorque = 0.0f;  // newton metres, never negative
    float steerAngle = 0.0f;   // degrees, positive turns right

    // Revolutions per minute of the wheel's own spin, positive rolling forward.
    float rpm() const;
    bool isGrounded() const { return grounded_; }
    // Centre and rotation of the wheel as drawn: at the end of its suspension travel, turned
    // by the steer angle and spun by the wheel's rotation.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    // Sub-steps of every wheel of this wheel's body: `stepsBelowThreshold` while the body is
    // slower than `speedThreshold` (m/s), else `stepsAboveThreshold`.
    void ConfigureVehicleSubsteps(float speedThreshold, int stepsBelowThreshold,
                                  int stepsAboveThreshold);
    Rigidbody* attachedRigidbody() const;
    bool GetGroundHit(WheelHit& hit) const;
    // Share of the body's mass this wheel carries.
    float sprungMass() const { return sprungMass_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorldImpl;

    Rigidbody* body_ = nullptr;
    int registeredIndex_ = -1;
    unsigned serial_ = 0;
    bool grounded_ = false;
    WheelHit hit_;
    float angularVelocity_ = 0.0f;  // rad/s
    float spinAngle_ = 0.0f;        // degrees, 0..360
    float compression_ = 0.0f;      // metres of travel used, 0 fully extended
    float sprungMass_ = 0.0f;
    // Inputs of the last simulated step, to tell when a sleeping body must wake.
    float lastSteerAngle_ = 0.0f;
    float lastBrakeTorque_ = 0.0f;
    float lastTarget_ = 0.0f;
    // Tyre forces along and across and the brake's torque at the end of the last step, where
    // the next step's tyre solve starts.
    float tyreForward_ = 0.0f;
    float tyreSide_ = 0.0f;
    float brakeHeld_ = 0.0f;
    // Ray start and axes of the last step, for the pose and the debug view.
    Vector3 origin_{0.0f};
    Vector3 up_{0.0f, 1.0f, 0.0f};
    Quaternion rotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace kerbside
