/*
 * Plans the shipped city and checks the result as geometry: the road network, the buildings, the
 * boundary wall, the two loops around the town, the named places and the car parks. The helpers
 * reduce meshes and roads to flat boxes or sample points, and the tests then compare those.
 * PlanCity turns a description into a plan, and the builders derive solids, surfaces and drawn
 * meshes from that plan. In the flat types x is world x and y is world z.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <queue>

#include "content/city/CityData.h"
#include "content/city/CityDressing.h"
#include "content/city/CityPlaces.h"
#include "content/city/CityProps.h"
#include "content/city/CityScene.h"
#include "content/city/CitySurfaces.h"

namespace kerbside {
namespace {

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. On failure it
// hands back an empty description, and the calling test carries on with that.
CityDescription GameCity() {
    std::string error;
    auto city = LoadCity(std::filesystem::path(KERBSIDE_SOURCE_DIR) / "data" / "city.json", error);
    EXPECT_TRUE(city) << error;
    return city.value_or(CityDescription{});
}

// An upright box seen from above, with world z held in y. Overlaps counts two boxes as overlapping
// when they share more than slack on both axes, so touching walls and rounding errors pass. With
// slack 0.01, spans 0 to 10 and 9.995 to 20 do not overlap, because 9.995 + 0.01 is not below 10.
struct Box2 {
    Vector2 min, max;
    bool Overlaps(const Box2& o, float slack) const {
        return min.x + slack < o.max.x && o.min.x + slack < max.x && min.y + slack < o.max.y &&
               o.min.y + slack < max.y;
    }
};

// The ground-plane boxes of a collision mesh built from boxes (eight corners each).
std::vector<Box2> Footprints(const CityCollision& solid, float leastArea) {
    std::vector<Box2> out;
    // Relies on the vertices of a box lying together in one run of eight; a remainder shorter than
    // eight is ignored.
    for (std::size_t i = 0; i + 8 <= solid.vertices.size(); i += 8) {
        // Starts inside out, so the first corner sets both min and max.
        Box2 b{{1e9f, 1e9f}, {-1e9f, -1e9f}};
        for (std::size_t k = i; k < i + 8; ++k) {
            b.min = glm::min(b.min, Vector2(solid.vertices[k].x, solid.vertices[k].z));
            b.max = glm::max(b.max, Vector2(solid.vertices[k].x, solid.vertices[k].z));
        }
        const Vector2 s = b.max - b.min;
        // A leastArea of 0 keeps all boxes, even thin ones such as posts.
        if (s.x * s.y >= leastArea) {
            out.push_back(b);
        }
    }
    return out;
}

// The streets' carriageways and junction squares, and the straights of the ring road and the
// cycle track.
std::vector<Box2> Carriageways(const CityPlan& plan) {
    std::vector<Box2> out;
    // A copy, so that the loops' straights can be added without touching the plan. Their bends are
    // not covered by the result.
    std::vector<CitySegment> roads = plan.segments;
    for (const CityRing& ring : {RingRoad(plan), CycleTrack(plan)}) {
        roads.insert(roads.end(), ring.straights.begin(), ring.straights.end());
    }
    for (const CitySegment& s : roads) {
        const Vector3 r = s.right() * (s.width() * 0.5f);
        // Two opposite corners of the road, one right of its start and one left of its end.
        // Sorting them with min and max makes the box right whichever way the segment runs, but it
        // is exact for roads along an axis and not for slanted ones.
        const Vector3 a = s.start + r, b = s.end - r;
        out.push_back(
            {{std::min(a.x, b.x), std::min(a.z, b.z)}, {std::max(a.x, b.x), std::max(a.z, b.z)}});
    }
    for (const CityJunction& j : plan.junctions) {
        const Vector2 c{j.position.x, j.position.z};
        // half is the distance from the middle of the junction to its sides, so the square is
        // twice that wide.
        out.push_back({c - Vector2(j.half), c + Vector2(j.half)});
    }
    return out;
}

TEST(CityPlan, TheGameCityIsAConnectedTownWithFourWayAndTJunctionsAndBothRoadWidths) {
    const CityPlan plan = PlanCity(GameCity());
    EXPECT_GE(plan.junctions.size(), 40u);
    int fourWay = 0, tee = 0, twoLane = 0, fourLane = 0;
    for (int j = 0; j < static_cast<int>(plan.junctions.size()); ++j) {
        // Each comparison adds 1 or 0. kind is 4 for a crossroads and 3 for a T; a value below 2
        // would be a dead end.
        fourWay += plan.kind(j) == 4;
        tee += plan.kind(j) == 3;
        EXPECT_GE(plan.kind(j), 2) << plan.junctions[j].name << " is a dead end";
    }
    for (const CitySegment& s : plan.segments) {
        twoLane += s.lanes == 2;
        fourLane += s.lanes == 4;
    }
    EXPECT_GT(fourWay, 0);
    EXPECT_GT(tee, 0);
    EXPECT_GT(twoLane, 0);
    EXPECT_GT(fourLane, 0);

    // A breadth-first walk from junction 0 along the segments. Junctions are marked when queued,
    // not when taken out, so each enters the queue once and loops in the network end by
    // themselves.
    std::vector<bool> seen(plan.junctions.size(), false);
    std::queue<int> open;
    open.push(0);
    seen[0] = true;
    while (!open.empty()) {
        const int j = open.front();
        open.pop();
        for (int si : plan.junctions[j].segments) {
            const CitySegment& s = plan.segments[si];
            // A segment may have been stored from either end, so the far junction is whichever end
            // is not j. The walk ignores driving direction.
            const int other = s.from == j ? s.to : s.from;
            if (!seen[other]) {
                seen[other] = true;
                open.push(other);
            }
        }
    }
    for (std::size_t j = 0; j < seen.size(); ++j) {
        EXPECT_TRUE(seen[j]) << plan.junctions[j].name << " cannot be reached by road";
    }
    int districts = 0;
    for (const char* style : kBuildingStyles) {
        // Adds 1 for a style that at least one block uses, however many blocks share it.
        districts += std::any_of(plan.blocks.begin(), plan.blocks.end(),
                                 [&](const CityBlock& b) { return b.style == style; });
    }
    EXPECT_GE(districts, 3) << "several districts of different styles";
}

TEST(CityPlan, TheSameSeedBuildsTheSameCityAndAnotherSeedAnother) {
    CityDescription d = GameCity();
    const CityPlan plan = PlanCity(d);
    const CityGeometry a = BuildCityProps(plan);
    const CityGeometry b = BuildCityProps(plan);
    // Must come before std::equal, which reads as many elements from the second list as the first
    // one holds.
    ASSERT_EQ(a.solid.vertices.size(), b.solid.vertices.size());
    EXPECT_TRUE(
        std::equal(a.solid.vertices.begin(), a.solid.vertices.end(), b.solid.vertices.begin()));
    d.seed += 1;
    const CityGeometry c = BuildCityProps(PlanCity(d));
    // The size test comes first and short-circuits, so the lists are compared only when they are
    // equally long. Either a different count or a moved vertex is enough to make the cities
    // differ.
    EXPECT_FALSE(
        a.solid.vertices.size() == c.solid.vertices.size() &&
        std::equal(a.solid.vertices.begin(), a.solid.vertices.end(), c.solid.vertices.begin()));
}

// Buildings neither stand on a road or junction nor inside each other; this holds for any
// seed, so a few are tried.
TEST(CityPlan, NoBuildingOverlapsARoadOrAnotherBuilding) {
    CityDescription d = GameCity();
    // The list copies d.seed before the loop starts to overwrite it, so the shipped seed is tried
    // first and the others are unaffected.
    for (unsigned seed : {d.seed, 1u, 77u, 123456u}) {
        SCOPED_TRACE(seed);
        d.seed = seed;
        const CityPlan plan = PlanCity(d);
        const CityGeometry props = BuildCityProps(plan);
        // Buildings are the boxes of more than 4 m²; posts and trunks are far smaller.
        std::vector<Box2> buildings = Footprints(props.solid, 4.0f);
        // The boundary wall and the ring road's barrier stand outside the roads; drop them.
        std::erase_if(buildings, [&](const Box2& b) {
            // True for a box wholly beyond one side of the rectangle around the roads. A building
            // at the edge of town that reaches into that rectangle is kept.
            return b.max.x < plan.roads.min.x || b.min.x > plan.roads.max.x ||
                   b.max.y < plan.roads.min.y || b.min.y > plan.roads.max.y;
        });
        // Guards against a filter that drops too much, which would let the pair checks below pass
        // on next to nothing.
        ASSERT_GT(buildings.size(), 200u);
        const std::vector<Box2> roads = Carriageways(plan);
        // Takes the footprints again with no least area, so posts and trunks are held to the same
        // rule as buildings. ASSERT stops at the first hit instead of printing thousands.
        for (const Box2& b : Footprints(props.solid, 0.0f)) {
            for (const Box2& r : roads) {
                ASSERT_FALSE(b.Overlaps(r, 0.01f))
                    << "solid at " << b.min.x << "," << b.min.y << " stands on the road";
            }
        }
        for (std::size_t i = 0; i < buildings.size(); ++i) {
            // Starting at i + 1 compares each pair once and keeps a building from being tested
            // against itself.
            for (std::size_t k = i + 1; k < buildings.size(); ++k) {
                ASSERT_FALSE(buildings[i].Overlaps(buildings[k], 0.01f))
                    << "buildings at " << buildings[i].min.x << "," << buildings[i].min.y << " and "
                    << buildings[k].min.x << "," << buildings[k].min.y;
            }
        }
    }
}

TEST(CityPlan, TheCityIsWalledInAndTheGroundReachesPastTheWall) {
    const CityPlan plan = PlanCity(GameCity());
    const CityGeometry ground = BuildCitySurfaces(plan);
    // lo starts high and hi starts low, so the first vertex replaces both.
    Vector2 lo(1e9f), hi(-1e9f);
    for (const Vector3& v : ground.ground.vertices) {
        lo = glm::min(lo, Vector2(v.x, v.z));
        hi = glm::max(hi, Vector2(v.x, v.z));
    }
    EXPECT_LT(lo.x, plan.boundary.min.x);
    EXPECT_LT(lo.y, plan.boundary.min.y);
    EXPECT_GT(hi.x, plan.boundary.max.x);
    EXPECT_GT(hi.y, plan.boundary.max.y);
    EXPECT_TRUE(plan.boundary.Contains(plan.roads.min) && plan.boundary.Contains(plan.roads.max));
    // The wall's four sides stand on the boundary line, higher than a bus can climb.
    const CityGeometry props = BuildCityProps(plan);
    int sides = 0;
    const CityRect& wall = plan.boundary;
    const std::vector<Box2> solids = Footprints(props.solid, 0.0f);
    for (const Box2& b : solids) {
        const Vector2 s = b.max - b.min;
        const Vector2 c = (b.min + b.max) * 0.5f;
        // The middle of a wall side lies on one of the four boundary lines: a side along x at the
        // lower edge has its centre close to wall.min.y, however long it is. The distance allows 1
        // for the wall's thickness.
        const bool onTheLine =
            std::min({std::abs(c.x - wall.min.x), std::abs(c.x - wall.max.x),
                      std::abs(c.y - wall.min.y), std::abs(c.y - wall.max.y)}) < 1.0f;
        // The longer measure of the box must reach at least the shorter side of the boundary. That
        // leaves out small solids that happen to stand near the line.
        sides += onTheLine && std::max(s.x, s.y) >= std::min(wall.size().x, wall.size().y);
    }
    EXPECT_EQ(sides, 4);
    EXPECT_GE(plan.description.wallHeight, 1.5f);
    // The ring road runs all round on the grass between the city's outer pavement and the
    // wall, a car's width clear of each.
    const CityRect city{plan.roads.min - Vector2(kPavementWidth),
                        plan.roads.max + Vector2(kPavementWidth)};
    // The boundary shrunk by 2.5 on all sides; an edge point inside it is at least that far from
    // the wall line.
    const CityRect inside{plan.boundary.min + Vector2(2.5f), plan.boundary.max - Vector2(2.5f)};
    const CityRing ring = RingRoad(plan);
    ASSERT_EQ(ring.straights.size(), 4u);
    for (std::size_t k = 0; k < ring.straights.size(); ++k) {
        const CitySegment& s = ring.straights[k];
        const CitySegment& next = ring.straights[(k + 1) % 4];
        // The next straight heads exactly against this one's right, which is a left turn. The % 4
        // takes the last straight back to the first, so the loop is closed.
        EXPECT_NEAR(glm::dot(next.direction, s.right()), -1.0f, 1e-4f)
            << "forward turns left at each corner";
        for (float side : {-0.5f, 0.5f}) {
            for (const Vector3& end : {s.start, s.end}) {
                // A side of -0.5 or 0.5 times the width gives the left or right edge of the road.
                const Vector3 edge = end + s.right() * (side * s.width());
                EXPECT_TRUE(inside.Contains({edge.x, edge.z}));
                // Each term is how far the point lies beyond one side of the city and is negative
                // on the inner side; the largest is the clearance. With city.max.x at 100, an edge
                // at x = 103 is 3 clear, whatever the other three terms are.
                EXPECT_GT(std::max({city.min.x - edge.x, edge.x - city.max.x, city.min.y - edge.z,
                                    edge.z - city.max.y}),
                          2.5f);
            }
        }
        // The corner with index k + 1 lies between straight k and the next one, so it must hold
        // the end of the one and the start of the other.
        const CityRect& corner = ring.corners[(k + 1) % 4];
        EXPECT_TRUE(corner.Contains({s.end.x, s.end.z}) &&
                    corner.Contains({next.start.x, next.start.z}))
            << "the corner square joins the straights";
        EXPECT_TRUE(inside.Contains(corner.min) && inside.Contains(corner.max));
        // A barrier stands all along its inner edge, off the road.
        for (float t = 0.0f; t <= s.length(); t += 5.0f) {
            // The loop turns left, so its inner side is on the left, against right(). The point is
            // 0.6 beyond that edge, and one is tried every 5 along the road.
            const Vector3 p = s.start + s.direction * t - s.right() * (s.width() * 0.5f + 0.6f);
            EXPECT_TRUE(std::any_of(solids.begin(), solids.end(),
                                    [&](const Box2& b) {
                                        return p.x >= b.min.x && p.x <= b.max.x && p.z >= b.min.y &&
                                               p.z <= b.max.y;
                                    }))
                << "no barrier at " << p.x << "," << p.z;
        }
    }
}

// Points `step` apart along and across the lanes of a loop, straights and bends.
std::vector<Vector2> TrackSamples(const CityRing& track, float step) {
    // Handles each straight together with the bend that leads into it, so going once through the
    // straights covers the whole loop. The bends are taken as quarter circles that turn left, with
    // radius track.bend on the centre line.
    std::vector<Vector2> points;
    const std::size_t n = track.straights.size();
    for (std::size_t k = 0; k < n; ++k) {
        const CitySegment& s = track.straights[k];
        const CitySegment& before = track.straights[(k + n - 1) % n];
        // The bend's centre lies one radius back along the previous heading from where this
        // straight starts. After an eastward straight and a left turn, the northward one starts
        // due east of the centre.
        const Vector3 centre = s.start - before.direction * track.bend;
        const Vector3 from = before.end - centre;
        const Vector3 to = s.start - centre;
        // Stays 0.1 inside the edges, so things that stand right beside the track are not counted
        // as on it.
        const float half = s.width() * 0.5f - 0.1f;
        // The small extra on the limit keeps rounding in the repeated addition from losing the
        // outermost row.
        for (float across = -half; across <= half + 1e-3f; across += step) {
            for (float t = 0.0f; t <= s.length(); t += step) {
                const Vector3 p = s.start + s.direction * t + s.right() * across;
                points.push_back({p.x, p.z});
            }
            // Round the bend before the straight, `across` out from its centre line.
            const float r = track.bend + across * glm::dot(s.right(), Vec3::Normalized(to));
            // Quarter-circle length divided by step, rounded down. With r = 10 and step 0.5 that
            // is 15.7 / 0.5, so 31 steps and 32 points about 0.507 apart. The arc must be at least
            // one step long, as steps is a divisor below.
            const int steps = static_cast<int>(r * Mathf::PI * 0.5f / step);
            for (int i = 0; i <= steps; ++i) {
                const float a = static_cast<float>(i) / steps * Mathf::PI * 0.5f;
                // from and to are at right angles, so weighting their unit vectors with cos and
                // sin follows the circle from the end of the last straight (a = 0) to the start of
                // this one.
                const Vector3 p =
                    centre +
                    (Vec3::Normalized(from) * std::cos(a) + Vec3::Normalized(to) * std::sin(a)) * r;
                points.push_back({p.x, p.z});
            }
        }
    }
    return points;
}

// Those of `points` over which a triangle of `g` stands higher than a painted line.
std::vector<Vector2> StandingOver(const CityGeometry& g, const std::vector<Vector2>& points) {
    // Points are sorted into square cells of this size, so a triangle is tested against the points
    // near it and not against the whole track.
    constexpr float kCell = 2.0f;
    std::map<std::pair<int, int>, std::vector<Vector2>> grid;
    // floor is needed for negative coordinates: -0.5 goes to cell -1, while a bare cast would put
    // it in cell 0 with the points on the other side of the axis.
    auto cell = [](float v) { return static_cast<int>(std::floor(v / kCell)); };
    for (const Vector2& p : points) {
        grid[{cell(p.x), cell(p.y)}].push_back(p);
    }
    std::vector<Vector2> over;
    for (const auto& [key, mesh] : g.meshes()) {
        for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
            const Vector3 v[3] = {mesh->positions[mesh->indices[i]],
                                  mesh->positions[mesh->indices[i + 1]],
                                  mesh->positions[mesh->indices[i + 2]]};
            // If the highest corner is no more than 0.05 up, no point of the triangle can be, so
            // flat ground and paint drop out early.
            if (std::max({v[0].y, v[1].y, v[2].y}) <= 0.05f) {
                continue;
            }
            const Vector2 a{v[0].x, v[0].z}, b{v[1].x, v[1].z}, c{v[2].x, v[2].z};
            // Twice the signed area seen from above; the sign depends on the winding.
            const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
            if (std::abs(area) < 1e-6f) {
                continue;  // upright: it covers no ground
            }
            const Vector2 lo = glm::min(glm::min(a, b), c), hi = glm::max(glm::max(a, b), c);
            // Visits the cells under the triangle's bounding rectangle; some may lie outside the
            // triangle itself, which the weights below sort out.
            for (int x = cell(lo.x); x <= cell(hi.x); ++x) {
                for (int z = cell(lo.y); z <= cell(hi.y); ++z) {
                    const auto found = grid.find({x, z});
                    if (found == grid.end()) {
                        continue;
                    }
                    for (const Vector2& p : found->second) {
                        // wb, wc and wa are the point's barycentric weights. Dividing by the
                        // signed area cancels the winding, so triangles facing up and down are
                        // treated alike.
                        const float wb =
                            ((p.x - a.x) * (c.y - a.y) - (c.x - a.x) * (p.y - a.y)) / area;
                        const float wc =
                            ((b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y)) / area;
                        const float wa = 1.0f - wb - wc;
                        // The point is covered when no weight is negative. The height is then
                        // taken at that very point, so a slope counts only where it is high
                        // enough: corners at 0, 0 and 1 with weights 0.5, 0.46 and 0.04 give 0.04,
                        // which passes.
                        if (wa >= 0.0f && wb >= 0.0f && wc >= 0.0f &&
                            wa * v[0].y + wb * v[1].y + wc * v[2].y > 0.05f) {
                            // A point is added once for each triangle above it, so the result can
                            // hold repeats.
                            over.push_back(p);
                        }
                    }
                }
            }
        }
    }
    return over;
}

// The cycle track runs all round between the ring road's barrier and the city, clear of both,
// and nothing drawn stands on its lanes: not the tunnel's hill, a tree or a bench.
TEST(CityPlan, TheCycleTrackRunsInsideTheRingRoadsBarrierWithNothingStandingOnIt) {
    const CityPlan plan = PlanCity(GameCity());
    const CityRing ring = RingRoad(plan);
    const CityRing track = CycleTrack(plan);
    ASSERT_EQ(track.straights.size(), 4u);
    // How far the ring road's barrier reaches inwards from the boundary, on the same scale as
    // fromWall: the road's inset, half its width and 0.8 more for the barrier.
    const float barrier = kRingInset + ring.straights[0].width() * 0.5f + 0.8f;
    const CityRect city{plan.roads.min - Vector2(kPavementWidth),
                        plan.roads.max + Vector2(kPavementWidth)};
    // Distance to the nearest side of the boundary, negative for a point outside it.
    auto fromWall = [&](const Vector2& p) {
        return std::min({p.x - plan.boundary.min.x, plan.boundary.max.x - p.x,
                         p.y - plan.boundary.min.y, plan.boundary.max.y - p.y});
    };
    for (std::size_t k = 0; k < 4; ++k) {
        const CitySegment& s = track.straights[k];
        EXPECT_NEAR(glm::dot(track.straights[(k + 1) % 4].direction, s.right()), -1.0f, 1e-4f)
            << "forward turns left at each corner";
        for (float side : {-0.5f, 0.5f}) {
            // The straight runs parallel to the wall, so its midpoint stands for its whole length
            // on either edge.
            const Vector3 edge = (s.start + s.end) * 0.5f + s.right() * (side * s.width());
            EXPECT_GT(fromWall({edge.x, edge.z}), barrier + 0.2f) << "a verge by the barrier";
            EXPECT_GT(std::max({city.min.x - edge.x, edge.x - city.max.x, city.min.y - edge.z,
                                edge.z - city.max.y}),
                      2.5f);
        }
    }
    // The dressing is built with its flag both ways, so neither variant can put something on the
    // track unnoticed.
    const CityGeometry drawn[] = {BuildCityProps(plan), BuildCityPlaces(plan).geometry,
                                  CityDressingGeometry(plan, false),
                                  CityDressingGeometry(plan, true)};
    const std::vector<Vector2> lanes = TrackSamples(track, 0.5f);
    for (const CityGeometry& g : drawn) {
        // Expected to be empty. ADD_FAILURE does not stop the test, so each point found is listed
        // with its position.
        for (const Vector2& p : StandingOver(g, lanes)) {
            ADD_FAILURE() << "something stands on the track at " << p.x << "," << p.y;
        }
    }
}

TEST(CityPlan, PlacesLevelsNameLieOnTheirRoadsFacingTheTraffic) {
    const CityDescription d = GameCity();
    const CityLayout city = LayOutCity(d);
    for (const CityRoadPlace& stop : d.stops) {
        // Places are looked up by a prefix for their sort and the name from the file, here "stop:"
        // and the stop's name.
        const CityPlace* p = city.places.Find("stop:" + stop.name);
        ASSERT_NE(p, nullptr) << stop.name;
        const int from = city.plan.FindJunction(stop.from);
        const int to = city.plan.FindJunction(stop.to);
        const Vector3 heading =
            Vec3::Normalized(city.plan.junctions[to].position - city.plan.junctions[from].position);
        // Both vectors have length 1, so the dot product is the cosine of the angle between them;
        // above 0.99 means within about 8 degrees.
        EXPECT_GT(glm::dot(p->rotation * Vec3::forward, heading), 0.99f) << stop.name;
        // In the kerb lane, right of the centre line.
        const CitySegment& road = city.plan.segments[city.plan.FindSegment(from, to)];
        const Vector3 centre = city.plan.junctions[from].position;
        // The heading turned a quarter to the right in the ground plane: (0, 0, 1) gives (1, 0,
        // 0). It follows the stop's own from and to, since the stored segment may run the other
        // way.
        const Vector3 right{heading.z, 0.0f, -heading.x};
        // Distance from the centre line to the middle of the outermost lane. On a road 14 wide
        // with lanes of 3.5 that is 5.25, halfway between 3.5 and 7.
        EXPECT_NEAR(glm::dot(p->position - centre, right), (road.width() - road.laneWidth) * 0.5f,
                    0.01f)
            << stop.name;
    }
    for (const char* name :
         {"start:depot", "fuel:ring-road", "bay:depot-1", "junction:j3-3", "tunnel:main"}) {
        EXPECT_NE(city.places.Find(name), nullptr) << name;
    }
    EXPECT_EQ(city.places.tunnelMouths.size(), 2u);
    // The spawn point is the depot start raised by 0.05 and nothing else. The comparison is exact,
    // so the code that sets it must do the same sum.
    EXPECT_EQ(city.spawnPosition,
              city.places.Find("start:depot")->position + Vector3(0.0f, 0.05f, 0.0f));
}

// A bay a bus can park in: inside its car park, clear of every solid thing, with a parked
// vehicle in each bay the file says is taken and at both ends of every kerb bay.
TEST(CityPlan, CarParkBaysAreClearExceptWhereVehiclesAreParked) {
    const CityDescription d = GameCity();
    const CityLayout city = LayOutCity(d);
    const std::vector<Box2> solids = Footprints(city.places.geometry.solid, 0.0f);
    // True when no solid of the places reaches more than 0.05 into the area. Props and dressing
    // are built separately and are not looked at here.
    auto free = [&](const Box2& area) {
        return std::none_of(solids.begin(), solids.end(),
                            [&](const Box2& s) { return s.Overlaps(area, 0.05f); });
    };
    ASSERT_GE(d.carParks.size(), 2u);
    for (const CityBlock& b : city.plan.blocks) {
        if (!b.carPark) {
            continue;
        }
        // carParkIndex points into the description's list, so d must be the description the layout
        // was made from.
        const CityCarPark& park = d.carParks[b.carParkIndex];
        SCOPED_TRACE(park.name);
        const Box2 block{b.rect.min, b.rect.max};
        // Bays are numbered from 1, both in the file's parked list and in the place names.
        int k = 1;
        for (const CityBay& bay : CarParkBays(b, park)) {
            const Box2 area{bay.rect.min, bay.rect.max};
            const bool taken =
                std::find(park.parked.begin(), park.parked.end(), k) != park.parked.end();
            // Compares two booleans, so it works both ways: a taken bay must hold something solid,
            // and any other bay must be empty.
            EXPECT_NE(free(area), taken) << "bay " << k;
            EXPECT_NE(city.places.Find("bay:" + park.name + "-" + std::to_string(k)), nullptr);
            EXPECT_TRUE(block.Overlaps(area, 0.0f));
            ++k;
        }
        const std::vector<CityBay> kerb = CarParkKerbBays(b, park);
        // Stops on a mismatch, because the loop reads both lists with one index.
        ASSERT_EQ(kerb.size(), park.kerbBays.size());
        for (std::size_t i = 0; i < kerb.size(); ++i) {
            const CityRect& r = kerb[i].rect;
            EXPECT_NEAR(r.size().x, park.kerbBays[i], 0.01f);
            EXPECT_TRUE(free({r.min, r.max})) << "kerb bay " << i + 1;
            // A car just beyond each end, and the lane beside the row clear all along.
            for (float x : {r.min.x - 1.0f, r.max.x + 1.0f}) {
                const Vector2 c{x, r.center().y};
                EXPECT_FALSE(free({c - Vector2(0.1f), c + Vector2(0.1f)})) << "kerb bay " << i + 1;
            }
            const float lane = CarParkKerbGate(b).z;
            // A strip 3 wide on the gate's line, from 20 before the bay to 6 past it, which a bus
            // needs for pulling in.
            EXPECT_TRUE(free({{r.min.x - 20.0f, lane - 1.5f}, {r.max.x + 6.0f, lane + 1.5f}}));
            const CityPlace* p =
                city.places.Find("bay:" + park.name + "-kerb-" + std::to_string(i + 1));
            ASSERT_NE(p, nullptr);
            EXPECT_GT(glm::dot(p->rotation * Vec3::forward, Vec3::right), 0.99f) << "faces east";
        }
        // The aisle is open from the gate to the far end of the rows.
        const Vector3 gate = CarParkGate(b, park);
        EXPECT_NE(city.places.Find("via:" + park.name + "-gate"), nullptr);
        // Checks a band 10 wide, centred on the gate, that ends 8 short of the block's far edge.
        EXPECT_TRUE(free({{gate.x, gate.z - 5.0f}, {b.rect.max.x - 8.0f, gate.z + 5.0f}}));
    }
}

}  // namespace
}  // namespace kerbside
