// How colliders, bodies and wheels become Bullet objects, are rebuilt when they change, and
// follow the transforms the game moves.

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>

#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace kerbside {
namespace {

// Bullet treats a mass of zero as immovable, so a dynamic body's mass is raised to at least this.
constexpr float kMinMass = 1e-4f;

// Shapes are built from sizes without sign: a mirrored scale of (-1, 2, 1) builds like (1, 2, 1).
Vector3 AbsScale(const Vector3& s) {
    return glm::abs(s);
}

// Picks the objects whose coming, going or moving raises staticEpoch_: no owning body, and solid.
// Callers add the result straight to the counter, as 0 or 1.
bool IsStaticSolid(const btCollisionObject* o) {
    return BodySerialOf(o) == 0 && o->hasContactResponse();
}

}  // namespace

// Folds local poses from node up to, but not including, ancestor. A node at (1, 0, 0) under a
// parent at (0, 3, 0) with scale 2 comes out at (2, 3, 0). Returns false when ancestor is not
// above node, and the outputs are then of no use as a relative pose.
bool RelativePose(const Transform* node, const Transform* ancestor, Vector3& position,
                  Quaternion& rotation, Vector3& scale) {
    position = Vec3::zero;
    rotation = Quat::identity;
    scale = Vec3::one;
    for (const Transform* t = node; t != ancestor; t = t->parent()) {
        if (!t) {
            return false;
        }
        position = t->localPosition() + t->localRotation() * (t->localScale() * position);
        rotation = t->localRotation() * rotation;
        scale = t->localScale() * scale;
    }
    return true;
}

// Registration ---------------------------------------------------------------------------------

void PhysicsWorldImpl::Add(Collider* c) {
    if (c->registeredIndex_ >= 0) {
        return;
    }
    c->registeredIndex_ = int(colliders_.size());
    // Colliders, bodies and wheels draw from one counter. Serials give a lasting order, which the
    // list indices cannot, since removal moves entries about.
    c->serial_ = nextSerial_++;
    c->dirty_ = true;
    c->ownerStructure_ = 0;
    colliders_.push_back(c);
    // Runs parallel to colliders_, and SetBody writes into this slot, so it has to exist before
    // that call.
    colliderSync_.push_back(0);
    SetBody(c, nullptr);
    QueueOwnerCheck(c);
}

void PhysicsWorldImpl::Remove(Collider* c) {
    if (c->registeredIndex_ < 0) {
        return;
    }
    // Comes first because it still needs the shape and the owning body, both cleared further down.
    RemoveColliderObject(c);
    int index = c->registeredIndex_;
    // The last entry fills the gap: removing index 1 of 4 moves index 3 to 1. colliderSync_ has to
    // make the same move.
    colliders_[index] = colliders_.back();
    colliders_[index]->registeredIndex_ = index;
    colliders_.pop_back();
    colliderSync_[index] = colliderSync_.back();
    colliderSync_.pop_back();
    // Must follow the swap, which hands c its own index back when c was the last entry.
    c->registeredIndex_ = -1;
    // With the index already -1, this ends the watch and leaves colliderSync_ alone, where the
    // slot may now belong to another collider.
    SetBody(c, nullptr);
    c->shape_.reset();
    c->ownerPending_ = false;
    // The list holds plain pointers, so an entry left behind would be visited by ResolveOwners
    // after the collider has gone.
    ownerPending_.erase(std::remove(ownerPending_.begin(), ownerPending_.end(), c),
                        ownerPending_.end());
}

void PhysicsWorldImpl::Add(Rigidbody* rb) {
    if (rb->registeredIndex_ >= 0) {
        return;
    }
    rb->registeredIndex_ = int(bodies_.size());
    rb->serial_ = nextSerial_++;
    rb->shapeDirty_ = true;
    bodies_.push_back(rb);
    ++bodiesVersion_;
    prepareNeeded_ = true;
    // Colliders below it may now move with it.
    for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>(true)) {
        // Unregistered colliders queue their own check when they are added.
        if (c->registeredIndex_ >= 0) {
            QueueOwnerCheck(c);
        }
    }
    wheelsDirty_ = true;
}

void PhysicsWorldImpl::Remove(Rigidbody* rb) {
    if (rb->registeredIndex_ < 0) {
        return;
    }
    if (rb->body_) {
        // Kept in the Rigidbody so RebuildBody can start from them if it is added again.
        rb->velocity_ = FromBt(rb->body_->getLinearVelocity());
        rb->angularVelocity_ = FromBt(rb->body_->getAngularVelocity());
        world_->removeRigidBody(rb->body_.get());
        rb->body_.reset();
    }
    // Freed after the Bullet body, which points at it.
    rb->compound_.reset();
    for (Collider* c : rb->solids_) {
        // Marks the collider as no longer part of a compound, so a later RemoveColliderObject does
        // not look for it in one.
        c->childIndex_ = -1;
        c->dirty_ = true;
    }
    rb->solids_.clear();
    rb->wheels_.clear();
    int index = rb->registeredIndex_;
    bodies_[index] = bodies_.back();
    bodies_[index]->registeredIndex_ = index;
    bodies_.pop_back();
    rb->registeredIndex_ = -1;
    ++bodiesVersion_;
    rb->wheelGround_.reset();
    rb->meshReach_.reset();
    // Colliders that moved with it become static or join another body.
    for (Collider* c : colliders_) {
        if (c->body_ == rb) {
            SetBody(c, nullptr);
            c->dirty_ = true;
            QueueOwnerCheck(c);
        }
    }
    for (WheelCollider* w : wheels_) {
        if (w->body_ == rb) {
            w->body_ = nullptr;
        }
    }
    wheelsDirty_ = true;
    prepareNeeded_ = true;
}

void PhysicsWorldImpl::Add(WheelCollider* w) {
    if (w->registeredIndex_ >= 0) {
        return;
    }
    w->registeredIndex_ = int(wheels_.size());
    w->serial_ = nextSerial_++;
    wheels_.push_back(w);
    wheelsDirty_ = true;
    prepareNeeded_ = true;
}

void PhysicsWorldImpl::Remove(WheelCollider* w) {
    if (w->registeredIndex_ < 0) {
        return;
    }
    if (w->body_) {
        // The body keeps its own list of wheels, which would otherwise hold this pointer until the
        // next ResolveOwners.
        auto& list = w->body_->wheels_;
        list.erase(std::remove(list.begin(), list.end(), w), list.end());
    }
    int index = w->registeredIndex_;
    wheels_[index] = wheels_.back();
    wheels_[index]->registeredIndex_ = index;
    wheels_.pop_back();
    w->registeredIndex_ = -1;
    w->body_ = nullptr;
    w->grounded_ = false;
    // A wheel that comes back (a pool car placed again) starts its tyre solve afresh.
    w->tyreForward_ = w->tyreSide_ = w->brakeHeld_ = 0.0f;
    wheelsDirty_ = true;
    prepareNeeded_ = true;
}

// Building -------------------------------------------------------------------------------------

Rigidbody* PhysicsWorldImpl::BodyAbove(const Transform* t) {
    // Starts at t itself, so a body on the same object wins over one on a parent. Bodies that are
    // not registered are passed over.
    for (; t; t = t->parent()) {
        for (const auto& component : t->gameObject()->components()) {
            auto* rb = dynamic_cast<Rigidbody*>(component.get());
            if (rb && rb->registeredIndex_ >= 0) {
                return rb;
            }
        }
    }
    return nullptr;
}

Rigidbody* PhysicsWorldImpl::FindBody(Collider* c) const {
    return BodyAbove(c->transform());
}

void PhysicsWorldImpl::SetBody(Collider* c, Rigidbody* rb) {
    c->body_ = rb;
    const bool registered = c->registeredIndex_ >= 0;
    // A collider without a body is found by ListSyncing through its watched transform. One with a
    // body carries kFollowsBody instead and is listed on every pass, so it needs no watch.
    const bool watch = registered && !rb;
    // Acting on a change alone keeps Watch and Unwatch paired, however often SetBody is called
    // with the same owner.
    if (watch != c->watching_) {
        c->watching_ = watch;
        if (watch) {
            c->transform()->Watch();
        } else {
            c->transform()->Unwatch();
        }
    }
    if (registered) {
        std::uint8_t& sync = colliderSync_[c->registeredIndex_];
        // Changes just the one bit, so a pending edit or move survives a change of owner.
        sync = rb ? std::uint8_t(sync | kFollowsBody) : std::uint8_t(sync & ~kFollowsBody);
    }
}

void PhysicsWorldImpl::Edited(Collider* c) {
    // An unregistered collider needs no mark, as Add makes it dirty anyway.
    if (c->registeredIndex_ < 0 || !Engine::HasCurrent()) {
        return;
    }
    if (auto* world = Engine::Current().FindModule<PhysicsWorld>()) {
        // Leaves a mark and no more; SyncColliderFromTransform later compares against what was
        // built and decides whether a rebuild is due.
        world->impl().colliderSync_[c->registeredIndex_] |= kEdited;
    }
}

void PhysicsWorldImpl::QueueOwnerCheck(Collider* c) {
    // The flag keeps a collider in the list once, however many causes ask for a check.
    if (!c->ownerPending_) {
        c->ownerPending_ = true;
        ownerPending_.push_back(c);
    }
    MarkTopologyDirty();
}

void PhysicsWorldImpl::RemoveColliderObject(Collider* c) {
    // Raising the epoch makes TrianglesNear drop its cached triangles. They are looked up by
    // object address, which a later object could reuse. The shape is read here, so callers must
    // not reset it first.
    if (c->object_ && c->shape_->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
        ++meshEpoch_;
    }
    if (c->object_) {
        // Has to be worked out while the object still exists.
        staticEpoch_ += IsStaticSolid(c->object_.get());
        world_->removeCollisionObject(c->object_.get());
        c->object_.reset();
        riders_.erase(std::remove(riders_.begin(), riders_.end(), c), riders_.end());
    }
    if (c->childIndex_ >= 0 && c->body_ && c->body_->compound_) {
        Rigidbody* rb = c->body_;
        // Taking a child out can renumber the others, so the body is marked for a rebuild, which
        // numbers its parts again.
        rb->compound_->removeChildShape(c->shape_.get());
        rb->solids_.erase(std::remove(rb->solids_.begin(), rb->solids_.end(), c),
                          rb->solids_.end());
        rb->shapeDirty_ = true;
        prepareNeeded_ = true;
    } else if (c->body_) {
        // Covers a collider already listed as a solid whose body has not been built with it yet.
        auto& solids = c->body_->solids_;
        solids.erase(std::remove(solids.begin(), solids.end(), c), solids.end());
    }
    c->childIndex_ = -1;
}

// Finds the owner of each queued collider again, then regroups the wheels if any wheel or body
// came or went. It detaches and marks; the building is left to the later steps of Prepare.
void PhysicsWorldImpl::ResolveOwners() {
    std::vector<Collider*> pending;
    pending.swap(ownerPending_);
    for (Collider* c : pending) {
        c->ownerPending_ = false;
        Rigidbody* rb = FindBody(c);
        // A dirty collider is detached even if its owner is the same, so the rebuild that follows
        // starts from nothing.
        if (rb != c->body_ || c->dirty_) {
            RemoveColliderObject(c);
            if (c->body_) {
                // The old owner has lost a part; the new one is marked by RebuildCollider if the
                // collider turns out to be a solid part.
                c->body_->shapeDirty_ = true;
            }
            SetBody(c, rb);
            c->dirty_ = true;
        }
    }
    if (!wheelsDirty_) {
        return;
    }
    wheelsDirty_ = false;
    for (Rigidbody* rb : bodies_) {
        rb->wheels_.clear();
    }
    // wheels_ is reordered by removals, so sorting gives each body its wheels in the order they
    // were added.
    std::vector<WheelCollider*> sorted(wheels_);
    std::sort(sorted.begin(), sorted.end(), [](const WheelCollider* a, const WheelCollider* b) {
        return a->serial_ < b->serial_;
    });
    for (WheelCollider* w : sorted) {
        w->body_ = BodyAbove(w->transform());
        if (w->body_) {
            w->body_->wheels_.push_back(w);
        }
    }
}

// Builds the shape, then takes one of two paths. A solid collider on a body joins solids_ and
// waits for RebuildBody; a trigger, a static-only shape or a collider without a body gets a
// collision object of its own.
void PhysicsWorldImpl::RebuildCollider(Collider* c) {
    RemoveColliderObject(c);
    c->shape_.reset();
    Transform* t = c->transform();
    Vector3 scale = AbsScale(t->lossyScale());
    c->shape_ = c->BuildShape(scale);
    // These records of what was built are what SyncColliderFromTransform compares with to tell a
    // plain move from a change that needs a new shape.
    c->builtHash_ = c->ShapeHash();
    c->builtScale_ = scale;
    c->builtTrigger_ = c->isTrigger_;
    c->builtLayer_ = c->gameObject()->layer();
    c->syncedVersion_ = t->worldVersion();
    c->dirty_ = false;
    Rigidbody* rb = c->body_;
    if (rb && !c->isTrigger_ && !c->StaticOnly()) {
        // No object is made here: the shape becomes a child of the body's compound.
        rb->solids_.push_back(c);
        rb->shapeDirty_ = true;
        return;
    }
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(c->shape_.get());
    int flags = rb ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c->isTrigger_) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    object->setCollisionFlags(flags);
    object->setUserPointer(c);
    object->setUserIndex(int(OwnerKind::Collider));
    object->setUserIndex2(c->builtLayer_);
    // Zero stands for no body, which is how static objects are told apart.
    object->setUserIndex3(rb ? int(rb->serial_) : 0);
    // The shape's centre is scaled, turned, then moved: centre (0, 1, 0) under scale 2 at (10, 0,
    // 0), unturned, lands at (10, 2, 0).
    Vector3 center = t->position() + t->rotation() * (c->ShapeCenter() * t->lossyScale());
    object->setWorldTransform(ToBt(center, t->rotation()));
    // Parts that follow a body are refreshed every step; static ones only when moved.
    object->forceActivationState(rb ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    // While its body is out of the world the object stays out too; ApplySimulated adds both when
    // the body returns.
    if (!rb || rb->builtSimulated_) {
        world_->addCollisionObject(object.get(), btBroadphaseProxy::AllFilter,
                                   btBroadphaseProxy::AllFilter);
    }
    staticEpoch_ += IsStaticSolid(object.get());
    c->object_ = std::move(object);
    if (rb) {
        // Lets WriteBack move it after each step and ApplySimulated take it in and out with its
        // body.
        riders_.push_back(c);
    }
}

// Replaces the compound and the Bullet body but carries the velocity over. Bullet takes a body's
// origin as its centre of mass, so the child shapes are shifted by that centre and the body is
// placed there, not at the transform's position.
void PhysicsWorldImpl::RebuildBody(Rigidbody* rb) {
    Transform* t = rb->transform();
    // Stored values serve a first build or a return after Remove; if a Bullet body exists, its
    // live velocities replace them.
    btVector3 linear = ToBt(rb->velocity_);
    btVector3 angular = ToBt(rb->angularVelocity_);
    if (rb->body_) {
        linear = rb->body_->getLinearVelocity();
        angular = rb->body_->getAngularVelocity();
        world_->removeRigidBody(rb->body_.get());
        rb->body_.reset();
    }
    // A rebuilt collider goes to the end of the list, so without the sort the child order would
    // depend on which part changed last.
    std::sort(rb->solids_.begin(), rb->solids_.end(),
              [](const Collider* a, const Collider* b) { return a->serial_ < b->serial_; });
    std::vector<Collider*> kept;
    struct Part {
        Collider* c;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    std::vector<Part> parts;
    Vector3 weighted(0.0f);
    float volume = 0.0f;
    for (Collider* c : rb->solids_) {
        Part p{c, {}, {}, {}};
        if (!RelativePose(c->transform(), t, p.position, p.rotation, p.scale)) {
            // The collider is no longer below this body. It drops out of the compound, and the
            // queued check makes Prepare go round again to find its new owner.
            c->dirty_ = true;
            SetBody(c, nullptr);
            c->childIndex_ = -1;
            QueueOwnerCheck(c);
            continue;
        }
        c->relPosition_ = p.position;
        c->relRotation_ = p.rotation;
        Vector3 local = p.position + p.rotation * (p.scale * c->ShapeCenter());
        // The size of the scale counts, not its sign: a volume of 1 under scale (2, -1, 3) weighs
        // 6.
        float v = c->Volume() * std::abs(p.scale.x * p.scale.y * p.scale.z);
        weighted += local * v;
        volume += v;
        parts.push_back(p);
        kept.push_back(c);
    }
    rb->solids_ = kept;
    // A mean weighted by volume: a part of volume 1 at x = 0 and one of volume 3 at x = 4 give 12
    // / 4 = 3. With no volume there is nothing to divide by, so the body's own origin serves.
    rb->autoCenter_ = volume > 0.0f ? weighted / volume : Vec3::zero;
    Vector3 bodyScale = t->lossyScale();
    rb->builtScale_ = bodyScale;
    Vector3 com = rb->centerOfMass() * bodyScale;

    // Bullet's box tree is asked for from 9 parts up. MeshPairAtRest declines compounds that have
    // one, so this limit also decides which bodies can use that shortcut.
    rb->compound_ = std::make_unique<btCompoundShape>(parts.size() > 8, int(parts.size()));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Part& p = parts[i];
        // The part's place relative to the centre of mass: a part centred at x = 1 with the centre
        // of mass at 0.25 sits at 0.75.
        Vector3 offset = bodyScale * p.position +
                         p.rotation * (p.c->ShapeCenter() * AbsScale(bodyScale * p.scale)) - com;
        rb->compound_->addChildShape(ToBt(offset, p.rotation), p.c->shape_.get());
        p.c->childIndex_ = int(i);
    }

    // Mass zero is a placeholder here; ApplyKinematic below sets the real mass or makes the body
    // kinematic.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, rb->compound_.get());
    rb->body_ = std::make_unique<btRigidBody>(info);
    btRigidBody* body = rb->body_.get();
    body->setUserPointer(rb);
    body->setUserIndex(int(OwnerKind::Body));
    rb->builtLayer_ = rb->gameObject()->layer();
    body->setUserIndex2(rb->builtLayer_);
    body->setUserIndex3(int(rb->serial_));
    // Keeps addRigidBody from giving the body the world's gravity.
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setSleepingThresholds(0.05f, 0.05f);
    btTransform pose = ToBt(t->position() + t->rotation() * com, t->rotation());
    body->setWorldTransform(pose);
    // Set along with the world pose so the jump from Bullet's default pose is not taken for
    // motion.
    body->setInterpolationWorldTransform(pose);
    rb->shapeDirty_ = false;
    rb->massDirty_ = true;
    // Set to the opposite on purpose: ApplyKinematic returns early when nothing changed, and here
    // it must run to set flags and mass and add the body to the world.
    rb->builtKinematic_ = !rb->kinematic_;
    ApplyKinematic(rb);
    if (!rb->kinematic_) {
        // Has to follow ApplyKinematic, which zeroes both velocities.
        body->setLinearVelocity(linear);
        body->setAngularVelocity(angular);
    }
    rb->syncedVersion_ = t->worldVersion();
    prepareNeeded_ = true;
}

void PhysicsWorldImpl::ApplyMassProperties(Rigidbody* rb) {
    btRigidBody* body = rb->body_.get();
    // Cleared even for a kinematic body, which takes no mass; ApplyKinematic raises it again when
    // the body turns dynamic.
    rb->massDirty_ = false;
    if (!body || rb->kinematic_) {
        return;
    }
    float mass = std::max(rb->mass_, kMinMass);
    btVector3 inertia(0, 0, 0);
    if (rb->compound_->getNumChildShapes() > 0) {
        rb->compound_->calculateLocalInertia(mass, inertia);
    }
    // A body without solid colliders turns like a half-metre ball.
    float fallback = 0.4f * mass * 0.25f;
    for (int i = 0; i < 3; ++i) {
        // Written as a negated test so that NaN also takes the fallback. For a mass of 1000 the
        // fallback is 0.4 * 1000 * 0.25 = 100.
        if (!(inertia[i] > 1e-6f)) {
            inertia[i] = fallback;
        }
    }
    body->setMassProps(mass, inertia);
    // setMassProps stores inertia in the body's axes; this brings the world-space tensor in line
    // with it.
    body->updateInertiaTensor();
}

void PhysicsWorldImpl::ApplyKinematic(Rigidbody* rb) {
    btRigidBody* body = rb->body_.get();
    if (!body || rb->builtKinematic_ == rb->kinematic_) {
        return;
    }
    if (body->isInWorld()) {
        // addRigidBody looks at the flags as they are then, so the body is taken out before they
        // change and added again below.
        world_->removeRigidBody(body);
    }
    rb->builtKinematic_ = rb->kinematic_;
    int flags = body->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (rb->kinematic_) {
        // Zero mass makes Bullet set the static flag, so this must come before setCollisionFlags,
        // which writes the flags without it.
        body->setMassProps(0.0f, btVector3(0, 0, 0));
        body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body->setCollisionFlags(flags);
        rb->massDirty_ = true;
        ApplyMassProperties(rb);
        body->forceActivationState(ACTIVE_TAG);
        body->setDeactivationTime(0.0f);
    }
    // A switch between the modes starts from rest; RebuildBody restores the old velocity
    // afterwards if the body is dynamic.
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->clearForces();
    // A body that is not simulated gets its new flags but stays out until ApplySimulated adds it.
    if (rb->builtSimulated_) {
        world_->addRigidBody(body, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    }
}

void PhysicsWorldImpl::ApplySimulated(Rigidbody* rb) {
    btRigidBody* body = rb->body_.get();
    if (!body || rb->builtSimulated_ == rb->simulated_) {
        return;
    }
    rb->builtSimulated_ = rb->simulated_;
    if (!rb->simulated_) {
        world_->removeRigidBody(body);
        // The riders leave with their body but keep their objects, so coming back needs no
        // rebuild.
        for (Collider* c : riders_) {
            if (c->body_ == rb && c->object_) {
                world_->removeCollisionObject(c->object_.get());
            }
        }
        return;
    }
    // Placed before they join, so Bullet never pairs them where they were.
    Transform* t = rb->transform();
    const Vector3 com = rb->centerOfMass() * rb->builtScale_;
    const btTransform pose = ToBt(t->position() + t->rotation() * com, t->rotation());
    body->setWorldTransform(pose);
    // Kinematic, it keeps the last step's pose there, which Bullet works its velocity out from;
    // its inertia turns with the pose, not the one it left at.
    if (!rb->kinematic_) {
        body->setInterpolationWorldTransform(pose);
    }
    // The body now stands where the transform is, so the next sync does not take it for a move.
    rb->syncedVersion_ = t->worldVersion();
    world_->addRigidBody(body, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    for (Collider* c : riders_) {
        if (c->body_ == rb && c->object_) {
            // Checked in full at the next sync.
            c->syncedVersion_ = ~std::uint64_t{0};
            Transform* ct = c->transform();
            const Vector3 center =
                ct->position() + ct->rotation() * (c->ShapeCenter() * ct->lossyScale());
            c->object_->setWorldTransform(ToBt(center, ct->rotation()));
            world_->addCollisionObject(c->object_.get(), btBroadphaseProxy::AllFilter,
                                       btBroadphaseProxy::AllFilter);
        }
    }
}

void PhysicsWorldImpl::RefreshProxy(btCollisionObject* obj) {
    // Objects out of the world have no proxy; they are filtered afresh when they join. For the
    // rest, Bullet drops the existing pairs and finds them again under the current layers.
    if (obj && obj->getBroadphaseHandle()) {
        world_->refreshBroadphaseProxy(obj);
    }
}

void PhysicsWorldImpl::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= Physics::kLayerCount || b < 0 || b >= Physics::kLayerCount) {
        spdlog::warn("Layer collision setting for layers {} and {} ignored: layers are 0 to 31", a,
                     b);
        return;
    }
    // Both rows change together, so comparing one is enough. Parting layers 3 and 5 clears bit 5
    // in row 3 and bit 3 in row 5.
    std::uint32_t before = matrix_[a];
    if (collide) {
        matrix_[a] |= 1u << b;
        matrix_[b] |= 1u << a;
    } else {
        matrix_[a] &= ~(1u << b);
        matrix_[b] &= ~(1u << a);
    }
    if (matrix_[a] != before) {
        matrixDirty_ = true;
        prepareNeeded_ = true;
    }
}

// Brings Bullet's objects up to date in a fixed order: owners, then colliders, then bodies. A
// collider must know its body to choose its path, and a compound needs its parts' finished shapes.
void PhysicsWorldImpl::Prepare() {
    if (!prepareNeeded_) {
        return;
    }
    // Cleared before the work, so a need raised during it is kept.
    prepareNeeded_ = false;
    if (topologyDirty_ || wheelsDirty_) {
        topologyDirty_ = false;
        ResolveOwners();
    }
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        Collider* c = colliders_[i];
        if (c->dirty_) {
            RebuildCollider(c);
        }
    }
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody* rb = bodies_[i];
        // RebuildBody applies the kinematic state and mass itself; the calls below then matter for
        // bodies whose settings changed without a new shape.
        if (rb->shapeDirty_ || !rb->body_) {
            RebuildBody(rb);
        }
        ApplyKinematic(rb);
        ApplySimulated(rb);
        if (rb->massDirty_) {
            ApplyMassProperties(rb);
        }
    }
    if (topologyDirty_) {
        // A collider left its body while the body was rebuilt.
        prepareNeeded_ = true;
        // Needs the flag set just above, or it would return at once. The repeat also deals with a
        // changed layer matrix, since this call stops here.
        Prepare();
        return;
    }
    if (matrixDirty_) {
        matrixDirty_ = false;
        // Every allowed pair has a body side, so refreshing those re-filters all pairs.
        for (Rigidbody* rb : bodies_) {
            RefreshProxy(rb->body_.get());
        }
        for (Collider* c : colliders_) {
            if (c->body_ && c->object_) {
                RefreshProxy(c->object_.get());
            }
        }
    }
}

// Synchronising --------------------------------------------------------------------------------

void PhysicsWorldImpl::ListSyncing() {
    World::Current().TakeChangedTransforms(changedTransforms_);
    for (Transform* t : changedTransforms_) {
        for (const auto& component : t->gameObject()->components()) {
            auto* c = dynamic_cast<Collider*>(component.get());
            // One object may carry several colliders, and each of them is marked.
            if (c && c->registeredIndex_ >= 0) {
                colliderSync_[c->registeredIndex_] |= kMoved;
            }
        }
    }
    syncing_.clear();
    for (std::size_t i = 0; i < colliderSync_.size(); ++i) {
        // Any bit is enough: edited, moved, or following a body.
        if (colliderSync_[i]) {
            syncing_.push_back(colliders_[i]);
        }
    }
}

// Sorts out the cheapest sufficient update: nothing, a new pose, an owner check or a rebuild.
// Rebuilds are just marked here and carried out by the Prepare that ends SyncTransforms.
void PhysicsWorldImpl::SyncColliderFromTransform(Collider* c) {
    // Checked again as its body comes back, edits and all.
    if (c->body_ && !c->body_->builtSimulated_) {
        return;
    }
    std::uint8_t& sync = colliderSync_[c->registeredIndex_];
    const bool edited = sync & kEdited;
    // The edit and move marks are used up, while kFollowsBody stays so the collider is listed
    // again next time.
    sync &= kFollowsBody;
    Transform* t = c->transform();
    // The shape is hashed after a reported edit alone, which spares that work for colliders that
    // merely follow a body.
    if ((edited && (c->isTrigger_ != c->builtTrigger_ || c->ShapeHash() != c->builtHash_)) ||
        c->gameObject()->layer() != c->builtLayer_) {
        c->dirty_ = true;
        prepareNeeded_ = true;
        return;
    }
    if (t->worldVersion() == c->syncedVersion_) {
        return;
    }
    c->syncedVersion_ = t->worldVersion();
    // Scale is built into the shape, so a new pose is not enough. Flipping a sign alone leaves the
    // shape as it is.
    if (AbsScale(t->lossyScale()) != c->builtScale_) {
        c->dirty_ = true;
        prepareNeeded_ = true;
        return;
    }
    // Parts of a body notice a change of parent when the body checks them; the others look
    // again once a parent, a component or a body came or went.
    if (c->childIndex_ < 0) {
        const std::uint64_t structure = World::Current().structureVersion();
        // Walking up the parents is needed just when the hierarchy or the set of bodies has
        // changed since the last look that found the same owner.
        if (c->ownerStructure_ != structure || c->ownerBodies_ != bodiesVersion_) {
            if (FindBody(c) != c->body_) {
                QueueOwnerCheck(c);
                return;
            }
            c->ownerStructure_ = structure;
            c->ownerBodies_ = bodiesVersion_;
        }
    }
    // Solid parts of a body have no object; their compound carries them.
    if (!c->object_) {
        return;
    }
    Vector3 center = t->position() + t->rotation() * (c->ShapeCenter() * t->lossyScale());
    c->object_->setWorldTransform(ToBt(center, t->rotation()));
    // Refreshes the box now, so queries made before the next step find the object in its new
    // place.
    world_->updateSingleAabb(c->object_.get());
    staticEpoch_ += IsStaticSolid(c->object_.get());
}

// Carries changes the game made to a body's layer, parts, scale or pose into Bullet. It uses body_
// unchecked, so Prepare must have run first.
void PhysicsWorldImpl::SyncBodyFromTransform(Rigidbody* rb) {
    if (!rb->builtSimulated_) {
        return;
    }
    btRigidBody* body = rb->body_.get();
    Transform* t = rb->transform();
    if (rb->gameObject()->layer() != rb->builtLayer_) {
        rb->builtLayer_ = rb->gameObject()->layer();
        body->setUserIndex2(rb->builtLayer_);
        // Existing pairs were filtered by the old layer and must be judged again.
        RefreshProxy(body);
    }
    // Solid colliders moved on the body, or scaled: rebuild the compound.
    for (Collider* c : rb->solids_) {
        Vector3 p;
        Quaternion q;
        Vector3 s;
        if (!RelativePose(c->transform(), t, p, q, s)) {
            // The collider has left this body. The rest waits for a later pass, once the queued
            // check has settled who owns it.
            QueueOwnerCheck(c);
            return;
        }
        if (p != c->relPosition_ || q != c->relRotation_) {
            rb->shapeDirty_ = true;
        }
    }
    if (t->worldVersion() != rb->syncedVersion_ && t->lossyScale() != rb->builtScale_) {
        rb->shapeDirty_ = true;
    }
    if (rb->shapeDirty_) {
        RebuildBody(rb);
        // The rebuild freed the old Bullet body, so the pointer has to be fetched again.
        body = rb->body_.get();
    }
    // False right after a rebuild, which has already placed the body and recorded the version; a
    // move target can still make it true.
    bool moved = t->worldVersion() != rb->syncedVersion_;
    Vector3 position = t->position();
    Quaternion rotation = t->rotation();
    // A target overrides the transform and is used once. With just a rotation target, the position
    // still comes from the transform.
    if (rb->hasMoveTarget_) {
        position = rb->movePosition_;
        moved = true;
    }
    if (rb->hasRotateTarget_) {
        rotation = glm::normalize(rb->moveRotation_);
        moved = true;
    }
    rb->hasMoveTarget_ = false;
    rb->hasRotateTarget_ = false;
    if (moved) {
        Vector3 com = rb->centerOfMass() * rb->builtScale_;
        btTransform pose = ToBt(position + rotation * com, rotation);
        body->setWorldTransform(pose);
        // A dynamic body is teleported and woken. A kinematic one keeps its previous interpolation
        // pose, from which Bullet works out the velocity it passes on to what it touches.
        if (!rb->kinematic_) {
            body->setInterpolationWorldTransform(pose);
            body->activate(true);
        }
        if (t->position() != position || t->rotation() != rotation) {
            t->SetPositionAndRotation(position, rotation);
        }
        // Read after the write above, so the body's own update is not seen as a move by the game.
        rb->syncedVersion_ = t->worldVersion();
    }
}

// Keeps an unsimulated body's pose and velocity in step with its transform, as no Bullet step does
// so. Velocity is the change of pose over dt, which must be above zero: 0.5 units in 0.02 seconds
// gives 25.
void PhysicsWorldImpl::FollowOutOfWorld(Rigidbody* rb, float dt) {
    btRigidBody* body = rb->body_.get();
    Transform* t = rb->transform();
    if (!body || t->worldVersion() == rb->syncedVersion_) {
        // The transform stood still, so any velocity left from an earlier move is cleared.
        if (body && !(body->getLinearVelocity().isZero() && body->getAngularVelocity().isZero())) {
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
        }
        return;
    }
    const Vector3 com = rb->centerOfMass() * rb->builtScale_;
    const btTransform pose = ToBt(t->position() + t->rotation() * com, t->rotation());
    btVector3 linear, angular;
    btTransformUtil::calculateVelocity(body->getInterpolationWorldTransform(), pose, dt, linear,
                                       angular);
    body->setLinearVelocity(linear);
    body->setAngularVelocity(angular);
    body->setWorldTransform(pose);
    // Becomes the starting pose for the next call's velocity.
    body->setInterpolationWorldTransform(pose);
    rb->syncedVersion_ = t->worldVersion();
}

void PhysicsWorldImpl::SyncTransforms() {
    Prepare();
    // Bodies go before colliders because a move target writes to the transform, and the colliders
    // riding on it read their pose from there.
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        SyncBodyFromTransform(bodies_[i]);
    }
    ListSyncing();
    for (Collider* c : syncing_) {
        SyncColliderFromTransform(c);
    }
    // Carries out the rebuilds and owner checks that the two loops above asked for.
    Prepare();
}

void PhysicsWorldImpl::WriteBack() {
    for (Rigidbody* rb : bodies_) {
        btRigidBody* body = rb->body_.get();
        // Kinematic bodies are led by their transform, not the other way round; sleeping ones have
        // not moved.
        if (!body || rb->kinematic_ || !body->isActive() || !rb->builtSimulated_) {
            continue;
        }
        const btTransform& pose = body->getWorldTransform();
        Quaternion rotation = FromBt(pose.getRotation());
        Vector3 com = rb->centerOfMass() * rb->builtScale_;
        Transform* t = rb->transform();
        // Undoes the shift to the centre of mass: a Bullet origin at y = 1.5 with that centre 0.5
        // up, unturned, puts the transform at y = 1.
        t->SetPositionAndRotation(FromBt(pose.getOrigin()) - rotation * com, rotation);
        // Without this the next sync would take the write for a move by the game, teleport the
        // body and wake it.
        rb->syncedVersion_ = t->worldVersion();
    }
    // Triggers and meshes that ride on bodies follow them at once.
    for (Collider* c : riders_) {
        // A dirty rider is left for Prepare, which builds its object anew at the current pose.
        if (c->body_ && c->object_ && !c->dirty_ && c->body_->builtSimulated_) {
            Transform* t = c->transform();
            if (t->worldVersion() != c->syncedVersion_) {
                c->syncedVersion_ = t->worldVersion();
                Vector3 center =
                    t->position() + t->rotation() * (c->ShapeCenter() * t->lossyScale());
                c->object_->setWorldTransform(ToBt(center, t->rotation()));
            }
        }
    }
}

}  // namespace kerbside
