// The physics world: Bullet's parts, which pairs it considers, one step stage by stage, and
// the engine module that runs it. Parts, contacts and queries have files of their own.

#include "platform/physics/PhysicsWorld.h"

#include "platform/debug/DebugLines.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/DebugView.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace kerbside {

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
    // Triggers pass over static triangle meshes (the ground, the buildings): nothing asks
    // whether a trigger lies on them, and finding out tests every triangle under it each step.
    auto staticMesh = [](const btCollisionObject* o) {
        return BodySerialOf(o) == 0 && o->hasContactResponse() &&
               o->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE;
    };
    return !staticMesh(a) && !staticMesh(b);
}

PhysicsWorldImpl::PhysicsWorldImpl() {
    matrix_.fill(~0u);
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<WorldDispatcher>(config_.get(), this);
    dispatcher_->setNearCallback(&PhysicsWorldImpl::NearCallback);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                             config_.get());
    world_->setGravity(btVector3(0, 0, 0));
    // Static objects sleep; only what moves gets its bounds refreshed each step.
    world_->setForceUpdateAllAabbs(false);
    // A moving box is kept a quarter of its size ahead along its motion, so a car driving on is
    // filed again in the broadphase every few steps rather than every step.
    broadphase_->setVelocityPrediction(0.25f);
    // And grown on every side by this margin (Bullet keeps it in a global), about what a car
    // covers in a step at town speed: with Bullet's 5 cm more than half the moving boxes were
    // filed again every step, each a walk through the tree and a search for new pairs.
    gDbvtMargin = 0.3f;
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

// One step, stage by stage.
void PhysicsWorldImpl::Step(float dt) {
    if (dt <= 0.0f) {
        return;
    }
    // Colliders follow the transforms the game moved; new and changed ones are built.
    SyncColliders();
    // Bodies follow their moved transforms and MovePosition / MoveRotation targets.
    SyncBodies(dt);
    // Gravity (where wheels do not carry the body) and drag.
    ApplyGravityAndDrag(dt);
    // Suspension, tyres, motor and brake, sub-stepped within the step.
    RunWheels(dt);
    // Bullet moves the bodies and resolves their contacts.
    world_->stepSimulation(dt, 0, dt);
    // Bodies write their pose back; triggers and meshes riding on them follow.
    WriteBack();
    // Trigger and collision callbacks, gathered and de-duplicated.
    GatherAndDeliver();
}

// The colliders on bodies are looked at every step, fixed ones only once told of a change,
// in the order they joined. They lie all over the heap: waiting on memory for each in turn
// is most of the cost, so each is asked for a few colliders ahead, and its object (layer and
// transform) once the collider has come in.
void PhysicsWorldImpl::SyncColliders() {
    ListSyncing();
    constexpr std::size_t kAhead = 8;
    const std::size_t count = syncing_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + 2 * kAhead < count) {
            Prefetch(syncing_[i + 2 * kAhead], sizeof(Collider) + 32);
        }
        if (i + kAhead < count) {
            Prefetch(syncing_[i + kAhead]->gameObject(), sizeof(GameObject));
        }
        SyncColliderFromTransform(syncing_[i]);
    }
    Prepare();
}

void PhysicsWorldImpl::SyncBodies(float dt) {
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody* rb = bodies_[i];
        if (rb->builtSimulated_) {
            SyncBodyFromTransform(rb);
        } else if (rb->kinematic_) {
            FollowOutOfWorld(rb, dt);
        }
    }
    Prepare();
}

void PhysicsWorldImpl::ApplyGravityAndDrag(float dt) {
    for (Rigidbody* rb : bodies_) {
        if (!rb->builtSimulated_) {
            continue;
        }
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
}

// The module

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
PhysicsState PhysicsWorld::State() const {
    return impl_->State();
}
btDiscreteDynamicsWorld& PhysicsWorld::bullet() {
    return impl_->world();
}

}  // namespace kerbside
