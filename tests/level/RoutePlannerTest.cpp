#include <gtest/gtest.h>

#include <cmath>

#include "level/RoutePlanner.h"

namespace kerbside {
namespace {

// Two lanes heading north (+Z) side by side, 3.5 m apart and without links between them,
// the right one turning east at its end onto a lane of its own.
RoutePlanner TwoLanesAndATurn() {
    std::vector<RoutePlanner::Node> nodes;
    auto lane = [&](float x) {
        const int first = static_cast<int>(nodes.size());
        for (int i = 0; i <= 8; ++i) {
            nodes.push_back({{x, 0.0f, i * 10.0f}, {}});
            if (i > 0) {
                nodes[first + i - 1].next.push_back(first + i);
            }
        }
        return first + 8;
    };
    lane(0.0f);
    const int rightEnd = lane(3.5f);
    int previous = rightEnd;
    for (int i = 1; i <= 6; ++i) {
        nodes.push_back({{3.5f + i * 10.0f, 0.0f, 86.0f}, {}});
        nodes[previous].next.push_back(static_cast<int>(nodes.size()) - 1);
        previous = static_cast<int>(nodes.size()) - 1;
    }
    return RoutePlanner(std::move(nodes));
}

struct PlanCase {
    const char* name;
    Vector3 to;
    Vector3 toForward;
    bool found;
    float shortest;  // the drive is no longer than this
};

TEST(RoutePlanner, PlansAlongLanesChangingLaneWhereNeededAndOnlyWithTheTraffic) {
    const RoutePlanner planner = TwoLanesAndATurn();
    const Vector3 from{0.0f, 0.0f, -4.0f};
    const Vector3 north{0.0f, 0.0f, 1.0f};
    const PlanCase cases[] = {
        {"ahead in its own lane", {0.0f, 0.0f, 45.0f}, north, true, 50.0f},
        {"in the next lane", {3.5f, 0.0f, 55.0f}, north, true, 62.0f},
        {"round the turn", {45.0f, 0.0f, 86.0f}, {1.0f, 0.0f, 0.0f}, true, 150.0f},
        {"facing against every lane", {0.0f, 0.0f, 45.0f}, -north, false, 0.0f},
        {"behind on a lane with no way back", {0.0f, 0.0f, -30.0f}, north, false, 0.0f},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Vector3> points = planner.Plan(from, north, c.to, c.toForward);
        ASSERT_EQ(!points.empty(), c.found);
        if (!c.found) {
            continue;
        }
        EXPECT_EQ(points.back(), c.to);
        EXPECT_LE(PathLength(points), c.shortest);
        // Every step goes the way the traffic goes: never back along a lane.
        for (std::size_t i = 1; i < points.size(); ++i) {
            const Vector3 step = points[i] - points[i - 1];
            EXPECT_GE(step.z, -0.01f) << "point " << i;
        }
    }
}

}  // namespace
}  // namespace kerbside
