/*
 * Checks the world bounds that box, sphere and capsule colliders report, and that changes to a
 * live collider reach raycasts after one step. The bounds cases each pair a function that adds a
 * collider with an object scale and the box expected, and need no step. The last test changes one
 * post several times and looks at it from above with a ray after each step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "PhysicsScene.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"

namespace kerbside {
namespace {

using testing::PhysicsScene;

struct ShapeCase {
    const char* name;
    std::function<Collider*(GameObject*)> add;
    Vector3 scale;
    Vector3 min, max;  // world box, object at the origin
};

class ShapeBoundsTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeBoundsTest, BoundsFollowFieldsAndScale) {
    const ShapeCase& c = GetParam();
    Engine engine;
    GameObject* go = GameObject::Create("Shape");
    // The scale is set before the collider is added, so these cases cover the scale a collider
    // finds, not a later change of it.
    go->transform()->SetLocalScale(c.scale);
    Collider* collider = c.add(go);
    Bounds b = collider->bounds();
    EXPECT_NEAR(glm::distance(b.min, c.min), 0.0f, 1e-3f)
        << b.min.x << " " << b.min.y << " " << b.min.z;
    EXPECT_NEAR(glm::distance(b.max, c.max), 0.0f, 1e-3f)
        << b.max.x << " " << b.max.y << " " << b.max.z;
}

// Off centre and with three different sides, so a lost centre or swapped axes would show in the
// bounds.
Collider* Box(GameObject* go) {
    auto* box = go->AddComponent<BoxCollider>();
    box->SetCenter(Vector3(0.0f, 1.0f, 0.0f));
    box->SetSize(Vector3(2.0f, 1.0f, 4.0f));
    return box;
}
Collider* Ball(GameObject* go) {
    auto* ball = go->AddComponent<SphereCollider>();
    ball->SetRadius(0.5f);
    ball->SetCenter(Vector3(1.0f, 0.0f, 0.0f));
    return ball;
}
// The height of 3 includes the round ends: the bounds reach 1.5 from the centre along the axis,
// not 1.5 plus the radius. Directions 0, 1 and 2 are x, y and z. In the scaled case z doubles to 3
// each way, while the radius stays 0.5.
Collider* Capsule(GameObject* go, int direction) {
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.5f);
    capsule->SetHeight(3.0f);
    capsule->SetDirection(direction);
    return capsule;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeBoundsTest,
    ::testing::Values(
        ShapeCase{"Box", Box, Vec3::one, {-1.0f, 0.5f, -2.0f}, {1.0f, 1.5f, 2.0f}},
        ShapeCase{"ScaledBox", Box, {2.0f, 1.0f, 0.5f}, {-2.0f, 0.5f, -1.0f}, {2.0f, 1.5f, 1.0f}},
        ShapeCase{"Sphere", Ball, Vec3::one, {0.5f, -0.5f, -0.5f}, {1.5f, 0.5f, 0.5f}},
        // A sphere stays round: the largest scale sizes it.
        ShapeCase{
            "ScaledSphere", Ball, {1.0f, 3.0f, 1.0f}, {-0.5f, -1.5f, -1.5f}, {2.5f, 1.5f, 1.5f}},
        ShapeCase{"CapsuleX",
                  [](GameObject* g) { return Capsule(g, 0); },
                  Vec3::one,
                  {-1.5f, -0.5f, -0.5f},
                  {1.5f, 0.5f, 0.5f}},
        ShapeCase{"CapsuleY",
                  [](GameObject* g) { return Capsule(g, 1); },
                  Vec3::one,
                  {-0.5f, -1.5f, -0.5f},
                  {0.5f, 1.5f, 0.5f}},
        ShapeCase{"CapsuleZ",
                  [](GameObject* g) { return Capsule(g, 2); },
                  {1.0f, 1.0f, 2.0f},
                  {-0.5f, -0.5f, -3.0f},
                  {0.5f, 0.5f, 3.0f}}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST(ShapeChangeTest, ChangedFieldsTakeEffectAtTheNextStep) {
    PhysicsScene scene;
    GameObject* go = GameObject::Create("Post");
    go->transform()->SetPosition(Vector3(0.0f, 1.0f, 0.0f));
    auto* box = go->AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0.0f, 10.0f, 0.0f), Vec3::down, hit));
    // The post is centred at y = 1 and is 1 high, so its top is at 1.5; the ray finds it before
    // any step has run.
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-4f);
    box->SetSize(Vector3(1.0f, 3.0f, 1.0f));
    scene.Steps(1);
    ASSERT_TRUE(Physics::Raycast(Vector3(0.0f, 10.0f, 0.0f), Vec3::down, hit));
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-4f);
    box->SetTrigger(true);
    scene.Steps(1);
    ASSERT_TRUE(Physics::Raycast(Vector3(0.0f, 10.0f, 0.0f), Vec3::down, hit));
    // Being a trigger now, the post no longer stops the ray, which goes on to the ground.
    EXPECT_EQ(hit.collider->gameObject(), scene.ground);
    // Moved while still a trigger and made solid before the next step, so that one step has to
    // take in both changes.
    go->transform()->SetPosition(Vector3(3.0f, 1.0f, 0.0f));
    box->SetTrigger(false);
    scene.Steps(1);
    ASSERT_TRUE(Physics::Raycast(Vector3(3.0f, 10.0f, 0.0f), Vec3::down, hit));
    EXPECT_EQ(hit.collider, box);
}

}  // namespace
}  // namespace kerbside
