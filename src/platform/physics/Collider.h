#pragma once

#include <cstdint>
#include <memory>

#include "platform/object/Behaviour.h"
#include "platform/object/Math.h"

class btCollisionObject;
class btCollisionShape;

namespace kerbside {

class PhysicsWorldImpl;
class Rigidbody;

// A shape in the physics world. Colliders on an object with a Rigidbody, or on its children,
// move with that body (all its solid colliders form one compound shape); colliders without a
// body are static. A trigger reports overlaps (OnTriggerEnter/Stay/Exit) instead of pushing.
// The collider's layer is its object's layer; a body meets other bodies with the layer of its
// own object, while ray masks look at each collider's layer. The shape may be changed through
// its setters at any time: the world picks changes up at its next step, and colliders switched
// on or off at once.
//
// Trigger and collision hooks go to every component of the collider's object and of its
// body's object, enabled or not (so a disabled behaviour can switch itself on in response),
// as long as the object is active. They need a body on one side at least; collisions need a
// dynamic one. A collider switched off or destroyed while touching gives no exit.
class Collider : public Behaviour {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);

    // The body this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // World-space axis-aligned box around the shape.
    Bounds bounds() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider();

    // The shape in the collider's own axes, sized with the object's absolute scale, centred
    // on the collider's origin (the centre offset is applied by the world).
    virtual std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const = 0;
    // Offset of the shape's centre from the object's origin, in the object's axes (unscaled).
    virtual Vector3 ShapeCenter() const { return Vec3::zero; }
    // Volume at unit scale; weights the automatic centre of mass.
    virtual float Volume() const = 0;
    // Folds the shape fields into a value that changes whenever a field changes.
    virtual std::size_t ShapeHash() const = 0;
    // True for shapes that never join a body's compound (triangle meshes).
    virtual bool StaticOnly() const { return false; }
    // Call when a change cannot be seen through ShapeHash (new mesh data).
    void MarkShapeChanged();
    // Call when a field ShapeHash folds in was set: the world looks at the shape at its next
    // step.
    void ShapeEdited();

private:
    friend class PhysicsWorldImpl;

    bool isTrigger_ = false;

    // Bookkeeping owned by the physics world.
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // own object when static or a trigger
    Rigidbody* body_ = nullptr;
    int registeredIndex_ = -1;
    unsigned serial_ = 0;
    int childIndex_ = -1;
    std::size_t builtHash_ = 0;
    Vector3 builtScale_{0.0f};
    bool builtTrigger_ = false;
    int builtLayer_ = -1;
    std::uint64_t syncedVersion_ = ~std::uint64_t{0};
    Vector3 relPosition_{0.0f};
    Quaternion relRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    bool dirty_ = true;
    bool ownerPending_ = false;
    bool watching_ = false;  // its transform, while it is static
    // The world's structure version and the physics world's count of bodies coming and going
    // when its body was last found the same: until either moves, it stays so.
    std::uint64_t ownerStructure_ = 0;
    std::uint64_t ownerBodies_ = 0;
};

}  // namespace kerbside
