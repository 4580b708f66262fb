/*
 * Checks that a collider without a body is found by raycasts where it ought to be, one step after
 * something about it changed. Street builds a post under two parents and steps once, so that the
 * world knows it; each case then applies one change, steps again and casts a ray along +z. The
 * distance measured tells where the front face of the box is, and -1 stands for a miss.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "PhysicsScene.h"
#include "platform/physics/Physics.h"

namespace kerbside {
namespace {

using testing::PhysicsScene;

// A fixed post two levels below a street's root, with a spare parent to move it under.
struct Street {
    // Declared first so that the engine is built before the member initialisers below create their
    // objects.
    PhysicsScene scene;
    Transform* root = GameObject::Create("Root")->transform();
    Transform* mid = GameObject::Create("Mid", root)->transform();
    GameObject* post = GameObject::Create("Post", mid);
    BoxCollider* box = post->AddComponent<BoxCollider>();
    Transform* other = GameObject::Create("Other")->transform();

    Street() {
        post->transform()->SetLocalPosition({0.0f, 1.0f, 10.0f});
        other->SetPosition({5.0f, 0.0f, 0.0f});
        scene.Steps(1);
    }

    // Distance along +z from (x, 1, 0) to the post, or -1.
    float Ray(float x, int mask = Physics::AllLayers) {
        RaycastHit hit;
        if (!Physics::Raycast({x, 1.0f, 0.0f}, Vec3::forward, hit, 100.0f, mask)) {
            return -1.0f;
        }
        return hit.distance;
    }
};

// One change to the street, then the ray that looks for the post afterwards: its starting x, its
// layer mask and the distance expected.
struct FixedCase {
    const char* name;
    std::function<void(Street&)> change;
    float x;
    int mask;
    float distance;  // -1: no hit
};

class FixedColliderTest : public ::testing::TestWithParam<FixedCase> {};

// A collider with no body is looked at only when told of a change; every kind of change tells
// it, whatever was read before, and the world has it at its next step.
TEST_P(FixedColliderTest, FollowsEveryChangeByTheNextStep) {
    const FixedCase& c = GetParam();
    Street street;
    // The post's centre is at z = 10 and its box is 1 deep, so the front face is at 9.5. This also
    // makes sure that the world had the old state before the change.
    ASSERT_NEAR(street.Ray(0.0f), 9.5f, 1e-3f);
    c.change(street);
    street.scene.Steps(1);
    EXPECT_NEAR(street.Ray(c.x, c.mask), c.distance, 1e-3f);
    // Where the post moved sideways, its old place must be empty as well, or a stale copy would go
    // unnoticed.
    if (c.x != 0.0f) {
        EXPECT_EQ(street.Ray(0.0f), -1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FixedColliderTest,
    ::testing::Values(FixedCase{"rootMoved",
                                [](Street& s) {
                                    s.root->SetPosition({5.0f, 0.0f, 0.0f});
                                },
                                5.0f, Physics::AllLayers, 9.5f},
                      FixedCase{"rootMovedAfterMidWasRead",
                                [](Street& s) {
                                    // Reading first brings whatever the transform keeps up to
                                    // date; both later moves must still get through. The front
                                    // face ends at 11 - 0.5 = 10.5, while losing the second move
                                    // would give 9.5.
                                    s.mid->position();
                                    s.mid->worldVersion();
                                    s.root->SetPosition({5.0f, 0.0f, 0.0f});
                                    s.root->SetPosition({5.0f, 0.0f, 1.0f});
                                },
                                5.0f, Physics::AllLayers, 10.5f},
                      FixedCase{"resized",
                                [](Street& s) {
                                    // Growing to 3 deep about the same centre brings the front
                                    // face to 10 - 1.5 = 8.5.
                                    s.box->SetSize({1.0f, 1.0f, 3.0f});
                                },
                                0.0f, Physics::AllLayers, 8.5f},
                      FixedCase{"recentred",
                                [](Street& s) {
                                    s.box->SetCenter({0.0f, 0.0f, -2.0f});
                                },
                                0.0f, Physics::AllLayers, 7.5f},
                      FixedCase{"layerLeftTheMask", [](Street& s) { s.post->SetLayer(5); }, 0.0f,
                                ~(1 << 5), -1.0f},
                      FixedCase{"layerInTheMask", [](Street& s) { s.post->SetLayer(5); }, 0.0f,
                                1 << 5, 9.5f},
                      FixedCase{"turnedTrigger", [](Street& s) { s.box->SetTrigger(true); }, 0.0f,
                                Physics::AllLayers, -1.0f},
                      FixedCase{"movedUnderAnother",
                                [](Street& s) { s.post->transform()->SetParent(s.other, false); },
                                5.0f, Physics::AllLayers, 9.5f},
                      FixedCase{"subtreeMovedThenItsNewParent",
                                [](Street& s) {
                                    // The post must follow its grandparent through the new link:
                                    // stopping at the first change would leave it at x = 5, not
                                    // -3.
                                    s.mid->SetParent(s.other, false);
                                    s.other->SetPosition({-3.0f, 0.0f, 0.0f});
                                },
                                -3.0f, Physics::AllLayers, 9.5f},
                      FixedCase{"movedWhileSwitchedOff",
                                [](Street& s) {
                                    // The step in between lets the world see the post switched
                                    // off, so the move happens while it is out and must be picked
                                    // up on its return.
                                    s.post->SetActive(false);
                                    s.scene.Steps(1);
                                    s.mid->SetLocalPosition({5.0f, 0.0f, 0.0f});
                                    s.post->SetActive(true);
                                },
                                5.0f, Physics::AllLayers, 9.5f},
                      FixedCase{"scaled",
                                [](Street& s) {
                                    // The parent's scale moves the centre to z = 30 and makes the
                                    // box 3 deep, so the front face is at 30 - 1.5 = 28.5.
                                    s.mid->SetLocalScale({1.0f, 1.0f, 3.0f});
                                },
                                0.0f, Physics::AllLayers, 28.5f}),
    [](const ::testing::TestParamInfo<FixedCase>& info) { return std::string(info.param.name); });

// Moved between two steps and back again, a fixed collider still ends where it was put.
TEST(FixedColliderTest, MovedAndMovedBackBeforeAStepStaysPut) {
    Street street;
    street.root->SetPosition({5.0f, 0.0f, 0.0f});
    // If only the first move reached the world, the ray at x = 0 would miss.
    street.root->SetPosition({0.0f, 0.0f, 0.0f});
    street.scene.Steps(1);
    EXPECT_NEAR(street.Ray(0.0f), 9.5f, 1e-3f);
}

}  // namespace
}  // namespace kerbside
