/*
 * Checks rotation and angle maths against hand-worked values, then how a Transform's world values
 * follow changes in the hierarchy above it. The hierarchy tests put an Engine on the stack before
 * creating objects, then change one level and read another. Many read a value before the change on
 * purpose: pose, version and inverse are kept between reads, and a stale one shows only if it was
 * read earlier. Angles are in degrees, with x right, y up and z forward.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/object/GameObject.h"
#include "platform/object/Math.h"
#include "platform/scene/Engine.h"

namespace kerbside {
namespace {

// Compares each component with an absolute tolerance and reports all three, since EXPECT does not
// stop the test. Angles are not wrapped: 359.999 against 0 fails.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(EulerTest, YawTurnsForwardToTheRightAndPitchTiltsItDown) {
    ExpectNear(Quat::Euler(0, 90, 0) * Vec3::forward, Vec3::right);
    ExpectNear(Quat::Euler(90, 0, 0) * Vec3::forward, Vec3::down);
    ExpectNear(Quat::Euler(0, 0, 90) * Vec3::right, Vec3::up);
}

TEST(EulerTest, AnglesRoundTripIntoZeroTo360) {
    struct Case {
        Vector3 in;
        Vector3 out;
    };
    // Angles outside the range come back wrapped: -10 reads as 350 and 370 as 10. A zero must come
    // back near 0, not near 360.
    for (Case c : {Case{{10, 20, 30}, {10, 20, 30}}, Case{{-10, -20, -30}, {350, 340, 330}},
                   Case{{0, 370, 0}, {0, 10, 0}}, Case{{45, 180, 0}, {45, 180, 0}},
                   Case{{0, 0, 0}, {0, 0, 0}}}) {
        ExpectNear(Quat::ToEuler(Quat::Euler(c.in)), c.out, 1e-2f);
    }
}

TEST(MathfTest, RoundsHalvesToEven) {
    struct Case {
        float in;
        int out;
    };
    // Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4; 2.4 and 2.6 show that other
    // values still go to the nearest.
    for (Case c : {Case{2.5f, 2}, Case{3.5f, 4}, Case{-2.5f, -2}, Case{0.5f, 0}, Case{1.5f, 2},
                   Case{2.4f, 2}, Case{2.6f, 3}}) {
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
    }
}

TEST(MathfTest, AnglesTakeTheShortWay) {
    // 10 - 350 is -340, which is 20 the short way through 360; swapping the arguments flips the
    // sign.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
    // Half of the 20 degrees is added to the start and not wrapped, so the result is 360 and not
    // 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 2), 10);
}

TEST(QuatTest, LookRotationAndSlerp) {
    ExpectNear(Quat::LookRotation(Vec3::right) * Vec3::forward, Vec3::right);
    ExpectNear(Quat::ToEuler(Quat::LookRotation({0, 0, -1})), {0, 180, 0}, 1e-2f);
    Quaternion half = Quat::Slerp(Quat::identity, Quat::Euler(0, 90, 0), 0.5f);
    ExpectNear(Quat::ToEuler(half), {0, 45, 0}, 1e-2f);
    ExpectNear(Quat::FromToRotation(Vec3::forward, Vec3::up) * Vec3::forward, Vec3::up);
    // Opposite directions have a zero cross product, so they give no turning axis and need a case
    // of their own. Any axis square to forward will do, so only the landing direction is checked.
    ExpectNear(Quat::FromToRotation(Vec3::forward, Vec3::back) * Vec3::forward, Vec3::back);
}

TEST(TransformTest, ChildFollowsParentAndKeepsWorldPoseWhenReparented) {
    Engine engine;
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetEulerAngles({0, 90, 0});
    GameObject* child = GameObject::Create("child", parent->transform());
    child->transform()->SetLocalPosition({0, 0, 2});
    // The parent's yaw turns the local (0, 0, 2) into (2, 0, 0), and its position adds 10.
    ExpectNear(child->transform()->position(), {12, 0, 0});
    ExpectNear(child->transform()->forward(), Vec3::right);
    ExpectNear(parent->transform()->InverseTransformPoint({12, 0, 0}), {0, 0, 2});

    parent->transform()->SetPosition({0, 0, 0});
    ExpectNear(child->transform()->position(), {2, 0, 0});

    // Without a second argument the world pose is kept, so the local values have to take over what
    // the parent gave, its yaw of 90 included.
    child->transform()->SetParent(nullptr);
    ExpectNear(child->transform()->position(), {2, 0, 0});
    ExpectNear(child->transform()->eulerAngles(), {0, 90, 0}, 1e-2f);
}

TEST(TransformTest, WorldRotationFollowsEveryChangeAboveItOnceRead) {
    Engine engine;
    Transform* root = GameObject::Create("root")->transform();
    Transform* mid = GameObject::Create("mid", root)->transform();
    Transform* leaf = GameObject::Create("leaf", mid)->transform();
    mid->SetLocalEulerAngles({0, 90, 0});
    ExpectNear(leaf->forward(), Vec3::right);

    root->SetEulerAngles({0, 90, 0});
    ExpectNear(leaf->forward(), Vec3::back);
    mid->SetLocalRotation(Quat::identity);
    ExpectNear(leaf->forward(), Vec3::right);

    Transform* other = GameObject::Create("other")->transform();
    other->SetEulerAngles({0, -90, 0});
    leaf->SetParent(other, false);
    ExpectNear(leaf->forward(), Vec3::left);

    // Set together under a turned parent, the world pose is what was asked for.
    leaf->SetPositionAndRotation({1, 2, 3}, Quat::Euler({0, 180, 0}));
    ExpectNear(leaf->position(), {1, 2, 3});
    ExpectNear(leaf->forward(), Vec3::back);
    // Undoing a yaw of -90 is a yaw of 90, which sends (x, y, z) to (z, y, -x): (1, 2, 3) becomes
    // (3, 2, -1).
    ExpectNear(leaf->localPosition(), {3, 2, -1});
}

// Moving a top marks below it only as far as something was read since; whatever was read, a
// later read deep down sees the move.
TEST(TransformTest, DeepPoseFollowsAMoveWhateverWasReadBefore) {
    enum Read { Nothing, Position, Rotation, Both, OnlyMid };
    for (Read read : {Nothing, Position, Rotation, Both, OnlyMid}) {
        Engine engine;
        Transform* root = GameObject::Create("root")->transform();
        Transform* mid = GameObject::Create("mid", root)->transform();
        Transform* leaf = GameObject::Create("leaf", mid)->transform();
        mid->SetLocalPosition({0, 0, 1});
        leaf->SetLocalPosition({0, 0, 1});
        ExpectNear(leaf->position(), {0, 0, 2});
        // Two moves in a row, so that the second meets whatever state the partial reads after the
        // first left behind.
        for (int turn = 1; turn <= 2; ++turn) {
            root->SetPositionAndRotation({5, 0, 0}, Quat::Euler({0, 90.0f * turn, 0}));
            if (read == Position || read == Both) {
                leaf->position();
            }
            if (read == Rotation || read == Both) {
                leaf->rotation();
            }
            if (read == OnlyMid) {
                mid->position();
                mid->rotation();
            }
        }
        root->SetPositionAndRotation({0, 0, 0}, Quat::Euler({0, 90, 0}));
        ExpectNear(leaf->position(), {2, 0, 0});
        ExpectNear(leaf->forward(), Vec3::right);
    }
}

TEST(TransformTest, WorldVersionGrowsWithEveryChangeAboveAndOnlyThen) {
    Engine engine;
    Transform* root = GameObject::Create("root")->transform();
    Transform* mid = GameObject::Create("mid", root)->transform();
    Transform* leaf = GameObject::Create("leaf", mid)->transform();
    Transform* sibling = GameObject::Create("sibling", root)->transform();
    // Runs up root's count of changes, so that the switch to a fresh parent below would lower a
    // version that merely added up counts along the chain.
    for (int i = 0; i < 5; ++i) {
        root->SetPosition({float(i), 0, 0});
    }
    std::uint64_t seen = leaf->worldVersion();
    // Each call also moves the mark on, so it answers for the changes since the call before;
    // calling it twice for one change gives false the second time.
    auto grew = [&] {
        const std::uint64_t now = leaf->worldVersion();
        const bool more = now > seen;
        seen = now;
        return more;
    };
    sibling->SetLocalPosition({1, 0, 0});
    EXPECT_FALSE(grew());
    root->SetPosition({9, 0, 0});
    EXPECT_TRUE(grew());
    mid->SetLocalScale({2, 2, 2});
    EXPECT_TRUE(grew());
    // Under a fresh parent that has counted far fewer changes than the old chain.
    Transform* fresh = GameObject::Create("fresh")->transform();
    leaf->SetParent(fresh, false);
    EXPECT_TRUE(grew());
    root->SetPosition({0, 0, 0});
    EXPECT_FALSE(grew());
    leaf->SetParent(mid);
    EXPECT_TRUE(grew());
}

// The version is kept like the pose: whatever was read since, a change above shows below.
TEST(TransformTest, DeepWorldVersionGrowsWhateverWasReadBefore) {
    enum Read { Nothing, Leaf, OnlyMid, Pose };
    for (Read read : {Nothing, Leaf, OnlyMid, Pose}) {
        Engine engine;
        Transform* root = GameObject::Create("root")->transform();
        Transform* mid = GameObject::Create("mid", root)->transform();
        Transform* leaf = GameObject::Create("leaf", mid)->transform();
        std::uint64_t seen = leaf->worldVersion();
        // The moves jump between levels, so a change near the top follows one further down and the
        // other way round. Reads in between must not use the growth up.
        for (Transform* moved : {root, mid, root, leaf, root}) {
            moved->SetLocalPosition(moved->localPosition() + Vector3(1, 0, 0));
            if (read == Leaf) {
                leaf->worldVersion();
            } else if (read == OnlyMid) {
                mid->worldVersion();
            } else if (read == Pose) {
                leaf->position();
                leaf->rotation();
            }
            const std::uint64_t now = leaf->worldVersion();
            EXPECT_GT(now, seen) << "read " << read;
            seen = now;
        }
    }
}

// Read alone, a child's position is the last column of its matrix to the bit, zeros of either
// sign and all, whichever is read first.
TEST(TransformTest, PositionIsTheMatrixColumnToTheBit) {
    // Negative zeros are among the inputs because -0.0f equals 0.0f under == but has another sign
    // bit; that is why memcmp does the comparing below.
    const Vector3 locals[] = {{1.5f, -2.25f, 3.0f}, {0.0f, -0.0f, 0.0f}, {-0.0f, 7.0f, -0.0f}};
    const Vector3 tops[] = {{0.0f, 0.0f, 0.0f}, {-0.0f, 3.0f, -1.0f}, {12.5f, -0.0f, 4.0f}};
    for (bool matrixFirst : {false, true}) {
        for (const Vector3& top : tops) {
            for (const Vector3& local : locals) {
                Engine engine;
                Transform* root = GameObject::Create("root")->transform();
                Transform* mid = GameObject::Create("mid", root)->transform();
                Transform* leaf = GameObject::Create("leaf", mid)->transform();
                root->SetPositionAndRotation(top, Quat::Euler({0, 33, 0}));
                // Uneven and mirrored scale, with turns on two levels, makes products round, so a
                // sum taken in another order could show in the last bits.
                mid->SetLocalScale({1.0f, 2.0f, -1.5f});
                mid->SetLocalRotation(Quat::Euler({10, 0, 180}));
                leaf->SetLocalPosition(local);
                for (Transform* t : {mid, leaf}) {
                    Vector4 column(0.0f);
                    Vector3 position(0.0f);
                    if (matrixFirst) {
                        column = t->localToWorldMatrix()[3];
                        position = t->position();
                    } else {
                        position = t->position();
                        column = t->localToWorldMatrix()[3];
                    }
                    const Vector3 expected(column);
                    EXPECT_EQ(std::memcmp(&position, &expected, sizeof position), 0)
                        << t->gameObject()->name() << " at " << local.x << "," << local.y << ","
                        << local.z;
                }
            }
        }
    }
}

// The inverse is kept until something above or the transform itself changes.
TEST(TransformTest, InverseFollowsEveryChangeOnceRead) {
    Engine engine;
    Transform* root = GameObject::Create("root")->transform();
    Transform* mid = GameObject::Create("mid", root)->transform();
    Transform* leaf = GameObject::Create("leaf", mid)->transform();
    const Vector3 point(3.0f, 1.0f, -2.0f);
    for (int turn = 0; turn < 4; ++turn) {
        // Fills the kept inverse before this round's changes, so that the check at the end would
        // catch a stale one.
        ExpectNear(leaf->TransformPoint(leaf->InverseTransformPoint(point)), point);
        Transform* moved = turn % 2 ? leaf : root;
        moved->SetPositionAndRotation(moved->position() + Vector3(1.0f, 0.0f, 2.0f),
                                      Quat::Euler({0, 40.0f * float(turn + 1), 0}));
        // From turn 1 on, stretching x between two turned transforms shears leaf's matrix, so
        // position, rotation and scale alone could not give the inverse.
        mid->SetLocalScale({1.0f + float(turn), 1.0f, 1.0f});
        const Vector3 local = leaf->InverseTransformPoint(point);
        // Goes through the matrix itself, with w = 1 so that the translation counts, to test the
        // inverse against the current pose.
        ExpectNear(Vector3(leaf->localToWorldMatrix() * Vector4(local, 1.0f)), point);
    }
}

}  // namespace
}  // namespace kerbside
