#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "traffic/GroundGrid.h"

namespace kerbside {
namespace {

constexpr float kCell = 32.0f;

std::vector<int> Near(const GroundGrid& grid, Vector2 lo, Vector2 hi) {
    std::vector<int> out;
    grid.Near(lo, hi, out);
    return out;
}

bool Has(const std::vector<int>& found, int i) {
    return std::find(found.begin(), found.end(), i) != found.end();
}

// Points on and beside cell edges, on both sides of the origin: each is found by a box that
// only just reaches it, from either side.
TEST(GroundGrid, APointOnACellEdgeIsFoundFromEitherSide) {
    struct Case {
        std::string name;
        Vector2 point;
    };
    const Case cases[] = {
        {"on the origin", {0.0f, 0.0f}},
        {"on an edge", {kCell, 5.0f}},
        {"on a negative edge", {-kCell, -kCell}},
        {"just short of an edge", {std::nextafter(kCell, 0.0f), 1.0f}},
        {"just past a negative edge", {std::nextafter(-kCell, -100.0f), 1.0f}},
        {"far out", {-9000.0f, 12000.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroundGrid grid(kCell);
        const std::vector<Vector2> points{c.point};
        grid.File(points);
        // Boxes of 1 m with an edge or a corner on the point.
        for (const Vector2 corner : {Vector2(1.0f, 1.0f), Vector2(-1.0f, 1.0f),
                                     Vector2(1.0f, -1.0f), Vector2(-1.0f, -1.0f)}) {
            const Vector2 other = c.point + corner;
            EXPECT_TRUE(Has(Near(grid, glm::min(c.point, other), glm::max(c.point, other)), 0));
        }
    }
}

// Against a plain test of every point: whatever lies in the box is found, in ascending order and
// once, however the buckets are shared.
TEST(GroundGrid, EveryPointInTheBoxIsFoundOnceInOrder) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-1500.0f, 1500.0f);
    std::uniform_real_distribution<float> size(0.0f, 120.0f);
    std::vector<Vector2> points(300);
    for (Vector2& p : points) {
        p = {across(random), across(random)};
    }
    GroundGrid grid(kCell);
    grid.File(points);
    for (int look = 0; look < 500; ++look) {
        const Vector2 lo(across(random), across(random));
        const Vector2 hi = lo + Vector2(size(random), size(random));
        const std::vector<int> found = Near(grid, lo, hi);
        EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
        EXPECT_EQ(std::adjacent_find(found.begin(), found.end()), found.end());
        for (int i = 0; i < static_cast<int>(points.size()); ++i) {
            const Vector2 p = points[static_cast<std::size_t>(i)];
            if (p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y) {
                EXPECT_TRUE(Has(found, i)) << "point " << i << " in look " << look;
            }
        }
    }
}

// A point at no real place is never within reach, and a look from no real place finds nothing;
// a box wider than the table finds every real point; filing again forgets the last filing.
TEST(GroundGrid, UnrealPlacesHugeBoxesAndRefiling) {
    GroundGrid grid(kCell);
    const std::vector<Vector2> points{
        {NAN, 0.0f}, {10.0f, 10.0f}, {INFINITY, 3.0f}, {-40.0f, 0.0f}};
    grid.File(points);
    EXPECT_EQ(Near(grid, {-1e6f, -1e6f}, {1e6f, 1e6f}), (std::vector<int>{1, 3}));
    EXPECT_EQ(Near(grid, {-50.0f, -50.0f}, {50.0f, 50.0f}), (std::vector<int>{1, 3}));
    EXPECT_TRUE(Near(grid, {NAN, 0.0f}, {10.0f, 10.0f}).empty());
    const std::vector<Vector2> moved{{500.0f, 500.0f}};
    grid.File(moved);
    EXPECT_TRUE(Near(grid, {-50.0f, -50.0f}, {50.0f, 50.0f}).empty());
    EXPECT_EQ(Near(grid, {490.0f, 490.0f}, {510.0f, 510.0f}), (std::vector<int>{0}));
}

}  // namespace
}  // namespace kerbside
