/*
 * Connects a collider's lifecycle and edits to the physics world, which keeps the built shape, and
 * works out world bounds even while no shape is built.
 */
#include "platform/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/object/GameObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace kerbside {

// Defined where the Bullet types are complete, since the header's unique_ptrs only see forward
// declarations.
Collider::Collider() = default;

Collider::~Collider() {
    PhysicsWorldImpl::Leave(this);
}

void Collider::OnEnable() {
    PhysicsWorldImpl::Join(this);
}

void Collider::OnDisable() {
    PhysicsWorldImpl::Leave(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    return GetComponentInParent<Rigidbody>();
}

void Collider::SetTrigger(bool trigger) {
    isTrigger_ = trigger;
    ShapeEdited();
}

void Collider::MarkShapeChanged() {
    dirty_ = true;
    PhysicsWorldImpl::Changed(this);
}

void Collider::ShapeEdited() {
    PhysicsWorldImpl::Edited(this);
}

Bounds Collider::bounds() const {
    const Transform* t = transform();
    Vector3 scale = glm::abs(t->lossyScale());
    // The live shape when there is one: building another would replace a mesh's data.
    std::unique_ptr<btCollisionShape> temporary;
    const btCollisionShape* shape = shape_.get();
    if (!shape) {
        temporary = BuildShape(scale);
        shape = temporary.get();
    }
    // The offset uses the signed scale, unlike the size: offset 1 at scale -2 puts the centre at
    // -2, so mirroring moves it across.
    Vector3 center = t->position() + t->rotation() * (ShapeCenter() * t->lossyScale());
    btVector3 lo, hi;
    shape->getAabb(ToBt(center, t->rotation()), lo, hi);
    return {FromBt(lo), FromBt(hi)};
}

}  // namespace kerbside
