/*
 * Plays one scripted scene through Bullet's own discrete world and through DynamicsWorld, and
 * requires the final transforms of the bodies to agree bit for bit. Pile builds the scene in its
 * constructor and Run drives it, with the same calls in the same order on both sides, so a
 * difference points to the world class. A second test checks that moving() keeps the order of the
 * world's object array while objects leave and come back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/DynamicsWorld.h"

namespace kerbside {
namespace {

// One Bullet world with its parts, of Bullet's own kind or ours, and a pile of boxes on static
// ground between static posts, with a kinematic pusher.
template <class WorldKind>
struct Pile {
    // Members are built in the order written, so these four parts exist before the world that is
    // given their addresses.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    WorldKind world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape ground{btVector3(50, 1, 50)};
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::unique_ptr<btCollisionObject> pusher;

    Pile() {
        world.setGravity(btVector3(0, -9.81f, 0));
        AddStatic(ground, btVector3(0, -1, 0));
        for (int i = 0; i < 12; ++i) {
            AddStatic(box, btVector3(float(i % 4) * 3 - 4.5f, 0.5f, float(i / 4) * 3 - 3));
            // Every third post also adds a body, which mixes static and moving objects in the
            // world's array. These four start just off centre above the middle row: i = 3 gives x
            // = 4.6, y = 1.9, over the post at x = 4.5, z = 0.
            if (i % 3 == 0) {
                AddBody(btVector3(float(i % 4) * 3 - 4.4f, 1.6f + 0.1f * float(i), 0.2f));
            }
        }
        for (int i = 0; i < 6; ++i) {
            AddBody(btVector3(0.3f * float(i), 3.0f + 1.1f * float(i), 0.1f * float(i)));
        }
        pusher = std::make_unique<btCollisionObject>();
        pusher->setCollisionShape(&box);
        pusher->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        pusher->forceActivationState(DISABLE_DEACTIVATION);
        pusher->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(-8, 0.5f, 0)));
        world.addCollisionObject(pusher.get());
    }

    void AddStatic(btCollisionShape& shape, const btVector3& at) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&shape);
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        o->forceActivationState(ISLAND_SLEEPING);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        world.addCollisionObject(o.get());
        statics.push_back(std::move(o));
    }

    void AddBody(const btVector3& at) {
        btVector3 inertia;
        box.calculateLocalInertia(1, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &box, inertia);
        info.m_startWorldTransform.setOrigin(at);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
    }

    // Steps, moving the pusher along and taking parts out and back in the middle of the arrays.
    void Run() {
        for (int step = 0; step < 240; ++step) {
            btTransform t = pusher->getWorldTransform();
            t.getOrigin() += btVector3(0.05f, 0, 0);
            pusher->setWorldTransform(t);
            // The ground is statics[0], so statics[3] is the post made at i = 2; bodies[4] is the
            // lowest of the falling column.
            if (step == 60) {
                world.removeCollisionObject(statics[3].get());
                world.removeRigidBody(bodies[1].get());
                world.removeCollisionObject(bodies[4].get());
            }
            if (step == 120) {
                world.addRigidBody(bodies[1].get());
                world.addCollisionObject(statics[3].get());
                // Out and back between two steps, the ground misses no step but now stands last in
                // the array.
                world.removeCollisionObject(statics[0].get());
                world.addCollisionObject(statics[0].get());
            }
            if (step == 150) {
                world.addRigidBody(bodies[4].get());
            }
            // With zero substeps allowed, Bullet takes one step of exactly the time given and
            // carries no remainder over.
            world.stepSimulation(1.0f / 50, 0, 1.0f / 50);
        }
    }
};

// Compares raw bytes, so even 0 and -0 count as different, which comparing values would let pass.
bool SameBits(const btTransform& a, const btTransform& b) {
    btTransformFloatData da, db;
    a.serializeFloat(da);
    b.serializeFloat(db);
    return std::memcmp(&da, &db, sizeof da) == 0;
}

TEST(DynamicsWorldTest, StepsLikeBulletsOwnWorldToTheBit) {
    auto bullet = std::make_unique<Pile<btDiscreteDynamicsWorld>>();
    auto ours = std::make_unique<Pile<DynamicsWorld>>();
    bullet->Run();
    ours->Run();
    bool moved = false;
    for (std::size_t i = 0; i < ours->bodies.size(); ++i) {
        const btTransform& a = bullet->bodies[i]->getWorldTransform();
        const btTransform& b = ours->bodies[i]->getWorldTransform();
        EXPECT_TRUE(SameBits(a, b)) << "body " << i;
        // The lowest body starts at y = 1.6, so a height under 1 shows that one really fell.
        moved = moved || a.getOrigin().getY() < 1.0f;
    }
    EXPECT_TRUE(moved);  // the pile fell and was pushed, so there was something to compare
}

TEST(DynamicsWorldTest, ListsTheMovingObjectsInTheWorldsOrder) {
    Pile<DynamicsWorld> pile;
    auto check = [&] {
        std::vector<btCollisionObject*> expected;
        const btCollisionObjectArray& all = pile.world.getCollisionObjectArray();
        for (int i = 0; i < all.size(); ++i) {
            // Only the static flag is tested, so the kinematic pusher counts as moving.
            if (!all[i]->isStaticObject()) {
                expected.push_back(all[i]);
            }
        }
        EXPECT_EQ(pile.world.moving(), expected);
    };
    check();
    pile.world.removeRigidBody(pile.bodies[0].get());
    check();
    // Bullet fills the gap with the last object, so taking out a static post reorders the moving
    // ones too: bodies[9] jumps ahead of bodies[2].
    pile.world.removeCollisionObject(pile.statics[5].get());
    check();
    pile.world.removeCollisionObject(pile.pusher.get());
    check();
    pile.world.addCollisionObject(pile.pusher.get());
    pile.world.addRigidBody(pile.bodies[0].get());
    check();
}

}  // namespace
}  // namespace kerbside
