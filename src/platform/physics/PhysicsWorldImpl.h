#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/object/Object.h"
#include "platform/physics/Collision.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WheelLanes.h"

namespace kerbside {

class Collider;
class Rigidbody;
class Transform;
class WheelCollider;

// Tags kept on every Bullet object of ours (user index 1); user index 2 holds its layer and
// 3 the serial of its body (0: static).
enum class OwnerKind : int { Collider = 1, Body = 2 };

inline bool IsOurs(const btCollisionObject* o) {
    return o->getUserIndex() == int(OwnerKind::Collider) ||
           o->getUserIndex() == int(OwnerKind::Body);
}
inline int LayerOf(const btCollisionObject* o) {
    return o->getUserIndex2();
}
inline int BodySerialOf(const btCollisionObject* o) {
    return o->getUserIndex3();
}
inline bool IsDynamicBody(const btCollisionObject* o) {
    return o->getUserIndex() == int(OwnerKind::Body) && !o->isKinematicObject();
}

// Decides which pairs Bullet considers at all: the layer matrix, never two static colliders,
// never two parts of one body, solid pairs only when one side is a dynamic body, and no
// trigger over a static triangle mesh.
struct LayerPairFilter : btOverlapFilterCallback {
    const std::array<std::uint32_t, 32>* matrix = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

// Brings the lines of `bytes` at `p` toward the cache, for loops over parts that lie all
// over the heap.
inline void Prefetch(const void* p, std::size_t bytes) {
    for (std::size_t at = 0; at < bytes; at += 64) {
        __builtin_prefetch(static_cast<const char*>(p) + at);
    }
}

// Pose of `node` in the axes of `ancestor` (position before the ancestor's own scale), or
// false when `node` is not below `ancestor`.
bool RelativePose(const Transform* node, const Transform* ancestor, Vector3& position,
                  Quaternion& rotation, Vector3& scale);

// What a wheel's ray found.
struct WheelRay {
    bool hit = false;
    float distance = 0.0f;
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    Collider* collider = nullptr;
    // A body under the wheel: the wheel rides on its motion and pushes it back.
    btRigidBody* groundBody = nullptr;
};

// One wheel within a fixed step of the wheel solver, beside its part of the solve: the body
// under it, if any, which it rides on and pushes back at `point`.
struct WheelWork {
    WheelCollider* wheel = nullptr;
    Vector3 point{0.0f};
    btRigidBody* ground = nullptr;
};

// A body whose wheels are solved this step.
struct WheelBodyWork {
    Rigidbody* rb = nullptr;
    int count = 0;
    int steps = 1;
    Vector3 forward{0.0f};
    wheel_lanes::ChassisLanes<float> chassis;
};

// Bodies alike in wheel count and sub-steps, waiting to be solved side by side: lane l holds
// bodies[l], its wheels at [l * count, (l + 1) * count) of works and solve.
struct WheelBatch {
    int count = 0, steps = 0, size = 0;
    std::array<WheelBodyWork, wheel_lanes::kLanes> bodies;
    std::vector<WheelWork> works;
    std::vector<wheel_lanes::WheelLanes<float>> solve;
};

struct WheelTriangle {
    btVector3 corners[3];
    btVector3 lo, hi;  // its box
    // Its plane, as Bullet's triangle ray test works it out for every ray: the unnormalised
    // normal, the plane's offset along it and the tolerance at the edges.
    btVector3 normal;
    btScalar plane, edgeTolerance;
    int index;
};

// The static solids and mesh triangles in a box somewhat larger than a body's wheels reach,
// kept while the wheels stay inside it and no static solid or mesh comes, goes or moves.
struct WheelGroundCache {
    struct Solid {
        const btCollisionObject* object;
        btVector3 lo, hi;  // its box in the broadphase
        int mesh;          // -1: not a mesh
    };
    struct Mesh {
        const btCollisionObject* object;
        btTransform pose;
        // Worked out with the pose, for every wheel ray of every step it is kept.
        btTransform toMesh;
        btVector3 boxLo, boxHi;  // the mesh's box in the world
        int firstTriangle, triangleCount;
    };
    btVector3 lo{0, 0, 0}, hi{-1, -1, -1};
    unsigned meshEpoch = 0, staticEpoch = 0;
    std::vector<Solid> statics;
    std::vector<Mesh> meshes;
    std::vector<WheelTriangle> triangles;
};

// Boxes of a body's nearby triangles in each static mesh, over a region in the mesh's axes
// somewhat larger than the body's shape, kept while the shape stays inside it and the mesh
// stays in the world.
struct MeshReachCache {
    struct Box {
        btVector3 lo, hi;
    };
    struct Mesh {
        const btCollisionObject* object = nullptr;
        unsigned meshEpoch = 0;
        btVector3 lo{0, 0, 0}, hi{-1, -1, -1};
        std::vector<Box> boxes;
    };
    std::vector<Mesh> meshes;
};

// Bullet's dispatcher, with the world its near callback asks which pairs it may pass over.
struct WorldDispatcher : btCollisionDispatcher {
    WorldDispatcher(btCollisionConfiguration* config, PhysicsWorldImpl* world)
        : btCollisionDispatcher(config), world(world) {}
    PhysicsWorldImpl* world;
};

class PhysicsWorldImpl {
public:
    PhysicsWorldImpl();
    ~PhysicsWorldImpl();

    // Colliders, bodies and wheels join the current engine's world when enabled and leave it
    // when disabled or destroyed; leaving twice, or without a world, is harmless.
    template <class Part>
    static void Join(Part* part) {
        Engine::Current().Module<PhysicsWorld>().impl().Add(part);
    }
    template <class Part>
    static void Leave(Part* part) {
        if (part->registeredIndex_ < 0 || !Engine::HasCurrent()) {
            return;
        }
        if (auto* world = Engine::Current().FindModule<PhysicsWorld>()) {
            world->impl().Remove(part);
        }
    }

    void Add(Collider* c);
    void Remove(Collider* c);
    void Add(Rigidbody* rb);
    void Remove(Rigidbody* rb);
    void Add(WheelCollider* w);
    void Remove(WheelCollider* w);
    void MarkTopologyDirty() {
        topologyDirty_ = true;
        prepareNeeded_ = true;
    }
    // A part changed in a way the next Prepare applies (mass, centre, kinematic, shape).
    template <class Part>
    static void Changed(Part* part) {
        if (part->registeredIndex_ < 0 || !Engine::HasCurrent()) {
            return;
        }
        if (auto* world = Engine::Current().FindModule<PhysicsWorld>()) {
            world->impl().prepareNeeded_ = true;
        }
    }
    // A collider's shape fields or trigger switch were set: its next sync looks at them.
    static void Edited(Collider* c);
    // The collider behind a Bullet object and its compound child or triangle index.
    Collider* ColliderOf(const btCollisionObject* obj, int index) const;

    void Step(float dt);
    // Applies added, removed and changed colliders and bodies, without moving anything.
    void Prepare();
    void SyncTransforms();

    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit,
                 float maxDistance, int layerMask);
    // Finds what could lie under a body's wheels, whose rays all stay within [lo, hi]; the
    // next WheelCasts look only at that.
    void GatherWheelGround(Rigidbody* rb, const Vector3& lo, const Vector3& hi);
    // Lists the solids of bodies for this step's GatherWheelGround calls.
    void ListMovingSolids();
    // The entry in the current wheel cache of a mesh under the wheels, its triangles there
    // gathered on first sight; -1 when it has none there.
    int WheelMesh(const btCollisionObject* mesh);
    WheelRay WheelCast(const Vector3& origin, const Vector3& direction, float length, int layer,
                       const btCollisionObject* ignore);
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask);

    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const { return (matrix_[a] >> b) & 1u; }
    Vector3 gravity{0.0f, -9.81f, 0.0f};

    // Applies a body's mass, inertia and centre of mass after a change.
    void ApplyMassProperties(Rigidbody* rb);
    void ApplyKinematic(Rigidbody* rb);
    // Takes a body and the triggers and meshes riding on it out of Bullet, or puts them back
    // at their Transforms' poses, as its simulated switch asks.
    void ApplySimulated(Rigidbody* rb);

    std::vector<PhysicsDebugLine> DebugLines();
    PhysicsState State() const;

    btDiscreteDynamicsWorld& world() { return *world_; }
    const std::vector<WheelCollider*>& wheels() const { return wheels_; }

private:
    struct PairRecord {
        std::uint64_t key;
        Collider* a;  // lower serial
        Collider* b;
        bool trigger;
        const btPersistentManifold* manifold;
    };
    struct PairState {
        std::uint64_t key;
        bool trigger;
        ObjectId a, b;
        unsigned serialA, serialB;
    };

    // Sets the body a collider moves with, and with it whether the collider is looked at every
    // step (on a body) or watches its transform (fixed).
    void SetBody(Collider* c, Rigidbody* rb);
    // Lists in syncing_, in the order they joined, the colliders to look at: those on bodies
    // and those told of a change.
    void ListSyncing();
    void RebuildCollider(Collider* c);
    void RemoveColliderObject(Collider* c);
    void RebuildBody(Rigidbody* rb);
    void ResolveOwners();
    void QueueOwnerCheck(Collider* c);
    void SyncColliders();
    void SyncBodies(float dt);
    void ApplyGravityAndDrag(float dt);
    void SyncBodyFromTransform(Rigidbody* rb);
    // A kinematic body out of the world takes the velocity of its Transform's motion over the
    // step, as Bullet gives one in the world, and keeps its pose there: turned dynamic, it gets
    // its inertia from that pose before it rejoins.
    void FollowOutOfWorld(Rigidbody* rb, float dt);
    void SyncColliderFromTransform(Collider* c);
    void WriteBack();
    void RunWheels(float dt);
    // Places a body's wheels into wheelWork_ and wheelSolve_ and casts their rays; false when
    // it sleeps on with nothing asking it to move.
    bool SetUpWheels(Rigidbody* rb, WheelBodyWork& b);
    // Sub-steps for the body's wheels set up last.
    int WheelSubsteps(const WheelBodyWork& b, float dt) const;
    void SolveAlone(WheelBodyWork& b, float dt);
    void AddToBatch(const WheelBodyWork& b, float dt);
    void SolveBatch(WheelBatch& batch, float dt);
    void FlushBatches(float dt);
    void FinishWheels(const WheelBodyWork& b, const WheelWork* works,
                      const wheel_lanes::WheelLanes<float>* solve, float dt);
    void GatherAndDeliver();
    void CollectPairs(std::vector<PairRecord>& out);
    void RefreshProxy(btCollisionObject* obj);
    Rigidbody* FindBody(Collider* c) const;
    // The nearest body in the world at or above `t`.
    static Rigidbody* BodyAbove(const Transform* t);
    Collision MakeCollision(Collider* self, Collider* other, const PairRecord& pair) const;
    // Bullet's near callback, passing over the pairs MeshPairAtRest finds.
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);
    bool MeshPairAtRest(const btBroadphasePair& pair);
    bool TrianglesNear(Rigidbody* rb, const btCollisionObject* mesh, const btVector3& lo,
                       const btVector3& hi);

    // Declared before the Bullet parts that point at them, so they go last.
    std::array<std::uint32_t, 32> matrix_;
    LayerPairFilter filter_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<WorldDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<DynamicsWorld> world_;

    std::vector<Collider*> colliders_;
    // Beside colliders_, what each asks of the next sync.
    enum : std::uint8_t { kFollowsBody = 1, kMoved = 2, kEdited = 4 };
    std::vector<std::uint8_t> colliderSync_;
    std::vector<Collider*> syncing_;  // reused each sync
    std::vector<Transform*> changedTransforms_;
    // Those with an object of their own that follows a body (triggers and meshes on it).
    std::vector<Collider*> riders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<WheelCollider*> wheels_;
    unsigned nextSerial_ = 1;
    bool topologyDirty_ = true;
    bool matrixDirty_ = false;
    std::vector<PairState> previous_;
    std::vector<PairRecord> pairs_;  // reused each step
    // The wheels of the body being set up.
    std::vector<WheelWork> wheelWork_;
    std::vector<wheel_lanes::WheelLanes<float>> wheelSolve_;
    std::vector<WheelBatch> wheelBatches_;
    std::vector<wheel_lanes::WheelLanes<wheel_lanes::F4>> batchLanes_;
    // Under the current body's wheels: objects, and for meshes their entry in the body's cache.
    struct WheelGround {
        const btCollisionObject* object;
        int mesh;  // -1: not a mesh
    };
    std::vector<const btCollisionObject*> wheelCandidates_;
    std::vector<WheelGround> wheelGround_;
    // The solids of bodies, with their broadphase boxes, by the boxes' low x: nothing moves
    // while the wheels are solved, so one list for the step serves every body's look under its
    // wheels, where Bullet's search would walk every static part of the city each time.
    struct MovingSolid {
        btVector3 lo, hi;
        const btCollisionObject* object;
    };
    std::vector<MovingSolid> movingSolids_;
    btScalar widestMoving_ = 0;
    WheelGroundCache* wheelCache_ = nullptr;  // of the body being solved
    btManifoldArray manifolds_;               // reused by MeshPairAtRest
    // Moves whenever a triangle mesh leaves the world, so no cache holds a freed one.
    unsigned meshEpoch_ = 0;
    // Moves whenever a static solid joins, leaves or moves, so no wheel cache misses it.
    unsigned staticEpoch_ = 0;
    // Moves whenever a body joins or leaves, which may change the body above a collider.
    std::uint64_t bodiesVersion_ = 1;
    // Colliders whose body may have changed: new ones, and those under an added or removed body.
    std::vector<Collider*> ownerPending_;
    bool wheelsDirty_ = true;
    // Something was added, removed or changed since the last Prepare; until then rays and
    // pushes between steps skip its scan of every collider and body.
    bool prepareNeeded_ = true;
};

}  // namespace kerbside
