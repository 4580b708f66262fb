#include <gtest/gtest.h>

#include <string>

#include "platform/object/BoxOverlap.h"

namespace kerbside {
namespace {

// Two unit cubes, the first at the origin, both turned; each case holds with the boxes swapped.
TEST(BoxOverlap, SeparatedOnlyWhereSomeAxisLiesBetweenThem) {
    struct Case {
        std::string name;
        Vector3 at;
        Quaternion turn;
        bool overlap;
        Quaternion firstTurn = Quat::identity;
    };
    const Quaternion none = Quat::identity;
    const Case cases[] = {
        {"the same", Vec3::zero, none, true},
        {"faces 1 cm apart", {1.01f, 0.0f, 0.0f}, none, false},
        {"faces 1 cm into each other", {0.99f, 0.0f, 0.0f}, none, true},
        // A corner turned toward the other box reaches sqrt(2)/2 out.
        {"turned corner just in", {1.2f, 0.0f, 0.0f}, Quat::Euler(0.0f, 45.0f, 0.0f), true},
        {"turned corner just out", {1.22f, 0.0f, 0.0f}, Quat::Euler(0.0f, 45.0f, 0.0f), false},
        // The first's edge along Z against the second's along Y, both pointing at the other:
        // only their cross product separates them, 1.414 m apart.
        {"crossed edges touching",
         {1.38f, 0.0f, 0.0f},
         Quat::Euler(0.0f, 45.0f, 0.0f),
         true,
         Quat::Euler(0.0f, 0.0f, 45.0f)},
        {"crossed edges apart",
         {1.45f, 0.0f, 0.0f},
         Quat::Euler(0.0f, 45.0f, 0.0f),
         false,
         Quat::Euler(0.0f, 0.0f, 45.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OrientedBox a{Vec3::zero, c.firstTurn, Vector3(0.5f)};
        const OrientedBox b{c.at, c.turn, Vector3(0.5f)};
        EXPECT_EQ(BoxesOverlap(a, b), c.overlap);
        EXPECT_EQ(BoxesOverlap(b, a), c.overlap);
    }
}

}  // namespace
}  // namespace kerbside
