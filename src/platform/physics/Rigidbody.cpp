/*
 * Gives game code its handle on one rigid body, keeping settings in its own fields and passing
 * motion on to a Bullet body that the physics world builds. Mass, centre, kinematic and simulated
 * changes are stored and flagged, and the world's next Prepare applies them. Velocities and pushes
 * go straight to Bullet through LiveBody, which may run that Prepare first. Move targets wait in
 * fields for the step.
 */
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "platform/object/GameObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace kerbside {

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // The world lists bodies by raw pointer, so it has to let go of this one before its memory is
    // freed.
    PhysicsWorldImpl::Leave(this);
}

void Rigidbody::OnEnable() {
    PhysicsWorldImpl::Join(this);
}

void Rigidbody::OnDisable() {
    PhysicsWorldImpl::Leave(this);
}

// Gives null while the body is not registered with a world, so callers test body_ again
// afterwards.
btRigidBody* Rigidbody::LiveBody() {
    // A body added this frame is built on first use, so a push in Start is not lost.
    if (!body_ && registeredIndex_ >= 0) {
        Engine::Current().Module<PhysicsWorld>().impl().Prepare();
    }
    return body_.get();
}

void Rigidbody::SetMass(float mass) {
    mass_ = mass;
    massDirty_ = true;
    PhysicsWorldImpl::Changed(this);
}

Vector3 Rigidbody::centerOfMass() const {
    return hasCustomCenter_ ? customCenter_ : autoCenter_;
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
    customCenter_ = local;
    hasCustomCenter_ = true;
    // Bullet puts a body's origin at its centre of mass, so a new centre shifts the shapes
    // relative to it: a matter of shape, not just mass.
    shapeDirty_ = true;
    PhysicsWorldImpl::Changed(this);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (body_) {
        return FromBt(body_->getCenterOfMassPosition());
    }
    return transform()->TransformPoint(centerOfMass());
}

void Rigidbody::SetKinematic(bool kinematic) {
    kinematic_ = kinematic;
    PhysicsWorldImpl::Changed(this);
}

void Rigidbody::SetSimulated(bool simulated) {
    // An unchanged value asks for no Prepare, which would scan every collider and body.
    if (simulated != simulated_) {
        simulated_ = simulated;
        PhysicsWorldImpl::Changed(this);
    }
}

Vector3 Rigidbody::velocity() const {
    return body_ ? FromBt(body_->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    // Stored even without a Bullet body, since velocity() answers from this field until there is
    // one.
    velocity_ = v;
    LiveBody();
    if (body_ && !kinematic_) {
        body_->setLinearVelocity(ToBt(v));
        body_->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    return body_ ? FromBt(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    angularVelocity_ = w;
    LiveBody();
    if (body_ && !kinematic_) {
        body_->setAngularVelocity(ToBt(w));
        body_->activate(true);
    }
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    LiveBody();
    if (!body_ || kinematic_) {
        return;
    }
    btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides a force by the mass, so multiplying first cancels that: 3 m/s² on
            // 1200 kg goes in as 3600 N.
            body_->applyCentralForce(f * std::max(mass_, 1e-4f));
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            body_->setLinearVelocity(body_->getLinearVelocity() + f);
            break;
    }
    // Bullet does not integrate a sleeping body, so without waking it the push would have no
    // effect yet.
    body_->activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    AddForce(transform()->rotation() * force, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                                   ForceMode mode) {
    LiveBody();
    if (!body_ || kinematic_) {
        return;
    }
    btVector3 f = ToBt(force);
    // Bullet takes the point as an offset from the centre of mass, in world axes.
    btVector3 arm = ToBt(worldPoint) - body_->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            body_->applyForce(f, arm);
            break;
        case ForceMode::Acceleration:
            body_->applyForce(f * std::max(mass_, 1e-4f), arm);
            break;
        case ForceMode::Impulse:
            body_->applyImpulse(f, arm);
            break;
        case ForceMode::VelocityChange:
            // With a mass of 1000, a change of 2 m/s becomes an impulse of 2000: the centre gains
            // 2 m/s, and the arm adds spin.
            body_->applyImpulse(f * std::max(mass_, 1e-4f), arm);
            break;
    }
    body_->activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    LiveBody();
    if (!body_ || kinematic_) {
        return;
    }
    btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            body_->applyTorque(t);
            break;
        case ForceMode::Impulse:
            body_->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            body_->setAngularVelocity(body_->getAngularVelocity() + t);
            break;
        case ForceMode::Acceleration:
            // Inverting the world inverse inertia gives the inertia itself, which Bullet's own
            // multiplication by the inverse then cancels, leaving t as the angular acceleration.
            body_->applyTorque(body_->getInvInertiaTensorWorld().inverse() * t);
            break;
    }
    body_->activate(true);
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
    AddTorque(transform()->rotation() * torque, mode);
}

// Nothing moves here: the target waits for the step, and a later call before then replaces it.
// Rotation has its own flag, so either can be set alone.
void Rigidbody::MovePosition(const Vector3& position) {
    movePosition_ = position;
    hasMoveTarget_ = true;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    moveRotation_ = rotation;
    hasRotateTarget_ = true;
}

// Adds the spin's share at the point: at 10 m/s forward, turning at 2 rad/s, points 1.5 m to
// either side move at 7 and 13 m/s. Without a Bullet body, spin is left out.
Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    if (!body_) {
        return velocity_;
    }
    return FromBt(
        body_->getVelocityInLocalPoint(ToBt(worldPoint) - body_->getCenterOfMassPosition()));
}

bool Rigidbody::IsSleeping() const {
    return body_ && !kinematic_ && body_->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    LiveBody();
    if (body_ && !kinematic_) {
        body_->activate(true);
    }
}

void Rigidbody::Sleep() {
    LiveBody();
    if (body_ && !kinematic_) {
        // Changing the activation state leaves velocities alone, so they are cleared first;
        // otherwise the body would resume its old motion on waking.
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
        body_->setActivationState(ISLAND_SLEEPING);
    }
}

}  // namespace kerbside
