/*
 * Checks the planned street life of the city (overtaking cars, bikes and pedestrians) against the
 * road network and the geometry it has to share space with. Each test lays out the city itself and
 * keeps no state for the next. The planning tests call PlanCityStreetLife and compare its loops,
 * placements and walking routes with the layout. The last test instead boots the registered scene,
 * steps it and samples where the riders are. The small helpers between the tests work on the
 * ground plane or on a network passed in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>

#include "content/BuildList.h"
#include "content/city/CityData.h"
#include "content/city/CityDressing.h"
#include "content/city/CityScene.h"
#include "content/city/CitySignals.h"
#include "content/city/CityStreetLife.h"
#include "platform/object/GameObject.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Engine.h"
#include "traffic/Bike_TrafficHandler.h"
#include "traffic/Vehicle_Traffic_OverTake.h"

namespace kerbside {
namespace {

// Bikes halt at the track's rest points only, once each way round at each; the scene's
// vehicles start apart from the others of their kind and from the pool's cars.
TEST(CityStreetLife, BikesHaltAtTheTrackRestPointsAndTheSceneVehiclesStartApart) {
    const CityLayout city = LayOutCity(CityCatalog());
    const CityTrafficNetwork& net = city.traffic;
    const CityStreetLifePlan life = PlanCityStreetLife(city.plan, net);
    const std::vector<Vector3> rests = TrackRestPoints(CycleTrack(city.plan));
    ASSERT_EQ(net.trackLoops.size(), 2u);
    ASSERT_EQ(life.stopNodes.size(), rests.size() * net.trackLoops.size());
    for (std::size_t l = 0; l < net.trackLoops.size(); ++l) {
        const std::vector<int>& loop = net.trackLoops[l];
        for (std::size_t k = 0; k < rests.size(); ++k) {
            // stopNodes holds one block per loop, with the rest points in the same order in each.
            // With 4 rest points, the third one on the second loop is entry 1 * 4 + 2 = 6. The
            // size assertion above keeps this index in range.
            const int n = life.stopNodes[l * rests.size() + k];
            EXPECT_TRUE(std::count(loop.begin(), loop.end(), n)) << "on its way round the track";
            EXPECT_LT(Vec3::Distance(net.nodes[n].position, rests[k]), 8.0f)
                << "beside the rest point";
        }
    }
    // A set drops duplicates, so the sizes match only if no node serves as a stop twice, whether
    // for two rest points or for both loops.
    EXPECT_EQ(std::set<int>(life.stopNodes.begin(), life.stopNodes.end()).size(),
              life.stopNodes.size());
    EXPECT_EQ(life.overtakers.size(), static_cast<std::size_t>(kCityOvertakers));
    EXPECT_EQ(life.bikes.size(), static_cast<std::size_t>(kCityBikes));
    for (const auto* kind : {&life.overtakers, &life.bikes}) {
        // Starts empty for each kind, so an overtaking car and a bike may start close together.
        // Only vehicles of one kind and the spawns are held apart.
        std::vector<Vector3> placed;
        for (const CityLanePlacement& p : *kind) {
            // The start node must have exactly one way on, and it must be the placement's own next
            // node. A fork there fails even if one of its branches matches.
            EXPECT_EQ(net.nodes[p.at].next, std::vector<int>{p.next});
            const Vector3& at = net.nodes[p.at].position;
            for (const Vector3& other : placed) {
                EXPECT_GT(Vec3::Distance(at, other), 15.0f);
            }
            for (const CitySpawn& spawn : net.spawns) {
                EXPECT_GT(Vec3::Distance(at, spawn.position), 15.0f);
            }
            // Added only after the comparisons, so a placement is never measured against itself.
            placed.push_back(at);
        }
    }
}

// Positive when b lies counterclockwise of a, negative when clockwise, zero when parallel: (1, 0)
// and (0, 1) give 1.
float Cross(const Vector2& a, const Vector2& b) {
    return a.x * b.y - a.y * b.x;
}

// Two segments cross when the ends of each lie on opposite sides of the other. For (0,0)-(2,2) and
// (0,2)-(2,0) the sides are 4, -4 and -4, 4, so both products are negative. The tests are strict:
// segments that only touch at an end or lie on one line do not count, so links that share a node
// are not reported.
bool SegmentsCross(const Vector2& a, const Vector2& b, const Vector2& c, const Vector2& d) {
    const float d1 = Cross(b - a, c - a), d2 = Cross(b - a, d - a);
    const float d3 = Cross(d - c, a - c), d4 = Cross(d - c, b - c);
    return d1 * d2 < 0.0f && d3 * d4 < 0.0f;
}

// World z becomes the y of the flat vector, so .y on any Vector2 here means z.
Vector2 Flat(const Vector3& p) {
    return {p.x, p.z};
}

// A loop of the network each way round that no other node leads onto, that leads nowhere else
// and that no other link crosses, on the right of its centre line, so what heeds no signals
// keeps to it: from where each of its vehicles starts, every node its way reaches lies far from
// every signal line. The overtaking cars keep to the ring road, the bikes to the cycle track.
TEST(CityStreetLife, OvertakingCarsKeepToTheRingRoadAndBikesToTheTrackFarFromEverySignalLine) {
    const CityLayout city = LayOutCity(CityCatalog());
    const CityTrafficNetwork& net = city.traffic;
    const CityStreetLifePlan life = PlanCityStreetLife(city.plan, net);
    // loops and vehicles are references into the network and the plan, so city and life must
    // outlive the cases. The ring is held by value.
    struct Case {
        const char* what;
        CityRing ring;
        const std::vector<std::vector<int>>& loops;
        const std::vector<CityLanePlacement>& vehicles;
        int count;
    };
    const Case cases[] = {
        {"the ring road", RingRoad(city.plan), net.ringLoops, life.overtakers, kCityOvertakers},
        {"the cycle track", CycleTrack(city.plan), net.trackLoops, life.bikes, kCityBikes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.loops.size(), 2u);
        // Gathers the nodes of both ways round, so the checks after the loop treat the two as one
        // closed set.
        std::set<int> onLoop;
        for (std::size_t l = 0; l < c.loops.size(); ++l) {
            const std::vector<int>& loop = c.loops[l];
            ASSERT_GT(loop.size(), 100u);
            const Vector2 middle = city.plan.boundary.center();
            for (std::size_t k = 0; k < loop.size(); ++k) {
                const CityTrafficNode& node = net.nodes[loop[k]];
                const Vector3& next = net.nodes[loop[(k + 1) % loop.size()]].position;
                // Exactly one way on, to the next node in the list, with the last leading back to
                // the first. The crossing check below relies on this when it reads next[0] of a
                // loop node.
                ASSERT_EQ(node.next, std::vector<int>{loop[(k + 1) % loop.size()]});
                EXPECT_TRUE(onLoop.insert(loop[k]).second) << "the loops share no node";
                // The wall lies on the right of the forward way round, the city on its left.
                const Vector3 along = next - node.position;
                // Right of travel on the ground: heading along +z gives +x. For a node 10 m to the
                // +x side of the middle and heading +z, the dot product with toMiddle is negative,
                // so the middle is on the left, as the first loop requires. The second loop must
                // give the opposite.
                const Vector3 right{along.z, 0.0f, -along.x};
                const Vector3 toMiddle = Vector3(middle.x, 0.0f, middle.y) - node.position;
                EXPECT_EQ(glm::dot(right, toMiddle) < 0.0f, l == 0);
                const bool onStraight = std::any_of(
                    c.ring.straights.begin(), c.ring.straights.end(), [&](const CitySegment& s) {
                        // t is the distance along the straight and off the distance to the side of
                        // it. Taking off as an absolute value lets one test serve both ways round,
                        // each half a lane from the line through the start.
                        const float t = glm::dot(node.position - s.start, s.direction);
                        const float off = std::abs(glm::dot(node.position - s.start, s.right()));
                        return t >= -0.01f && t <= s.length() + 0.01f &&
                               std::abs(off - s.laneWidth * 0.5f) < 0.01f;
                    });
                const bool inCorner =
                    std::any_of(c.ring.corners.begin(), c.ring.corners.end(),
                                [&](const CityRect& r) { return r.Contains(Flat(node.position)); });
                EXPECT_TRUE(onStraight || inCorner)
                    << "node at " << node.position.x << "," << node.position.z;
            }
        }
        for (std::size_t n = 0; n < net.nodes.size(); ++n) {
            // Links between loop nodes were already checked above, so only the rest of the network
            // is tried here, against each loop link.
            if (onLoop.count(static_cast<int>(n))) {
                continue;
            }
            const Vector2 from = Flat(net.nodes[n].position);
            for (int next : net.nodes[n].next) {
                EXPECT_FALSE(onLoop.count(next)) << "another way leads onto it";
                const Vector2 to = Flat(net.nodes[next].position);
                for (int a : onLoop) {
                    const Vector3& p = net.nodes[a].position;
                    EXPECT_FALSE(SegmentsCross(
                        Flat(p), Flat(net.nodes[net.nodes[a].next[0]].position), from, to))
                        << "another way crosses it at " << p.x << "," << p.z;
                }
            }
        }
        ASSERT_EQ(c.vehicles.size(), static_cast<std::size_t>(c.count));
        int eachWay[2] = {0, 0};
        for (const CityLanePlacement& p : c.vehicles) {
            ASSERT_TRUE(onLoop.count(p.at) && onLoop.count(p.next));
            // The assertion above puts p.at on one of the two loops, so a node missing from the
            // first must be on the second.
            eachWay[std::count(c.loops[0].begin(), c.loops[0].end(), p.at) ? 0 : 1]++;
            // Follows every link reachable from the placement's next node. A node is marked as it
            // is pushed, so it is visited once and the walk ends although the loop is closed.
            std::set<int> reached{p.next};
            std::vector<int> open{p.next};
            while (!open.empty()) {
                const int n = open.back();
                open.pop_back();
                EXPECT_TRUE(onLoop.count(n));
                for (const CitySignalLine& line : net.lines) {
                    EXPECT_GT(Vec3::Distance(net.nodes[n].position, line.position), 30.0f);
                }
                for (int next : net.nodes[n].next) {
                    if (reached.insert(next).second) {
                        open.push_back(next);
                    }
                }
            }
        }
        // Both halves must equal count / 2 while the total equals count, so the planned number has
        // to be even: 5 vehicles could not pass as 2 and 2.
        EXPECT_EQ(eachWay[0], c.count / 2);
        EXPECT_EQ(eachWay[1], c.count / 2);
    }
}

// Whether a ground point lies on a carriageway or a junction square.
bool OnTheRoad(const CityPlan& plan, const Vector3& p) {
    for (const CityJunction& j : plan.junctions) {
        // The larger of the two axis offsets makes this a square, not a circle: with half = 8 the
        // point (7, 7) off the centre is inside. The edge itself counts as off the road, as it
        // does for the segments below.
        if (std::max(std::abs(p.x - j.position.x), std::abs(p.z - j.position.z)) < j.half) {
            return true;
        }
    }
    for (const CitySegment& s : plan.segments) {
        const float along = glm::dot(p - s.start, s.direction);
        if (along > 0.0f && along < s.length() &&
            std::abs(glm::dot(p - s.start, s.right())) < s.width() * 0.5f) {
            return true;
        }
    }
    return false;
}

// Pedestrians keep to the pavements but for the crossings, which they take only at a
// semaphore's crossing, and a loop walked either way crosses the same roads.
TEST(CityStreetLife, PedestriansWalkThePavementsAndStepDownOnlyToCross) {
    const CityLayout city = LayOutCity(CityCatalog());
    const CityStreetLifePlan life = PlanCityStreetLife(city.plan, city.traffic);
    ASSERT_GE(life.walkers.size(), static_cast<std::size_t>(kWalkersPerCrossing));
    for (std::size_t w = 0; w < life.walkers.size(); ++w) {
        SCOPED_TRACE(w);
        const std::vector<CityWalkPoint>& route = life.walkers[w].route;
        const std::size_t n = route.size();
        EXPECT_GT(route[static_cast<std::size_t>(life.walkers[w].start)].position.y, 0.1f);
        // Set once a point with a crossing has been passed and kept for the whole way over. The
        // scan begins at point 0, not at the walker's start, so the route must list a crossing's
        // point before its first point on the road.
        bool crossing = false;
        for (std::size_t i = 0; i < n; ++i) {
            const CityWalkPoint& p = route[i];
            const CityWalkPoint& q = route[(i + 1) % n];
            // A negative crossing means the point waits for none; otherwise it is an index into
            // the network's signal lines.
            if (p.crossing >= 0) {
                EXPECT_TRUE(city.plan.junctions[city.traffic.lines[p.crossing].junction].semaphore);
                crossing = true;
            }
            // A leg on the pavement stays off the road all along.
            if (p.position.y > 0.1f && q.position.y > 0.1f) {
                for (float t : {0.0f, 0.25f, 0.5f, 0.75f}) {
                    EXPECT_FALSE(OnTheRoad(city.plan, Vec3::Lerp(p.position, q.position, t)))
                        << "leg " << i << " at " << t;
                }
            }
            // Down from the kerb only where a crossing has let the walker go; back up, the
            // next road needs its own.
            if (q.position.y < 0.1f) {
                EXPECT_TRUE(crossing) << "leg " << i << " steps onto the road unbidden";
            }
            // Cleared after the check above and only on the leg back up, so a crossing with
            // several points on the road needs one permission, while stepping up onto an island
            // ends it.
            if (p.position.y < 0.1f && q.position.y > 0.1f) {
                crossing = false;
            }
        }
    }
}

// Ground-plane distance from `p` to the segment `a`-`b`.
float ToSegment(const Vector2& p, const Vector2& a, const Vector2& b) {
    const Vector2 ab = b - a;
    // Clamping keeps the nearest point on the segment: for p (3, 4) and the segment (0, 0)-(2, 0),
    // t is 1.5, cut to 1, and the distance is taken to (2, 0). The small floor avoids dividing by
    // zero when a and b coincide; t is then 0 and the result is the distance to a.
    const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-9f), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

// Ground-plane distance between the leg `a`-`b` and the triangle `t`.
float LegToTriangle(const Vector2& a, const Vector2& b, const std::array<Vector2, 3>& t) {
    // Twice the signed area. Multiplying each side test by it makes the result the same for either
    // winding.
    const float area = Cross(t[1] - t[0], t[2] - t[0]);
    auto inside = [&](const Vector2& p) {
        const float s = Cross(t[1] - t[0], p - t[0]) * area;
        const float u = Cross(t[2] - t[1], p - t[1]) * area;
        const float v = Cross(t[0] - t[2], p - t[2]) * area;
        // An upright face flattens to a line with no area, so nothing counts as inside it, and its
        // edges alone decide the distance.
        return std::abs(area) > 1e-9f && s >= 0.0f && u >= 0.0f && v >= 0.0f;
    };
    if (inside(a) || inside(b)) {
        return 0.0f;
    }
    float best = std::numeric_limits<float>::max();
    for (int k = 0; k < 3; ++k) {
        const Vector2& c = t[k];
        const Vector2& d = t[(k + 1) % 3];
        if (SegmentsCross(a, b, c, d)) {
            return 0.0f;
        }
        // When two segments do not cross, the shortest distance between them touches an end of one
        // of them. The corner d is left out because it is c of the next edge.
        best = std::min({best, ToSegment(c, a, b), ToSegment(a, c, d), ToSegment(b, c, d)});
    }
    return best;
}

// No pedestrian's walk passes through anything that stands on the ground: lamps, trees,
// signal posts, shelters, benches, bins, planters, snowmen, snow banks, buildings. A figure
// is a body 0.3 m round from ankle to head height.
TEST(CityStreetLife, PedestriansWalkClearOfEverythingStandingInTheStreets) {
    constexpr float kBody = 0.3f;
    constexpr float kAnkle = 0.3f;
    constexpr float kHead = 1.9f;
    Engine engine;
    const CityLayout city = LayOutCity(CityCatalog());
    CityGeometry standing = BuildCityGeometry(city);
    // Must come before take reads standing, so that whatever the signals add to it is measured
    // too.
    BuildCitySignals(city, standing, nullptr);
    // A triangle flattened to the ground. The box from min to max allows a cheap rejection, and
    // at, the centre in space, serves only the failure message.
    struct Part {
        std::array<Vector2, 3> corners;
        Vector2 min, max;
        Vector3 at;
    };
    std::vector<Part> parts;
    auto take = [&](const CityGeometry& g, bool flatToo) {
        for (const auto& [key, mesh] : g.meshes()) {
            const auto s = static_cast<CitySurface>(key.surface);
            // The surfaces people walk or drive on are no obstacles. The dressing is taken with
            // flatToo set, so there only height decides.
            if (!flatToo && (s == CitySurface::Asphalt || s == CitySurface::Pavement ||
                             s == CitySurface::Grass)) {
                continue;
            }
            // Written as i + 2 rather than size - 2 because the size is unsigned: an empty mesh
            // would wrap round to a huge limit.
            for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
                const Vector3 v[3] = {mesh->positions[mesh->indices[i]],
                                      mesh->positions[mesh->indices[i + 1]],
                                      mesh->positions[mesh->indices[i + 2]]};
                const float low = std::min({v[0].y, v[1].y, v[2].y});
                const float high = std::max({v[0].y, v[1].y, v[2].y});
                // Only what lies wholly above the head or below the ankle is dropped. A triangle
                // from 1.5 m to 4 m stays, and its whole outline on the ground counts, including
                // the part above the head.
                if (low > kHead || high < kAnkle) {
                    continue;
                }
                Part p{{Vector2(v[0].x, v[0].z), Vector2(v[1].x, v[1].z), Vector2(v[2].x, v[2].z)},
                       {},
                       {},
                       (v[0] + v[1] + v[2]) / 3.0f};
                p.min = glm::min(glm::min(p.corners[0], p.corners[1]), p.corners[2]);
                p.max = glm::max(glm::max(p.corners[0], p.corners[1]), p.corners[2]);
                parts.push_back(p);
            }
        }
    };
    take(standing, false);
    take(CityDressingGeometry(city.plan, false), true);
    take(CityDressingGeometry(city.plan, true), true);
    // Keeps the test from passing merely because hardly any geometry was collected.
    ASSERT_GT(parts.size(), 1000u);

    const CityStreetLifePlan life = PlanCityStreetLife(city.plan, city.traffic);
    std::set<std::vector<std::pair<float, float>>> walked;
    for (std::size_t w = 0; w < life.walkers.size(); ++w) {
        const std::vector<CityWalkPoint>& route = life.walkers[w].route;
        std::vector<std::pair<float, float>> key;
        for (const CityWalkPoint& p : route) {
            key.emplace_back(p.position.x, p.position.z);
        }
        // Only an identical list of points is skipped. The same loop walked the other way or
        // listed from another point is measured again, which costs time but changes no result.
        if (!walked.insert(key).second) {
            continue;  // the same loop as another walker's
        }
        SCOPED_TRACE(w);
        for (std::size_t i = 0; i < route.size(); ++i) {
            const Vector2 a{route[i].position.x, route[i].position.z};
            const Vector3& next = route[(i + 1) % route.size()].position;
            const Vector2 b{next.x, next.z};
            // The leg's box is widened by the body's radius, so a triangle outside it is more than
            // 0.3 m away and skipping it cannot hide a failure.
            const Vector2 lo = glm::min(a, b) - Vector2(kBody),
                          hi = glm::max(a, b) + Vector2(kBody);
            for (const Part& p : parts) {
                if (p.max.x < lo.x || p.min.x > hi.x || p.max.y < lo.y || p.min.y > hi.y) {
                    continue;
                }
                EXPECT_GE(LegToTriangle(a, b, p.corners), kBody)
                    << "leg " << i << " from (" << a.x << ", " << a.y << ") to (" << b.x << ", "
                    << b.y << ") passes through something at (" << p.at.x << ", " << p.at.y << ", "
                    << p.at.z << ")";
            }
        }
    }
}

// Measures to the nodes, not to the links between them, so a vehicle in the middle of a lane still
// reads up to half the node spacing. Height counts as well, and a network with no nodes gives the
// largest float.
float NearestLane(const CityTrafficNetwork& net, const Vector3& p) {
    float best = std::numeric_limits<float>::max();
    for (const CityTrafficNode& n : net.nodes) {
        best = std::min(best, Vec3::Distance(n.position, p));
    }
    return best;
}

// A minute of free driving: the overtaking cars and bikes keep to the ground and the lanes,
// and get about.
TEST(CityStreetLife, OvertakingCarsAndBikesRideTheCityAndStayOnTheGround) {
    Engine engine;
    RegisterScenes(engine.scenes());
    engine.Boot(2);
    engine.Step(0.02f);
    GameObject* life = GameObject::Find("StreetLife");
    ASSERT_NE(life, nullptr);
    std::vector<Transform*> riders;
    std::size_t cars = 0;
    for (int i = 0; i < life->transform()->childCount(); ++i) {
        Transform* t = life->transform()->GetChild(i);
        cars += t->gameObject()->GetComponent<Vehicle_Traffic_OverTake>() != nullptr;
        if (t->gameObject()->GetComponent<Vehicle_Traffic_OverTake>() ||
            t->gameObject()->GetComponent<Bike_TrafficHandler>()) {
            // Cars and bikes share one list. The cars are counted on their own, so the bikes are
            // what remains of the size.
            riders.push_back(t);
        }
    }
    ASSERT_EQ(cars, static_cast<std::size_t>(kCityOvertakers));
    ASSERT_EQ(riders.size() - cars, static_cast<std::size_t>(kCityBikes));
    std::vector<Vector3> start, last;
    for (Transform* t : riders) {
        start.push_back(t->position());
    }
    // A second layout, separate from the one in the running scene. The lane distances mean
    // something only while LayOutCity gives the same result for the same catalog.
    const CityLayout city = LayOutCity(CityCatalog());
    std::vector<float> travelled(riders.size(), 0.0f);
    std::vector<int> offLane(riders.size(), 0);
    last = start;
    for (int i = 0; i < 3000; ++i) {
        engine.Step(0.02f);
        // 3000 steps of 0.02 s make 60 s, and every 50th step is one second, which gives 60
        // samples.
        if (i % 50 == 0) {
            for (std::size_t k = 0; k < riders.size(); ++k) {
                // Adds up the straight distances between samples, so a rider that comes back round
                // to its start still counts as having travelled.
                travelled[k] += Vec3::Distance(riders[k]->position(), last[k]);
                offLane[k] += NearestLane(city.traffic, riders[k]->position()) > 6.0f;
                last[k] = riders[k]->position();
            }
        }
    }
    for (std::size_t k = 0; k < riders.size(); ++k) {
        const Vector3 p = riders[k]->position();
        SCOPED_TRACE(riders[k]->gameObject()->name() + " " + std::to_string(k));
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_GT(p.y, -0.5f) << "fell through the ground";
        EXPECT_LT(p.y, 2.5f);
        // Allows 6 of the 60 samples to be more than 6 m from the nearest node.
        EXPECT_LE(offLane[k], 6) << "seconds away from the lanes";
        // The samples span about 59 s, so this asks for an average of roughly 2.5 m/s, waiting
        // included.
        EXPECT_GT(travelled[k], 150.0f)
            << "from " << start[k].x << "," << start[k].z << " to " << p.x << "," << p.z;
    }
}

}  // namespace
}  // namespace kerbside
