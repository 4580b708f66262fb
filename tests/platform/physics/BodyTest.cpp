/*
 * Steps a small physics world and checks how a Rigidbody and its Transform drive each other. Each
 * run builds a PhysicsScene first, adds objects over a ground whose top is at y = 0, lets time
 * pass with Steps or Seconds, and then reads the Transform or the body. A step is 0.02 s, so one
 * second is 50 steps. A box 1 m high rests with its centre at 0.5, give or take a small contact
 * tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PhysicsScene.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"

namespace kerbside {
namespace {

using testing::PhysicsScene;

TEST(RigidbodyTest, DroppedBoxComesToRestOnTheGround) {
    PhysicsScene scene;
    Rigidbody* box = PhysicsScene::MakeBox("Box", Vector3(0.0f, 3.0f, 0.0f), Vector3(1.0f));
    // The fall of 2.5 m takes about 0.7 s, which leaves over two seconds to come to rest.
    scene.Seconds(3.0f);
    Vector3 p = box->transform()->position();
    EXPECT_NEAR(p.y, 0.5f, 0.03f);
    EXPECT_NEAR(p.x, 0.0f, 0.01f);
    EXPECT_NEAR(p.z, 0.0f, 0.01f);
    EXPECT_LT(Vec3::Magnitude(box->velocity()), 0.05f);
    EXPECT_LT(Quat::Angle(box->transform()->rotation(), Quat::identity), 1.0f);
}

TEST(RigidbodyTest, KinematicBodyStaysAndFallsAgainOnceDynamic) {
    PhysicsScene scene;
    Rigidbody* body = PhysicsScene::MakeBox("Held", Vector3(0.0f, 2.0f, 0.0f), Vector3(1.0f));
    body->SetKinematic(true);
    // A dynamic box dropped onto it must not push it.
    Rigidbody* falling =
        PhysicsScene::MakeBox("Falling", Vector3(0.0f, 4.0f, 0.0f), Vector3(1.0f), 50.0f);
    scene.Seconds(2.0f);
    EXPECT_NEAR(body->transform()->position().y, 2.0f, 1e-5f);
    EXPECT_NEAR(falling->transform()->position().y, 3.0f, 0.05f);  // resting on top of it

    // The falling box still lies on top, so the body has to drop to the ground with that load on
    // it.
    body->SetKinematic(false);
    scene.Seconds(2.0f);
    EXPECT_NEAR(body->transform()->position().y, 0.5f, 0.05f);
}

TEST(RigidbodyTest, KinematicBodyFollowsMovePosition) {
    PhysicsScene scene;
    Rigidbody* body = PhysicsScene::MakeBox("Mover", Vector3(0.0f, 2.0f, 0.0f), Vector3(1.0f));
    body->SetKinematic(true);
    scene.Steps(1);
    body->MovePosition(Vector3(1.0f, 2.0f, 0.0f));
    scene.Steps(1);
    EXPECT_NEAR(body->transform()->position().x, 1.0f, 1e-5f);
    // 1 m covered in one step of 0.02 s reads as 50 m/s, though nothing set a velocity.
    EXPECT_NEAR(body->velocity().x, 1.0f / Time::fixedDeltaTime(), 1e-2f);
}

TEST(RigidbodyTest, MovedTransformTeleportsTheBody) {
    PhysicsScene scene;
    Rigidbody* box = PhysicsScene::MakeBox("Box", Vector3(0.0f, 0.5f, 0.0f), Vector3(1.0f));
    scene.Seconds(0.5f);
    // Written past the body, so the next step has to take this place over instead of putting the
    // old one back.
    box->transform()->SetPosition(Vector3(10.0f, 0.5f, 0.0f));
    scene.Steps(1);
    EXPECT_NEAR(box->transform()->position().x, 10.0f, 1e-3f);
}

TEST(RigidbodyTest, ChildCollidersFormOneBodyAroundTheirCentre) {
    PhysicsScene scene;
    GameObject* root = GameObject::Create("Dumbbell");
    root->transform()->SetPosition(Vector3(0.0f, 2.0f, 0.0f));
    auto* rb = root->AddComponent<Rigidbody>();
    for (float x : {-1.0f, 3.0f}) {
        GameObject* part = GameObject::Create("Part", root->transform());
        part->transform()->SetLocalPosition(Vector3(x, 0.0f, 0.0f));
        part->AddComponent<BoxCollider>();
    }
    scene.Steps(1);
    // Two equal boxes at -1 and 3 balance at 1, so the centre of mass lies away from the root's
    // origin.
    EXPECT_NEAR(rb->centerOfMass().x, 1.0f, 1e-4f);
    scene.Seconds(3.0f);
    // Both boxes rest on the ground, so the compound has neither fallen through nor tilted.
    EXPECT_NEAR(root->transform()->position().y, 0.5f, 0.05f);
    EXPECT_LT(Quat::Angle(root->transform()->rotation(), Quat::identity), 2.0f);
}

TEST(RigidbodyTest, CollidersJoinALaterBodyAndTurnStaticWhenItGoes) {
    PhysicsScene scene;
    GameObject* crate = GameObject::Create("Crate");
    crate->transform()->SetPosition(Vector3(0.0f, 3.0f, 0.0f));
    GameObject* lid = GameObject::Create("Lid", crate->transform());
    lid->AddComponent<BoxCollider>();
    scene.Seconds(0.5f);
    EXPECT_EQ(lid->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    EXPECT_NEAR(crate->transform()->position().y, 3.0f, 1e-6f);

    auto* rb = crate->AddComponent<Rigidbody>();
    scene.Seconds(0.3f);
    // Free fall for 0.3 s covers about 0.44 m, so 2.8 leaves some room.
    EXPECT_LT(crate->transform()->position().y, 2.8f);
    EXPECT_EQ(lid->GetComponent<Collider>()->attachedRigidbody(), rb);

    Destroy(rb);
    scene.Steps(1);
    // Read after the step, so that movement up to the removal is not counted as falling on.
    float y = crate->transform()->position().y;
    scene.Seconds(0.5f);
    EXPECT_NEAR(crate->transform()->position().y, y, 1e-6f);
    // The lid is solid ground now.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0.0f, 10.0f, 0.0f), Vec3::down, hit));
    EXPECT_EQ(hit.collider->gameObject(), lid);
    EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST(RigidbodyTest, PushGivenBeforeTheFirstStepCounts) {
    PhysicsScene scene;
    Rigidbody* ball = PhysicsScene::MakeBox("Ball", Vector3(0.0f, 5.0f, 0.0f), Vector3(1.0f), 2.0f);
    ball->useGravity = false;
    // The impulse gives 4 / 2 = 2 m/s at once; the force below gives 100 * 0.02 / 2 = 1 m/s.
    ball->AddForce(Vector3(4.0f, 0.0f, 0.0f), ForceMode::Impulse);
    ball->AddForce(Vector3(0.0f, 0.0f, 100.0f));  // for one step of 0.02 s
    scene.Steps(1);
    EXPECT_NEAR(ball->velocity().x, 2.0f, 1e-4f);
    EXPECT_NEAR(ball->velocity().z, 1.0f, 1e-4f);
}

TEST(RigidbodyTest, DragSlowsOncePerStepEvenWithTransformSyncs) {
    PhysicsScene scene;
    Rigidbody* puck = PhysicsScene::MakeBox("Puck", Vector3(0.0f, 10.0f, 0.0f), Vector3(1.0f));
    puck->useGravity = false;
    puck->drag = 1.0f;
    puck->SetVelocity(Vector3(10.0f, 0.0f, 0.0f));
    for (int i = 0; i < 50; ++i) {
        Physics::SyncTransforms();
        scene.Steps(1);
    }
    // Each step divides the speed by 1 + 1.0 * 0.02, which leaves about 3.72 after 50. Were the
    // drag applied in the sync too, it would be about 1.38.
    EXPECT_NEAR(puck->velocity().x, 10.0f / std::pow(1.02f, 50.0f), 1e-3f);
}

TEST(RigidbodyTest, SameInputsGiveTheSameResult) {
    auto run = [] {
        PhysicsScene scene;
        Rigidbody* a = PhysicsScene::MakeBox("A", Vector3(0.0f, 3.0f, 0.0f), Vector3(1.0f));
        a->transform()->SetRotation(Quat::Euler(20.0f, 10.0f, 5.0f));
        PhysicsScene::MakeBox("B", Vector3(0.3f, 5.0f, 0.2f), Vector3(1.0f));
        scene.Seconds(2.0f);
        return a->transform()->position();
    };
    Vector3 first = run();
    Vector3 second = run();
    // Compared exactly: each run has a scene of its own, so state left over from the first could
    // show here.
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace kerbside
