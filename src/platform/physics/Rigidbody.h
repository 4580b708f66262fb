#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Math.h"

class btCompoundShape;
class btRigidBody;

namespace kerbside {

class Collider;
class PhysicsWorldImpl;
class WheelCollider;
struct MeshReachCache;
struct WheelGroundCache;

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

// A simulated body. It drives its object's Transform: after each physics step the Transform
// gets the body's pose; a Transform moved by a script (or a kinematic body's Transform) is
// pushed into the body before the next step. Its shape is the compound of the solid colliders
// on its object and its children.
class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    // Read at every step.
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;

    float mass() const { return mass_; }
    void SetMass(float mass);
    // Local point; until set it follows the colliders (volume-weighted centre).
    Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& local);
    Vector3 worldCenterOfMass() const;

    // A kinematic body is moved only by its Transform or MovePosition/MoveRotation; gravity
    // and contacts leave it where it is, while it still pushes dynamic bodies.
    bool isKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic);

    // A body not simulated is out of the physics world with every collider that moves with it:
    // no contacts, triggers, ray hits, wheels or gravity. Its Transform stays where scripts put
    // it and it keeps its velocity, or, kinematic, takes that of its Transform's motion over each
    // step as in the world; simulated again, it goes on from its Transform's pose. The pairs it
    // was in end as if it had moved away.
    bool simulated() const { return simulated_; }
    void SetSimulated(bool simulated);

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    // Radians per second.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // Targets for the next step (kinematic bodies move there; dynamic ones are placed there).
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorldImpl;
    friend class WheelCollider;  // sub-step settings are per body
    btRigidBody* LiveBody();

    float mass_ = 1.0f;
    Vector3 customCenter_{0.0f};
    bool hasCustomCenter_ = false;
    bool kinematic_ = false;
    bool simulated_ = true;
    // Velocities kept while the body is not in the world.
    Vector3 velocity_{0.0f};
    Vector3 angularVelocity_{0.0f};
    bool hasMoveTarget_ = false;
    Vector3 movePosition_{0.0f};
    bool hasRotateTarget_ = false;
    Quaternion moveRotation_{1.0f, 0.0f, 0.0f, 0.0f};

    // Bookkeeping owned by the physics world.
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;
    std::vector<Collider*> solids_;
    std::vector<WheelCollider*> wheels_;
    Vector3 autoCenter_{0.0f};
    Vector3 builtScale_{1.0f};
    Vector3 velocityBefore_{0.0f};
    int registeredIndex_ = -1;
    unsigned serial_ = 0;
    std::uint64_t syncedVersion_ = ~std::uint64_t{0};
    bool shapeDirty_ = true;
    bool massDirty_ = true;
    bool builtKinematic_ = false;
    bool builtSimulated_ = true;  // its parts are in Bullet
    int builtLayer_ = -1;
    std::unique_ptr<WheelGroundCache> wheelGround_;
    std::unique_ptr<MeshReachCache> meshReach_;
    // Wheel sub-stepping, per body.
    float substepSpeedThreshold_ = 5.0f;
    int substepsBelow_ = 3;
    int substepsAbove_ = 1;
};

}  // namespace kerbside
