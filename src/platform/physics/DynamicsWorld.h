#pragma once

#include <vector>

#include <btBulletDynamicsCommon.h>

namespace kerbside {

// Bullet's discrete world, whose loops over every object of each step (kinematic state,
// bounds, simulation islands) go over the objects that are not static only, in the world's
// own order, so each does what Bullet's does: the city's thousands of static parts sleep for
// good and only cost the visit. An object changes between static and not only outside the
// world (it is taken out, changed and put back).
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                  btConstraintSolver* solver, btCollisionConfiguration* config);

    void addCollisionObject(btCollisionObject* object, int group = btBroadphaseProxy::StaticFilter,
                            int mask = btBroadphaseProxy::AllFilter ^
                                       btBroadphaseProxy::StaticFilter) override;
    void removeCollisionObject(btCollisionObject* object) override;
    void removeRigidBody(btRigidBody* body) override;
    void updateAabbs() override;

    // The objects that are not static, by their place in the world's array.
    const std::vector<btCollisionObject*>& moving();

protected:
    void saveKinematicState(btScalar timeStep) override;

private:
    // What a removal changes: the object, its place, the array's last object, and its entry
    // here (-1: none).
    struct Removal {
        btCollisionObject* object;
        int index;
        btCollisionObject* last;
        int position;
    };
    Removal BeforeRemoval(btCollisionObject* object);
    void AfterRemoval(const Removal& removal);

    std::vector<btCollisionObject*> moving_;
    bool sorted_ = true;
};

}  // namespace kerbside
