/*
 * Keeps a side list of the objects that are not static and runs the world's per-step loops over
 * that list. Adding appends to it, and removal patches it the way Bullet reorders its own array.
 * The island manager, updateAabbs and saveKinematicState read it through moving(), which sorts
 * first if a patch could not keep the order. The list is ordered by world array index, so objects
 * must enter and leave through these overrides.
 */
#include "platform/physics/DynamicsWorld.h"

#include <algorithm>
#include <new>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

namespace kerbside {
namespace {

// Kinematic objects count as moving: they have no island number, but their bounds and saved state
// still change.
bool IsMoving(const btCollisionObject* o) {
    return !o->isStaticObject();
}

bool ByPlace(const btCollisionObject* a, const btCollisionObject* b) {
    return a->getWorldArrayIndex() < b->getWorldArrayIndex();
}

// Bullet's islands, numbered over the moving objects in the world's order as Bullet numbers
// them. A static object is in no island; it gets the tags Bullet would give it every step once,
// as it joins.
class MovingIslands : public btSimulationIslandManager {
public:
    explicit MovingIslands(DynamicsWorld& world) : world_(world) {}

    void updateActivationState(btCollisionWorld* colWorld, btDispatcher* dispatcher) override {
        int index = 0;
        for (btCollisionObject* o : world_.moving()) {
            if (!o->isStaticOrKinematicObject()) {
                o->setIslandTag(index++);
            }
            o->setCompanionId(-1);
            o->setHitFraction(btScalar(1));
        }
        // Only dynamic objects were numbered, so the union-find has exactly one element for each
        // of them.
        initUnionFind(index);
        findUnions(dispatcher, colWorld);
    }

    // Counts the dynamic objects in the same order as updateActivationState, so that index names
    // the same object in both. Nothing may change the list between the two calls.
    void storeIslandActivationState(btCollisionWorld*) override {
        int index = 0;
        for (btCollisionObject* o : world_.moving()) {
            if (!o->isStaticOrKinematicObject()) {
                o->setIslandTag(getUnionFind().find(index));
                // Bullet's island building reads this field as an index into the world's array,
                // not into the moving list, so it has to be the world index.
                getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
                o->setCompanionId(-1);
                ++index;
            } else {
                o->setIslandTag(-1);
                o->setCompanionId(-2);
            }
        }
    }

private:
    DynamicsWorld& world_;
};

}  // namespace

DynamicsWorld::DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                             btConstraintSolver* solver, btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
    // The base owns its island manager and frees it as it was made.
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    m_islandManager = new (btAlignedAlloc(sizeof(MovingIslands), 16)) MovingIslands(*this);
}

void DynamicsWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    if (IsMoving(object)) {
        // Last in the world's array, so last here too.
        moving_.push_back(object);
        return;
    }
    object->setIslandTag(-1);
    object->setCompanionId(-2);
    object->setHitFraction(btScalar(1));
}

void DynamicsWorld::removeCollisionObject(btCollisionObject* object) {
    // The base passes a rigid body on to the virtual removeRigidBody, so going there directly
    // keeps the list from being patched twice.
    if (btRigidBody* body = btRigidBody::upcast(object)) {
        removeRigidBody(body);
        return;
    }
    const Removal removal = BeforeRemoval(object);
    btDiscreteDynamicsWorld::removeCollisionObject(object);
    AfterRemoval(removal);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
    const Removal removal = BeforeRemoval(body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
    AfterRemoval(removal);
}

// Must run before Bullet removes the object, while its array index and the array's last object can
// still be read.
DynamicsWorld::Removal DynamicsWorld::BeforeRemoval(btCollisionObject* object) {
    Removal r{object, object->getWorldArrayIndex(), nullptr, -1};
    if (!m_collisionObjects.size()) {
        return r;
    }
    r.last = m_collisionObjects[m_collisionObjects.size() - 1];
    // The binary search needs a sorted list. For a static object it ends on some other entry or
    // the end, and position stays -1.
    auto at = sorted_ ? std::lower_bound(moving_.begin(), moving_.end(), object, ByPlace)
                      : std::find(moving_.begin(), moving_.end(), object);
    if (at != moving_.end() && *at == object) {
        r.position = static_cast<int>(at - moving_.begin());
    }
    return r;
}

// Bullet fills the gap with the array's last object, which is then last here too, if moving.
void DynamicsWorld::AfterRemoval(const Removal& r) {
    if (r.position >= 0) {
        moving_.erase(moving_.begin() + r.position);
    }
    if (!sorted_ || r.last == r.object || moving_.empty() || moving_.back() != r.last) {
        return;
    }
    // Example: the array is A, B, C, D with A static, and B at 1 is removed. D moves to 1, the
    // list C, D loses D at its end and gets it back before C, giving D, C. If the last object did
    // not land in the gap, the order is left for moving() to restore.
    if (r.last->getWorldArrayIndex() != r.index) {
        sorted_ = false;
        return;
    }
    moving_.pop_back();
    moving_.insert(std::lower_bound(moving_.begin(), moving_.end(), r.last, ByPlace), r.last);
}

const std::vector<btCollisionObject*>& DynamicsWorld::moving() {
    if (!sorted_) {
        std::sort(moving_.begin(), moving_.end(), ByPlace);
        sorted_ = true;
    }
    return moving_;
}

void DynamicsWorld::updateAabbs() {
    // With this flag on, static bounds are wanted too, so the base's full loop runs.
    if (getForceUpdateAllAabbs()) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    for (btCollisionObject* o : moving()) {
        if (o->isActive()) {
            updateSingleAabb(o);
        }
    }
}

void DynamicsWorld::saveKinematicState(btScalar timeStep) {
    for (btCollisionObject* o : moving()) {
        btRigidBody* body = btRigidBody::upcast(o);
        if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject()) {
            body->saveKinematicState(timeStep);
        }
    }
}

}  // namespace kerbside
