#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>

#include "platform/debug/DebugLines.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/DebugView.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace kerbside {
namespace {

// A manifold point closer than this counts as touching.
constexpr btScalar kTouchDistance = 0.005f;
// Rays never reach further than this, even when asked for an endless ray.
constexpr float kMaxRayLength = 100000.0f;
// Rays longer than two pieces cross triangle meshes in pieces of this length (metres).
constexpr float kRayPiece = 16.0f;
constexpr float kMinMass = 1e-4f;

bool IsOurs(const btCollisionObject* o) {
    return o->getUserIndex() == int(OwnerKind::Collider) ||
           o->getUserIndex() == int(OwnerKind::Body);
}
int LayerOf(const btCollisionObject* o) {
    return o->getUserIndex2();
}
int BodySerialOf(const btCollisionObject* o) {
    return o->getUserIndex3();
}
bool IsDynamicBody(const btCollisionObject* o) {
    return o->getUserIndex() == int(OwnerKind::Body) && !o->isKinematicObject();
}

std::uint64_t PairKey(unsigned a, unsigned b) {
    return a < b ? (std::uint64_t(a) << 32) | b : (std::uint64_t(b) << 32) | a;
}

// Pose of `node` in the axes of `ancestor` (position before the ancestor's own scale), or
// false when `node` is not below `ancestor`.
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

Vector3 AbsScale(const Vector3& s) {
    return glm::abs(s);
}

}  // namespace

bool LayerPairFilter::needBroadphaseCollision(btBroadphaseProxy* pa, btBroadphaseProxy* pb) const {
    auto* a = static_cast<const btCollisionObject*>(pa->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(pb->m_clientObject);
    if (!IsOurs(a) || !IsOurs(b)) {
        return true;  // not one of ours (benchmark comparisons add plain Bullet parts)
    }
    int la = LayerOf(a);
    int lb = LayerOf(b);
    if (!(((*matrix)[la] >> lb) & 1u)) {
        return false;
    }
    int ba = BodySerialOf(a);
    int bb = BodySerialOf(b);
    if (ba == bb) {
        return false;  // both static, or two parts of one body
    }
    if (a->hasContactResponse() && b->hasContactResponse()) {
        return IsDynamicBody(a) || IsDynamicBody(b);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

PhysicsWorldImpl::PhysicsWorldImpl() {
    matrix_.fill(~0u);
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get());
    world_->setGravity(btVector3(0, 0, 0));
    // Static objects sleep; only what moves gets its bounds refreshed each step.
    world_->setForceUpdateAllAabbs(false);
    filter_.matrix = &matrix_;
    world_->getPairCache()->setOverlapFilterCallback(&filter_);
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
    for (Collider* c : std::vector<Collider*>(colliders_)) {
        Remove(c);
    }
    for (Rigidbody* rb : std::vector<Rigidbody*>(bodies_)) {
        Remove(rb);
    }
    for (WheelCollider* w : std::vector<WheelCollider*>(wheels_)) {
        Remove(w);
    }
}

// Registration ---------------------------------------------------------------------------------

void PhysicsWorldImpl::Add(Collider* c) {
    if (c->registeredIndex_ >= 0) {
        return;
    }
    c->registeredIndex_ = int(colliders_.size());
    c->serial_ = nextSerial_++;
    c->dirty_ = true;
    c->body_ = nullptr;
    colliders_.push_back(c);
    QueueOwnerCheck(c);
}

void PhysicsWorldImpl::Remove(Collider* c) {
    if (c->registeredIndex_ < 0) {
        return;
    }
    RemoveColliderObject(c);
    int index = c->registeredIndex_;
    colliders_[index] = colliders_.back();
    colliders_[index]->registeredIndex_ = index;
    colliders_.pop_back();
    c->registeredIndex_ = -1;
    c->body_ = nullptr;
    c->shape_.reset();
    c->ownerPending_ = false;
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
    // Colliders below it may now move with it.
    for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>(true)) {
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
        rb->velocity_ = FromBt(rb->body_->getLinearVelocity());
        rb->angularVelocity_ = FromBt(rb->body_->getAngularVelocity());
        world_->removeRigidBody(rb->body_.get());
        rb->body_.reset();
    }
    rb->compound_.reset();
    for (Collider* c : rb->solids_) {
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
    // Colliders that moved with it become static or join another body.
    for (Collider* c : colliders_) {
        if (c->body_ == rb) {
            c->body_ = nullptr;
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
}

void PhysicsWorldImpl::Add(WheelCollider* w) {
    if (w->registeredIndex_ >= 0) {
        return;
    }
    w->registeredIndex_ = int(wheels_.size());
    w->serial_ = nextSerial_++;
    wheels_.push_back(w);
    wheelsDirty_ = true;
}

void PhysicsWorldImpl::Remove(WheelCollider* w) {
    if (w->registeredIndex_ < 0) {
        return;
    }
    if (w->body_) {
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
    wheelsDirty_ = true;
}

// Building -------------------------------------------------------------------------------------

Rigidbody* PhysicsWorldImpl::BodyAbove(const Transform* t) {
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

void PhysicsWorldImpl::QueueOwnerCheck(Collider* c) {
    if (!c->ownerPending_) {
        c->ownerPending_ = true;
        ownerPending_.push_back(c);
    }
    topologyDirty_ = true;
}

void PhysicsWorldImpl::RemoveColliderObject(Collider* c) {
    if (c->object_) {
        world_->removeCollisionObject(c->object_.get());
        c->object_.reset();
    }
    if (c->childIndex_ >= 0 && c->body_ && c->body_->compound_) {
        Rigidbody* rb = c->body_;
        rb->compound_->removeChildShape(c->shape_.get());
        rb->solids_.erase(std::remove(rb->solids_.begin(), rb->solids_.end(), c),
                          rb->solids_.end());
        rb->shapeDirty_ = true;
    } else if (c->body_) {
        auto& solids = c->body_->solids_;
        solids.erase(std::remove(solids.begin(), solids.end(), c), solids.end());
    }
    c->childIndex_ = -1;
}

void PhysicsWorldImpl::ResolveOwners() {
    std::vector<Collider*> pending;
    pending.swap(ownerPending_);
    for (Collider* c : pending) {
        c->ownerPending_ = false;
        Rigidbody* rb = FindBody(c);
        if (rb != c->body_ || c->dirty_) {
            RemoveColliderObject(c);
            if (c->body_) {
                c->body_->shapeDirty_ = true;
            }
            c->body_ = rb;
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

void PhysicsWorldImpl::RebuildCollider(Collider* c) {
    RemoveColliderObject(c);
    c->shape_.reset();
    Transform* t = c->transform();
    Vector3 scale = AbsScale(t->lossyScale());
    c->shape_ = c->BuildShape(scale);
    c->builtHash_ = c->ShapeHash();
    c->builtScale_ = scale;
    c->builtTrigger_ = c->isTrigger;
    c->builtLayer_ = c->gameObject()->layer();
    c->syncedVersion_ = t->worldVersion();
    c->dirty_ = false;
    Rigidbody* rb = c->body_;
    if (rb && !c->isTrigger && !c->StaticOnly()) {
        rb->solids_.push_back(c);
        rb->shapeDirty_ = true;
        return;
    }
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(c->shape_.get());
    int flags = rb ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c->isTrigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    object->setCollisionFlags(flags);
    object->setUserPointer(c);
    object->setUserIndex(int(OwnerKind::Collider));
    object->setUserIndex2(c->builtLayer_);
    object->setUserIndex3(rb ? int(rb->serial_) : 0);
    Vector3 center = t->position() + t->rotation() * (c->ShapeCenter() * t->lossyScale());
    object->setWorldTransform(ToBt(center, t->rotation()));
    // Parts that follow a body are refreshed every step; static ones only when moved.
    object->forceActivationState(rb ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    world_->addCollisionObject(object.get(), btBroadphaseProxy::AllFilter,
                               btBroadphaseProxy::AllFilter);
    c->object_ = std::move(object);
}

void PhysicsWorldImpl::RebuildBody(Rigidbody* rb) {
    Transform* t = rb->transform();
    btVector3 linear = ToBt(rb->velocity_);
    btVector3 angular = ToBt(rb->angularVelocity_);
    if (rb->body_) {
        linear = rb->body_->getLinearVelocity();
        angular = rb->body_->getAngularVelocity();
        world_->removeRigidBody(rb->body_.get());
        rb->body_.reset();
    }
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
            c->dirty_ = true;
            c->body_ = nullptr;
            c->childIndex_ = -1;
            QueueOwnerCheck(c);
            continue;
        }
        c->relPosition_ = p.position;
        c->relRotation_ = p.rotation;
        Vector3 local = p.position + p.rotation * (p.scale * c->ShapeCenter());
        float v = c->Volume() * std::abs(p.scale.x * p.scale.y * p.scale.z);
        weighted += local * v;
        volume += v;
        parts.push_back(p);
        kept.push_back(c);
    }
    rb->solids_ = kept;
    rb->autoCenter_ = volume > 0.0f ? weighted / volume : Vec3::zero;
    Vector3 bodyScale = t->lossyScale();
    rb->builtScale_ = bodyScale;
    Vector3 com = rb->centerOfMass() * bodyScale;

    rb->compound_ = std::make_unique<btCompoundShape>(parts.size() > 8, int(parts.size()));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Part& p = parts[i];
        Vector3 offset = bodyScale * p.position +
                         p.rotation * (p.c->ShapeCenter() * AbsScale(bodyScale * p.scale)) - com;
        rb->compound_->addChildShape(ToBt(offset, p.rotation), p.c->shape_.get());
        p.c->childIndex_ = int(i);
    }

    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, rb->compound_.get());
    rb->body_ = std::make_unique<btRigidBody>(info);
    btRigidBody* body = rb->body_.get();
    body->setUserPointer(rb);
    body->setUserIndex(int(OwnerKind::Body));
    rb->builtLayer_ = rb->gameObject()->layer();
    body->setUserIndex2(rb->builtLayer_);
    body->setUserIndex3(int(rb->serial_));
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setSleepingThresholds(0.05f, 0.05f);
    btTransform pose = ToBt(t->position() + t->rotation() * com, t->rotation());
    body->setWorldTransform(pose);
    body->setInterpolationWorldTransform(pose);
    rb->shapeDirty_ = false;
    rb->massDirty_ = true;
    rb->builtKinematic_ = !rb->kinematic_;
    ApplyKinematic(rb);
    if (!rb->kinematic_) {
        body->setLinearVelocity(linear);
        body->setAngularVelocity(angular);
    }
    rb->syncedVersion_ = t->worldVersion();
}

void PhysicsWorldImpl::ApplyMassProperties(Rigidbody* rb) {
    btRigidBody* body = rb->body_.get();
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
        if (!(inertia[i] > 1e-6f)) {
            inertia[i] = fallback;
        }
    }
    body->setMassProps(mass, inertia);
    body->updateInertiaTensor();
}

void PhysicsWorldImpl::ApplyKinematic(Rigidbody* rb) {
    btRigidBody* body = rb->body_.get();
    if (!body || rb->builtKinematic_ == rb->kinematic_) {
        return;
    }
    if (body->isInWorld()) {
        world_->removeRigidBody(body);
    }
    rb->builtKinematic_ = rb->kinematic_;
    int flags = body->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (rb->kinematic_) {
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
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->clearForces();
    world_->addRigidBody(body, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
}

void PhysicsWorldImpl::RefreshProxy(btCollisionObject* obj) {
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
    }
}

void PhysicsWorldImpl::Prepare() {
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
        if (rb->shapeDirty_ || !rb->body_) {
            RebuildBody(rb);
        }
        ApplyKinematic(rb);
        if (rb->massDirty_) {
            ApplyMassProperties(rb);
        }
    }
    if (topologyDirty_) {
        // A collider left its body while the body was rebuilt.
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

void PhysicsWorldImpl::SyncColliderFromTransform(Collider* c) {
    Transform* t = c->transform();
    if (c->isTrigger != c->builtTrigger_ || c->ShapeHash() != c->builtHash_ ||
        c->gameObject()->layer() != c->builtLayer_) {
        c->dirty_ = true;
        return;
    }
    if (t->worldVersion() == c->syncedVersion_) {
        return;
    }
    c->syncedVersion_ = t->worldVersion();
    if (AbsScale(t->lossyScale()) != c->builtScale_) {
        c->dirty_ = true;
        return;
    }
    // Parts of a body notice a change of parent when the body checks them.
    if (c->childIndex_ < 0 && FindBody(c) != c->body_) {
        QueueOwnerCheck(c);
        return;
    }
    if (!c->object_) {
        return;
    }
    Vector3 center = t->position() + t->rotation() * (c->ShapeCenter() * t->lossyScale());
    c->object_->setWorldTransform(ToBt(center, t->rotation()));
    world_->updateSingleAabb(c->object_.get());
}

void PhysicsWorldImpl::SyncBodyFromTransform(Rigidbody* rb) {
    btRigidBody* body = rb->body_.get();
    Transform* t = rb->transform();
    if (rb->gameObject()->layer() != rb->builtLayer_) {
        rb->builtLayer_ = rb->gameObject()->layer();
        body->setUserIndex2(rb->builtLayer_);
        RefreshProxy(body);
    }
    // Solid colliders moved on the body, or scaled: rebuild the compound.
    for (Collider* c : rb->solids_) {
        Vector3 p;
        Quaternion q;
        Vector3 s;
        if (!RelativePose(c->transform(), t, p, q, s)) {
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
        body = rb->body_.get();
    }
    bool moved = t->worldVersion() != rb->syncedVersion_;
    Vector3 position = t->position();
    Quaternion rotation = t->rotation();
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
        if (!rb->kinematic_) {
            body->setInterpolationWorldTransform(pose);
            body->activate(true);
        }
        if (t->position() != position || t->rotation() != rotation) {
            t->SetPositionAndRotation(position, rotation);
        }
        rb->syncedVersion_ = t->worldVersion();
    }
}

void PhysicsWorldImpl::SyncTransforms() {
    Prepare();
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        SyncBodyFromTransform(bodies_[i]);
    }
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        SyncColliderFromTransform(colliders_[i]);
    }
    Prepare();
}

void PhysicsWorldImpl::WriteBack() {
    for (Rigidbody* rb : bodies_) {
        btRigidBody* body = rb->body_.get();
        if (!body || rb->kinematic_ || !body->isActive()) {
            continue;
        }
        const btTransform& pose = body->getWorldTransform();
        Quaternion rotation = FromBt(pose.getRotation());
        Vector3 com = rb->centerOfMass() * rb->builtScale_;
        Transform* t = rb->transform();
        t->SetPositionAndRotation(FromBt(pose.getOrigin()) - rotation * com, rotation);
        rb->syncedVersion_ = t->worldVersion();
    }
    // Triggers and meshes that ride on bodies follow them at once.
    for (Collider* c : colliders_) {
        if (c->body_ && c->object_ && !c->dirty_) {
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

// Stepping -------------------------------------------------------------------------------------

void PhysicsWorldImpl::Step(float dt) {
    if (dt <= 0.0f) {
        return;
    }
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        SyncColliderFromTransform(colliders_[i]);
    }
    Prepare();
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        SyncBodyFromTransform(bodies_[i]);
    }
    Prepare();
    for (Rigidbody* rb : bodies_) {
        btRigidBody* body = rb->body_.get();
        rb->velocityBefore_ = FromBt(body->getLinearVelocity());
        bool wheelsCarry = !rb->wheels_.empty() && !rb->kinematic_;
        Vector3 g = rb->useGravity && !wheelsCarry ? gravity : Vec3::zero;
        body->setGravity(ToBt(g));
        // Drag divides the velocity by (1 + drag * dt) each step.
        if (!rb->kinematic_ && rb->drag > 0.0f) {
            body->setLinearVelocity(body->getLinearVelocity() / (1.0f + rb->drag * dt));
        }
        if (!rb->kinematic_ && rb->angularDrag > 0.0f) {
            body->setAngularVelocity(body->getAngularVelocity() / (1.0f + rb->angularDrag * dt));
        }
    }
    RunWheels(dt);
    world_->stepSimulation(dt, 0, dt);
    WriteBack();
    GatherAndDeliver();
}

// Contacts and callbacks -----------------------------------------------------------------------

Collider* PhysicsWorldImpl::ColliderOf(const btCollisionObject* obj, int index) const {
    switch (OwnerKind(obj->getUserIndex())) {
        case OwnerKind::Collider:
            return static_cast<Collider*>(obj->getUserPointer());
        case OwnerKind::Body: {
            auto* rb = static_cast<Rigidbody*>(obj->getUserPointer());
            if (index >= 0 && index < int(rb->solids_.size())) {
                return rb->solids_[index];
            }
            return rb->solids_.size() == 1 ? rb->solids_[0] : nullptr;
        }
    }
    return nullptr;
}

void PhysicsWorldImpl::CollectPairs(std::vector<PairRecord>& out) {
    out.clear();
    int count = dispatcher_->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (!IsOurs(o0) || !IsOurs(o1)) {
            continue;
        }
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > kTouchDistance) {
                continue;
            }
            Collider* c0 = ColliderOf(o0, pt.m_index0);
            Collider* c1 = ColliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) {
                continue;
            }
            bool trigger = c0->builtTrigger_ || c1->builtTrigger_;
            if (c0->serial_ > c1->serial_) {
                std::swap(c0, c1);
            }
            out.push_back({PairKey(c0->serial_, c1->serial_), c0, c1, trigger, m});
        }
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const PairRecord& a, const PairRecord& b) { return a.key < b.key; });
    out.erase(std::unique(out.begin(), out.end(),
                          [](const PairRecord& a, const PairRecord& b) { return a.key == b.key; }),
              out.end());
}

Collision PhysicsWorldImpl::MakeCollision(Collider* self, Collider* other,
                                          const PairRecord& pair) const {
    Collision col;
    col.collider = other;
    col.rigidbody = other->body_;
    col.gameObject = other->body_ ? other->body_->gameObject() : other->gameObject();
    col.transform = col.gameObject->transform();
    Vector3 vSelf = self->body_ ? self->body_->velocityBefore_ : Vec3::zero;
    Vector3 vOther = other->body_ ? other->body_->velocityBefore_ : Vec3::zero;
    col.relativeVelocity = vOther - vSelf;
    const btPersistentManifold* m = pair.manifold;
    for (int j = 0; j < m->getNumContacts(); ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        if (pt.getDistance() > kTouchDistance) {
            continue;
        }
        Collider* c0 = ColliderOf(m->getBody0(), pt.m_index0);
        Collider* c1 = ColliderOf(m->getBody1(), pt.m_index1);
        bool selfIs0 = c0 == self && c1 == other;
        bool selfIs1 = c1 == self && c0 == other;
        if (!selfIs0 && !selfIs1) {
            continue;
        }
        ContactPoint cp;
        cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
        // Bullet's normal points from body 1 towards body 0.
        Vector3 n = FromBt(pt.m_normalWorldOnB);
        cp.normal = selfIs0 ? n : -n;
        cp.thisCollider = self;
        cp.otherCollider = other;
        col.contacts.push_back(cp);
    }
    return col;
}

namespace {

enum class EventKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };

struct PendingEvent {
    EventKind kind;
    ObjectId a, b;
    unsigned serialA, serialB;
    Collision forA, forB;
};

// Every component of the collider's object and of its body's object, as ids, so that
// callbacks that destroy things cannot leave us holding a dangling pointer.
void Receivers(Collider* c, std::vector<ObjectId>& out) {
    out.clear();
    for (Component* comp : c->gameObject()->GetComponents<Component>()) {
        out.push_back(comp->GetInstanceID());
    }
    Rigidbody* rb = c->attachedRigidbody();
    if (rb && rb->gameObject() != c->gameObject()) {
        for (Component* comp : rb->gameObject()->GetComponents<Component>()) {
            out.push_back(comp->GetInstanceID());
        }
    }
}

}  // namespace

void PhysicsWorldImpl::GatherAndDeliver() {
    CollectPairs(pairs_);
    std::vector<PendingEvent> events;
    std::vector<PairState> current;
    current.reserve(pairs_.size());
    std::size_t p = 0;
    auto makeState = [](const PairRecord& r) {
        return PairState{r.key,        r.trigger,   r.a->GetInstanceID(), r.b->GetInstanceID(),
                         r.a->serial_, r.b->serial_};
    };
    auto enter = [&](const PairRecord& r) {
        PendingEvent e{r.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter,
                       r.a->GetInstanceID(),
                       r.b->GetInstanceID(),
                       r.a->serial_,
                       r.b->serial_,
                       {},
                       {}};
        if (!r.trigger) {
            e.forA = MakeCollision(r.a, r.b, r);
            e.forB = MakeCollision(r.b, r.a, r);
        }
        events.push_back(std::move(e));
    };
    for (const PairRecord& r : pairs_) {
        current.push_back(makeState(r));
        while (p < previous_.size() && previous_[p].key < r.key) {
            const PairState& old = previous_[p++];
            if (old.trigger) {
                events.push_back(
                    {EventKind::TriggerExit, old.a, old.b, old.serialA, old.serialB, {}, {}});
            }
        }
        if (p < previous_.size() && previous_[p].key == r.key) {
            const PairState& old = previous_[p++];
            if (old.trigger == r.trigger) {
                if (r.trigger) {
                    events.push_back({EventKind::TriggerStay,
                                      current.back().a,
                                      current.back().b,
                                      r.a->serial_,
                                      r.b->serial_,
                                      {},
                                      {}});
                }
                continue;
            }
            if (old.trigger) {
                events.push_back(
                    {EventKind::TriggerExit, old.a, old.b, old.serialA, old.serialB, {}, {}});
            }
        }
        enter(r);
    }
    for (; p < previous_.size(); ++p) {
        const PairState& old = previous_[p];
        if (old.trigger) {
            events.push_back(
                {EventKind::TriggerExit, old.a, old.b, old.serialA, old.serialB, {}, {}});
        }
    }
    previous_.swap(current);

    std::vector<ObjectId> receivers;
    auto live = [](ObjectId id, unsigned serial) -> Collider* {
        auto* c = dynamic_cast<Collider*>(Object::Find(id));
        return c && c->registeredIndex_ >= 0 && c->serial_ == serial ? c : nullptr;
    };
    for (PendingEvent& e : events) {
        for (int side = 0; side < 2; ++side) {
            Collider* self = live(side == 0 ? e.a : e.b, side == 0 ? e.serialA : e.serialB);
            Collider* other = live(side == 0 ? e.b : e.a, side == 0 ? e.serialB : e.serialA);
            if (!self || !other) {
                break;
            }
            Receivers(self, receivers);
            for (ObjectId id : receivers) {
                auto* comp = dynamic_cast<Component*>(Object::Find(id));
                if (!comp || !comp->gameObject()->activeInHierarchy()) {
                    continue;
                }
                // Re-check: an earlier callback may have switched either collider off.
                if (!live(side == 0 ? e.a : e.b, side == 0 ? e.serialA : e.serialB) ||
                    !live(side == 0 ? e.b : e.a, side == 0 ? e.serialB : e.serialA)) {
                    break;
                }
                switch (e.kind) {
                    case EventKind::TriggerEnter:
                        comp->OnTriggerEnter(other);
                        break;
                    case EventKind::TriggerStay:
                        comp->OnTriggerStay(other);
                        break;
                    case EventKind::TriggerExit:
                        comp->OnTriggerExit(other);
                        break;
                    case EventKind::CollisionEnter:
                        comp->OnCollisionEnter(side == 0 ? e.forA : e.forB);
                        break;
                }
            }
        }
    }
}

// Queries --------------------------------------------------------------------------------------

namespace {

// Exact ray against a box or a sphere in `xf`: Bullet's general convex cast is slow and stops
// at a tolerance that grows with the shape (about a centimetre on a 400 m ground box). False
// when the ray misses or starts inside.
bool ExactRay(const btCollisionShape* shape, const btTransform& xf, const btVector3& from,
              const btVector3& to, btScalar& fraction, btVector3& normalWorld) {
    btTransform inv = xf.inverse();
    btVector3 a = inv * from;
    btVector3 d = inv * to - a;
    btVector3 normal(0, 0, 0);
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        btScalar enter = 0, leave = 1;
        int axis = -1;
        for (int k = 0; k < 3; ++k) {
            if (btFabs(d[k]) < btScalar(1e-12)) {
                if (btFabs(a[k]) > half[k]) {
                    return false;
                }
                continue;
            }
            btScalar t1 = (-half[k] - a[k]) / d[k];
            btScalar t2 = (half[k] - a[k]) / d[k];
            if (t1 > t2) {
                std::swap(t1, t2);
            }
            if (t1 > enter) {
                enter = t1;
                axis = k;
            }
            leave = std::min(leave, t2);
        }
        if (axis < 0 || enter > leave) {
            return false;
        }
        fraction = enter;
        normal[axis] = d[axis] > 0 ? -1 : 1;
    } else {
        btScalar radius = static_cast<const btSphereShape*>(shape)->getRadius();
        btScalar dd = d.dot(d);
        btScalar b = a.dot(d);
        btScalar c = a.dot(a) - radius * radius;
        btScalar disc = b * b - dd * c;
        if (c <= 0 || disc < 0 || dd <= 0) {
            return false;
        }
        fraction = (-b - btSqrt(disc)) / dd;
        if (fraction > 1) {
            return false;
        }
        normal = (a + d * fraction).normalized();
    }
    normalWorld = xf.getBasis() * normal;
    return true;
}

bool IsExactShape(const btCollisionShape* shape) {
    int type = shape->getShapeType();
    return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE;
}

// Walks the broadphase along the ray like Bullet's own ray test, but answers boxes, spheres
// and compounds of them exactly; everything else goes to Bullet.
struct RayWalk : btBroadphaseRayCallback {
    RayWalk(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result)
        : from(from), to(to), result(result) {
        btVector3 dir = (to - from).normalized();
        for (int k = 0; k < 3; ++k) {
            m_rayDirectionInverse[k] = dir[k] == btScalar(0) ? BT_LARGE_FLOAT : 1 / dir[k];
            m_signs[k] = m_rayDirectionInverse[k] < 0;
        }
        m_lambda_max = dir.dot(to - from);
        fromT.setIdentity();
        fromT.setOrigin(from);
        toT.setIdentity();
        toT.setOrigin(to);
    }
    btVector3 from, to;
    btTransform fromT, toT;
    btCollisionWorld::RayResultCallback& result;

    bool process(const btBroadphaseProxy* proxy) override {
        if (result.m_closestHitFraction == btScalar(0)) {
            return false;
        }
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!result.needsCollision(const_cast<btCollisionObject*>(obj)->getBroadphaseHandle())) {
            return true;
        }
        const btCollisionShape* shape = obj->getCollisionShape();
        if (IsExactShape(shape)) {
            Report(obj, shape, obj->getWorldTransform(), -1);
            return true;
        }
        if (shape->isCompound()) {
            auto* compound = static_cast<const btCompoundShape*>(shape);
            bool exact = true;
            for (int i = 0; i < compound->getNumChildShapes() && exact; ++i) {
                exact = IsExactShape(compound->getChildShape(i));
            }
            if (exact) {
                for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                    Report(obj, compound->getChildShape(i),
                           obj->getWorldTransform() * compound->getChildTransform(i), i);
                }
                return true;
            }
        }
        if (shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
            MeshInPieces(obj);
            return true;
        }
        btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(obj), shape,
                                        obj->getWorldTransform(), result);
        return true;
    }

    // Bullet walks a triangle mesh along the whole ray and only then keeps the nearest hit, so
    // a long ray costs as much as every triangle box it crosses. Walking it in pieces, nearest
    // first, stops at the first piece that hits.
    void MeshInPieces(const btCollisionObject* obj) {
        btVector3 lo, hi;
        obj->getCollisionShape()->getAabb(obj->getWorldTransform(), lo, hi);
        // A little room, so a hit on the box's own face is inside the clipped ray.
        lo -= btVector3(0.01f, 0.01f, 0.01f);
        hi += btVector3(0.01f, 0.01f, 0.01f);
        btVector3 d = to - from;
        btScalar enter = 0, leave = result.m_closestHitFraction;
        for (int k = 0; k < 3; ++k) {
            if (btFabs(d[k]) < btScalar(1e-12)) {
                if (from[k] < lo[k] || from[k] > hi[k]) {
                    return;
                }
                continue;
            }
            btScalar t1 = (lo[k] - from[k]) / d[k];
            btScalar t2 = (hi[k] - from[k]) / d[k];
            enter = std::max(enter, std::min(t1, t2));
            leave = std::min(leave, std::max(t1, t2));
        }
        if (enter > leave) {
            return;
        }
        const btScalar length = d.length();
        const btScalar span = (leave - enter) * length;
        const btScalar piece = span > 2 * kRayPiece ? kRayPiece / length : leave - enter;
        // Pieces overlap by a millimetre, so no triangle falls between two of them.
        const btScalar overlap = length > 0 ? btScalar(0.001) / length : 0;
        for (btScalar start = enter; start < leave; start += piece) {
            btScalar end = std::min(start + piece + overlap, leave);
            Piece part(result, start, end);
            btTransform a = fromT, b = toT;
            a.setOrigin(from + d * start);
            b.setOrigin(from + d * end);
            btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(obj),
                                            obj->getCollisionShape(), obj->getWorldTransform(),
                                            part);
            if (part.hit) {
                return;
            }
        }
    }

    // One piece of the ray: fractions are mapped to and from the whole ray.
    struct Piece : btCollisionWorld::RayResultCallback {
        Piece(btCollisionWorld::RayResultCallback& whole, btScalar start, btScalar end)
            : whole(whole), start(start), span(end - start) {
            m_closestHitFraction = 1;
            m_flags = whole.m_flags;
        }
        btCollisionWorld::RayResultCallback& whole;
        btScalar start, span;
        bool hit = false;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            r.m_hitFraction = start + r.m_hitFraction * span;
            if (r.m_hitFraction < whole.m_closestHitFraction) {
                whole.addSingleResult(r, normalInWorld);
                hit = true;
            }
            m_closestHitFraction =
                std::clamp((whole.m_closestHitFraction - start) / span, btScalar(0), btScalar(1));
            return m_closestHitFraction;
        }
    };

    void Report(const btCollisionObject* obj, const btCollisionShape* shape, const btTransform& xf,
                int child) {
        btScalar fraction;
        btVector3 normal;
        if (!ExactRay(shape, xf, from, to, fraction, normal) ||
            fraction >= result.m_closestHitFraction) {
            return;
        }
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        info.m_triangleIndex = child;
        btCollisionWorld::LocalRayResult hit(obj, child >= 0 ? &info : nullptr, normal, fraction);
        result.addSingleResult(hit, true);
    }
};

struct ClosestSolidRay : btCollisionWorld::ClosestRayResultCallback {
    ClosestSolidRay(const btVector3& from, const btVector3& to, const PhysicsWorldImpl* world,
                    int mask)
        : ClosestRayResultCallback(from, to), world(world), mask(mask) {}
    const PhysicsWorldImpl* world;
    int mask;
    Collider* hitCollider = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!obj->hasContactResponse() || !IsOurs(obj)) {
            return false;
        }
        return obj->getUserIndex() == int(OwnerKind::Body) || ((mask >> LayerOf(obj)) & 1);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = world->ColliderOf(r.m_collisionObject, index);
        if (!c || !((mask >> c->gameObject()->layer()) & 1)) {
            return m_closestHitFraction;
        }
        hitCollider = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
};

}  // namespace

bool PhysicsWorldImpl::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit,
                               float maxDistance, int layerMask) {
    float len = Vec3::Magnitude(direction);
    if (!(len > 0.0f) || !(maxDistance > 0.0f)) {
        return false;
    }
    Prepare();
    Vector3 dir = direction / len;
    float distance = std::min(maxDistance, kMaxRayLength);
    btVector3 from = ToBt(origin);
    btVector3 to = ToBt(origin + dir * distance);
    ClosestSolidRay cb(from, to, this, layerMask);
    RayWalk walk(from, to, cb);
    broadphase_->rayTest(from, to, walk);
    if (!cb.hasHit() || !cb.hitCollider) {
        return false;
    }
    if (hit) {
        Collider* c = cb.hitCollider;
        hit->point = FromBt(cb.m_hitPointWorld);
        hit->normal = Vec3::Normalized(FromBt(cb.m_hitNormalWorld));
        hit->distance = float(cb.m_closestHitFraction) * distance;
        hit->collider = c;
        hit->rigidbody = c->body_;
        hit->transform = c->body_ ? c->body_->transform() : c->transform();
    }
    return true;
}

namespace {

struct WheelRayCallback : btCollisionWorld::ClosestRayResultCallback {
    WheelRayCallback(const btVector3& from, const btVector3& to, std::uint32_t layers,
                     int bodySerial)
        : ClosestRayResultCallback(from, to), layers(layers), bodySerial(bodySerial) {}
    std::uint32_t layers;
    int bodySerial;
    int hitIndex = -1;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return obj->hasContactResponse() && IsOurs(obj) && BodySerialOf(obj) != bodySerial &&
               ((layers >> LayerOf(obj)) & 1);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        hitIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
};

}  // namespace

WheelRay PhysicsWorldImpl::WheelCast(const Vector3& origin, const Vector3& direction, float length,
                                     int layer, const btCollisionObject* ignore) {
    WheelRay out;
    btVector3 from = ToBt(origin);
    btVector3 to = ToBt(origin + direction * length);
    WheelRayCallback cb(from, to, matrix_[layer & 31], ignore ? BodySerialOf(ignore) : -1);
    RayWalk walk(from, to, cb);
    broadphase_->rayTest(from, to, walk);
    if (!cb.hasHit()) {
        return out;
    }
    out.hit = true;
    out.distance = float(cb.m_closestHitFraction) * length;
    out.point = FromBt(cb.m_hitPointWorld);
    out.normal = Vec3::Normalized(FromBt(cb.m_hitNormalWorld));
    out.collider = ColliderOf(cb.m_collisionObject, cb.hitIndex);
    if (cb.m_collisionObject->getUserIndex() == int(OwnerKind::Body)) {
        out.groundBody = const_cast<btRigidBody*>(btRigidBody::upcast(cb.m_collisionObject));
    }
    return out;
}

std::vector<Collider*> PhysicsWorldImpl::OverlapSphere(const Vector3& center, float radius,
                                                       int layerMask) {
    Prepare();
    std::vector<Collider*> out;
    if (!(radius >= 0.0f)) {
        return out;
    }
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    struct Callback : btCollisionWorld::ContactResultCallback {
        const PhysicsWorldImpl* self;
        int mask;
        std::vector<Collider*>* out;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return IsOurs(obj);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                                 int index0, const btCollisionObjectWrapper* w1, int,
                                 int index1) override {
            if (cp.getDistance() > 0.0f) {
                return 0;
            }
            bool probeIs0 = !IsOurs(w0->getCollisionObject());
            const btCollisionObject* other =
                probeIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
            Collider* c = self->ColliderOf(other, probeIs0 ? index1 : index0);
            if (c && ((mask >> c->gameObject()->layer()) & 1) &&
                std::find(out->begin(), out->end(), c) == out->end()) {
                out->push_back(c);
            }
            return 0;
        }
    } cb;
    cb.self = this;
    cb.mask = layerMask;
    cb.out = &out;
    world_->contactTest(&probe, cb);
    std::sort(out.begin(), out.end(),
              [](const Collider* a, const Collider* b) { return a->serial_ < b->serial_; });
    return out;
}

// The module -----------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<PhysicsWorldImpl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(float dt) {
    impl_->Step(dt);
}

void PhysicsWorld::PollEvents() {
    if (!DebugView::enabled || !DebugLines::drawn()) {
        return;
    }
    for (const PhysicsDebugLine& line : impl_->DebugLines()) {
        DebugLines::Add(line.a, line.b, line.color);
    }
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit,
                           float maxDistance, int layerMask) {
    return impl_->Raycast(origin, direction, hit, maxDistance, layerMask);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius,
                                                   int layerMask) {
    return impl_->OverlapSphere(center, radius, layerMask);
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    impl_->SetLayerCollision(layerA, layerB, !ignore);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    if (layerA < 0 || layerA >= Physics::kLayerCount || layerB < 0 ||
        layerB >= Physics::kLayerCount) {
        return false;
    }
    return !impl_->LayersCollide(layerA, layerB);
}

Vector3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}
void PhysicsWorld::SetGravity(const Vector3& gravity) {
    impl_->gravity = gravity;
}
void PhysicsWorld::SyncTransforms() {
    impl_->SyncTransforms();
}
std::vector<PhysicsDebugLine> PhysicsWorld::DebugLines() {
    return impl_->DebugLines();
}
btDiscreteDynamicsWorld& PhysicsWorld::bullet() {
    return impl_->world();
}

}  // namespace kerbside
